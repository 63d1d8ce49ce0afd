/*
 * ShapesScene: the picture of ShapesScene.h. Shapes overlap in XOR mode so that a pixel
 * painted twice would change the picture; some reach past the screen's edges. Over them,
 * wrapped and aligned text in proportional fonts, and two fonts on one baseline.
 */

#include "ShapesScene.h"

#include "Fonts/GUI_FontDejaVuSans13.h"
#include "Fonts/GUI_FontDejaVuSans16.h"
#include "GUI.h"

/*********************************************************************
 *
 *       Static data
 */
static const GUI_POINT _aArrow[] = {{0, 20},  {40, 0},  {33, 15}, {90, 13},
                                    {92, 31}, {35, 27}, {41, 45}};
// The corners are listed two apart around the star, so the closed outline crosses itself: top,
// lower right, left, right, lower left.
static const GUI_POINT _aStar[] = {{50, 10}, {74, 80}, {14, 36}, {86, 36}, {26, 80}};

/*********************************************************************
 *
 *       Public functions
 */
void ShapesScene_Draw(void) {
  GUI_SetBkColor(GUI_BLACK);
  GUI_Clear();
  GUI_DrawGradientV(0, 0, 159, 119, GUI_DARKBLUE, GUI_LIGHTCYAN);
  GUI_DrawGradientH(160, 0, 319, 119, GUI_RED, GUI_YELLOW);
  GUI_SetColor(GUI_WHITE);
  GUI_FillRoundedRect(10, 130, 150, 230, 20);
  GUI_SetColor(GUI_GREEN);
  GUI_FillEllipse(250, 180, 90, 45);
  // The colour is still green here; the shapes up to the switch back to normal mode overlap the
  // gradients, the filled shapes and each other.
  GUI_SetDrawMode(GUI_DM_XOR);
  GUI_FillCircle(150, 120, 60);
  GUI_DrawCircle(150, 120, 70);
  GUI_DrawEllipse(60, 60, 55, 30);
  GUI_DrawRoundedRect(180, 20, 300, 100, 12);
  // Columns -10 and 330 lie off the 320-pixel screen, so only the rows 110 and 125 show.
  GUI_DrawRect(-10, 110, 330, 125);
  GUI_FillPolygon(_aArrow, 7, 200, 130);
  GUI_DrawPolygon(_aStar, 5, 20, 20);
  GUI_SetDrawMode(GUI_DM_NORMAL);
  GUI_SetColor(GUI_MAGENTA);
  // Pen takes 1, 4 and 7; the arc's radii grow with it: 34 x 23, 46 x 32, 58 x 41.
  for (int Pen = 1; Pen <= 7; Pen += 3) {
    GUI_SetPenSize((U8)Pen);
    GUI_SetPenShape(GUI_PS_FLAT);
    GUI_DrawLine(5, 235 - Pen, 315, 140 + 10 * Pen);
    GUI_SetPenShape(GUI_PS_ROUND);
    GUI_DrawArc(80, 180, 30 + 4 * Pen, 20 + 3 * Pen, 30, 300);
  }
  // The pen is still 7 wide from the loop's last pass.
  GUI_SetPenShape(GUI_PS_SQUARE);
  GUI_DrawPolygon(_aArrow, 7, 170, 40);
  GUI_SetPenSize(1);
  GUI_SetPenShape(GUI_PS_ROUND);
  GUI_SetDrawMode(GUI_DM_REV);
  // Reverse mode paints in the background colour, so this blue is the line's colour.
  GUI_SetBkColor(GUI_BLUE);
  GUI_DrawVLine(316, -5, 250);
  GUI_SetDrawMode(GUI_DM_NORMAL);
  GUI_SetBkColor(GUI_BLACK);
  static const GUI_RECT Box = {170, 130, 310, 200};
  GUI_SetColor(GUI_BLACK);
  GUI_SetTextMode(GUI_TM_TRANS);
  GUI_SetFont(&GUI_FontDejaVuSans13);
  GUI_DispStringInRectEx("Pack my box with five dozen liquor jugs", &Box,
                         GUI_TA_RIGHT | GUI_TA_VCENTER, GUI_WRAPMODE_WORD, 2);
  GUI_SetColor(GUI_WHITE);
  GUI_SetTextAlign(GUI_TA_LEFT | GUI_TA_BASELINE);
  GUI_SetFont(&GUI_FontDejaVuSans16);
  // Row 112 is the baseline. The position ends up at the text's right end, so the next two strings
  // continue there in their own fonts; their order matters.
  GUI_DispStringAt("Big ", 20, 112);
  GUI_SetFont(&GUI_FontDejaVuSans13);
  GUI_DispString("small");
  GUI_SetFont(&GUI_Font6x8);
  GUI_DispString(" tiny");
  GUI_SetTextAlign(GUI_TA_LEFT | GUI_TA_TOP);
  GUI_SetTextMode(GUI_TM_NORMAL);
}
