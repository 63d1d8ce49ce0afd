// Repainting: after every step of the scene, the pixels WM_Exec paints are exactly those
// whose window changed plus the windows the step moved, showed or invalidated, checked
// pixel by pixel against a painter's-algorithm picture of the window tree; random moves
// leave no stale pixel; and the paint's clipping, context, order and failure paths.

#include "GUI_Private.h"
#include "HARNESS.h"
#include "WM.h"
#include "WMRepaintScene.h"
#include "WMTEST_Picture.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

constexpr int kNone = -1;

class Repaint : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(HARNESS_Init(), 0);
    _screen = HARNESS_Screen();
  }
  int Width() const { return _screen.x1 - _screen.x0 + 1; }
  int Height() const { return _screen.y1 - _screen.y0 + 1; }
  int NumPixels() const { return Width() * Height(); }

  std::vector<WM_HWIN> Owners() const { return WMTEST_Picture(_screen); }
  std::vector<unsigned> Indices() const {
    std::vector<unsigned> v(NumPixels());
    for (int y = 0; y < Height(); y++) {
      for (int x = 0; x < Width(); x++) {
        v[y * Width() + x] = HARNESS_GetIndex(x, y);
      }
    }
    return v;
  }
  static bool IsInTree(WM_HWIN h, WM_HWIN hRoot) { return h == hRoot || WM__IsAncestor(h, hRoot); }
  // Compares the display with the expectation; reports the first few differences.
  static testing::AssertionResult SameIndices(const std::vector<unsigned>& want,
                                              const std::vector<unsigned>& got, int w) {
    int n = 0;
    testing::AssertionResult r = testing::AssertionFailure();
    for (size_t i = 0; i < want.size(); i++) {
      if (want[i] != got[i] && n++ < 5) {
        r << " (" << i % w << "," << i / w << ") is 0x" << std::hex << got[i] << " not 0x"
          << want[i] << std::dec;
      }
    }
    if (n == 0) {
      return testing::AssertionSuccess();
    }
    return r << "; " << n << " pixels differ";
  }
  static unsigned Index(int Id, int Gen) { return LCD_Color2Index(WMRepaintScene_Color(Id, Gen)); }

  GUI_RECT _screen;
};

/*********************************************************************
 *
 *       The scene, step by step
 */
// The expectation comes from the tree alone: a pixel must be repainted when another window
// is on top there now, or when the step moved, resized, showed or raised the window it
// belongs to (those repaint themselves whole), or lies in the rectangle a step invalidated.
// Nothing else may change: the scene's windows lie inside the display and inside their
// parents, where the one-rectangle record repaints no more than that.
TEST_F(Repaint, EachStepRepaintsWhatChangedAndNothingElse) {
  WMRepaintScene_Begin();
  ASSERT_EQ(WM_Exec(), 1);
  std::vector<WM_HWIN> owners = Owners();
  std::vector<unsigned> want(NumPixels());
  for (int i = 0; i < NumPixels(); i++) {
    want[i] = Index(WMRepaintScene_GetId(owners[i]), 0);
  }
  ASSERT_TRUE(SameIndices(want, Indices(), Width())) << "first paint";
  ASSERT_EQ(WM_Exec(), 0);

  for (int s = 0; s < WMRepaintScene_NumSteps(); s++) {
    const WMRS_STEP* pStep = WMRepaintScene_GetStep(s);
    SCOPED_TRACE(pStep->pName);
    WM_HWIN hSubject = WMRepaintScene_GetWindow(pStep->Id);
    GUI_RECT Subject;
    WM_GetWindowRectEx(hSubject, &Subject);
    std::vector<WM_HWIN> before = owners;
    int aPaints[WM_REPAINT_SCENE_NUM_IDS];
    for (int id = 0; id < WM_REPAINT_SCENE_NUM_IDS; id++) {
      aPaints[id] = WMRepaintScene_NumPaints(id);
    }
    WMRepaintScene_DoStep(s);
    owners = Owners();
    bool RepaintsItself = pStep->Kind == WMRS_MOVE || pStep->Kind == WMRS_MOVETO ||
                          pStep->Kind == WMRS_SETSIZE || pStep->Kind == WMRS_RESIZE ||
                          pStep->Kind == WMRS_SHOW || pStep->Kind == WMRS_TOP;
    int NumExpected = 0;
    for (int i = 0; i < NumPixels(); i++) {
      int x = i % Width(), y = i / Width();
      bool due = owners[i] != before[i] || (RepaintsItself && IsInTree(owners[i], hSubject));
      if (pStep->Kind == WMRS_INVALIDATE) {
        due = owners[i] == hSubject && x >= Subject.x0 + pStep->a && x <= Subject.x0 + pStep->c &&
              y >= Subject.y0 + pStep->b && y <= Subject.y0 + pStep->d;
      }
      if (due) {
        want[i] = Index(WMRepaintScene_GetId(owners[i]), s + 1);
        NumExpected++;
      }
    }
    EXPECT_EQ(WM_Exec(), NumExpected > 0);
    EXPECT_TRUE(SameIndices(want, Indices(), Width()));
    for (int id = 0; id < WM_REPAINT_SCENE_NUM_IDS; id++) {
      EXPECT_LE(WMRepaintScene_NumPaints(id) - aPaints[id], 1) << "window " << id;
    }
    EXPECT_EQ(WM_Exec(), 0) << "something is still invalid";
  }
  EXPECT_TRUE(HARNESS_GuardsIntact());
  HARNESS_WritePng("wm_repaint_scene");
}

