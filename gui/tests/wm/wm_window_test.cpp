// The window tree: visible parts of every window checked against a painter's-algorithm
// picture of the tree (windows painted bottom to top, each cut to its parent), the window
// at a point, deleting with critical handles, messages, enabling, capture, and clearing
// a partly covered window.

#include "GUI_Private.h"
#include "WM.h"
#include "WMTEST_Picture.h"
#include "Driver/LCD_FrameBuffer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Shared log of (message id, window) pairs in order of arrival. A callback gets nothing but the
// message, so it has to be a global; it outlives the fixture, which is why SetUp empties it.
std::vector<std::pair<int, WM_HWIN>> g_log;

// Records a message and does nothing else, so a test can compare both the order and the number of
// messages. Messages from creating windows land here too, hence the g_log.clear() calls just
// before the step under test.
void cbLog(WM_MESSAGE* pMsg) {
  g_log.emplace_back(pMsg->MsgId, pMsg->hWin);
}

// Restarts the library for each test, so a test begins with the desktop window and an empty log.
// Parts() collects what the clipping search hands out, and CheckAll() compares that with the
// independently painted Picture() and with the hit test.
class Window : public ::testing::Test {
protected:
  void SetUp() override {
    GUI_Init();
    g_log.clear();
    // Taken after GUI_Init(), so memory the start-up itself uses is already accounted for. A test
    // that deletes its windows must get back to exactly this figure.
    _free = GUI_ALLOC_GetNumFreeBytes();
    WM_GetWindowRectEx(WM_GetDesktopWindow(), &_desk);
  }
  int Width() const { return _desk.x1 - _desk.x0 + 1; }
  int Height() const { return _desk.y1 - _desk.y0 + 1; }
  // Row-major position in the picture, counted from the desktop's corner. With a 320-wide desktop
  // at (0, 0), point (5, 2) gives 2 * 320 + 5 = 645. Points off the desktop give a wrong or
  // out-of-range index, so callers check them first.
  int Index(int x, int y) const { return (y - _desk.y0) * Width() + (x - _desk.x0); }

