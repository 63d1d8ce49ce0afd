/*
 * GUI_Pen: pen size and pen shape of the context, under the lock.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Public functions
 */
U8 GUI_GetPenSize(void) {
  GUI_LOCK();
  U8 PenSize = GUI_Context.PenSize;
  GUI_UNLOCK();
  return PenSize;
}

U8 GUI_SetPenSize(U8 PenSize) {
  GUI_LOCK();
  U8 Prev = GUI_Context.PenSize;
  GUI_Context.PenSize = PenSize;
  GUI_UNLOCK();
  return Prev;
}

U8 GUI_GetPenShape(void) {
  GUI_LOCK();
  U8 PenShape = GUI_Context.PenShape;
  GUI_UNLOCK();
  return PenShape;
}

U8 GUI_SetPenShape(U8 PenShape) {
  GUI_LOCK();
  U8 Prev = GUI_Context.PenShape;
  GUI_Context.PenShape = PenShape;
  GUI_UNLOCK();
  return Prev;
}
