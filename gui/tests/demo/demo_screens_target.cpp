// The demo's screens on the board: each one rendered from its fixed state must give the
// frame-buffer CRC-32 that the host gives.

#include "DEMO.h"
#include "DEMO_Hashes.h"
#include "Driver/LCD_FrameBuffer.h"
#include "HARNESS_Crc32.h"
#include "TARGET_Check.h"

int main(void) {
  TARGET_CHECK_EQ_INT(GUI_Init(), 0);
  DEMO_Init();
  for (int i = 0; i < DEMO_NUM_SCREENS; i++) {
    DEMO_Render(i);
    TARGET_CHECK(LCD_FB_CheckGuards());
    U32 Crc = HARNESS_FrameBufferCrc32();
    TARGET_Printf("screen %s frame buffer CRC-32 0x%08lx\n", DEMO_GetName(i), (unsigned long)Crc);
    TARGET_CHECK(Crc == DEMO_aExpectedCrc[i]);
  }
  return TARGET_Result("demo_screens_target");
}
