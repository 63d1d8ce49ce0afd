// Pointer input and the frameless widget effect on the Cortex-M: the messages of a press,
// a drag into another window and a release, a window that deletes itself on its touch
// message, and a widget's inside rectangle.

#include "GUI_Private.h"
#include "TARGET_Check.h"
#include "WIDGET.h"
#include "WM.h"

namespace {

// One logged message with its payload flattened, so the pointer state and the state-changed info
// can be compared field by field.
struct Record {
  WM_HWIN hWin;
  int MsgId;
  WM_HWIN hWinSrc;
  int x, y, Pressed; // Pressed -1: no state
};

constexpr int kMaxRecords = 16;
Record _aRecord[kMaxRecords];
int _NumRecords;
WM_HWIN _hDeleteOnTouch;

// Once the log is full, further messages are dropped, so the count stays within the array.
void _Record(const WM_MESSAGE* pMsg) {
  if (_NumRecords == kMaxRecords) {
    return;
  }
  Record& r = _aRecord[_NumRecords++];
  r.hWin = pMsg->hWin;
  r.MsgId = pMsg->MsgId;
  r.hWinSrc = pMsg->hWinSrc;
  r.x = r.y = 0;
  r.Pressed = -1;
  const void* pData = pMsg->Data.p;
  // A WM_TOUCH_CHILD carries a pointer to the child's own message, so the state lies one level
  // deeper. Its coordinates stay those of the child: the parent logs 20,10 for a press at 20,10 in
  // w.
  if (pMsg->MsgId == WM_TOUCH_CHILD) {
    pData = static_cast<const WM_MESSAGE*>(pData)->Data.p;
  }
  if (pMsg->MsgId == WM_PID_STATE_CHANGED) {
    const auto* pInfo = static_cast<const WM_PID_STATE_CHANGED_INFO*>(pData);
    r.x = pInfo->x;
    r.y = pInfo->y;
    r.Pressed = pInfo->State;
  } else if (pData) {
    const auto* pState = static_cast<const GUI_PID_STATE*>(pData);
    r.x = pState->x;
    r.y = pState->y;
    r.Pressed = pState->Pressed;
  }
}

void _cb(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId == WM_TOUCH || pMsg->MsgId == WM_TOUCH_CHILD ||
      pMsg->MsgId == WM_PID_STATE_CHANGED) {
    _Record(pMsg);
    // The window is deleted only after its message was logged.
    if (pMsg->MsgId == WM_TOUCH && pMsg->hWin == _hDeleteOnTouch) {
      WM_DeleteWindow(pMsg->hWin);
    }
  }
}

// Plays one driver sample. The log is emptied just before WM_HandlePID, so afterwards it holds the
// messages of this step alone.
int _Pointer(int x, int y, int Pressed) {
  GUI_PID_STATE s = {x, y, static_cast<U8>(Pressed)};
  GUI_PID_StoreState(&s);
  _NumRecords = 0;
  return WM_HandlePID();
}

// The counts are compared first, so the loop stays inside both arrays and a null list with a count
// of 0 is allowed. Line is the caller's, to tell the steps apart in the output.
void _Expect(int Line, const Record* pExpected, int NumExpected) {
  int Same = _NumRecords == NumExpected;
  for (int i = 0; Same && i < NumExpected; i++) {
    const Record& a = _aRecord[i];
    const Record& e = pExpected[i];
    Same = a.hWin == e.hWin && a.MsgId == e.MsgId && a.hWinSrc == e.hWinSrc && a.x == e.x &&
           a.y == e.y && a.Pressed == e.Pressed;
  }
  if (!Same) {
    TARGET_Printf("line %d: %d messages, expected %d:\n", Line, _NumRecords, NumExpected);
    for (int i = 0; i < _NumRecords; i++) {
      const Record& a = _aRecord[i];
      TARGET_Printf("  win %d msg %d src %d at %d,%d pressed %d\n", a.hWin, a.MsgId, a.hWinSrc, a.x,
                    a.y, a.Pressed);
    }
  }
  TARGET_CHECK(Same);
}

