// The scene of WidgetsScene.h on the target: the same notifications and states as on the
// host, and a frame buffer with the same CRC-32; and each widget's RAM on the Cortex-M3
// as its header gives it.

#include "Driver/LCD_FrameBuffer.h"
#include "GUI.h"
#include "HARNESS_Crc32.h"
#include "TARGET_Check.h"
#include "WM.h"
#include "WidgetsRam.h"
#include "WidgetsScene.h"

int main(void) {
  TARGET_CHECK_EQ_INT(GUI_Init(), 0);
  WIDGETS_SCENE_RESULT Result;
  WidgetsScene_Play(&Result);
  TARGET_CHECK_EQ_INT(Result.NumClicks, WIDGETS_SCENE_CLICKS);
  TARGET_CHECK_EQ_INT(Result.NumToggles, WIDGETS_SCENE_TOGGLES);
  TARGET_CHECK_EQ_INT(Result.NumSliderMoves, WIDGETS_SCENE_SLIDER_MOVES);
  TARGET_CHECK_EQ_INT(Result.Checked, WIDGETS_SCENE_CHECKED);
  TARGET_CHECK_EQ_INT(Result.SliderValue, WIDGETS_SCENE_SLIDER_VALUE);
  TARGET_CHECK_EQ_INT(Result.CapturedOffSide, 1);
  TARGET_CHECK(LCD_FB_CheckGuards());
  U32 Crc = HARNESS_FrameBufferCrc32();
  TARGET_Printf("frame buffer CRC-32 0x%08lx\n", (unsigned long)Crc);
  TARGET_CHECK(Crc == WIDGETS_SCENE_CRC);
  for (int i = 0; i < WidgetsRam_NumCases; i++) {
    int Taken = WidgetsRam_Measure(i, 0);
    TARGET_Printf("%s: %d bytes of the pool\n", WidgetsRam_aCase[i].pName, Taken);
    TARGET_CHECK_EQ_INT(Taken, WidgetsRam_Expected(i));
  }
  return TARGET_Result("widgets_scene_target");
}
