/*
 * GUI_SetTextAlign: the alignment that text output places its lines by (GUI.h, text
 * layout), kept in the drawing context.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
int GUI_SetTextAlign(int Align) {
  GUI_LOCK();
  int Prev = GUI_Context.TextAlign;
  GUI_Context.TextAlign = (I16)Align;
  GUI_UNLOCK();
  return Prev;
}

int GUI_GetTextAlign(void) {
  GUI_LOCK();
  int Align = GUI_Context.TextAlign;
  GUI_UNLOCK();
  return Align;
}
