// Pointer input reaching real windows: every window's callback writes what it received
// (message, sender, data) as one line of a log, and the tests compare whole logs.

#include "GUI_Private.h"
#include "WM.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Lines stand in the order in which the callbacks ran. Take() empties the log, so each comparison
// covers only what came since the previous one.
std::vector<std::string> g_log;
// Filled by Window() and kept when a window is deleted, so a victim's handle can still be looked
// up by name afterwards. SetUp() empties it.
std::map<WM_HWIN, std::string> g_names;
// When a callback writes the line `first`, it deletes the window named `second`.
std::map<std::string, std::string> g_deleteOn;

// A handle without a name appears as "#" and its number, so an unexpected sender shows up in the
// compared log.
std::string Name(WM_HWIN h) {
  auto it = g_names.find(h);
  return it == g_names.end() ? "#" + std::to_string(h) : it->second;
}

// The map is keyed by handle, so this searches the values; an unknown name gives 0.
WM_HWIN Handle(const std::string& name) {
  for (const auto& [h, n] : g_names) {
    if (n == name) {
      return h;
    }
  }
  return 0;
}

std::string State(const void* p) {
  // A touch without data tells a window that the pointer has left it, so it needs a text of its
  // own.
  if (p == nullptr) {
    return "null";
  }
  const GUI_PID_STATE* s = static_cast<const GUI_PID_STATE*>(p);
  return std::to_string(s->x) + "," + std::to_string(s->y) +
         (s->Pressed ? " pressed" : " released");
}

std::string Describe(const WM_MESSAGE* pMsg) {
  switch (pMsg->MsgId) {
  case WM_TOUCH:
    return "TOUCH " + State(pMsg->Data.p);
  case WM_TOUCH_CHILD:
    // The data of WM_TOUCH_CHILD is the message the child was touched with, so the description
    // recurses: "TOUCH_CHILD from W: TOUCH 20,10 pressed".
    return "TOUCH_CHILD from " + Name(pMsg->hWinSrc) + ": " +
           Describe(static_cast<const WM_MESSAGE*>(pMsg->Data.p));
  case WM_PID_STATE_CHANGED: {
    const auto* pInfo = static_cast<const WM_PID_STATE_CHANGED_INFO*>(pMsg->Data.p);
    return "STATE_CHANGED " + std::to_string(pInfo->x) + "," + std::to_string(pInfo->y) + " " +
           std::to_string(pInfo->State) + "<-" + std::to_string(pInfo->StatePrev);
  }
  case WM_CAPTURE_RELEASED:
    return "CAPTURE_RELEASED";
  case WM_DELETE:
    return "DELETE";
  default:
    // Other messages are logged by number, so one that a test does not expect breaks its
    // comparison instead of going unnoticed.
    return "message " + std::to_string(pMsg->MsgId);
  }
}

void cbRecord(WM_MESSAGE* pMsg) {
  // Creation is kept out of the log; the window gets its name only after WM_CreateWindowAsChild
  // has returned.
  if (pMsg->MsgId == WM_CREATE) {
    return;
  }
  std::string line = Name(pMsg->hWin) + ": " + Describe(pMsg);
  // Logged before the deletion below, because WM_DeleteWindow calls back into this function: the
  // DELETE lines then follow the line that caused them.
  g_log.push_back(line);
  auto it = g_deleteOn.find(line);
  if (it != g_deleteOn.end()) {
    WM_DeleteWindow(Handle(it->second));
  }
}

class Touch : public ::testing::Test {
protected:
  void SetUp() override {
    // Triggers go before GUI_Init, so one left from an earlier case cannot fire during it; the log
    // goes after, which drops whatever was written meanwhile.
    g_deleteOn.clear();
    GUI_Init();
    g_log.clear();
    g_names.clear();
    const GUI_PID_STATE released = {0, 0, 0};
    // Both the stored sample and the window manager's last state start as released at 0,0, so the
    // first Pointer() of a test is not compared with what the previous test left.
    GUI_PID_StoreState(&released);
    WM_PID__StateLast = released;
  }
  // The position is relative to hParent. The handle is named here so that the log can use the
  // name.
  static WM_HWIN Window(const char* name, int x, int y, int xSize, int ySize, WM_HWIN hParent = 0) {
    WM_HWIN h = WM_CreateWindowAsChild(x, y, xSize, ySize, hParent, WM_CF_SHOW, cbRecord, 0);
    EXPECT_NE(h, 0) << name;
    g_names[h] = name;
    return h;
  }
  // Stores one sample and dispatches it at once. The result is that of WM_HandlePID, which the
  // tests check along with the log.
  static int Pointer(int x, int y, int pressed) {
    const GUI_PID_STATE s = {x, y, static_cast<U8>(pressed)};
    GUI_PID_StoreState(&s);
    return WM_HandlePID();
  }
  static std::vector<std::string> Take() {
    std::vector<std::string> v;
    v.swap(g_log);
    return v;
  }
  using Log = std::vector<std::string>;
};

