/*
 * GUI_SetPhysColor.cpp: sets a colour of the physical palette. The displays this library is
 * built for take colours directly (16 bits per pixel, no palette), so there is nothing to
 * set.
 */

#include "GUI.h"

/*********************************************************************
 *
 *       Public functions
 */
void GUI_SetPhysColor(U8 Pos, LCD_COLOR Color) {
  (void)Pos;
  (void)Color;
}
