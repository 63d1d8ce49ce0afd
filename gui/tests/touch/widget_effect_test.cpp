// Widgets and their frame effect: the default effect that new widgets take, and the
// frameless effect's inside rectangle, frame width and (lack of) drawing.

#include "GUI_Private.h"
#include "HARNESS.h"
#include "WIDGET.h"

#include <gtest/gtest.h>

#include <string.h>
#include <vector>

namespace {

// An effect that does draw, a line along the top, and has a one-pixel frame: it shows
// that the checks below would see a frame if one were drawn.
void FrameRect(const GUI_RECT* pRect) {
  GUI_SetColor(GUI_RED);
  GUI_DrawHLine(pRect->y0, pRect->x0, pRect->x1);
}
// Draws in whichever window is selected, so the caller selects the widget first.
void Frame() {
  GUI_RECT r;
  WM_GetClientRect(&r);
  FrameRect(&r);
}
void InsideFrame(GUI_RECT* pRect) {
  WM_GetClientRect(pRect);
  // Both corners are inclusive, so each side moves in by one: 0..39 becomes 1..38.
  pRect->x0++;
  pRect->y0++;
  pRect->x1--;
  pRect->y1--;
}
// Up and down share the same functions, as the tests only need some visible frame. Widgets keep a
// pointer to this record, so it has to outlive them.
const WIDGET_EFFECT kFramed = {Frame, Frame, FrameRect, FrameRect, InsideFrame, 1};

const WIDGET_EFFECT* g_effectAtCreate;
int g_idAtCreate;

// Copies the fields while WM_CREATE is handled, which shows that the effect and the Id are in
// place before the callback first runs.
void cbWidget(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId == WM_CREATE) {
    const WIDGET* pObj = WIDGET_H2P(pMsg->hWin);
    g_effectAtCreate = pObj->pEffect;
    g_idAtCreate = pObj->Id;
  }
}

bool SameRect(const GUI_RECT& a, const GUI_RECT& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// Reads the screen row by row, so the same index means the same pixel in any two snapshots.
std::vector<unsigned> Pixels() {
  std::vector<unsigned> v;
  const GUI_RECT s = HARNESS_Screen();
  for (int y = s.y0; y <= s.y1; y++) {
    for (int x = s.x0; x <= s.x1; x++) {
      v.push_back(HARNESS_GetIndex(x, y));
    }
  }
  return v;
}

int CountChanged(const std::vector<unsigned>& before) {
  std::vector<unsigned> after = Pixels();
  int n = 0;
  for (size_t i = 0; i < after.size(); i++) {
    n += after[i] != before[i];
  }
  return n;
}

// The default effect is global to the library. It is reset before and after each test, so a test
// that stops at an ASSERT cannot leave kFramed to the next.
class Widget : public ::testing::Test {
protected:
  void SetUp() override {
    HARNESS_Init();
    WIDGET_SetDefaultEffect_None();
  }
  void TearDown() override { WIDGET_SetDefaultEffect_None(); }
};

TEST_F(Widget, NewWidgetsTakeTheDefaultEffectOfTheirTimeAndSeeItAtCreation) {
  EXPECT_EQ(WIDGET_SetDefaultEffect(&kFramed), &WIDGET_Effect_None);
  EXPECT_EQ(WIDGET_GetDefaultEffect(), &kFramed);
  WM_HWIN framed = WIDGET_CreateAsChild(10, 10, 50, 40, 0, WM_CF_SHOW, cbWidget, 7, 6);
  ASSERT_NE(framed, 0);
  EXPECT_EQ(g_effectAtCreate, &kFramed);
  EXPECT_EQ(g_idAtCreate, 7);

  WIDGET_SetDefaultEffect_None();
  EXPECT_EQ(WIDGET_SetDefaultEffect(nullptr), &WIDGET_Effect_None) << "null keeps the default";
  EXPECT_EQ(WIDGET_GetDefaultEffect(), &WIDGET_Effect_None);
  // The parent has kFramed, but the child must take the current default and not its parent's
  // effect.
  WM_HWIN plain = WIDGET_CreateAsChild(5, 5, 20, 20, framed, WM_CF_SHOW, cbWidget, -2, 0);
  ASSERT_NE(plain, 0);
  EXPECT_EQ(g_effectAtCreate, &WIDGET_Effect_None);
  EXPECT_EQ(WM_GetParent(plain), framed);

  GUI_Lock();
  const WIDGET* pFramed = WIDGET_H2P(framed);
  EXPECT_EQ(pFramed->pEffect, &kFramed) << "an existing widget keeps its effect";
  EXPECT_EQ(pFramed->State, 0);
  // The 6 extra bytes asked for at creation lie directly behind the WIDGET in the same block, and
  // must start as zero.
  EXPECT_EQ(GUI_ALLOC_GetSize(framed), static_cast<int>(sizeof(WIDGET)) + 6);
  const U8* pExtra = reinterpret_cast<const U8*>(pFramed + 1);
  EXPECT_EQ(std::vector<U8>(pExtra, pExtra + 6), std::vector<U8>(6, 0));
  EXPECT_EQ(WIDGET_H2P(plain)->Id, -2);
  GUI_Unlock();
}

void cbDeleteOnCreate(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId == WM_CREATE) {
    WM_DeleteWindow(pMsg->hWin);
  }
}

