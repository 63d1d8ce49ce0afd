/*
 * DEMO_Bitmaps: one picture in every bitmap format, over a checkerboard that shows where
 * a bitmap is transparent. 16-bit data (565, M565) have no transparency: the converter
 * blended the edge over a ground colour. The run-length formats (RLE4, RLE8) leave their
 * index 0 out in the transparent draw mode and paint it otherwise; the streamed block
 * names its transparent index itself. The last two are cut by the display's edge.
 */

#include "DEMO_Private.h"

#include "DEMO_bmBadge565.h"
#include "DEMO_bmBadgeM565.h"
#include "DEMO_bmBadgeRLE4.h"
#include "DEMO_bmBadgeRLE8.h"

/*********************************************************************
 *
 *       Defines
 */
#define BMP_CHECKER 10
#define BMP_COLOR_CHECKER0 0x505050u
#define BMP_COLOR_CHECKER1 0x808080u
#define BMP_CELL_XSIZE 64
#define BMP_ROW0_Y (DEMO_CONTENT_Y0 + 14)
#define BMP_ROW1_Y (DEMO_CONTENT_Y0 + 86)
#define BMP_ROW2_Y (DEMO_CONTENT_Y0 + 158)

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  const char* pLabel;
  const GUI_BITMAP* pBitmap; /* null: the streamed block */
  int DrawMode;
  int x, y;
} BMP_ITEM;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _Show(int Mode);
static void _DrawChecker(void);
static void _DrawItem(const BMP_ITEM* pItem);

/*********************************************************************
 *
 *       Static data
 */
static const BMP_ITEM _aItem[] = {
    {"565", &DEMO_bmBadge565, GUI_DM_NORMAL, 12, BMP_ROW0_Y},
    {"M565", &DEMO_bmBadgeM565, GUI_DM_NORMAL, 12 + BMP_CELL_XSIZE, BMP_ROW0_Y},
    {"stream 4bpp", 0, GUI_DM_NORMAL, 12 + 2 * BMP_CELL_XSIZE, BMP_ROW0_Y},
    {"RLE4", &DEMO_bmBadgeRLE4, GUI_DM_NORMAL, 12, BMP_ROW1_Y},
    {"RLE4 trans", &DEMO_bmBadgeRLE4, GUI_DM_TRANS, 12 + BMP_CELL_XSIZE, BMP_ROW1_Y},
    {"RLE8", &DEMO_bmBadgeRLE8, GUI_DM_NORMAL, 12 + 2 * BMP_CELL_XSIZE, BMP_ROW1_Y},
    {"RLE8 trans", &DEMO_bmBadgeRLE8, GUI_DM_TRANS, 12 + 3 * BMP_CELL_XSIZE, BMP_ROW1_Y},
    {"RLE8 cut", &DEMO_bmBadgeRLE8, GUI_DM_TRANS, DEMO_XSIZE - 24, BMP_ROW0_Y},
    {"stream cut", 0, GUI_DM_NORMAL, 12 + 3 * BMP_CELL_XSIZE, DEMO_YSIZE - 22},
};

/*********************************************************************
 *
 *       Public data
 */
extern const DEMO_SCREEN DEMO_ScreenBitmaps = {"bitmaps", "Bitmaps and transparency", _Show, 0, 0};

/*********************************************************************
 *
 *       Static functions
 */
static void _Show(int Mode) {
  (void)Mode;
  _DrawChecker();
  for (unsigned i = 0; i < sizeof(_aItem) / sizeof(_aItem[0]); i++) {
    _DrawItem(&_aItem[i]);
  }
  GUI_SetFont(&GUI_Font6x8);
  GUI_SetColor(GUI_WHITE);
  GUI_SetBkColor(DEMO_COLOR_BK);
  GUI_DispStringAt("RLE: index 0 is left out only in the", 8, BMP_ROW2_Y);
  GUI_DispStringAt("transparent draw mode. 565 data have", 8, BMP_ROW2_Y + 10);
  GUI_DispStringAt("no transparency at all.", 8, BMP_ROW2_Y + 20);
  GUI_SetColor(DEMO_COLOR_LABEL);
}

static void _DrawChecker(void) {
  for (int y = DEMO_CONTENT_Y0; y < DEMO_YSIZE; y += BMP_CHECKER) {
    for (int x = 0; x < DEMO_XSIZE; x += BMP_CHECKER) {
      GUI_SetColor(((x + y) / BMP_CHECKER) % 2 ? BMP_COLOR_CHECKER1 : BMP_COLOR_CHECKER0);
      GUI_FillRect(x, y, x + BMP_CHECKER - 1, y + BMP_CHECKER - 1);
    }
  }
}

static void _DrawItem(const BMP_ITEM* pItem) {
  GUI_DRAWMODE PrevMode = GUI_SetDrawMode(pItem->DrawMode);
  if (pItem->pBitmap) {
    GUI_DrawBitmap(pItem->pBitmap, pItem->x, pItem->y);
  } else {
    GUI_DrawStreamedBitmap(DEMO_pBadgeStream, pItem->x, pItem->y);
  }
  GUI_SetDrawMode(PrevMode);
  GUI_SetFont(&GUI_Font6x8);
  GUI_SetColor(GUI_WHITE);
  GUI_SetBkColor(GUI_BLACK);
  GUI_DispStringAt(pItem->pLabel, pItem->x - 4, pItem->y + 44);
}
