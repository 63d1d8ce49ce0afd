// The current font, and the left border that line feeds return to.

#include "GUI_Private.h"

/*********************************************************************
 *       Public functions
 */
const GUI_FONT* GUI_SetFont(const GUI_FONT* pNewFont) {
  GUI_LOCK();
  const GUI_FONT* pOldFont = GUI_Context.pAFont;
  if (pNewFont) {
    GUI_Context.pAFont = pNewFont;
  }
  GUI_UNLOCK();
  return pOldFont;
}

const GUI_FONT* GUI_GetFont(void) {
  GUI_LOCK();
  const GUI_FONT* pFont = GUI_Context.pAFont;
  GUI_UNLOCK();
  return pFont;
}

int GUI_SetLBorder(int x) {
  GUI_LOCK();
  int OldBorder = GUI_Context.LBorder;
  GUI_Context.LBorder = (I16)x;
  GUI_UNLOCK();
  return OldBorder;
}
