/*
 * GUI_SetLUTColorEx.cpp: writes a lookup-table entry of one layer and keeps the layer's copy
 * of its physical palette in RAM up to date. Where no copy is kept, the layer has no entries
 * to write.
 */

#include "GUI_Protected.h"

/*********************************************************************
 *
 *       Defines
 */
/* Positions are bytes, so no palette copy needs more entries. */
#define LUT_MAX_ENTRIES 256
#define LUT_NUM_ENTRIES ((LCD_NUM_COLORS < LUT_MAX_ENTRIES) ? LCD_NUM_COLORS : LUT_MAX_ENTRIES)

/*********************************************************************
 *
 *       Static data
 */
#if LCD_PHYSCOLORS_IN_RAM
static LCD_COLOR _aPhysColor[LUT_NUM_ENTRIES];
static const LCD_LUT_INFO _aLutInfo[GUI_NUM_LAYERS] = {{_aPhysColor, LUT_NUM_ENTRIES}};
#else
static const LCD_LUT_INFO _aLutInfo[GUI_NUM_LAYERS] = {{nullptr, 0}};
#endif

/*********************************************************************
 *
 *       Public functions
 */
void GUI_SetLUTColorEx(U8 Pos, LCD_COLOR Color, unsigned LayerIndex) {
  if (LayerIndex < GUI_NUM_LAYERS && Pos < _aLutInfo[LayerIndex].NumEntries) {
    LCD_aAPI[LayerIndex]->pfSetLUTEntry(Pos, Color);
    _aLutInfo[LayerIndex].paColor[Pos] = Color;
  }
}