  std::vector<WM_HWIN> Picture() const { return WMTEST_Picture(_desk); }
  // Returns the visible parts of hWin in screen coordinates, in search order; pRect limits them
  // and null means no limit. The lock is held throughout because the search insists on it and
  // because selection and clipping live in the shared GUI_Context. The previous window is selected
  // again before returning.
  static std::vector<GUI_RECT> Parts(WM_HWIN hWin, const GUI_RECT* pRect) {
    std::vector<GUI_RECT> v;
    GUI_Lock();
    WM_HWIN hPrev = WM_SelectWindow(hWin);
    // Taken after the window is selected, since this is the state a finished search has to bring
    // back.
    GUI_RECT Clip = GUI_Context.ClipRect;
    if (WM__InitIVRSearch(pRect)) {
      // The loop tests at its end because a successful WM__InitIVRSearch() has already put the
      // first part into ClipRect; calling WM__GetNextIVR() first would lose it.
      do {
        v.push_back(GUI_Context.ClipRect);
      } while (WM__GetNextIVR());
    }
    // Also holds when the search found no part at all: a window with nothing visible must leave
    // the clipping as it was. The check has to come while hWin is still selected.
    EXPECT_EQ(memcmp(&Clip, &GUI_Context.ClipRect, sizeof(Clip)), 0) << "clipping not restored";
    WM_SelectWindow(hPrev);
    GUI_Unlock();
    return v;
  }
  // Adds h, then each child's subtree, so parents come before their children. Visibility is not
  // looked at: hidden windows are listed as well and then have to show zero parts.
  static void Collect(WM_HWIN h, std::vector<WM_HWIN>& all) {
    all.push_back(h);
    for (WM_HWIN c = WM_GetFirstChild(h); c; c = WM_GetNextSibling(c)) {
      Collect(c, all);
    }
  }
  // Every window's parts cover exactly its pixels of the picture (within pRect), each once;
  // and the window at every point is the one the picture shows there.
  void CheckAll(const GUI_RECT* pRect = nullptr) const {
    std::vector<WM_HWIN> map = Picture();
    std::vector<WM_HWIN> all;
    Collect(WM_GetDesktopWindow(), all);
    for (WM_HWIN h : all) {
      // Counts coverings instead of marking pixels, so a pixel handed out by two overlapping parts
      // shows up as 2 and fails just like a missing one.
      std::vector<int> count(map.size(), 0);
      for (const GUI_RECT& r : Parts(h, pRect)) {
        ASSERT_TRUE(r.x0 <= r.x1 && r.y0 <= r.y1) << "empty part of window " << h;
        // Must come before the counting loop: a part reaching past the desktop would make Index()
        // point outside count. A failed ASSERT leaves CheckAll only, and the calling test carries
        // on.
        ASSERT_TRUE(r.x0 >= _desk.x0 && r.x1 <= _desk.x1 && r.y0 >= _desk.y0 && r.y1 <= _desk.y1);
        for (int y = r.y0; y <= r.y1; y++) {
          for (int x = r.x0; x <= r.x1; x++) {
            count[Index(x, y)]++;
          }
        }
      }
      int wrong = 0;
      for (int y = _desk.y0; y <= _desk.y1; y++) {
        for (int x = _desk.x0; x <= _desk.x1; x++) {
          // Both corners belong to the rectangle, as everywhere with GUI_RECT, so {0, 0, 5, 5}
          // takes in 36 pixels.
          bool inRect =
              !pRect || (x >= pRect->x0 && x <= pRect->x1 && y >= pRect->y0 && y <= pRect->y1);
          int expected = (map[Index(x, y)] == h && inRect) ? 1 : 0;
          wrong += count[Index(x, y)] != expected;
        }
      }
      EXPECT_EQ(wrong, 0) << "pixels wrongly covered by the parts of window " << h;
    }
    int wrongHit = 0;
    // The hit test is sampled at every third pixel in both directions to save time. It knows
    // nothing of pRect, so it is compared with the whole picture even when the parts are limited.
    for (int y = _desk.y0; y <= _desk.y1; y += 3) {
      for (int x = _desk.x0; x <= _desk.x1; x += 3) {
        wrongHit += WM_Screen2hWin(x, y) != map[Index(x, y)];
      }
    }
    EXPECT_EQ(wrongHit, 0);
  }
  GUI_ALLOC_DATATYPE _free = 0;
  GUI_RECT _desk = {};
};

TEST_F(Window, DesktopAloneIsOnePartTheSizeOfTheDisplay) {
  std::vector<GUI_RECT> v = Parts(WM_GetDesktopWindow(), nullptr);
  ASSERT_EQ(v.size(), 1u);
  GUI_RECT Display;
  // The expected size comes from the display driver and not from _desk, which was itself read from
  // the window manager.
  LCD_L0_GetRect(&Display);
  EXPECT_EQ(memcmp(&v[0], &Display, sizeof(Display)), 0);
}

