/*
 * GUI_CURSOR.cpp: the cursor position. No cursor is drawn on this display; the position
 * is kept so that the pointer dispatch has somewhere to put it and a host simulation
 * can show where the pointer is.
 */

#include "GUI_Protected.h"

/*********************************************************************
 *
 *       Static data
 */
static int _x, _y;

/*********************************************************************
 *
 *       Public functions
 */
void GUI_CURSOR_SetPosition(int x, int y) {
  GUI_LOCK();
  _x = x;
  _y = y;
  GUI_UNLOCK();
}

void GUI_CURSOR_GetPosition(int* px, int* py) {
  GUI_LOCK();
  if (px) {
    *px = _x;
  }
  if (py) {
    *py = _y;
  }
  GUI_UNLOCK();
}
