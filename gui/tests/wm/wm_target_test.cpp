// Memory blocks, the lock and the window manager on the target: the same pool layout,
// handle arithmetic and rectangle walks on a 32-bit core with 4-byte pointers.

#include "GUI_Private.h"
#include "GUI_X.h"
#include "TARGET_Check.h"
#include "WM.h"
#include "Driver/LCD_FrameBuffer.h"

#include <string.h>

namespace {

constexpr int kMaxBlocks = GUI_ALLOC_SIZE / 8;
GUI_HMEM _aBlock[kMaxBlocks];

int _Exhaust(int Size) {
  int n = 0;
  while (n < kMaxBlocks &&
         (_aBlock[n] = GUI_ALLOC_AllocNoInit(static_cast<GUI_ALLOC_DATATYPE>(Size))) != 0) {
    memset(GUI_ALLOC_h2p(_aBlock[n]), n & 0xFF, static_cast<size_t>(Size));
    n++;
  }
  return n;
}

void _CheckAllocator() {
  GUI_ALLOC_DATATYPE Free0 = GUI_ALLOC_GetNumFreeBytes();
  TARGET_CHECK_EQ_INT(GUI_ALLOC_AllocNoInit(0), 0);
  TARGET_CHECK_EQ_INT(GUI_ALLOC_AllocNoInit(-5), 0);
  int n = _Exhaust(100);
  TARGET_CHECK(n * 100 >= GUI_ALLOC_SIZE * 8 / 10);
  TARGET_CHECK_EQ_INT(GUI_ALLOC_AllocNoInit(100), 0);
  GUI_ALLOC_Free(_aBlock[1]);
  GUI_ALLOC_Free(_aBlock[2]);
  _aBlock[1] = GUI_ALLOC_AllocZero(200); // the two neighbours joined
  _aBlock[2] = 0;
  TARGET_CHECK(_aBlock[1] != 0);
  // 65546 reaches the allocator as 10; the new block lands in block 3's place, right
  // before block 4, which a copy of more than 10 bytes would overwrite.
  GUI_ALLOC_Free(_aBlock[3]);
  _aBlock[3] = 0;
  GUI_HMEM hNew = GUI_ALLOC_Realloc(_aBlock[0], 65546);
  TARGET_CHECK(hNew != 0);
  TARGET_CHECK_EQ_INT(GUI_ALLOC_GetSize(hNew), 10);
  _aBlock[0] = hNew;
  int intact = 1;
  for (int i = 4; i < n; i++) {
    const U8* p = static_cast<const U8*>(GUI_ALLOC_h2p(_aBlock[i]));
    for (int j = 0; j < 100; j++) {
      intact &= p[j] == (i & 0xFF);
    }
  }
  TARGET_CHECK(intact);
  for (int i = 0; i < n; i++) {
    GUI_ALLOC_Free(_aBlock[i]);
  }
  TARGET_CHECK_EQ_INT(GUI_ALLOC_GetNumFreeBytes(), Free0);
}

void _CheckLockNesting() {
#if GUI_OS
  U32 n0 = GUI_X_NumSemTakes;
  GUI_Lock();
  GUI_Lock();
  GUI_Lock();
  TARGET_CHECK_EQ_INT(GUI_X_NumSemTakes, n0 + 1);
  GUI_Unlock();
  GUI_Unlock();
  GUI_Unlock();
#endif
}

// No operating system: the board's tick interrupt drives the clock, one task draws.
void _CheckGlue() {
  int t0 = GUI_GetTime();
  for (int i = 0; i < 5; i++) {
    GUI_X_TickMs();
  }
  TARGET_CHECK_EQ_INT(GUI_GetTime() - t0, 5);
  TARGET_CHECK(GUI_X_GetTaskId() != 0);
}

int _CountVisiblePixels(WM_HWIN hWin) {
  int n = 0;
  GUI_LOCK();
  WM_HWIN hPrev = WM_SelectWindow(hWin);
  if (WM__InitIVRSearch(nullptr)) {
    do {
      const GUI_RECT& r = GUI_Context.ClipRect;
      n += (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1);
    } while (WM__GetNextIVR());
  }
  WM_SelectWindow(hPrev);
  GUI_UNLOCK();
  return n;
}

void _CheckWindows() {
  GUI_ALLOC_DATATYPE Free0 = GUI_ALLOC_GetNumFreeBytes();
  WM_HWIN a = WM_CreateWindow(10, 10, 100, 50, WM_CF_SHOW, nullptr, 0);
  WM_HWIN b = WM_CreateWindow(60, 30, 100, 50, WM_CF_SHOW, nullptr, 0);
  WM_HWIN c = WM_CreateWindowAsChild(-5, 40, 20, 20, a, WM_CF_SHOW, nullptr, 0);
  TARGET_CHECK(a && b && c);
  // a: 100x50 minus b's 50x30 corner minus c's 15x10 inside a.
  TARGET_CHECK_EQ_INT(_CountVisiblePixels(a), 5000 - 1500 - 150);
  TARGET_CHECK_EQ_INT(_CountVisiblePixels(b), 5000);
  TARGET_CHECK_EQ_INT(_CountVisiblePixels(c), 150);
  TARGET_CHECK_EQ_INT(WM_Screen2hWin(70, 40), b);
  TARGET_CHECK_EQ_INT(WM_Screen2hWin(7, 55), WM_GetDesktopWindow());
  WM_BringToTop(a);
  TARGET_CHECK_EQ_INT(_CountVisiblePixels(b), 5000 - 1500);
  TARGET_CHECK_EQ_INT(WM_Screen2hWin(70, 40), a);

  GUI_LOCK();
  WM_SelectWindow(b);
  GUI_SetBkColor(GUI_RED);
  GUI_SetDrawMode(GUI_DM_XOR);
  GUI_ClearRect(0, 0, 99, 49);
  TARGET_CHECK_EQ_INT(GUI_Context.DrawMode, GUI_DM_XOR);
  GUI_SetDrawMode(GUI_DM_NORMAL);
  WM_SelectWindow(0);
  WM_CRITICAL_HANDLE ch = {nullptr, c};
  WM__AddCriticalHandle(&ch);
  WM_DeleteWindow(a);
  TARGET_CHECK_EQ_INT(ch.hWin, 0);
  WM__RemoveCriticalHandle(&ch);
  GUI_UNLOCK();
  const LCD_PIXELINDEX red = static_cast<LCD_PIXELINDEX>(LCD_Color2Index(GUI_RED));
  TARGET_CHECK_EQ_INT(LCD_FrameBuffer.aPixel[70][150], red);
  TARGET_CHECK(LCD_FrameBuffer.aPixel[40][70] != red); // a covered it then
  TARGET_CHECK(LCD_FrameBuffer.aPixel[20][20] != red);
  WM_DeleteWindow(b);
  TARGET_CHECK_EQ_INT(GUI_ALLOC_GetNumFreeBytes(), Free0);
}

} // namespace

int main() {
  GUI_Init();
  _CheckAllocator();
  _CheckLockNesting();
  _CheckGlue();
  _CheckWindows();
  return TARGET_Result("wm_target");
}
