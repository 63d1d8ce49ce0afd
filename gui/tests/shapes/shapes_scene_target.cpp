// The scene of ShapesScene.h on the target: the frame buffer there must give the same
// CRC-32 as on the host.

#include "Driver/LCD_FrameBuffer.h"
#include "GUI.h"
#include "HARNESS_Crc32.h"
#include "ShapesScene.h"
#include "TARGET_Check.h"

int main(void) {
  TARGET_CHECK_EQ_INT(GUI_Init(), 0);
  ShapesScene_Draw();
  TARGET_CHECK(LCD_FB_CheckGuards());
  U32 Crc = HARNESS_FrameBufferCrc32();
  TARGET_Printf("frame buffer CRC-32 0x%08lx\n", (unsigned long)Crc);
  TARGET_CHECK(Crc == SHAPES_SCENE_CRC);
  return TARGET_Result("shapes_scene_target");
}
