/*
 * LCD_Controller: the level-0 functions of a MIPI-DCS display controller on the port's bus.
 *
 * Every bus transfer costs the time of its items and a command costs more than a data item,
 * so the device keeps two small states: where the memory write in progress would put its
 * next pixel (a pixel that lands there is one data item, not a new window), and one row
 * cache for the pixels the antialiasing mixer reads back (one memory read a row instead of
 * one a pixel). The controller's memory itself is the only copy of the picture.
 */

#include "GUI_Private.h"
#include "LCD_Controller.h"

/*********************************************************************
 *
 *       Defines
 */
#define CTRL_CACHE_PIXELS LCD_CONTROLLER_CACHE_PIXELS
#define CTRL_FILL_ITEMS 16 /* data items of one bus call while filling */
#define CTRL_ID_ITEMS 3    /* identification bytes after the dummy item */
#define CTRL_NO_ROW (-1)

#if LCD_SWAP_XY
#define CTRL_MADCTL_SWAP LCD_DCS_MADCTL_MV
#else
#define CTRL_MADCTL_SWAP LCD_DCS_MADCTL_MV
#endif
#define CTRL_MADCTL                                                                                \
  (CTRL_MADCTL_SWAP | (LCD_MIRROR_X ? LCD_DCS_MADCTL_MX : 0) |                                     \
   (LCD_MIRROR_Y ? LCD_DCS_MADCTL_MY : 0))

static_assert(CTRL_CACHE_PIXELS > 0, "the mixer reads back through the cache");
static_assert(LCD_BITSPERPIXEL == 16, "the bus carries one 16-bit index a pixel");

/*********************************************************************
 *
 *       Types
 */
/* The memory write in progress: its next pixel goes to (x, y) while x <= x1. */
typedef struct {
  int x, y, x1;
} CTRL_STREAM;

/* Pixels x0 .. x0 + NumPixels - 1 of row y, as the controller holds them. */
typedef struct {
  int x0, y, NumPixels;
  LCD_PIXELINDEX aIndex[CTRL_CACHE_PIXELS];
} CTRL_CACHE;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _WriteParams(U8 Cmd, unsigned a, unsigned b);
static void _SetWindow(int x0, int y0, int x1, int y1);
static void _EndStream(void);
static void _FillCached(int x0, int x1, unsigned Index);
static int _IsIdle(const U16* pId);

/*********************************************************************
 *
 *       Static data
 */
static CTRL_STREAM _Stream = {0, CTRL_NO_ROW, -1};
static CTRL_CACHE _Cache = {0, CTRL_NO_ROW, 0, {0}};

/*********************************************************************
 *
 *       Public data
 */
const tLCDDEV_APIList LCD_L0_APIList =
    LCD_L0_DEVICE_API(LCD_L0_Generic_DrawBitmap, LCD_L0_Generic_DrawHLine, LCD_L0_Generic_DrawVLine,
                      LCD_CTRL_FillRect, LCD_CTRL_GetPixelIndex, LCD_CTRL_SetPixelIndex,
                      LCD_L0_Generic_XorPixel, LCD_L0_SetLUTEntry);

/*********************************************************************
 *
 *       Public functions
 */
int LCD_L0_Init(void) {
  _EndStream();
  _Cache.y = CTRL_NO_ROW;
  int r = LCD_INIT_CONTROLLER();
  if (r) {
    return r;
  }
  U16 aId[1 + CTRL_ID_ITEMS];
  LCD_X_WriteCmd(LCD_DCS_READ_ID);
  LCD_X_ReadData16(aId, 1 + CTRL_ID_ITEMS);
  if (_IsIdle(aId + 1)) {
    return LCD_ERR_CONTROLLER_NOT_FOUND;
  }
  U16 Format = LCD_DCS_COLMOD_16BPP, Mode = CTRL_MADCTL;
  LCD_X_WriteCmd(LCD_DCS_PIXEL_FORMAT);
  LCD_X_WriteData16(&Format, 1);
  LCD_X_WriteCmd(LCD_DCS_ADDRESS_MODE);
  LCD_X_WriteData16(&Mode, 1);
  LCD_X_WriteCmd(LCD_DCS_SLEEP_OUT);
  LCD_X_WriteCmd(LCD_DCS_DISPLAY_ON);
  return 0;
}

/* A pixel right after the last one written continues the memory write; any other opens a
 * window from it to the end of its row, where the next ones most likely follow. */
