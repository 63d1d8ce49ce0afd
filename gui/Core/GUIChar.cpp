// One character through the current font's table, the two control characters, and the
// metrics that text layout asks the font for.

#include "GUI_Private.h"

/*********************************************************************
 *       Defines
 */
#define CHAR_LINE_FEED 10
#define CHAR_CARRIAGE_RETURN 13

/*********************************************************************
 *       Public functions
 */
void GL_DispChar(U16 c) {
  if (c == CHAR_LINE_FEED) {
    GUI_DispNextLine();
    return;
  }
  // The text position stays where it is: lines end with a line feed alone.
  if (c == CHAR_CARRIAGE_RETURN) {
    return;
  }
  GUI_LOCK();
  GUI_Context.pAFont->pfDispChar(c);
  if (GUI_pfDispCharStyle) {
    GUI_pfDispCharStyle(c);
  }
  GUI_UNLOCK();
}

void GUI_DispNextLine(void) {
  GUI_LOCK();
  GUI_Context.DispPosY = (I16)(GUI_Context.DispPosY + GUI_GetFontDistY());
  GUI_Context.DispPosX = GUI_Context.LBorder;
  GUI_UNLOCK();
}

int GUI_GetCharDistX(U16 c) {
  GUI_LOCK();
  int Dist = GUI_Context.pAFont->pfGetCharDistX(c);
  GUI_UNLOCK();
  return Dist;
}

int GUI_GetFontDistY(void) {
  GUI_LOCK();
  int Dist = GUI_Context.pAFont->YDist;
  GUI_UNLOCK();
  return Dist;
}

// The baseline is taken as the middle of the glyph: the fonts' own baseline is not used.
int GUI_GetYAdjust(void) {
  GUI_LOCK();
  int YSize = GUI_Context.pAFont->YSize;
  int Adjust;
  switch (GUI_Context.TextAlign & GUI_TA_VERTICAL) {
  case GUI_TA_BOTTOM:
    Adjust = YSize - 1;
    break;
  case GUI_TA_BASELINE:
  case GUI_TA_VCENTER:
    Adjust = YSize / 2;
    break;
  default:
    Adjust = 0;
    break;
  }
  GUI_UNLOCK();
  return Adjust;
}