// The number the target test checks too.
TEST_F(Repaint, SceneCrcIsTheRecordedOne) {
  U32 Crc = WMRepaintScene_Run();
  EXPECT_EQ(Crc, WM_REPAINT_SCENE_CRC) << std::hex << "CRC-32 of this run: 0x" << Crc;
}

/*********************************************************************
 *
 *       Random moves: no stale pixel
 */
std::map<WM_HWIN, unsigned> g_color;

void cbFill(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId == WM_PAINT) {
    GUI_SetBkColor(g_color[pMsg->hWin]);
    GUI_Clear();
  }
}

// Windows with children that stick out of their parents (and off the display), moved,
// resized, hidden, shown, raised, lowered and deleted at random, several changes between
// two paints: afterwards every pixel shows the window on top there.
TEST_F(Repaint, RandomChangesLeaveNoStalePixel) {
  std::mt19937 rng(20261220);
  auto Rand = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  g_color.clear();
  std::vector<WM_HWIN> wins;
  g_color[WM_GetDesktopWindow()] = 0x203040;
  WM_SetCallback(WM_GetDesktopWindow(), cbFill);
  for (int i = 0; i < 10; i++) {
    WM_HWIN hParent = (i >= 4 && Rand(0, 1)) ? wins[Rand(0, static_cast<int>(wins.size()) - 1)] : 0;
    WM_HWIN h = WM_CreateWindowAsChild(Rand(-30, 250), Rand(-30, 180), Rand(10, 120), Rand(10, 100),
                                       hParent, WM_CF_SHOW, cbFill, 0);
    ASSERT_NE(h, 0);
    g_color[h] = (8u * (i + 1)) | (0xF8u << 8) | ((0x80u + 8u * i) << 16);
    wins.push_back(h);
  }
  std::map<unsigned, WM_HWIN> byIndex;
  for (const auto& [h, c] : g_color) {
    ASSERT_EQ(byIndex.count(LCD_Color2Index(c)), 0u) << "two windows would look alike";
    byIndex[LCD_Color2Index(c)] = h;
  }
  for (int round = 0; round < 60; round++) {
    SCOPED_TRACE(round);
    for (int k = Rand(1, 3); k > 0; k--) {
      WM_HWIN h = wins[Rand(0, static_cast<int>(wins.size()) - 1)];
      switch (Rand(0, 8)) {
      case 0:
      case 1:
        WM_MoveWindow(h, Rand(-60, 60), Rand(-40, 40));
        break;
      case 2:
        WM_SetSize(h, Rand(5, 140), Rand(5, 110));
        break;
      case 3:
        WM_HideWindow(h);
        break;
      case 4:
        WM_ShowWindow(h);
        break;
      case 5:
        WM_BringToTop(h);
        break;
      case 6:
        WM_BringToBottom(h);
        break;
      case 7:
        WM_MoveTo(h, Rand(-20, 260), Rand(-20, 200));
        break;
      case 8:
        if (round % 10 == 9) {
          WM_DeleteWindow(h);
        }
        break;
      }
    }
    while (WM_Exec()) {
    }
    std::vector<WM_HWIN> owners = Owners();
    int NumStale = 0;
    for (int i = 0; i < NumPixels(); i++) {
      auto it = byIndex.find(HARNESS_GetIndex(i % Width(), i / Width()));
      NumStale += it == byIndex.end() || it->second != owners[i];
    }
    ASSERT_EQ(NumStale, 0);
  }
}

