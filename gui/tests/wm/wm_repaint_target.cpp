// The repaint scene of WMRepaintScene.h on the target: the same steps must leave the same
// frame buffers as on the host, where each step is checked pixel by pixel.

#include "Driver/LCD_FrameBuffer.h"
#include "GUI.h"
#include "TARGET_Check.h"
#include "WMRepaintScene.h"

int main(void) {
  TARGET_CHECK_EQ_INT(GUI_Init(), 0);
  U32 Crc = WMRepaintScene_Run();
  TARGET_CHECK(LCD_FB_CheckGuards());
  TARGET_Printf("repaint scene CRC-32 0x%08lx\n", (unsigned long)Crc);
  TARGET_CHECK(Crc == WM_REPAINT_SCENE_CRC);
  return TARGET_Result("wm_repaint_target");
}
