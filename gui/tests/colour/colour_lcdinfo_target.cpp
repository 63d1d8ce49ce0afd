// Display information, device table and palette calls on the target, in the configuration
// the program is built for (COLOUR_CONFIG).

#include "GUI_Private.h"
#include "LCD_FrameBuffer.h"
#include "TARGET_Check.h"

#include <limits.h>
#include <string.h>

namespace {

// Starts the library once, then compares the display's answers with the values for the build's
// configuration, swaps the device table and writes colour table entries. _OtherAPI is a copy of
// the display's table whose colour table entry function only counts its calls. It has static
// storage because the library keeps its address while it is installed. The device check must put
// LCD_L0_APIList back, since the last check expects a write to reach LCD_FB_aLUT.
tLCDDEV_APIList _OtherAPI;
int _NumLutCalls;

void _CountLUTEntry(U8 Pos, LCD_COLOR Color) {
  (void)Pos;
  (void)Color;
  _NumLutCalls++;
}

void _CheckQueries() {
  const int XSize = (COLOUR_CONFIG == 'B') ? 240 : 320;
  const int YSize = (COLOUR_CONFIG == 'B') ? 320 : 240;
  const long Controller = (COLOUR_CONFIG == 'A') ? 8989 : (COLOUR_CONFIG == 'B') ? 9320 : 0;
  TARGET_CHECK_EQ_INT(LCD_GetXSize(), XSize);
  TARGET_CHECK_EQ_INT(LCD_GetYSize(), YSize);
  TARGET_CHECK_EQ_INT(LCD_GetDevCap(LCD_DEVCAP_XSIZE), XSize);
  TARGET_CHECK_EQ_INT(LCD_GetDevCap(LCD_DEVCAP_VYSIZE), YSize);
  TARGET_CHECK_EQ_INT(LCD_GetDevCap(LCD_DEVCAP_CONTROLLER), Controller);
  TARGET_CHECK_EQ_INT(LCD_GetDevCap(LCD_DEVCAP_NUMCOLORS), 65536);
  TARGET_CHECK_EQ_INT(LCD_GetNumColors(), 65536);
  TARGET_CHECK_EQ_INT(LCD_GetDevCap(LCD_DEVCAP_COLOR), 0);
  TARGET_CHECK_EQ_INT(LCD_GetDevCap(LCD_DEVCAP_COLOR + 0xFFFF), 0xFFFFFF);
  TARGET_CHECK_EQ_INT(LCD_GetDevCap(LCD_DEVCAP_COLOR + 0x1234), LCD_L0_Index2Color(0x1234));
  // Colour queries add the index to LCD_DEVCAP_COLOR; with 65536 colours 0xFFFF is the last one,
  // so this is one past the end.
  TARGET_CHECK_EQ_INT(LCD_GetDevCap(LCD_DEVCAP_COLOR + 0x10000), 0);
  TARGET_CHECK_EQ_INT(LCD_GetDevCap(9), 0);
  TARGET_CHECK_EQ_INT(LCD_GetDevCap(-1), 0);
  TARGET_CHECK_EQ_INT(LCD_GetDevCap(INT_MIN), 0);
}

void _CheckDeviceTable() {
  memcpy(&_OtherAPI, LCD_aAPI[0], sizeof(_OtherAPI));
  // Replaced after the copy, so that every other entry still works as on the display.
  _OtherAPI.pfSetLUTEntry = _CountLUTEntry;
  TARGET_CHECK(LCD_SetAPI(&_OtherAPI, 0) == &LCD_L0_APIList);
  TARGET_CHECK(LCD_aAPI[0] == &_OtherAPI);
#if GUI_SUPPORT_DEVICES
  TARGET_CHECK(GUI_Context.pDeviceAPI == &_OtherAPI);
#endif
  for (int Pos = 0; Pos < 256; Pos++) {
    GUI_SetLUTColorEx((U8)Pos, 0x123456, 0);
    GUI_SetLUTColorEx((U8)Pos, 0x123456, 1);
  }
  // None of the 512 calls, 256 positions on two layers, may reach the device's entry function.
  TARGET_CHECK_EQ_INT(_NumLutCalls, 0);
  TARGET_CHECK(LCD_SetAPI(&LCD_L0_APIList, 0) == &_OtherAPI);
#if GUI_SUPPORT_MEMDEV
  GUI_MEMDEV_Handle hMem = GUI_MEMDEV_Create(0, 0, 4, 4);
  TARGET_CHECK(hMem != 0);
  GUI_MEMDEV_Select(hMem);
  const tLCDDEV_APIList* pMemDevAPI = GUI_Context.pDeviceAPI;
  TARGET_CHECK(LCD_SetAPI(&_OtherAPI, 0) == &LCD_L0_APIList);
  // While a memory device is selected, the swap must leave the context's table alone; deselecting
  // it then picks up the new display table.
  TARGET_CHECK(GUI_Context.pDeviceAPI == pMemDevAPI);
  GUI_MEMDEV_Select(0);
  TARGET_CHECK(GUI_Context.pDeviceAPI == &_OtherAPI);
  GUI_MEMDEV_Delete(hMem);
  LCD_SetAPI(&LCD_L0_APIList, 0);
#endif
}

void _CheckLUT() {
  LCD_COLOR Before = LCD_FB_aLUT[3];
  // Flipping all 24 colour bits makes the offered value differ from the stored one, so an
  // unchanged entry proves that nothing was written.
  GUI_SetPhysColor(3, Before ^ 0xFFFFFF);
  TARGET_CHECK_EQ_INT(LCD_FB_aLUT[3], Before);
  GUI_SetLUTEntry(3, 0x00ABCDEF);
  TARGET_CHECK_EQ_INT(LCD_FB_aLUT[3], 0x00ABCDEF);
}

} // namespace

int main() {
  TARGET_CHECK_EQ_INT(GUI_Init(), 0);
  _CheckQueries();
  _CheckDeviceTable();
  _CheckLUT();
  return TARGET_Result("colour_lcdinfo");
}