TEST_F(Touch, AnUnchangedStateSendsNothingAndLeavesTheCursorAlone) {
  Window("A", 10, 10, 100, 100);
  EXPECT_EQ(Pointer(30, 30, 1), 1);
  Take();
  // In each pass the first call changes the state and the second repeats it exactly. The cursor is
  // moved to 1,2 in between, so it would jump back to 31,30 if the repeated sample were handled.
  for (int pressed : {1, 0}) {
    EXPECT_EQ(Pointer(31, 30, pressed), 1);
    Take();
    GUI_CURSOR_SetPosition(1, 2);
    EXPECT_EQ(Pointer(31, 30, pressed), 0) << "pressed " << pressed;
    EXPECT_EQ(Take(), Log{});
    int x = 0, y = 0;
    GUI_CURSOR_GetPosition(&x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
  }
  // No message is sent, yet the cursor follows the pointer.
  EXPECT_EQ(Pointer(40, 45, 0), 0) << "moving released after the release";
  EXPECT_EQ(Take(), Log{});
  int x = 0, y = 0;
  GUI_CURSOR_GetPosition(&x, &y);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 45);
}

// The window at screen (80, 40) is the grandchild of G; pressing at (100, 50) lands at
// (20, 10) in its coordinates.
TEST_F(Touch, PressMoveReleaseReachTheWindowAndEveryAncestor) {
  WM_HWIN g = Window("G", 50, 30, 200, 150);
  WM_HWIN p = Window("P", 10, 5, 150, 100, g);
  WM_HWIN w = Window("W", 20, 5, 60, 40, p);
  // The offsets add up: 50 + 10 + 20 = 80 across and 30 + 5 + 5 = 40 down.
  ASSERT_EQ(WM_GetWindowOrgX(w), 80);
  ASSERT_EQ(WM_GetWindowOrgY(w), 40);

  EXPECT_EQ(Pointer(100, 50, 1), 1);
  // The state change comes first and goes to W alone; the touch then goes to W, its parent and its
  // grandparent in that order. The ancestors see W's coordinates, not their own.
  EXPECT_EQ(Take(), (Log{"W: STATE_CHANGED 20,10 1<-0", "W: TOUCH 20,10 pressed",
                         "P: TOUCH_CHILD from W: TOUCH 20,10 pressed",
                         "G: TOUCH_CHILD from W: TOUCH 20,10 pressed"}));
  EXPECT_EQ(WM__CHWinLast.hWin, w);

  // Moving while pressed leaves the pressed state as it was, so there is no STATE_CHANGED.
  EXPECT_EQ(Pointer(105, 52, 1), 1);
  EXPECT_EQ(Take(), (Log{"W: TOUCH 25,12 pressed", "P: TOUCH_CHILD from W: TOUCH 25,12 pressed",
                         "G: TOUCH_CHILD from W: TOUCH 25,12 pressed"}));

  EXPECT_EQ(Pointer(105, 52, 0), 1);
  EXPECT_EQ(Take(), (Log{"W: STATE_CHANGED 25,12 0<-1", "W: TOUCH 25,12 released",
                         "P: TOUCH_CHILD from W: TOUCH 25,12 released",
                         "G: TOUCH_CHILD from W: TOUCH 25,12 released"}));
  EXPECT_EQ(WM__CHWinLast.hWin, 0);
  const GUI_PID_STATE last = WM_PID__StateLast;
  EXPECT_EQ(last.x, 105) << "kept in screen coordinates";
  EXPECT_EQ(last.y, 52);

  EXPECT_EQ(Pointer(120, 60, 0), 0) << "moving released";
  EXPECT_EQ(Take(), Log{});
}

