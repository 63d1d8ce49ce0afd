/*
 * GUIAAPolyOut: the antialiased outline of a polygon, a band of the given thickness on its
 * outer side: the polygon enlarged by the thickness is filled, then the polygon itself is
 * filled again in the background colour.
 *
 * The enlarged points live in a work array of GUI_AA_MAX_OUTLINE_POINTS; a polygon with
 * more points is not drawn at all, rather than written past the array.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
void GUI_AA_DrawPolyOutline(const GUI_POINT* pSrc, int NumPoints, int Thickness, int x, int y) {
  if (NumPoints > GUI_AA_MAX_OUTLINE_POINTS || NumPoints <= 0) {
    return;
  }
  GUI_POINT aiTemp[GUI_AA_MAX_OUTLINE_POINTS];
  GUI_LOCK();
  GUI_EnlargePolygon(aiTemp, pSrc, NumPoints, Thickness);
  GUI_AA_FillPolygon(aiTemp, NumPoints, x, y);
  LCD_DRAWMODE PrevDraw = LCD_SetDrawMode(LCD_DRAWMODE_REV);
  for (int i = 0; i < NumPoints; i++) {
    aiTemp[i] = pSrc[i];
  }
  GUI_AA_FillPolygon(aiTemp, NumPoints, x, y);
  LCD_SetDrawMode(PrevDraw);
  GUI_UNLOCK();
}
