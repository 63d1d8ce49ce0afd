// The scene of BitmapScene.h on the target: the frame buffer there must give the same
// CRC-32 as on the host.

#include "BitmapScene.h"
#include "Driver/LCD_FrameBuffer.h"
#include "GUI.h"
#include "HARNESS_Crc32.h"
#include "TARGET_Check.h"

/* Run-length streams from outside whose stated length ends before their first pixel,
 * each followed in memory by bytes that would draw if they were read: the picture stays
 * as it was. */
static void _DrawStreamsCutBeforeTheirPixels(void) {
  static const LCD_COLOR aColor[2] = {GUI_RED, GUI_GREEN};
  static const GUI_LOGPALETTE Pal = {2, 0, aColor};
  static const U8 aLiteral[] = {0, 5, 0x11, 0x11, 0x11}; /* a group of 5, its pixels cut */
  static const U8 aRun[] = {5, 1};                       /* a run, cut inside its command */
  const GUI_BITMAP_METHODS* apMethods[] = {GUI_DRAW_RLE4, GUI_DRAW_RLE8};
  for (const GUI_BITMAP_METHODS* pMethods : apMethods) {
    GUI_BITMAP Bm = {5, 1, 5, 8, aLiteral, &Pal, pMethods};
    TARGET_CHECK_EQ_INT(GUI_DrawBitmapRLEChecked(&Bm, 2, 50, 50), 0);
    Bm.pData = aRun;
    TARGET_CHECK_EQ_INT(GUI_DrawBitmapRLEChecked(&Bm, 1, 50, 50), 0);
  }
}

int main(void) {
  TARGET_CHECK_EQ_INT(GUI_Init(), 0);
  BitmapScene_Draw();
  TARGET_CHECK(LCD_FB_CheckGuards());
  U32 Crc = HARNESS_FrameBufferCrc32();
  TARGET_Printf("frame buffer CRC-32 0x%08lx\n", (unsigned long)Crc);
  TARGET_CHECK(Crc == BITMAP_SCENE_CRC);
  _DrawStreamsCutBeforeTheirPixels();
  TARGET_CHECK(HARNESS_FrameBufferCrc32() == BITMAP_SCENE_CRC);
  return TARGET_Result("bitmap_scene_target");
}