TEST_F(Touch, MovingReleasedWithoutAnEarlierPressSendsNothing) {
  Window("A", 10, 10, 100, 100);
  // A spans 10 to 109, so 20 and 30 lie in it and 200 lies beside it.
  for (int x : {20, 30, 200}) {
    EXPECT_EQ(Pointer(x, 20, 0), 0);
  }
  EXPECT_EQ(Take(), Log{});
}

TEST_F(Touch, DraggingIntoAnotherWindowTellsTheFirstThatThePointerLeft) {
  Window("A", 10, 10, 100, 100);
  WM_HWIN b = Window("B", 150, 10, 100, 100);
  Pointer(50, 50, 1);
  Take();
  EXPECT_EQ(Pointer(160, 20, 1), 1);
  // The pointer stays pressed, so neither window gets a STATE_CHANGED. B's position is 160 - 150 =
  // 10 and 20 - 10 = 10.
  EXPECT_EQ(Take(), (Log{"A: TOUCH null", "B: TOUCH 10,10 pressed"}));
  EXPECT_EQ(WM__CHWinLast.hWin, b);
  EXPECT_EQ(Pointer(160, 20, 0), 1);
  EXPECT_EQ(Take(), (Log{"B: STATE_CHANGED 10,10 0<-1", "B: TOUCH 10,10 released"}));

  // Released in the very sample that reaches B: A gets its last position, released.
  Pointer(50, 50, 1);
  Take();
  EXPECT_EQ(Pointer(170, 30, 0), 1);
  // The state change goes to B, which lies under the pointer, although the press was in A. A's
  // 40,40 is its last sample at 50,50, not the place of release.
  EXPECT_EQ(Take(), (Log{"B: STATE_CHANGED 20,20 0<-1", "A: TOUCH 40,40 released",
                         "B: TOUCH 20,20 released"}));
  EXPECT_EQ(WM__CHWinLast.hWin, 0);
}

// Off the display there is no window at all; the bare desktop has no callback.
TEST_F(Touch, ReleasingWhereNoWindowListensStillTellsTheWindowPressedLast) {
  const struct { int x, y; } places[] = {{-20, -20}, {400, 100}, {200, 200}};
  Window("A", 10, 10, 100, 100);
  for (const auto& at : places) {
    Pointer(50, 50, 1);
    Pointer(60, 55, 1);
    Take();
    EXPECT_EQ(Pointer(at.x, at.y, 0), 1) << at.x << "," << at.y;
    // The position is that of the last pressed sample, 60 - 10 = 50 and 55 - 10 = 45, wherever the
    // release happened.
    EXPECT_EQ(Take(), Log{"A: TOUCH 50,45 released"}) << at.x << "," << at.y;
    EXPECT_EQ(WM__CHWinLast.hWin, 0);
  }
  EXPECT_EQ(Pointer(-20, -20, 1), 1) << "pressed now, though nobody is told";
  EXPECT_EQ(Take(), Log{});
}

TEST_F(Touch, OutsideTheModalWindowNothingIsSent) {
  WM_HWIN m = Window("M", 100, 50, 100, 100);
  WM_HWIN mc = Window("MC", 10, 10, 50, 50, m);
  WM_HWIN mgc = Window("MGC", 30, 30, 10, 10, mc);
  WM_HWIN o = Window("O", 10, 10, 50, 50);
  WM_HWIN desk = WM_GetDesktopWindow();
  WM_MakeModal(m);

  // The point lies in O, outside the modal window. Nothing is sent and the result is 0, but the
  // last state is still updated, as the checks below show.
  EXPECT_EQ(Pointer(20, 20, 1), 0);
  EXPECT_EQ(Take(), Log{});
  const GUI_PID_STATE last = WM_PID__StateLast;
  EXPECT_EQ(last.x, 20);
  EXPECT_EQ(last.y, 20);
  EXPECT_EQ(last.Pressed, 1);
  EXPECT_EQ(Pointer(20, 20, 0), 0);
  EXPECT_EQ(Take(), Log{});

  // MC starts at 110,60 on the screen, so this is 10,10 in it; MGC starts at 140,90 and is missed.
  // Children of the modal window get input as usual.
  EXPECT_EQ(Pointer(120, 70, 1), 1);
  EXPECT_EQ(Take(), (Log{"MC: STATE_CHANGED 10,10 1<-0", "MC: TOUCH 10,10 pressed",
                         "M: TOUCH_CHILD from MC: TOUCH 10,10 pressed"}));

  // The modal window and its descendants at any depth count as inside; a sibling, the desktop and
  // handle 0 do not. Once no window is modal, all of them do.
  const struct {
    WM_HWIN h;
    int expected;
  } cases[] = {{m, 1}, {mc, 1}, {mgc, 1}, {o, 0}, {desk, 0}, {0, 0}};
  GUI_Lock();
  for (const auto& c : cases) {
    EXPECT_EQ(WM__IsInModalArea(c.h), c.expected) << Name(c.h);
  }
  WM_MakeModal(0);
  for (const auto& c : cases) {
    EXPECT_EQ(WM__IsInModalArea(c.h), 1) << "no modal window: " << Name(c.h);
  }
  GUI_Unlock();
}