void _CheckDispatch() {
  // On the screen w starts at 60 + 20, 35 + 5 = 80,40, so the press at 100,50 is 20,10 inside it.
  WM_HWIN p = WM_CreateWindow(60, 35, 150, 100, WM_CF_SHOW, _cb, 0);
  WM_HWIN w = WM_CreateWindowAsChild(20, 5, 60, 40, p, WM_CF_SHOW, _cb, 0);
  WM_HWIN b = WM_CreateWindow(250, 10, 50, 50, WM_CF_SHOW, _cb, 0);
  TARGET_CHECK(p && w && b);

  TARGET_CHECK_EQ_INT(_Pointer(100, 50, 1), 1);
  const Record aPress[] = {{w, WM_PID_STATE_CHANGED, 0, 20, 10, 1},
                           {w, WM_TOUCH, 0, 20, 10, 1},
                           {p, WM_TOUCH_CHILD, w, 20, 10, 1}};
  _Expect(__LINE__, aPress, 3);

  TARGET_CHECK_EQ_INT(_Pointer(260, 20, 1), 1);
  // The window that loses the pointer is told first, with null data (logged as -1), then b gets
  // 260 - 250, 20 - 10 = 10,10. The pointer stays pressed, so no WM_PID_STATE_CHANGED is expected.
  const Record aDrag[] = {
      {w, WM_TOUCH, 0, 0, 0, -1}, {p, WM_TOUCH_CHILD, w, 0, 0, -1}, {b, WM_TOUCH, 0, 10, 10, 1}};
  _Expect(__LINE__, aDrag, 3);
  TARGET_CHECK_EQ_INT(WM__CHWinLast.hWin, b);

  TARGET_CHECK_EQ_INT(_Pointer(-10, 300, 0), 1);
  // The release lies outside all three windows, yet b must hear of it, at its last position 10,10.
  const Record aRelease[] = {{b, WM_TOUCH, 0, 10, 10, 0}};
  _Expect(__LINE__, aRelease, 1);
  TARGET_CHECK_EQ_INT(WM__CHWinLast.hWin, 0);
  // The same state again gives no message and a result of 0.
  TARGET_CHECK_EQ_INT(_Pointer(-10, 300, 0), 0);
  _Expect(__LINE__, nullptr, 0);

  _hDeleteOnTouch = w;
  TARGET_CHECK_EQ_INT(_Pointer(100, 50, 1), 1);
  // After w deletes itself, p must get no WM_TOUCH_CHILD for it, and WM__CHWinLast must not keep
  // the dead handle.
  const Record aDeleted[] = {{w, WM_PID_STATE_CHANGED, 0, 20, 10, 1}, {w, WM_TOUCH, 0, 20, 10, 1}};
  _Expect(__LINE__, aDeleted, 2);
  TARGET_CHECK(!WM_IsWindow(w));
  TARGET_CHECK_EQ_INT(WM__CHWinLast.hWin, 0);
  TARGET_CHECK_EQ_INT(_Pointer(100, 50, 0), 1);
  // With w gone the same point belongs to p: 100 - 60, 50 - 35 = 40,15.
  const Record aOnParent[] = {{p, WM_PID_STATE_CHANGED, 0, 40, 15, 0}, {p, WM_TOUCH, 0, 40, 15, 0}};
  _Expect(__LINE__, aOnParent, 2);
  WM_DeleteWindow(p);
  WM_DeleteWindow(b);
}

void _CheckWidget() {
  WIDGET_SetDefaultEffect_None();
  WM_HWIN h = WIDGET_CreateAsChild(10, 20, 33, 17, 0, WM_CF_SHOW, nullptr, 5, 0);
  TARGET_CHECK(h != 0);
  // The start values differ from the expected result, so a call that writes nothing fails. Corners
  // are inclusive: 33 by 17 ends at 32,16.
  GUI_RECT r = {-1, -1, -1, -1};
  WIDGET_GetInsideRect(h, &r);
  TARGET_CHECK(r.x0 == 0 && r.y0 == 0 && r.x1 == 32 && r.y1 == 16);
  TARGET_CHECK_EQ_INT(WIDGET_Effect_None.EffectSize, 0);
  WM_DeleteWindow(h);
}

} // namespace

int main() {
  GUI_Init();
  _CheckDispatch();
  _CheckWidget();
  return TARGET_Result("touch_target");
}
