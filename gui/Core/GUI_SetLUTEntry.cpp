/*
 * GUI_SetLUTEntry.cpp: writes one entry of the display controller's lookup table.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
void GUI_SetLUTEntry(U8 Pos, LCD_COLOR Color) {
  GUI_LOCK();
  LCD_L0_SetLUTEntry(Pos, Color);
  GUI_UNLOCK();
}
