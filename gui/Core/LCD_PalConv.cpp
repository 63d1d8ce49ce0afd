/*
 * LCD_PalConv: the device indices of a bitmap palette. The last table is kept, so a bitmap
 * drawn again, or one glyph after another of the same palette, costs no conversion.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Static data
 */
static LCD_PIXELINDEX _aConv[LCD_MAX_PALCONV];
static const LCD_LOGPALETTE* _pCachedPal;
/* The colour format the table was made for: a memory device may have another. */
static tLCDDEV_Color2Index* _pfCachedColor2Index;

/*********************************************************************
 *
 *       Public functions
 */
LCD_PIXELINDEX* LCD_GetpPalConvTableUncached(const LCD_LOGPALETTE* pLogPal) {
  _pCachedPal = 0;
  if (pLogPal == 0 || pLogPal->pPalEntries == 0 || pLogPal->NumEntries <= 0 ||
      pLogPal->NumEntries > LCD_MAX_PALCONV) {
    return 0;
  }
  for (int i = 0; i < pLogPal->NumEntries; i++) {
    _aConv[i] = (LCD_PIXELINDEX)LCD_Color2Index(pLogPal->pPalEntries[i]);
  }
  _pCachedPal = pLogPal;
  _pfCachedColor2Index = GUI__pDeviceAPI->pfColor2Index;
  return _aConv;
}

LCD_PIXELINDEX* LCD_GetpPalConvTable(const LCD_LOGPALETTE* pLogPal) {
  if (pLogPal != 0 && pLogPal == _pCachedPal &&
      _pfCachedColor2Index == GUI__pDeviceAPI->pfColor2Index) {
    return _aConv;
  }
  return LCD_GetpPalConvTableUncached(pLogPal);
}
