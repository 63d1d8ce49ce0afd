/*
 * LCD_SetAPI.cpp: puts another device table in place of a layer's, for a driver that is
 * exchanged at run time. A selected memory device keeps receiving the drawing; the new
 * table takes over when the layer is drawn to directly again.
 */

#include "GUI_Protected.h"

/*********************************************************************
 *
 *       Public functions
 */
const tLCDDEV_APIList* LCD_SetAPI(const tLCDDEV_APIList* pAPI, int Index) {
  const tLCDDEV_APIList* pOld = LCD_aAPI[Index];
#if GUI_SUPPORT_DEVICES
  if (Index == GUI_Context.SelLayer && GUI_Context.hDevData == 0) {
    GUI_Context.pDeviceAPI = pAPI;
  }
#endif
  LCD_aAPI[Index] = pAPI;
  return pOld;
}
