/*
 * GUI_CalcColorDist: how far apart two colours look, for nearest-colour searches.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Static prototypes
 */
static U32 _Square(LCD_COLOR Color0, LCD_COLOR Color1, int Shift);

/*********************************************************************
 *
 *       Public functions
 */
/* Sum of the squared channel differences: at most 3 x 255 x 255, well below 0xFFFFFF. */
U32 GUI_CalcColorDist(LCD_COLOR Color0, LCD_COLOR Color1) {
  return _Square(Color0, Color1, 0) + _Square(Color0, Color1, 8) + _Square(Color0, Color1, 16);
}

/*********************************************************************
 *
 *       Static functions
 */
static U32 _Square(LCD_COLOR Color0, LCD_COLOR Color1, int Shift) {
  int d = (int)((Color0 >> Shift) & 0xFFu) - (int)((Color1 >> Shift) & 0xFFu);
  return (U32)(d * d);
}