TEST_F(Touch, ACaptureTakesEveryMessageAndEndsOnReleaseWhenAutomatic) {
  WM_HWIN a = Window("A", 10, 10, 50, 50);
  Window("B", 100, 10, 50, 50);
  Pointer(20, 20, 1);
  // The second argument 1 asks for the capture to end with the release; the next test passes 0.
  WM_SetCapture(a, 1);
  Take();
  Pointer(120, 20, 1);
  Pointer(-5, 300, 1);
  // Positions stay relative to A even far outside it: 120 - 10 = 110, -5 - 10 = -15. B hears
  // nothing although the first point lies in it.
  EXPECT_EQ(Take(), (Log{"A: TOUCH 110,10 pressed", "A: TOUCH -15,290 pressed"}));
  EXPECT_EQ(Pointer(120, 20, 0), 1);
  // The capture ends between the state change and the last touch, which still goes to A. The next
  // press at the same point reaches B.
  EXPECT_EQ(Take(), (Log{"A: STATE_CHANGED 110,10 0<-1", "A: CAPTURE_RELEASED",
                         "A: TOUCH 110,10 released"}));
  EXPECT_EQ(WM__hCapture, 0);
  Pointer(120, 20, 1);
  EXPECT_EQ(Take(), (Log{"B: STATE_CHANGED 20,10 1<-0", "B: TOUCH 20,10 pressed"}));
}

TEST_F(Touch, ACaptureWithoutAutomaticReleaseOutlastsTheRelease) {
  WM_HWIN a = Window("A", 10, 10, 50, 50);
  Window("B", 100, 10, 50, 50);
  WM_SetCapture(a, 0);
  EXPECT_EQ(Pointer(120, 20, 0), 0) << "moving released";
  EXPECT_EQ(Pointer(120, 20, 1), 1);
  EXPECT_EQ(Pointer(121, 20, 0), 1);
  EXPECT_EQ(Take(), (Log{"A: STATE_CHANGED 110,10 1<-0", "A: TOUCH 110,10 pressed",
                         "A: STATE_CHANGED 111,10 0<-1", "A: TOUCH 111,10 released"}));
  // The release did not end the capture, so the next press over B still goes to A.
  EXPECT_EQ(WM__hCapture, a);
  Pointer(130, 20, 1);
  EXPECT_EQ(Take(), (Log{"A: STATE_CHANGED 120,10 1<-0", "A: TOUCH 120,10 pressed"}));
}