// One scene, changed step by step; after each step every window's parts must match the
// picture.
TEST_F(Window, VisiblePartsFollowCoveringClippingZOrderMovesAndDeletion) {
  // Creation order sets the stacking: a later sibling lies above an earlier one unless WM_CF_BGND
  // puts it at the bottom. On the screen a covers x 20 to 169 and y 20 to 119, b covers x 100 to
  // 219 and y 60 to 159.
  WM_HWIN a = WM_CreateWindow(20, 20, 150, 100, WM_CF_SHOW, nullptr, 0);
  WM_HWIN b = WM_CreateWindow(100, 60, 120, 100, WM_CF_SHOW, nullptr, 0);
  // Child positions count from the parent's corner: 20 - 10 = 10, so c spans x 10 to 69 and a's
  // left edge cuts it at 20. That is why point (15, 75) belongs to the desktop.
  WM_HWIN c = WM_CreateWindowAsChild(-10, 50, 60, 80, a, WM_CF_SHOW, nullptr, 0); // sticks out
  WM_HWIN d = WM_CreateWindowAsChild(10, 10, 30, 30, b, WM_CF_SHOW, nullptr, 0);
  // On the screen e spans x 140 to 189 and y 30 to 69, cut by a at x 169 and covered by b from y
  // 60 on. So (150, 35) finds e and (150, 65) finds b, until a is brought to the top with its
  // children.
  WM_HWIN e = WM_CreateWindowAsChild(120, 10, 50, 40, a, WM_CF_SHOW, nullptr, 0); // under b
  WM_HWIN f = WM_CreateWindow(0, 0, 100, 100, WM_CF_HIDE, nullptr, 0);
  WM_HWIN g = WM_CreateWindow(90, 150, 60, 40, WM_CF_SHOW | WM_CF_BGND, nullptr, 0);
  WM_HWIN offLeft = WM_CreateWindow(-30, -20, 80, 60, WM_CF_SHOW | WM_CF_BGND, nullptr, 0);
  WM_HWIN offRight = WM_CreateWindow(290, 200, 60, 60, WM_CF_SHOW, nullptr, 0);
  ASSERT_TRUE(a && b && c && d && e && f && g && offLeft && offRight);
  EXPECT_EQ(WM_Screen2hWin(25, 25), a);
  EXPECT_EQ(WM_Screen2hWin(15, 75), WM_GetDesktopWindow()) << "part of c outside a";
  EXPECT_EQ(WM_Screen2hWin(112, 72), d);
  EXPECT_EQ(WM_Screen2hWin(150, 35), e);
  EXPECT_EQ(WM_Screen2hWin(150, 65), b);
  EXPECT_EQ(WM_Screen2hWin(95, 155), g);
  EXPECT_EQ(WM_Screen2hWin(120, 155), b) << "g was created below b";
  EXPECT_EQ(WM_Screen2hWin(-1, 0), 0) << "off the display, even where a window lies";
  EXPECT_EQ(WM_Screen2hWin(0, 0), offLeft);
  CheckAll();
  // Screen coordinates, like the parts themselves. The rectangle cuts through a, b and some of
  // their children, so limited and unlimited edges meet in one search.
  const GUI_RECT limit = {50, 40, 200, 150};
  CheckAll(&limit);
  WM_BringToTop(a);
  EXPECT_EQ(WM_Screen2hWin(150, 65), e);
  CheckAll();
  WM_MoveWindow(b, 50, 30);
  CheckAll();
  // WM_MoveTo() counts from the parent's corner, so c goes to (25, 25) on the screen and now lies
  // wholly inside a.
  WM_MoveTo(c, 5, 5);
  CheckAll();
  WM_ShowWindow(f);
  CheckAll();
  WM_BringToBottom(f);
  CheckAll(&limit);
  WM_HideWindow(a);
  EXPECT_EQ(Parts(c, nullptr).size(), 0u) << "a hidden parent hides its children";
  CheckAll();
  WM_ShowWindow(a);
  // Takes the child d along. CheckAll() collects the handles afresh on each call, so it does not
  // ask about deleted windows.
  WM_DeleteWindow(b);
  CheckAll();
}

// More coverers than a search keeps at hand: the parts must come out the same.
TEST_F(Window, ManyCoveringWindows) {
  WM_HWIN big = WM_CreateWindow(10, 10, 280, 200, WM_CF_SHOW, nullptr, 0);
  ASSERT_NE(big, 0);
  // Six columns 45 apart and five rows 40 apart, with varied widths and heights so that edges
  // seldom line up. The first child starts at (-5, -4) and sticks out of the parent's corner; for
  // i = 7 the values are x = 40, y = 43 and width 45.
  for (int i = 0; i < 30; i++) {
    int x = (i % 6) * 45 - 5, y = (i / 6) * 40 + (i % 3) * 7 - 4;
    ASSERT_NE(WM_CreateWindowAsChild(x, y, 30 + i % 4 * 5, 25, big, WM_CF_SHOW, nullptr, 0), 0);
  }
  for (int i = 0; i < 5; i++) {
    // Five siblings of big in a rising diagonal, so they cover big and its children alike.
    ASSERT_NE(WM_CreateWindow(i * 60, 180 - i * 20, 50, 50, WM_CF_SHOW, nullptr, 0), 0);
  }
  CheckAll();
  const GUI_RECT limit = {0, 0, 160, 120};
  CheckAll(&limit);
}