/*********************************************************************
 *
 *       The paint message, its clipping and context
 */
struct PaintRecord {
  WM_HWIN hWin;
  GUI_RECT Rect;
  GUI_COLOR ColorOnEntry;
};
std::vector<PaintRecord> g_paints;

void cbRecord(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId != WM_PAINT) {
    return;
  }
  g_paints.push_back({pMsg->hWin, *static_cast<const GUI_RECT*>(pMsg->Data.p), GUI_GetColor()});
  // Leaves a mess behind that the next paint and the caller must not see.
  GUI_SetColor(GUI_MAGENTA);
  GUI_SetDrawMode(GUI_DM_XOR);
  GUI_SetDrawMode(GUI_DM_NORMAL);
  GUI_SetBkColor(g_color[pMsg->hWin]);
  static const GUI_RECT Everything = {-1000, -1000, 1000, 1000};
  GUI_Context.WM__pUserClipRect = &Everything; // a callback's own clipping may not widen it
  GUI_ClearRect(-1000, -1000, 1000, 1000);
  GUI_Context.WM__pUserClipRect = nullptr;
}

TEST_F(Repaint, PaintGetsTheMergedInvalidRectInWindowCoordinatesAndDrawsOnlyThere) {
  g_paints.clear();
  g_color.clear();
  WM_HWIN h = WM_CreateWindow(40, 30, 100, 80, WM_CF_SHOW, cbRecord, 0);
  g_color[h] = GUI_BLUE;
  while (WM_Exec()) {
  }
  g_color[h] = GUI_RED;
  g_paints.clear();
  GUI_RECT a = {5, 6, 10, 12}, b = {20, 2, 25, 8};
  WM_InvalidateRect(h, &a);
  WM_InvalidateRect(h, &b);
  GUI_RECT r;
  ASSERT_TRUE(WM_GetInvalidRect(h, &r));
  EXPECT_EQ(r.x0, 5);
  EXPECT_EQ(r.y0, 2);
  EXPECT_EQ(r.x1, 25);
  EXPECT_EQ(r.y1, 12);
  ASSERT_EQ(WM_Exec(), 1);
  ASSERT_EQ(g_paints.size(), 1u);
  EXPECT_EQ(g_paints[0].hWin, h);
  EXPECT_EQ(memcmp(&g_paints[0].Rect, &r, sizeof(r)), 0);
  EXPECT_FALSE(WM_GetInvalidRect(h, &r));
  GUI_RECT Painted = {45, 32, 65, 42};
  EXPECT_EQ(HARNESS_CountColor(Painted, GUI_RED), 21 * 11);
  EXPECT_EQ(HARNESS_CountColor(HARNESS_Screen(), GUI_RED), 21 * 11) << "drawn outside the area";
  // An area beyond the window is cut to it.
  GUI_RECT Beyond = {90, 70, 300, 300};
  WM_InvalidateRect(h, &Beyond);
  ASSERT_TRUE(WM_GetInvalidRect(h, &r));
  EXPECT_EQ(r.x1, 99);
  EXPECT_EQ(r.y1, 79);
}

TEST_F(Repaint, EveryPaintStartsFromTheCallersContextAndTheCallerGetsItBack) {
  g_paints.clear();
  g_color.clear();
  WM_HWIN a = WM_CreateWindow(10, 10, 50, 50, WM_CF_SHOW, cbRecord, 0);
  WM_HWIN b = WM_CreateWindow(100, 10, 50, 50, WM_CF_SHOW, cbRecord, 0);
  WM_HWIN c = WM_CreateWindowAsChild(5, 5, 20, 20, b, WM_CF_SHOW, cbRecord, 0);
  g_color[a] = GUI_RED;
  g_color[b] = GUI_GREEN;
  g_color[c] = GUI_BLUE;
  GUI_SetColor(GUI_YELLOW);
  GUI_SetDrawMode(GUI_DM_TRANS);
  WM_SelectWindow(c);
  ASSERT_EQ(WM_Exec(), 1);
  ASSERT_EQ(g_paints.size(), 3u);
  EXPECT_EQ(g_paints[0].hWin, a) << "bottom to top";
  EXPECT_EQ(g_paints[1].hWin, b);
  EXPECT_EQ(g_paints[2].hWin, c);
  for (const PaintRecord& p : g_paints) {
    EXPECT_EQ(p.ColorOnEntry, GUI_YELLOW);
  }
  EXPECT_EQ(GUI_GetColor(), GUI_YELLOW);
  EXPECT_EQ(GUI_Context.DrawMode, GUI_DM_TRANS);
  EXPECT_EQ(WM_GetActiveWindow(), c);
  EXPECT_EQ(GUI_Context.xOff, 105);
  EXPECT_EQ(GUI_Context.yOff, 15);
  GUI_SetDrawMode(GUI_DM_NORMAL);
}

