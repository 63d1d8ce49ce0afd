/*
 * BOARD_Scene: the example's screen, a small instrument panel. Everything on it is drawn
 * from constants, so that the host and the board draw the same picture.
 */

#include "BOARD.h"
#include "Fonts/GUI_FontDejaVuSans13_AA4.h"

/*********************************************************************
 *
 *       Defines
 */
#define BOARD_COLOR_GROUND 0x302010u
#define BOARD_COLOR_TITLE 0xF0F0F0u
#define BOARD_COLOR_VALUE 0x40E0FFu
#define BOARD_COLOR_GAUGE 0x30C030u
#define BOARD_TITLE_YSIZE 12
#define BOARD_ICON_SIZE 16

/*********************************************************************
 *
 *       Static data
 */
/* A 16 x 16 warning sign, 1 bit per pixel: 0 the background (transparent), 1 the sign. */
static const U8 _acIcon[BOARD_ICON_SIZE * 2] = {
    0x01, 0x80, 0x03, 0xC0, 0x03, 0xC0, 0x06, 0x60, 0x06, 0x60, 0x0D, 0xB0, 0x0D, 0xB0, 0x19, 0x98,
    0x19, 0x98, 0x31, 0x8C, 0x30, 0x0C, 0x61, 0x86, 0x61, 0x86, 0xC0, 0x03, 0xFF, 0xFF, 0xFF, 0xFF,
};
static const GUI_COLOR _aIconColor[2] = {GUI_BLACK, GUI_YELLOW};
static const GUI_LOGPALETTE _IconPal = {2, 1, _aIconColor};
static const GUI_BITMAP _bmIcon = {
    BOARD_ICON_SIZE, BOARD_ICON_SIZE, 2, 1, _acIcon, &_IconPal, 0,
};

/* Not const: the antialiased filler moves the points to fine coordinates and back. */
static GUI_POINT _aArrow[] = {{0, 0}, {30, 12}, {0, 24}, {8, 12}};

/*********************************************************************
 *
 *       Public functions
 */
void BOARD_DrawScene(void) {
  GUI_SetBkColor(BOARD_COLOR_GROUND);
  GUI_Clear();
  GUI_SetColor(BOARD_COLOR_TITLE);
  GUI_SetFont(&GUI_Font6x8);
  GUI_DispStringAt("Pump station 3  -  status", 4, 2);
  GUI_DrawHLine(BOARD_TITLE_YSIZE, 0, LCD_XSIZE - 1);

  GUI_SetFont(&GUI_FontDejaVuSans13_AA4);
  GUI_SetTextMode(GUI_TM_TRANS);
  GUI_SetColor(BOARD_COLOR_VALUE);
  GUI_DispStringAt("Pressure", 8, 24);
  GUI_DispStringAt("Flow", 8, 44);
  GUI_DispStringAt("Runs", 8, 64);
  GUI_GotoXY(90, 24);
  GUI_DispFloat(3.75f, 5);
  GUI_DispString(" bar");
  GUI_GotoXY(90, 44);
  GUI_DispDecSpace(-128, 5);
  GUI_DispString(" l/min");
  GUI_SetFont(&GUI_Font6x8);
  GUI_DispDecAt(40213, 90, 68, 6);

  GUI_SetColor(BOARD_COLOR_GAUGE);
  GUI_AA_FillCircle(240, 80, 40);
  GUI_SetColor(BOARD_COLOR_GROUND);
  GUI_AA_FillCircle(240, 80, 30);
  GUI_SetColor(BOARD_COLOR_VALUE);
  GUI_SetPenSize(3);
  GUI_AA_DrawArc(240, 80, 35, 35, 30, 240);
  GUI_SetPenSize(2);
  GUI_AA_DrawLine(240, 80, 265, 55);
  GUI_SetColor(BOARD_COLOR_TITLE);
  GUI_AA_FillPolygon(_aArrow, (int)(sizeof(_aArrow) / sizeof(_aArrow[0])), 20, 120);

  GUI_DrawBitmap(&_bmIcon, 8, 160);
  GUI_SetFont(&GUI_Font6x8);
  GUI_DispStringAt("Filter due in 12 days", 32, 164);
  GUI_SetPenSize(1);
  GUI_SetTextMode(GUI_TM_NORMAL);
}