TEST_F(Window, MovingAWindowMovesItsChildrenAndTellsIt) {
  WM_HWIN p = WM_CreateWindow(10, 10, 100, 100, WM_CF_SHOW, cbLog, 0);
  WM_HWIN k = WM_CreateWindowAsChild(5, 6, 10, 10, p, WM_CF_SHOW, nullptr, 0);
  g_log.clear();
  // p goes from (10, 10) to (17, 7). The child's origin was (15, 16) and must become (22, 13)
  // without a move of its own.
  WM_MoveWindow(p, 7, -3);
  EXPECT_EQ(WM_GetWindowOrgX(k), 22);
  EXPECT_EQ(WM_GetWindowOrgY(k), 13);
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_EQ(g_log[0], std::make_pair(WM_MOVE, p));
  WM_MoveTo(k, 0, 0);
  EXPECT_EQ(WM_GetWindowOrgX(k), 17);
  EXPECT_EQ(WM_GetWindowOrgY(k), 7);
}

TEST_F(Window, DeletingClearsCriticalHandlesCaptureAndSelectionAndFreesTheTree) {
  WM_HWIN p = WM_CreateWindow(10, 10, 100, 100, WM_CF_SHOW, cbLog, 0);
  WM_HWIN c1 = WM_CreateWindowAsChild(0, 0, 10, 10, p, WM_CF_SHOW, cbLog, 0);
  WM_HWIN c2 = WM_CreateWindowAsChild(20, 0, 10, 10, p, WM_CF_SHOW, cbLog, 0);
  WM_HWIN other = WM_CreateWindow(200, 10, 50, 50, WM_CF_SHOW, cbLog, 0);
  ASSERT_TRUE(p && c1 && c2 && other);
  GUI_ALLOC_DATATYPE freeWithOther = 0;
  {
    GUI_Lock();
    // These objects live on the stack and are registered by address, so each one must be removed
    // again before the block ends. chOther names a window outside the deleted tree and shows that
    // unrelated handles are kept.
    WM_CRITICAL_HANDLE chChild = {nullptr, c1}, chParent = {nullptr, p}, chOther = {nullptr, other};
    WM__AddCriticalHandle(&chChild);
    WM__AddCriticalHandle(&chParent);
    WM__AddCriticalHandle(&chOther);
    WM__AddCriticalHandle(&chParent); // twice is harmless
    // Modal window, capture and selection all point below p, not at p itself, so deleting the
    // parent has to clear them for its descendants too.
    WM_MakeModal(c2);
    WM_SetCapture(c2, 1);
    WM_SelectWindow(c1);
    g_log.clear();
    WM_DeleteWindow(p);
    EXPECT_EQ(chChild.hWin, 0);
    EXPECT_EQ(chParent.hWin, 0);
    EXPECT_EQ(chOther.hWin, other);
    EXPECT_EQ(WM__CHWinModal.hWin, 0);
    EXPECT_EQ(WM__hCapture, 0);
    // The context must not go on naming a freed window. It falls back to the desktop and takes
    // over its origin, hence xOff 0 instead of c1's 10.
    EXPECT_EQ(GUI_Context.hAWin, WM_GetDesktopWindow());
    EXPECT_EQ(GUI_Context.xOff, 0);
    WM__RemoveCriticalHandle(&chChild);
    WM__RemoveCriticalHandle(&chParent);
    WM__RemoveCriticalHandle(&chOther);
    GUI_Unlock();
  }
  // Three entries, all WM_DELETE: losing the capture through deletion sends c2 no release message,
  // and other is told nothing.
  ASSERT_EQ(g_log.size(), 3u);
  EXPECT_EQ(g_log[0], std::make_pair(WM_DELETE, p)) << "the parent is told first";
  EXPECT_TRUE(
      (g_log[1] == std::make_pair(WM_DELETE, c1) && g_log[2] == std::make_pair(WM_DELETE, c2)));
  for (WM_HWIN h : {p, c1, c2}) {
    EXPECT_FALSE(WM_IsWindow(h));
  }
  EXPECT_TRUE(WM_IsWindow(other));
  // Read while other still exists, so the growth checked below can come from nothing but deleting
  // that window.
  freeWithOther = GUI_ALLOC_GetNumFreeBytes();
  WM_DeleteWindow(other);
  EXPECT_EQ(GUI_ALLOC_GetNumFreeBytes(), _free);
  EXPECT_GT(GUI_ALLOC_GetNumFreeBytes(), freeWithOther);
  WM_DeleteWindow(WM_GetDesktopWindow());
  EXPECT_TRUE(WM_IsWindow(WM_GetDesktopWindow())) << "the desktop stays";
}

