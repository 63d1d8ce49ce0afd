/*
 * LCD_DrawBitmap_M565: bitmaps whose pixels are 16-bit M565 indices (red in the high bits),
 * the format of a display that stores red and blue exchanged. Drawn as 565 data are, with
 * this format's converter.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Static prototypes
 */
static void _DrawM565(int x0, int y0, int xsize, int ysize, const U8* pPixel,
                      const LCD_LOGPALETTE* pLogPal, int xMag, int yMag);

/*********************************************************************
 *
 *       Public data
 */
const GUI_BITMAP_METHODS GUI_BitmapMethodsM565 = {_DrawM565, LCD_Index2Color_M565};

/*********************************************************************
 *
 *       Static functions
 */
static void _DrawM565(int x0, int y0, int xsize, int ysize, const U8* pPixel,
                      const LCD_LOGPALETTE* pLogPal, int xMag, int yMag) {
  (void)pLogPal; /* the pixels are colours, not palette indices */
  LCD__DrawBitmap16(x0, y0, xsize, ysize, pPixel, xMag, yMag, LCD_Index2Color_M565, 1);
}
