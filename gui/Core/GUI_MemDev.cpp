/*
 * GUI_MemDev.cpp: memory devices — drawing surfaces in the memory-block pool with the
 * display's pixel format (16-bit indices). While one is selected, the context's device
 * table is the memory device's and hDevData names it, so every drawing function of the
 * library draws into it unchanged; copying it to the display shows the result at once,
 * without the flicker of drawing on the display piece by piece.
 *
 * The device functions get coordinates that the display layer has clipped to the
 * context's clipping rectangle; selecting a device keeps that rectangle inside it, so
 * they never look outside their pixels.
 */

#include "GUI_Private.h"
#include "WM_GUI.h"

#include <string.h>

#if GUI_SUPPORT_MEMDEV

/*********************************************************************
 *
 *       Defines
 */
#define GUI_MEMDEV_BPP 16
#define GUI_MEMDEV_PIXEL_MASK 0xFFFFu

/*********************************************************************
 *
 *       Types
 */
/* The block holds this header and then the pixels, row by row. */
typedef struct {
  GUI_RECT Rect; /* screen coordinates */
  int XSize;
} GUI_MEMDEV;

/*********************************************************************
 *
 *       Static prototypes
 */
static GUI_MEMDEV* _GetDev(GUI_MEMDEV_Handle hMem);
static LCD_PIXELINDEX* _GetpPixel(int x, int y);
static void _Deselect(void);
static void _DrawBitmap(int x0, int y0, int xsize, int ysize, int BitsPerPixel, int BytesPerLine,
                        const U8* pData, int Diff, const void* pTrans);
static void _DrawHLine(int x0, int y, int x1);
static void _DrawVLine(int x, int y0, int y1);
static void _FillRect(int x0, int y0, int x1, int y1);
static unsigned _GetPixelIndex(int x, int y);
static void _GetRect(LCD_RECT* pRect);
static void _SetPixelIndex(int x, int y, int Index);
static void _XorPixel(int x, int y);
static void _SetLUTEntry(U8 Pos, LCD_COLOR Color);

/*********************************************************************
 *
 *       Public data
 */
/* The converters are the format's own functions, so that a bitmap drawer can tell by them
 * that a device stores its pixels unchanged. */
const tLCDDEV_APIList GUI_MEMDEV__APIList16 = {
    LCD_L0_COLOR_CONV(LCD_Color2Index),
    LCD_L0_COLOR_CONV(LCD_Index2Color),
    LCD_L0_COLOR_CONV(LCD_GetIndexMask),
    _DrawBitmap,
    _DrawHLine,
    _DrawVLine,
    _FillRect,
    _GetPixelIndex,
    _GetRect,
    _SetPixelIndex,
    _XorPixel,
    _SetLUTEntry,
    0, /* polygons are filled through the line functions */
    0,
    &GUI_MEMDEV__APIList16,
    GUI_MEMDEV_BPP,
};

/*********************************************************************
 *
 *       Public functions
 */
GUI_MEMDEV_Handle GUI_MEMDEV_Create(int x0, int y0, int xSize, int ySize) {
  long NumBytes = static_cast<long>(sizeof(GUI_MEMDEV)) +
                  static_cast<long>(xSize) * ySize * static_cast<long>(sizeof(LCD_PIXELINDEX));
  if (xSize <= 0 || ySize <= 0 || NumBytes > 0x7FFF) {
    return 0;
  }
  GUI_LOCK();
  GUI_MEMDEV_Handle hMem = GUI_ALLOC_AllocNoInit(static_cast<GUI_ALLOC_DATATYPE>(NumBytes));
  if (hMem) {
    GUI_MEMDEV* pDev = static_cast<GUI_MEMDEV*>(GUI_ALLOC_h2p(hMem));
    pDev->Rect.x0 = static_cast<I16>(x0 + GUI_Context.xOff);
    pDev->Rect.y0 = static_cast<I16>(y0 + GUI_Context.yOff);
    pDev->Rect.x1 = static_cast<I16>(pDev->Rect.x0 + xSize - 1);
    pDev->Rect.y1 = static_cast<I16>(pDev->Rect.y0 + ySize - 1);
    pDev->XSize = xSize;
    LCD_PIXELINDEX Index = GUI_Context.LCD.aColorIndex16[0];
    LCD_PIXELINDEX* p = reinterpret_cast<LCD_PIXELINDEX*>(pDev + 1);
    for (long i = static_cast<long>(xSize) * ySize; i > 0; i--) {
      *p++ = Index;
    }
  }
  GUI_UNLOCK();
  return hMem;
}