WM_HWIN g_parentToDelete;

// Re-enters the deletion: the child is being deleted when its callback deletes the parent, whose
// own deletion covers the same child. The blocks must still be given back once each, which the
// pool balance at the end of the test shows.
void cbDeleteParentOnDelete(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId == WM_DELETE) {
    WM_DeleteWindow(g_parentToDelete);
  }
}

// Deletes the window whose callback is running, so when control returns to WM_SendMessage() the
// handle no longer names a window.
void cbDeleteSelfOnMessage(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId == WM_USER) {
    WM_DeleteWindow(pMsg->hWin);
  }
}

TEST_F(Window, CallbacksMayDeleteTheirOwnWindowOrItsParent) {
  g_parentToDelete = WM_CreateWindow(0, 0, 50, 50, WM_CF_SHOW, nullptr, 0);
  WM_HWIN child =
      WM_CreateWindowAsChild(0, 0, 10, 10, g_parentToDelete, WM_CF_SHOW, cbDeleteParentOnDelete, 0);
  WM_HWIN sibling = WM_CreateWindowAsChild(20, 0, 10, 10, g_parentToDelete, WM_CF_SHOW, nullptr, 0);
  WM_DeleteWindow(child);
  EXPECT_FALSE(WM_IsWindow(g_parentToDelete));
  EXPECT_FALSE(WM_IsWindow(child));
  EXPECT_FALSE(WM_IsWindow(sibling));
  WM_HWIN self = WM_CreateWindow(0, 0, 50, 50, WM_CF_SHOW, cbDeleteSelfOnMessage, 0);
  // hWin stays 0 here; the callback reads pMsg->hWin, so it relies on WM_SendMessage() filling in
  // the receiver.
  WM_MESSAGE msg = {};
  msg.MsgId = WM_USER;
  WM_SendMessage(self, &msg);
  EXPECT_FALSE(WM_IsWindow(self));
  EXPECT_EQ(GUI_ALLOC_GetNumFreeBytes(), _free);
}

TEST_F(Window, TreeQueries) {
  WM_HWIN desk = WM_GetDesktopWindow();
  WM_HWIN p = WM_CreateWindow(0, 0, 50, 50, WM_CF_SHOW, nullptr, 0);
  WM_HWIN c = WM_CreateWindowAsChild(0, 0, 10, 10, p, WM_CF_SHOW, nullptr, 0);
  WM_HWIN gc = WM_CreateWindowAsChild(0, 0, 5, 5, c, WM_CF_SHOW, nullptr, 0);
  EXPECT_EQ(WM_GetParent(gc), c);
  EXPECT_EQ(WM_GetParent(p), desk);
  EXPECT_EQ(WM_GetParent(desk), 0);
  // Ancestry is strict and one-way: a window is not its own ancestor, a child is not above its
  // parent, and 0 on either side gives no. Grandparents and the desktop do count.
  struct {
    WM_HWIN h, ancestor;
    int expected;
  } cases[] = {{gc, c, 1},  {gc, p, 1}, {gc, desk, 1}, {c, gc, 0},
               {gc, gc, 0}, {p, 0, 0},  {0, p, 0}};
  for (const auto& t : cases) {
    EXPECT_EQ(WM__IsAncestor(t.h, t.ancestor) != 0, t.expected != 0)
        << t.h << " under " << t.ancestor;
  }
  // A live memory handle of a window's size that was never made a window. Together with 0 and a
  // negative handle it shows that being a valid block is not enough to pass as a window.
  GUI_HMEM notAWindow = GUI_ALLOC_AllocZero(sizeof(WM_Obj));
  for (WM_HWIN h : {WM_HWIN(0), WM_HWIN(-1), notAWindow}) {
    EXPECT_FALSE(WM_IsWindow(h)) << h;
    EXPECT_EQ(WM_GetParent(h), 0);
  }
  GUI_ALLOC_Free(notAWindow);
}