TEST_F(Repaint, HiddenAndCoveredWindowsAreNotPaintedAndBecomeValid) {
  g_paints.clear();
  g_color.clear();
  WM_HWIN lower = WM_CreateWindow(50, 50, 40, 40, WM_CF_SHOW, cbRecord, 0);
  WM_HWIN upper = WM_CreateWindow(40, 40, 60, 60, WM_CF_SHOW, cbRecord, 0);
  WM_HWIN hidden = WM_CreateWindow(0, 0, 30, 30, WM_CF_HIDE, cbRecord, 0);
  ASSERT_EQ(WM_Exec(), 1);
  ASSERT_EQ(g_paints.size(), 1u);
  EXPECT_EQ(g_paints[0].hWin, upper);
  GUI_RECT r;
  EXPECT_FALSE(WM_GetInvalidRect(lower, &r));
  EXPECT_FALSE(WM_GetInvalidRect(hidden, &r));
  WM_InvalidateWindow(lower);
  EXPECT_EQ(WM_Exec(), 0);
  EXPECT_EQ(g_paints.size(), 1u);
}

TEST_F(Repaint, UpdatePaintsOneWindowNowAndValidatingDropsAPaint) {
  g_paints.clear();
  g_color.clear();
  WM_HWIN a = WM_CreateWindow(10, 10, 50, 50, WM_CF_SHOW, cbRecord, 0);
  WM_HWIN b = WM_CreateWindow(100, 10, 50, 50, WM_CF_SHOW, cbRecord, 0);
  WM_Update(b);
  ASSERT_EQ(g_paints.size(), 1u);
  EXPECT_EQ(g_paints[0].hWin, b);
  WM_Update(b);
  EXPECT_EQ(g_paints.size(), 1u) << "b is valid now";
  WM_ValidateWindow(a);
  EXPECT_EQ(WM_Exec(), 0);
  EXPECT_EQ(g_paints.size(), 1u);
}

#if GUI_SUPPORT_MEMDEV
// A memory device the caller has selected does not get the paints; it stays selected.
TEST_F(Repaint, PaintsGoToTheDisplayWhileAMemoryDeviceIsSelected) {
  g_color.clear();
  WM_HWIN h = WM_CreateWindow(20, 20, 30, 30, WM_CF_SHOW, cbFill, 0);
  g_color[h] = GUI_RED;
  GUI_SetBkColor(GUI_BLUE);
  GUI_MEMDEV_Handle hMem = GUI_MEMDEV_Create(100, 100, 40, 40);
  ASSERT_NE(hMem, 0);
  GUI_MEMDEV_Select(hMem);
  ASSERT_EQ(WM_Exec(), 1);
  EXPECT_EQ(GUI_MEMDEV_Select(0), hMem);
  EXPECT_EQ(HARNESS_CountColor({20, 20, 49, 49}, GUI_RED), 900);
  GUI_MEMDEV_CopyToLCD(hMem);
  EXPECT_EQ(HARNESS_CountColor({100, 100, 139, 139}, GUI_BLUE), 1600)
      << "the device was painted on";
  GUI_MEMDEV_Delete(hMem);
}
#endif

void cbDesktopLeft(WM_MESSAGE*) {}

TEST_F(Repaint, DesktopIsFilledWithItsColourWhereAWindowLeft) {
  g_color.clear();
  WM_HWIN h = WM_CreateWindow(60, 40, 50, 30, WM_CF_SHOW, cbFill, 0);
  g_color[h] = GUI_RED;
  GUI_RECT r = {60, 40, 109, 69};
  while (WM_Exec()) {
  }
  WM_HideWindow(h);
  EXPECT_EQ(WM_Exec(), 0) << "no desktop colour: the desktop is left alone";
  EXPECT_EQ(HARNESS_CountColor(r, GUI_RED), 50 * 30);
  EXPECT_EQ(WM_SetDesktopColor(GUI_GREEN), GUI_INVALID_COLOR);
  WM_ShowWindow(h);
  WM_MoveWindow(h, 100, 0);
  ASSERT_EQ(WM_Exec(), 1);
  EXPECT_EQ(HARNESS_CountColor(r, GUI_GREEN), 50 * 30);
  EXPECT_EQ(HARNESS_CountColor({160, 40, 209, 69}, GUI_RED), 50 * 30);
  EXPECT_EQ(HARNESS_CountColor(HARNESS_Screen(), GUI_GREEN), 320 * 240 - 50 * 30);
  // A callback of the desktop's own takes over.
  WM_SetCallback(WM_GetDesktopWindow(), cbDesktopLeft);
  WM_DeleteWindow(h);
  EXPECT_EQ(WM_Exec(), 1);
  EXPECT_EQ(HARNESS_CountColor({160, 40, 209, 69}, GUI_RED), 50 * 30);
  EXPECT_EQ(WM_SetDesktopColor(GUI_INVALID_COLOR), GUI_GREEN);
}

