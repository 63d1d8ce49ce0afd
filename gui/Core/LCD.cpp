/*
 * LCD: the display layer. Clips to the context's clipping rectangle, applies the draw mode
 * and hands the rest to the device table in use (the display or a memory device).
 *
 * Reverse mode is done here, not in the devices: the two colour indices of the context are
 * exchanged for the duration of the device call, so every device and every index table
 * that points at the pair (fonts do) paints in the background colour without knowing.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Static prototypes
 */
static void _SwapIndices(void);

/*********************************************************************
 *
 *       Public data
 */
const tLCDDEV_APIList* LCD_aAPI[GUI_NUM_LAYERS] = {&LCD_L0_APIList};

/*********************************************************************
 *
 *       Public functions
 */
/* A started controller shows the background colour, not what its memory held. */
int LCD_Init(void) {
  int r = LCD_L0_Init();
  if (r == 0) {
    LCD_RECT Rect;
    LCD_DRAWMODE PrevMode = LCD_SetDrawMode(LCD_DRAWMODE_REV);
    LCD_L0_GetRect(&Rect);
    int Rev = LCD__BeginRev();
    LCD_L0_APIList.pfFillRect(Rect.x0, Rect.y0, Rect.x1, Rect.y1);
    LCD__EndRev(Rev);
    LCD_SetDrawMode(PrevMode);
  }
  return r;
}

LCD_DRAWMODE LCD_GetDrawMode(void) {
  return GUI_Context.DrawMode;
}

LCD_DRAWMODE LCD_SetDrawMode(LCD_DRAWMODE dm) {
  LCD_DRAWMODE Prev = GUI_Context.DrawMode;
  GUI_Context.DrawMode = (U8)dm;
  return Prev;
}

void LCD_SetColor(LCD_COLOR Color) {
  GUI_Context.Color = Color;
  GUI_Context.LCD.aColorIndex16[1] = (U16)LCD_Color2Index(Color);
}

void LCD_SetBkColor(LCD_COLOR Color) {
  GUI_Context.BkColor = Color;
  GUI_Context.LCD.aColorIndex16[0] = (U16)LCD_Color2Index(Color);
}

/* The colour follows the index, so that the context never holds a colour that a later
 * LCD_SetColor of the same value would have to tell apart from what is drawn. */
void LCD_SetColorIndex(unsigned Index) {
  GUI_Context.LCD.aColorIndex16[1] = (U16)Index;
  GUI_Context.Color = LCD_Index2Color((int)Index);
}

void LCD_SetBkColorIndex(unsigned Index) {
  GUI_Context.LCD.aColorIndex16[0] = (U16)Index;
  GUI_Context.BkColor = LCD_Index2Color((int)Index);
}

unsigned LCD_GetColorIndex(void) {
  return GUI_Context.LCD.aColorIndex16[1];
}

unsigned LCD_GetBkColorIndex(void) {
  return GUI_Context.LCD.aColorIndex16[0];
}

LCD_COLOR LCD_Index2Color(int Index) {
  return GUI__pDeviceAPI->pfIndex2Color(Index);
}

unsigned LCD_Color2Index(LCD_COLOR Color) {
  return GUI__pDeviceAPI->pfColor2Index(Color);
}

int LCD_GetFixedPaletteEx(int LayerIndex) {
  (void)LayerIndex; /* every layer of this build has the one display format */
  return LCD_FIXEDPALETTE;
}

int LCD_GetSwapRBEx(int LayerIndex) {
  (void)LayerIndex;
  return LCD_SWAP_RB;
}

unsigned LCD_GetPixelIndex(int x, int y) {
  return GUI__pDeviceAPI->pfGetPixelIndex(x, y);
}

LCD_COLOR LCD_GetPixelColor(int x, int y) {
  return LCD_Index2Color((int)LCD_GetPixelIndex(x, y));
}

void LCD_SetPixelIndex(int x, int y, int Index) {
  const LCD_RECT* pClip = &GUI_Context.ClipRect;
  if (x < pClip->x0 || x > pClip->x1 || y < pClip->y0 || y > pClip->y1) {
    return;
  }
  GUI__pDeviceAPI->pfSetPixelIndex(x, y, Index);
}

void LCD_DrawPixel(int x, int y) {
  const LCD_RECT* pClip = &GUI_Context.ClipRect;
  if (x < pClip->x0 || x > pClip->x1 || y < pClip->y0 || y > pClip->y1) {
    return;
  }
  if (GUI_Context.DrawMode & LCD_DRAWMODE_XOR) {
    GUI__pDeviceAPI->pfXorPixel(x, y);
  } else {
    int Rev = LCD__BeginRev();
    GUI__pDeviceAPI->pfSetPixelIndex(x, y, GUI_Context.LCD.aColorIndex16[1]);
    LCD__EndRev(Rev);
  }
}

void LCD_DrawHLine(int x0, int y, int x1) {
  const LCD_RECT* pClip = &GUI_Context.ClipRect;
  if (y < pClip->y0 || y > pClip->y1) {
    return;
  }
  if (x0 < pClip->x0) {
    x0 = pClip->x0;
  }
  if (x1 > pClip->x1) {
    x1 = pClip->x1;
  }
  if (x1 < x0) {
    return;
  }
  int Rev = LCD__BeginRev();
  GUI__pDeviceAPI->pfDrawHLine(x0, y, x1);
  LCD__EndRev(Rev);
}

void LCD_FillRect(int x0, int y0, int x1, int y1) {
  if (!LCD__ClipRect(&x0, &y0, &x1, &y1)) {
    return;
  }
  int Rev = LCD__BeginRev();
  GUI__pDeviceAPI->pfFillRect(x0, y0, x1, y1);
  LCD__EndRev(Rev);
}

/* XOR inverts whatever the colours are, so reverse has nothing to add to it. */
int LCD__BeginRev(void) {
  if ((GUI_Context.DrawMode & (LCD_DRAWMODE_REV | LCD_DRAWMODE_XOR)) != LCD_DRAWMODE_REV) {
    return 0;
  }
  _SwapIndices();
  return 1;
}

void LCD__EndRev(int Rev) {
  if (Rev) {
    _SwapIndices();
  }
}

int LCD__ClipRect(int* px0, int* py0, int* px1, int* py1) {
  const LCD_RECT* pClip = &GUI_Context.ClipRect;
  if (*px0 < pClip->x0) {
    *px0 = pClip->x0;
  }
  if (*py0 < pClip->y0) {
    *py0 = pClip->y0;
  }
  if (*px1 > pClip->x1) {
    *px1 = pClip->x1;
  }
  if (*py1 > pClip->y1) {
    *py1 = pClip->y1;
  }
  return *px1 >= *px0 && *py1 >= *py0;
}

/*********************************************************************
 *
 *       Static functions
 */

static void _SwapIndices(void) {
  U16 Index = GUI_Context.LCD.aColorIndex16[0];
  GUI_Context.LCD.aColorIndex16[0] = GUI_Context.LCD.aColorIndex16[1];
  GUI_Context.LCD.aColorIndex16[1] = Index;
}