// A callback deletes a window while its message is being dispatched; what was due to the
// deleted window afterwards is not sent, and nothing touches the freed block.
TEST_F(Touch, CallbacksDeleteWindowsInTheMiddleOfADispatch) {
  // One pointer sample and the complete log it must produce.
  struct Step {
    int x, y, pressed;
    std::vector<std::string> log;
  };
  const struct {
    // Must equal a whole log line, since cbRecord looks up the exact text.
    const char* trigger;
    const char* victim;
    bool capture;
    std::vector<Step> steps;
    const char* last; // the last touched window afterwards, null for none
  } cases[] = {
      {"W: STATE_CHANGED 10,10 1<-0",
       "W",
       false,
       {{30, 30, 1, {"W: STATE_CHANGED 10,10 1<-0", "W: DELETE"}},
        {30,
         30,
         0,
         {"P: STATE_CHANGED 20,20 0<-1", "P: TOUCH 20,20 released",
          "G: TOUCH_CHILD from P: TOUCH 20,20 released"}}},
       nullptr},
      {"W: TOUCH 10,10 pressed",
       "W",
       false,
       {{30, 30, 1, {"W: STATE_CHANGED 10,10 1<-0", "W: TOUCH 10,10 pressed", "W: DELETE"}}},
       nullptr},
      {"P: TOUCH_CHILD from W: TOUCH 10,10 pressed",
       "P",
       false,
       {{30,
         30,
         1,
         {"W: STATE_CHANGED 10,10 1<-0", "W: TOUCH 10,10 pressed",
          "P: TOUCH_CHILD from W: TOUCH 10,10 pressed", "P: DELETE", "W: DELETE"}}},
       nullptr},
      {"W: TOUCH null",
       "B",
       false,
       {{30,
         30,
         1,
         {"W: STATE_CHANGED 10,10 1<-0", "W: TOUCH 10,10 pressed",
          "P: TOUCH_CHILD from W: TOUCH 10,10 pressed",
          "G: TOUCH_CHILD from W: TOUCH 10,10 pressed"}},
        {210,
         30,
         1,
         {"W: TOUCH null", "B: DELETE", "P: TOUCH_CHILD from W: TOUCH null",
          "G: TOUCH_CHILD from W: TOUCH null"}}},
       nullptr},
      {"W: TOUCH null",
       "W",
       false,
       {{30,
         30,
         1,
         {"W: STATE_CHANGED 10,10 1<-0", "W: TOUCH 10,10 pressed",
          "P: TOUCH_CHILD from W: TOUCH 10,10 pressed",
          "G: TOUCH_CHILD from W: TOUCH 10,10 pressed"}},
        {210, 30, 1, {"W: TOUCH null", "W: DELETE", "B: TOUCH 10,10 pressed"}}},
       "B"},
      {"W: CAPTURE_RELEASED",
       "W",
       true,
       {{30,
         30,
         1,
         {"W: STATE_CHANGED 10,10 1<-0", "W: TOUCH 10,10 pressed",
          "P: TOUCH_CHILD from W: TOUCH 10,10 pressed",
          "G: TOUCH_CHILD from W: TOUCH 10,10 pressed"}},
        {210, 30, 0, {"W: STATE_CHANGED 190,10 0<-1", "W: CAPTURE_RELEASED", "W: DELETE"}}},
       nullptr},
  };
  for (const auto& c : cases) {
    // The fixture runs SetUp() once for the whole test, so each case calls it again to get fresh
    // windows, names and triggers.
    SetUp();
    // On the screen P starts at 10,10, W at 20,20 and B at 200,20. So 30,30 is 10,10 in W, or
    // 20,20 in P once W is gone, and 210,30 is 10,10 in B. The captured case reports 210 - 20 =
    // 190 for W.
    WM_HWIN g = Window("G", 0, 0, 150, 150);
    WM_HWIN p = Window("P", 10, 10, 120, 120, g);
    WM_HWIN w = Window("W", 10, 10, 50, 50, p);
    Window("B", 200, 20, 50, 50);
    if (c.capture) {
      WM_SetCapture(w, 1);
    }
    // Measured once the windows exist, so a larger count afterwards shows that memory was given
    // back. Deleting P frees W as well, hence no exact amount.
    GUI_ALLOC_DATATYPE freeBefore = GUI_ALLOC_GetNumFreeBytes();
    g_deleteOn[c.trigger] = c.victim;
    for (const Step& s : c.steps) {
      EXPECT_EQ(Pointer(s.x, s.y, s.pressed), 1) << c.trigger;
      EXPECT_EQ(Take(), s.log) << c.trigger << ", step at " << s.x << "," << s.y;
    }
    // The name still maps to the old handle, which must no longer be a window.
    EXPECT_FALSE(WM_IsWindow(Handle(c.victim))) << c.trigger;
    EXPECT_GT(GUI_ALLOC_GetNumFreeBytes(), freeBefore) << c.trigger;
    EXPECT_EQ(WM__CHWinLast.hWin, c.last ? Handle(c.last) : 0) << c.trigger;
  }
}

// A disabled window is not told, but its ancestors still learn that it was touched.
TEST_F(Touch, ADisabledWindowIsSkippedButItsParentIsTold) {
  WM_HWIN p = Window("P", 10, 10, 100, 100);
  WM_HWIN w = Window("W", 10, 10, 50, 50, p);
  WM_DisableWindow(w);
  Take();
  EXPECT_EQ(Pointer(30, 30, 1), 1);
  // The position is W's, 30 - 10 - 10 = 10, and the disabled window gets neither the state change
  // nor the touch.
  EXPECT_EQ(Take(), Log{"P: TOUCH_CHILD from W: TOUCH 10,10 pressed"});
}

} // namespace