TEST_F(Window, CreatingInAFullPoolGivesNoWindowAndLeavesTheTreeAlone) {
  std::vector<GUI_HMEM> filler;
  // Takes 16-byte blocks until none is left, so that not even a small gap could hold a window
  // object.
  for (GUI_HMEM h; (h = GUI_ALLOC_AllocNoInit(16)) != 0;) {
    filler.push_back(h);
  }
  EXPECT_EQ(WM_CreateWindow(0, 0, 10, 10, WM_CF_SHOW, nullptr, 0), 0);
  // A failed creation must not leave a half-made entry linked below the desktop.
  EXPECT_EQ(WM_GetFirstChild(WM_GetDesktopWindow()), 0);
  // The memory is given back before the last check, so the zero width is the reason for the
  // refusal and not a full pool.
  for (GUI_HMEM h : filler) {
    GUI_ALLOC_Free(h);
  }
  EXPECT_EQ(WM_CreateWindow(0, 0, 0, 10, WM_CF_SHOW, nullptr, 0), 0) << "no width";
}

TEST_F(Window, MessagesEnablingAndCapture) {
  // The last argument asks for 4 extra bytes behind the window object, which the block size below
  // confirms.
  WM_HWIN w = WM_CreateWindow(0, 0, 10, 10, WM_CF_SHOW, cbLog, 4);
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_EQ(g_log[0], std::make_pair(WM_CREATE, w));
  EXPECT_EQ(GUI_ALLOC_GetSize(w), static_cast<int>(sizeof(WM_Obj)) + 4);
  g_log.clear();
  GUI_Lock();
  WM_MESSAGE msg = {};
  msg.MsgId = WM_USER;
  WM__SendMessageIfEnabled(w, &msg);
  WM_DisableWindow(w);
  // Disabling twice sends one WM_SET_ENABLE, as nothing changes the second time.
  WM_DisableWindow(w);
  EXPECT_FALSE(WM_IsEnabled(w));
  WM__SendMessageIfEnabled(w, &msg);
  // The plain send ignores the disabled state. Of the two WM_USER sends made while disabled, this
  // one arrives and the one above it does not, which leaves two WM_USER entries in the expected
  // log.
  WM__SendMessage(w, &msg);
  WM_EnableWindow(w);
  WM_SetCapture(w, 1);
  EXPECT_EQ(WM__CaptureReleaseAuto, 1);
  EXPECT_TRUE(WM_HasCaptured(w));
  WM_ReleaseCapture();
  EXPECT_EQ(WM__hCapture, 0);
  GUI_Unlock();
  std::vector<std::pair<int, WM_HWIN>> expected = {
      {WM_USER, w}, {WM_SET_ENABLE, w}, {WM_USER, w}, {WM_SET_ENABLE, w}, {WM_CAPTURE_RELEASED, w}};
  EXPECT_EQ(g_log, expected);
}

TEST_F(Window, SelectingSetsTheOriginAndTheClientRectangle) {
  WM_HWIN w = WM_CreateWindow(30, 40, 25, 15, WM_CF_SHOW, nullptr, 0);
  GUI_Lock();
  EXPECT_EQ(WM_SelectWindow(w), WM_GetDesktopWindow());
  EXPECT_EQ(GUI_Context.hAWin, w);
  EXPECT_EQ(GUI_Context.xOff, 30);
  EXPECT_EQ(GUI_Context.yOff, 40);
  GUI_RECT r;
  // The client rectangle counts from the window's own corner, so a 25 by 15 window gives (0, 0) to
  // (24, 14) wherever it stands.
  WM_GetClientRect(&r);
  EXPECT_EQ(r.x0, 0);
  EXPECT_EQ(r.y0, 0);
  EXPECT_EQ(r.x1, 24);
  EXPECT_EQ(r.y1, 14);
  EXPECT_EQ(WM__GetOrgX_AA(), 30);
  // With high resolution on, the origin is given in sub-pixels: 30 becomes 30 * AA_Factor. The
  // flag is switched off again below, before another window is selected.
  GUI_Context.AA_HiResEnable = 1;
  EXPECT_EQ(WM__GetOrgX_AA(), 30 * GUI_Context.AA_Factor);
  EXPECT_EQ(WM__GetOrgY_AA(), 40 * GUI_Context.AA_Factor);
  GUI_Context.AA_HiResEnable = 0;
  WM_SelectWindow(0);
  EXPECT_EQ(GUI_Context.hAWin, WM_GetDesktopWindow());
  GUI_Unlock();
}