void LCD_CTRL_SetPixelIndex(int x, int y, int Index) {
  U16 Item = (U16)Index;
  if (y != _Stream.y || x != _Stream.x || x > _Stream.x1) {
    _SetWindow(x, y, LCD_XSIZE - 1, y);
    LCD_X_WriteCmd(LCD_DCS_WRITE_MEMORY);
    _Stream.y = y;
    _Stream.x1 = LCD_XSIZE - 1;
  }
  LCD_X_WriteData16(&Item, 1);
  _Stream.x = x + 1;
  if (y == _Cache.y && x >= _Cache.x0 && x < _Cache.x0 + _Cache.NumPixels) {
    _Cache.aIndex[x - _Cache.x0] = Item;
  }
}

unsigned LCD_CTRL_GetPixelIndex(int x, int y) {
  if (y != _Cache.y || x < _Cache.x0 || x >= _Cache.x0 + _Cache.NumPixels) {
    U16 aItem[1 + CTRL_CACHE_PIXELS];
    int n = LCD_XSIZE - x < CTRL_CACHE_PIXELS ? LCD_XSIZE - x : CTRL_CACHE_PIXELS;
    _SetWindow(x, y, x + n - 1, y);
    LCD_X_WriteCmd(LCD_DCS_READ_MEMORY);
    LCD_X_ReadData16(aItem, 1 + n); /* the first is a dummy */
    _EndStream();
    for (int i = 0; i < n; i++) {
      _Cache.aIndex[i] = aItem[1 + i];
    }
    _Cache.x0 = x;
    _Cache.y = y;
    _Cache.NumPixels = n;
  }
  return _Cache.aIndex[x - _Cache.x0];
}

/* One window and one memory write for the whole rectangle; XOR reads every pixel back. */
void LCD_CTRL_FillRect(int x0, int y0, int x1, int y1) {
  if (LCD_GetDrawMode() & LCD_DRAWMODE_XOR) {
    LCD_L0_Generic_FillRect(x0, y0, x1, y1);
    return;
  }
  unsigned Index = LCD_GetColorIndex();
  U16 aItem[CTRL_FILL_ITEMS];
  for (int i = 0; i < CTRL_FILL_ITEMS; i++) {
    aItem[i] = (U16)Index;
  }
  _SetWindow(x0, y0, x1, y1);
  LCD_X_WriteCmd(LCD_DCS_WRITE_MEMORY);
  for (long n = (long)(x1 - x0 + 1) * (y1 - y0 + 1); n > 0; n -= CTRL_FILL_ITEMS) {
    LCD_X_WriteData16(aItem, n < CTRL_FILL_ITEMS ? (int)n : CTRL_FILL_ITEMS);
  }
  _EndStream();
  if (_Cache.y >= y0 && _Cache.y <= y1) {
    _FillCached(x0, x1, Index);
  }
}

/* The colours of 16-bit pixels are their indices: no lookup table to load. */
void LCD_L0_SetLUTEntry(U8 Pos, LCD_COLOR Color) {
  (void)Pos;
  (void)Color;
}

/*********************************************************************
 *
 *       Static functions
 */
/* Two 16-bit parameters, high byte first, one byte an item. */
static void _WriteParams(U8 Cmd, unsigned a, unsigned b) {
  U16 aItem[4] = {(U16)(a >> 8), (U16)(a & 0xFFu), (U16)(b >> 8), (U16)(b & 0xFFu)};
  LCD_X_WriteCmd(Cmd);
  LCD_X_WriteData16(aItem, 4);
}

static void _SetWindow(int x0, int y0, int x1, int y1) {
  _WriteParams(LCD_DCS_SET_COLUMN, (unsigned)x0, (unsigned)x1);
  _WriteParams(LCD_DCS_SET_PAGE, (unsigned)y0, (unsigned)y1);
}

static void _EndStream(void) {
  _Stream.y = CTRL_NO_ROW;
}

/* The cached pixels that a fill from x0 to x1 covered. */
static void _FillCached(int x0, int x1, unsigned Index) {
  for (int i = 0; i < _Cache.NumPixels; i++) {
    int x = _Cache.x0 + i;
    if (x >= x0 && x <= x1) {
      _Cache.aIndex[i] = (LCD_PIXELINDEX)Index;
    }
  }
}

static int _IsIdle(const U16* pId) {
  int AllOnes = 1, AllZeros = 1;
  for (int i = 0; i < CTRL_ID_ITEMS; i++) {
    AllOnes = AllOnes && (pId[i] & 0xFFu) == 0xFFu;
    AllZeros = AllZeros && (pId[i] & 0xFFu) == 0;
  }
  return AllOnes || AllZeros;
}