/*********************************************************************
 *
 *       Callbacks that change the tree while it is painted
 */
int g_selfInvalidations;
int g_nestedExec;

void cbTroublesome(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId != WM_PAINT) {
    return;
  }
  g_paints.push_back({pMsg->hWin, *static_cast<const GUI_RECT*>(pMsg->Data.p), 0});
  g_nestedExec += WM_Exec();
  if (g_selfInvalidations > 0) {
    g_selfInvalidations--;
    WM_InvalidateWindow(pMsg->hWin);
  } else {
    WM_DeleteWindow(pMsg->hWin);
  }
}

TEST_F(Repaint, CallbacksMayInvalidateAndDeleteTheirWindowWhilePainted) {
  GUI_ALLOC_DATATYPE Free0 = GUI_ALLOC_GetNumFreeBytes();
  g_paints.clear();
  g_color.clear();
  g_nestedExec = 0;
  g_selfInvalidations = 2;
  WM_HWIN a = WM_CreateWindow(10, 10, 50, 50, WM_CF_SHOW, cbTroublesome, 0);
  WM_HWIN b = WM_CreateWindow(30, 30, 50, 50, WM_CF_SHOW, cbFill, 0);
  g_color[b] = GUI_CYAN;
  // Each call paints a once: it invalidates itself twice, then deletes itself.
  EXPECT_EQ(WM_Exec(), 1);
  EXPECT_EQ(g_paints.size(), 1u);
  EXPECT_EQ(HARNESS_CountColor({30, 30, 79, 79}, GUI_CYAN), 2500) << "b was painted too";
  EXPECT_EQ(WM_Exec(), 1);
  EXPECT_EQ(WM_Exec(), 1);
  EXPECT_EQ(g_paints.size(), 3u);
  EXPECT_FALSE(WM_IsWindow(a));
  EXPECT_EQ(g_nestedExec, 0) << "a WM_Exec inside a paint painted";
  EXPECT_EQ(WM_Exec(), 0);
  WM_DeleteWindow(b);
  EXPECT_EQ(GUI_ALLOC_GetNumFreeBytes(), Free0);
}

// Invalidating and painting allocate nothing: with the pool exhausted it all still works.
TEST_F(Repaint, WorksWithThePoolExhausted) {
  g_color.clear();
  WM_HWIN a = WM_CreateWindow(10, 10, 100, 100, WM_CF_SHOW, cbFill, 0);
  WM_HWIN b = WM_CreateWindow(50, 50, 100, 100, WM_CF_SHOW, cbFill, 0);
  g_color[a] = GUI_RED;
  g_color[b] = GUI_BLUE;
  WM_SetDesktopColor(GUI_BLACK);
  std::vector<GUI_HMEM> blocks;
  for (GUI_HMEM h; (h = GUI_ALLOC_AllocNoInit(16)) != 0;) {
    blocks.push_back(h);
  }
  GUI_ALLOC_DATATYPE Free0 = GUI_ALLOC_GetNumFreeBytes();
  WM_MoveWindow(b, 100, 50);
  WM_InvalidateArea(nullptr);
  EXPECT_EQ(WM_Exec(), 1);
  EXPECT_EQ(GUI_ALLOC_GetNumFreeBytes(), Free0);
  EXPECT_EQ(HARNESS_CountColor({10, 10, 109, 109}, GUI_RED), 10000);
  EXPECT_EQ(HARNESS_CountColor({150, 100, 249, 199}, GUI_BLUE), 10000);
  for (GUI_HMEM h : blocks) {
    GUI_ALLOC_Free(h);
  }
  WM_SetDesktopColor(GUI_INVALID_COLOR);
}

} // namespace