// Drawing code that calls drawing code: the inner search hands out the current part once
// and leaves the outer one running.
TEST_F(Window, NestedSearchUsesTheCurrentPart) {
  WM_CreateWindow(50, 0, 20, 240, WM_CF_SHOW, nullptr, 0); // splits the desktop in two
  GUI_Lock();
  int outer = 0;
  if (WM__InitIVRSearch(nullptr)) {
    do {
      GUI_RECT part = GUI_Context.ClipRect;
      GUI_RECT inner = {0, 0, 5, 5};
      // The inner rectangle is not applied: the search reports one part and leaves ClipRect alone,
      // even for the right-hand part starting at x = 70, which (0, 0) to (5, 5) does not touch.
      EXPECT_EQ(WM__InitIVRSearch(&inner), 1);
      EXPECT_EQ(memcmp(&part, &GUI_Context.ClipRect, sizeof(part)), 0);
      // Ends the inner search. Without this call the loop's own WM__GetNextIVR() would end the
      // inner search instead of moving on to the next outer part.
      EXPECT_EQ(WM__GetNextIVR(), 0);
      outer++;
    } while (WM__GetNextIVR());
  }
  GUI_Unlock();
  EXPECT_EQ(outer, 2);
}

// Every part goes through the drawing helper, which checks that a search started inside a
// part has ended there; a search needs the lock.
using WindowDeathTest = Window;
TEST_F(WindowDeathTest, SearchWithoutTheLockOrLeftOpenInsideAPartIsCaught) {
  // In this style GoogleTest starts the program anew for each death test and runs this test again
  // up to the statement. The locks taken inside those statements therefore stay in the child
  // process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  WM_CreateWindow(50, 0, 20, 240, WM_CF_SHOW, nullptr, 0); // two parts
  int NumParts = 0;
  GUI_Lock();
  // The result says that something was visible, not how many parts there were: it is 1 although
  // the function runs twice.
  EXPECT_EQ(GUI__ForEachVisible(nullptr, [&] { NumParts++; }), 1);
  GUI_Unlock();
  EXPECT_EQ(NumParts, 2);
  EXPECT_DEATH(WM__InitIVRSearch(nullptr), "IsLockedByMe");
  EXPECT_DEATH(
      {
        GUI_Lock();
        GUI__ForEachVisible(nullptr, [] { WM__InitIVRSearch(nullptr); });
      },
      "a search inside a visible part has not ended");
  EXPECT_DEATH(
      {
        GUI_Lock();
        WM__GetNextIVR();
      },
      "no search is running");
}

// User clipping is in window coordinates.
TEST_F(Window, UserClipRectangleLimitsTheParts) {
  WM_HWIN w = WM_CreateWindow(100, 100, 50, 50, WM_CF_SHOW, nullptr, 0);
  GUI_Lock();
  // Worked through: the window's corner (100, 100) is added, giving (110, 120) to (300, 130), and
  // the window's right edge cuts that to x = 149.
  const GUI_RECT user = {10, 20, 200, 30};
  // The context keeps a pointer, not a copy, so user must outlive its use and the pointer is
  // cleared before the lock is released.
  GUI_Context.WM__pUserClipRect = &user;
  std::vector<GUI_RECT> v = Parts(w, nullptr);
  GUI_Context.WM__pUserClipRect = nullptr;
  GUI_Unlock();
  ASSERT_EQ(v.size(), 1u);
  const GUI_RECT expected = {110, 120, 149, 130};
  EXPECT_EQ(memcmp(&v[0], &expected, sizeof(expected)), 0);
}