void GUI_MEMDEV_Delete(GUI_MEMDEV_Handle hMem) {
  GUI_LOCK();
  if (hMem && hMem == GUI_Context.hDevData) {
    _Deselect();
  }
  GUI_ALLOC_Free(hMem);
  GUI_UNLOCK();
}

GUI_MEMDEV_Handle GUI_MEMDEV_Select(GUI_MEMDEV_Handle hMem) {
  GUI_LOCK();
  GUI_MEMDEV_Handle hPrev = GUI_Context.hDevData;
  const GUI_MEMDEV* pDev = _GetDev(hMem);
  if (hMem == 0) {
    _Deselect();
  } else if (pDev) {
    if (hPrev == 0) {
      GUI_Context.ClipRectPrev = GUI_Context.ClipRect;
    }
    /* The display names the memory devices of its format; a display that names none
     * still gets this format's own. */
    const tLCDDEV_APIList* pAPI = LCD_aAPI[GUI_Context.SelLayer]->pMemDevAPI;
    GUI_Context.pDeviceAPI = pAPI ? pAPI : &GUI_MEMDEV__APIList16;
    GUI_Context.hDevData = hMem;
    GUI_Context.ClipRect = pDev->Rect;
  }
  GUI_UNLOCK();
  return hPrev;
}

/* The pixels go to the display in the visible parts of the active window, as any drawing
 * does, in normal draw mode whatever mode is set. */
void GUI_MEMDEV_CopyToLCD(GUI_MEMDEV_Handle hMem) {
  GUI_LOCK();
  const GUI_MEMDEV* pDev = _GetDev(hMem);
  if (pDev) {
    GUI_MEMDEV_Handle hPrev = GUI_MEMDEV_Select(0);
    LCD_DRAWMODE PrevMode = LCD_SetDrawMode(LCD_DRAWMODE_NORMAL);
    int XSize = pDev->Rect.x1 - pDev->Rect.x0 + 1;
    int YSize = pDev->Rect.y1 - pDev->Rect.y0 + 1;
    const U8* pPixels = reinterpret_cast<const U8*>(pDev + 1);
    GUI__ForEachVisible(&pDev->Rect, [&] {
      LCD_DrawBitmap(pDev->Rect.x0, pDev->Rect.y0, XSize, YSize, 1, 1, GUI_MEMDEV_BPP,
                     XSize * static_cast<int>(sizeof(LCD_PIXELINDEX)), pPixels, nullptr);
    });
    LCD_SetDrawMode(PrevMode);
    GUI_MEMDEV_Select(hPrev);
  }
  GUI_UNLOCK();
}

int GUI_MEMDEV_GetXSize(GUI_MEMDEV_Handle hMem) {
  GUI_LOCK();
  const GUI_MEMDEV* pDev = _GetDev(hMem);
  int r = pDev ? pDev->Rect.x1 - pDev->Rect.x0 + 1 : 0;
  GUI_UNLOCK();
  return r;
}

int GUI_MEMDEV_GetYSize(GUI_MEMDEV_Handle hMem) {
  GUI_LOCK();
  const GUI_MEMDEV* pDev = _GetDev(hMem);
  int r = pDev ? pDev->Rect.y1 - pDev->Rect.y0 + 1 : 0;
  GUI_UNLOCK();
  return r;
}

/*********************************************************************
 *
 *       Static functions
 */
static GUI_MEMDEV* _GetDev(GUI_MEMDEV_Handle hMem) {
  return static_cast<GUI_MEMDEV*>(GUI_ALLOC_h2p(hMem));
}

/* Only called for points inside the selected device. */
static LCD_PIXELINDEX* _GetpPixel(int x, int y) {
  GUI_MEMDEV* pDev = _GetDev(GUI_Context.hDevData);
  LCD_PIXELINDEX* pPixels = reinterpret_cast<LCD_PIXELINDEX*>(pDev + 1);
  return pPixels + (y - pDev->Rect.y0) * pDev->XSize + (x - pDev->Rect.x0);
}

