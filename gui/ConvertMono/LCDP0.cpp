// Colour conversion through a physical palette: the index is the position of the colour in
// the palette, or of the nearest entry when the colour is not there.

#include "GUI.h"

/*********************************************************************
 *       Defines
 */
#define INDEX_MASK 0xFFFFu
#define DIST_NONE 0x00FFFFFFu // above any distance that GUI_CalcColorDist gives

/*********************************************************************
 *       Static prototypes
 */
static int _FindExact(LCD_COLOR Color, const LCD_PHYSPALETTE* pPhysPal);
static unsigned _FindNearest(LCD_COLOR Color, const LCD_PHYSPALETTE* pPhysPal);

/*********************************************************************
 *       Public functions
 */
unsigned LCD_Color2Index_0(LCD_COLOR Color, const LCD_PHYSPALETTE* pPhysPal) {
  int Pos = _FindExact(Color, pPhysPal);
  return (Pos >= 0) ? (unsigned)Pos : _FindNearest(Color, pPhysPal);
}

LCD_COLOR LCD_Index2Color_0(int Index, const LCD_PHYSPALETTE* pPhysPal) {
  if (Index < 0 || Index >= pPhysPal->NumEntries) {
    return 0;
  }
  return pPhysPal->pPalEntries[Index];
}

unsigned LCD_GetIndexMask_0(void) {
  return INDEX_MASK;
}

/*********************************************************************
 *       Static functions
 */
// The exact search runs first and on its own because most colours drawn are palette
// colours, and it costs a compare per entry instead of a distance.
static int _FindExact(LCD_COLOR Color, const LCD_PHYSPALETTE* pPhysPal) {
  int i;
  for (i = 0; i < pPhysPal->NumEntries; i++) {
    if (pPhysPal->pPalEntries[i] == Color) {
      return i;
    }
  }
  return -1;
}

// Only a strictly smaller distance replaces the best, so among equally near entries the
// lowest index wins; an empty palette gives 0.
static unsigned _FindNearest(LCD_COLOR Color, const LCD_PHYSPALETTE* pPhysPal) {
  unsigned BestDist = DIST_NONE;
  unsigned BestIndex = 0;
  int i;
  for (i = 0; i < pPhysPal->NumEntries; i++) {
    unsigned Dist = GUI_CalcColorDist(Color, pPhysPal->pPalEntries[i]);
    if (Dist < BestDist) {
      BestDist = Dist;
      BestIndex = (unsigned)i;
    }
  }
  return BestIndex;
}