TEST_F(Window, ClearRectFillsOnlyVisiblePartsAndRestoresEveryDrawMode) {
  WM_HWIN w = WM_CreateWindow(40, 30, 100, 80, WM_CF_SHOW, nullptr, 0);
  WM_HWIN over = WM_CreateWindow(100, 60, 80, 80, WM_CF_SHOW, nullptr, 0);
  ASSERT_TRUE(w && over);
  const int modes[] = {GUI_DM_NORMAL, GUI_DM_XOR, GUI_DM_TRANS, GUI_DM_REV,
                       GUI_DM_XOR | GUI_DM_TRANS};
  for (int mode : modes) {
    GUI_Lock();
    WM_SelectWindow(0);
    GUI_SetBkColor(GUI_BLACK);
    GUI_SetDrawMode(GUI_DM_NORMAL);
    GUI_ClearRect(GUI_XMIN, GUI_YMIN, GUI_XMAX, GUI_YMAX);
    WM_SelectWindow(w);
    GUI_SetBkColor(GUI_RED);
    GUI_SetColor(GUI_GREEN);
    GUI_SetDrawMode(mode);
    // On the screen this is x 30 to 100 and y 20 to 230, which the window cuts to x 40 to 100 and
    // y 30 to 109. The column x = 100 lies under the other window from y = 60 on, so both limits
    // are tested at one pixel column.
    GUI_ClearRect(-10, -10, 60, 200); // window coordinates, beyond the window on three sides
    // Clearing must give plain background colour in each mode and still leave the mode as the
    // caller set it.
    EXPECT_EQ(GUI_Context.DrawMode, mode);
    WM_SelectWindow(0);
    GUI_Unlock();
    const LCD_PIXELINDEX red = static_cast<LCD_PIXELINDEX>(LCD_Color2Index(GUI_RED));
    const LCD_PIXELINDEX black = static_cast<LCD_PIXELINDEX>(LCD_Color2Index(GUI_BLACK));
    int wrong = 0;
    for (int y = 0; y < LCD_FB_YSIZE; y++) {
      for (int x = 0; x < LCD_FB_XSIZE; x++) {
        bool inW = x >= 40 && x <= 100 && y >= 30 && y <= 109;
        bool underOver = x >= 100 && x <= 179 && y >= 60 && y <= 139;
        LCD_PIXELINDEX expected = (inW && !underOver) ? red : black;
        wrong += LCD_FrameBuffer.aPixel[y][x] != expected;
      }
    }
    EXPECT_EQ(wrong, 0) << "draw mode " << mode;
  }
  // Finds writes outside the pixel array, which the picture comparison cannot see.
  EXPECT_TRUE(LCD_FB_CheckGuards());
}

// The desktop can be moved like any window; what ends up beyond the display's edges is
// not drawn, and what stays on it is.
TEST_F(Window, MovedDesktopIsDrawnOnlyWithinTheDisplay) {
  GUI_Lock();
  // The desktop now spans x 40 to 359 and y 30 to 269, so it reaches past the right and bottom
  // edges, while the strips on the left and at the top belong to no window and stay black.
  WM_MoveWindow(WM_GetDesktopWindow(), 40, 30);
  GUI_SetBkColor(GUI_RED);
  GUI_Clear();
  GUI_Unlock();
  ASSERT_TRUE(LCD_FB_CheckGuards());
  const LCD_PIXELINDEX red = static_cast<LCD_PIXELINDEX>(LCD_Color2Index(GUI_RED));
  const LCD_PIXELINDEX black = static_cast<LCD_PIXELINDEX>(LCD_Color2Index(GUI_BLACK));
  int wrong = 0;
  for (int y = 0; y < LCD_FB_YSIZE; y++) {
    for (int x = 0; x < LCD_FB_XSIZE; x++) {
      wrong += LCD_FrameBuffer.aPixel[y][x] != ((x >= 40 && y >= 30) ? red : black);
    }
  }
  EXPECT_EQ(wrong, 0);
}

} // namespace