TEST_F(Widget, NoHandleWhenNoWidgetCameToBe) {
  // Three ways to fail: a negative number of extra bytes, a width of zero, and a callback that
  // deletes the widget during WM_CREATE. Each must return 0, and together they must leave the pool
  // as it was.
  GUI_ALLOC_DATATYPE freeBefore = GUI_ALLOC_GetNumFreeBytes();
  EXPECT_EQ(WIDGET_CreateAsChild(0, 0, 10, 10, 0, WM_CF_SHOW, nullptr, 0, -1), 0);
  EXPECT_EQ(WIDGET_CreateAsChild(0, 0, 0, 10, 0, WM_CF_SHOW, nullptr, 0, 0), 0);
  EXPECT_EQ(WIDGET_CreateAsChild(0, 0, 10, 10, 0, WM_CF_SHOW, cbDeleteOnCreate, 0, 0), 0);
  EXPECT_EQ(GUI_ALLOC_GetNumFreeBytes(), freeBefore);
  EXPECT_EQ(WM_GetFirstChild(WM_GetDesktopWindow()), 0);
}

TEST_F(Widget, InsideRectangleIsTheClientAreaWithoutAFrame) {
  WM_HWIN parent = WIDGET_CreateAsChild(30, 20, 200, 150, 0, WM_CF_SHOW, nullptr, 1, 0);
  // The whole screen, a single pixel, and a child reaching past its parent's left edge. Client
  // coordinates start at 0, so only the size counts.
  const struct {
    int x, y, xSize, ySize;
    WM_HWIN hParent;
  } cases[] = {{0, 0, 320, 240, 0}, {30, 20, 1, 1, 0}, {-10, 100, 50, 30, parent}};
  for (const auto& c : cases) {
    WM_HWIN h =
        WIDGET_CreateAsChild(c.x, c.y, c.xSize, c.ySize, c.hParent, WM_CF_SHOW, nullptr, 0, 0);
    ASSERT_NE(h, 0);
    GUI_RECT client, inside = {-1, -1, -1, -1};
    WM_GetClientRectEx(h, &client);
    WIDGET_GetInsideRect(h, &inside);
    EXPECT_TRUE(SameRect(inside, client)) << c.xSize << "x" << c.ySize;
    EXPECT_EQ(client.x1, c.xSize - 1);
    EXPECT_EQ(client.y1, c.ySize - 1);
  }
  EXPECT_EQ(WIDGET_Effect_None.EffectSize, 0);
  EXPECT_EQ(WM_GetActiveWindow(), WM_GetDesktopWindow()) << "the selection is restored";

  WIDGET_SetDefaultEffect(&kFramed);
  WM_HWIN framed = WIDGET_CreateAsChild(0, 0, 40, 30, 0, WM_CF_SHOW, nullptr, 0, 0);
  GUI_RECT inside;
  WIDGET_GetInsideRect(framed, &inside);
  // A 40 by 30 client area is 0..39 by 0..29, and one pixel off each side leaves 1..38 by 1..28.
  const GUI_RECT expected = {1, 1, 38, 28};
  EXPECT_TRUE(SameRect(inside, expected)) << "the widget's own effect decides";
}

TEST_F(Widget, TheFramelessEffectChangesNoPixel) {
  // Eight stripes of 40 pixels cover the width of 320. With two colors in turn, drawing in either
  // one would still show on the other's stripes.
  for (int i = 0; i < 8; i++) {
    GUI_SetColor(i % 2 ? GUI_BLUE : GUI_YELLOW);
    GUI_FillRect(i * 40, 0, i * 40 + 39, 239);
  }
  WM_HWIN w = WIDGET_CreateAsChild(60, 50, 120, 80, 0, WM_CF_SHOW, nullptr, 0, 0);
  const std::vector<unsigned> before = Pixels();
  // The exact client area, one far beyond it on every side, and a single pixel.
  const GUI_RECT rects[] = {{0, 0, 119, 79}, {-50, -50, 400, 300}, {10, 10, 10, 10}};
  GUI_Lock();
  WM_HWIN hPrev = WM_SelectWindow(w);
  GUI_CONTEXT context;
  // The copy is taken after the window is selected, so the comparison sees only what the effect's
  // functions change. memcpy takes padding bytes along too, which memcmp would otherwise trip
  // over.
  memcpy(&context, &GUI_Context, sizeof(context));
  const WIDGET_EFFECT* pEffect = WIDGET_H2P(w)->pEffect;
  ASSERT_EQ(pEffect, &WIDGET_Effect_None);
  pEffect->pfDrawUp();
  pEffect->pfDrawDown();
  for (const GUI_RECT& r : rects) {
    pEffect->pfDrawUpRect(&r);
    pEffect->pfDrawDownRect(&r);
  }
  EXPECT_EQ(memcmp(&context, &GUI_Context, sizeof(context)), 0) << "the context is untouched";
  EXPECT_EQ(CountChanged(before), 0);
  EXPECT_TRUE(HARNESS_GuardsIntact());

  // The counter-check: one red line across the widget's 120 pixels, over yellow and blue stripes,
  // changes exactly 120.
  kFramed.pfDrawUp();
  EXPECT_EQ(CountChanged(before), 120) << "a frame that is drawn is seen";
  WM_SelectWindow(hPrev);
  GUI_Unlock();
}

} // namespace
