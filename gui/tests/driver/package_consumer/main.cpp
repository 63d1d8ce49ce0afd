// Draws one filled rectangle through the installed package and reads it back from the frame
// buffer: 0 when the pixel inside has the colour and the one outside has not.
#include "Driver/LCD_FrameBuffer.h"
#include "GUI.h"

int main() {
  if (GUI_Init() != 0) {
    return 1;
  }
  GUI_SetColor(GUI_RED);
  GUI_FillRect(10, 10, 20, 20);
  unsigned Red = LCD_Color2Index(GUI_RED);
  return LCD_FrameBuffer.aPixel[15][15] == Red && LCD_FrameBuffer.aPixel[25][25] != Red ? 0 : 2;
}