static void _Deselect(void) {
  if (GUI_Context.hDevData) {
    GUI_Context.hDevData = 0;
    GUI_Context.pDeviceAPI = LCD_aAPI[GUI_Context.SelLayer];
    GUI_Context.ClipRect = GUI_Context.ClipRectPrev;
  }
}

/* Pixel value 0 is left alone in transparent and XOR mode; XOR inverts the others. */
static void _DrawBitmap(int x0, int y0, int xsize, int ysize, int BitsPerPixel, int BytesPerLine,
                        const U8* pData, int Diff, const void* pTrans) {
  const LCD_PIXELINDEX* paTrans = static_cast<const LCD_PIXELINDEX*>(pTrans);
  U8 DrawMode = GUI_Context.DrawMode;
  unsigned Mask = (BitsPerPixel >= 16) ? GUI_MEMDEV_PIXEL_MASK : (1u << BitsPerPixel) - 1;
  for (int y = 0; y < ysize; y++, pData += BytesPerLine) {
    LCD_PIXELINDEX* pDest = _GetpPixel(x0, y0 + y);
    for (int i = 0; i < xsize; i++, pDest++) {
      unsigned Value;
      if (BitsPerPixel == 16) {
        U16 v;
        memcpy(&v, pData + 2 * i, sizeof(v));
        Value = v;
      } else {
        int Bit = (Diff + i) * BitsPerPixel;
        Value = (pData[Bit >> 3] >> (8 - BitsPerPixel - (Bit & 7))) & Mask;
      }
      if ((DrawMode & (LCD_DRAWMODE_TRANS | LCD_DRAWMODE_XOR)) && Value == 0) {
        continue;
      }
      if (DrawMode & LCD_DRAWMODE_XOR) {
        *pDest = static_cast<LCD_PIXELINDEX>(*pDest ^ GUI_MEMDEV_PIXEL_MASK);
      } else {
        *pDest =
            static_cast<LCD_PIXELINDEX>((paTrans && BitsPerPixel < 16) ? paTrans[Value] : Value);
      }
    }
  }
}

static void _DrawHLine(int x0, int y, int x1) {
  _FillRect(x0, y, x1, y);
}

static void _DrawVLine(int x, int y0, int y1) {
  _FillRect(x, y0, x, y1);
}

static void _FillRect(int x0, int y0, int x1, int y1) {
  int Xor = GUI_Context.DrawMode & LCD_DRAWMODE_XOR;
  LCD_PIXELINDEX Index = GUI_Context.LCD.aColorIndex16[1];
  for (int y = y0; y <= y1; y++) {
    LCD_PIXELINDEX* p = _GetpPixel(x0, y);
    for (int x = x0; x <= x1; x++, p++) {
      *p = Xor ? static_cast<LCD_PIXELINDEX>(*p ^ GUI_MEMDEV_PIXEL_MASK) : Index;
    }
  }
}

/* Reads 0 outside the device, like the display outside its picture. */
static unsigned _GetPixelIndex(int x, int y) {
  const GUI_MEMDEV* pDev = _GetDev(GUI_Context.hDevData);
  if (x < pDev->Rect.x0 || x > pDev->Rect.x1 || y < pDev->Rect.y0 || y > pDev->Rect.y1) {
    return 0;
  }
  return *_GetpPixel(x, y);
}

static void _GetRect(LCD_RECT* pRect) {
  *pRect = _GetDev(GUI_Context.hDevData)->Rect;
}

static void _SetPixelIndex(int x, int y, int Index) {
  *_GetpPixel(x, y) = static_cast<LCD_PIXELINDEX>(Index);
}

static void _XorPixel(int x, int y) {
  LCD_PIXELINDEX* p = _GetpPixel(x, y);
  *p = static_cast<LCD_PIXELINDEX>(*p ^ GUI_MEMDEV_PIXEL_MASK);
}

/* At 16 bits per pixel the pixels are colours; there is no table to write. */
static void _SetLUTEntry(U8 Pos, LCD_COLOR Color) {
  (void)Pos;
  (void)Color;
}

#endif /* GUI_SUPPORT_MEMDEV */
