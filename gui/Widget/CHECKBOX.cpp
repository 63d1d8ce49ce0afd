/*
 * CHECKBOX.cpp: the check box (CHECKBOX.h). The mark is a State bit beside the pressed
 * one, so the box keeps no field of its own for it.
 */

#include "CHECKBOX.h"
#include "GUI_Private.h"

#include <stddef.h>

#if GUI_WINSUPPORT

/*********************************************************************
 *
 *       Defines
 */
#define CHECKBOX_STATE_CHECKED (1 << 1)
// Width of the pen that draws the two strokes of the mark.
#define CHECKBOX_MARK_PEN 2

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  WIDGET Widget;
  WIDGET_LOOK Look;
  // The characters are not copied, so the string must outlive its use by the box.
  const char* pText;
} CHECKBOX_Obj;

static_assert(offsetof(CHECKBOX_Obj, Look) == sizeof(WIDGET), "the look follows the widget");
static_assert(sizeof(CHECKBOX_Obj) == (sizeof(void*) == 4 ? 56 : 80), "the RAM CHECKBOX.h gives");
// Were the two bits the same, flipping the mark would also flip the pressed state.
static_assert(CHECKBOX_STATE_CHECKED != WIDGET_STATE_PRESSED, "two bits of State");

/*********************************************************************
 *
 *       Static prototypes
 */
static void _cbCheckbox(WM_MESSAGE* pMsg);
static void _OnTouch(WM_MESSAGE* pMsg);
static void _Paint(WM_HWIN hObj);
static CHECKBOX_Obj* _GetObj(CHECKBOX_Handle hObj);

/*********************************************************************
 *
 *       Static data
 */
/* The check mark in the box, from its top-left corner: down to the bottom, up to the right. */
static const GUI_POINT _aMark[] = {{3, 6}, {5, 9}, {10, 3}};

/*********************************************************************
 *
 *       Public functions
 */
CHECKBOX_Handle CHECKBOX_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent,
                                       int Id, U16 Style, const char* pText) {
  GUI_LOCK();
  CHECKBOX_Handle hObj =
      WIDGET__Create(x0, y0, xSize, ySize, hParent, Style, _cbCheckbox, Id, sizeof(CHECKBOX_Obj));
  if (hObj) {
    // The handle is known to be good here, so the object is used without a null test.
    _GetObj(hObj)->pText = pText;
  }
  GUI_UNLOCK();
  return hObj;
}

int CHECKBOX_IsChecked(CHECKBOX_Handle hObj) {
  GUI_LOCK();
  const CHECKBOX_Obj* pObj = _GetObj(hObj);
  // Gives 0 or 1, although the bit itself has the value 2.
  int r = pObj && (pObj->Widget.State & CHECKBOX_STATE_CHECKED);
  GUI_UNLOCK();
  return r;
}

void CHECKBOX_SetState(CHECKBOX_Handle hObj, int Checked) {
  GUI_LOCK();
  CHECKBOX_Obj* pObj = _GetObj(hObj);
  // The ! on each side brings both to 0 or 1 before they are compared. With Checked 5 and the bit
  // set, !5 and !2 are both 0, so nothing changes and nothing is repainted. The parent is not
  // notified from here; only a touch does that.
  if (pObj && !Checked != !(pObj->Widget.State & CHECKBOX_STATE_CHECKED)) {
    // The states are known to differ, so a flip sets the wanted one and leaves the other State
    // bits alone.
    pObj->Widget.State = static_cast<U16>(pObj->Widget.State ^ CHECKBOX_STATE_CHECKED);
    WM_InvalidateWindow(hObj);
  }
  GUI_UNLOCK();
}

/*********************************************************************
 *
 *       Static functions
 */
static void _cbCheckbox(WM_MESSAGE* pMsg) {
  if (WIDGET__HandleEnable(pMsg)) {
    return;
  }
  if (pMsg->MsgId == WM_PAINT) {
    _Paint(pMsg->hWin);
  } else if (pMsg->MsgId == WM_TOUCH) {
    _OnTouch(pMsg);
  }
}

/* The mark changes before the parent hears of the click, so that it reads the new state. */
static void _OnTouch(WM_MESSAGE* pMsg) {
  WM_HWIN hObj = pMsg->hWin;
  // Zero means that this touch changed nothing worth reporting, and the box is neither repainted
  // nor announced.
  int Notification = WIDGET__TrackPress(pMsg);
  if (!Notification) {
    return;
  }
  CHECKBOX_Obj* pObj = _GetObj(hObj);
  // Only a release flips the mark; the other notifications just repaint the box and go on to the
  // parent.
  if (Notification == WM_NOTIFICATION_RELEASED) {
    pObj->Widget.State = static_cast<U16>(pObj->Widget.State ^ CHECKBOX_STATE_CHECKED);
  }
  WM_InvalidateWindow(hObj);
  // A parent may delete the box while it handles the release. A zero result therefore ends the
  // work here, before hObj is used for the second notification. The order the parent sees is
  // released, then value changed.
  if (WIDGET__NotifyParent(hObj, Notification) && Notification == WM_NOTIFICATION_RELEASED) {
    WIDGET__NotifyParent(hObj, WM_NOTIFICATION_VALUE_CHANGED);
  }
}

static void _Paint(WM_HWIN hObj) {
  const CHECKBOX_Obj* pObj = _GetObj(hObj);
  GUI_RECT r;
  int Pressed = WIDGET__PaintFrame(hObj, &r);
  int x0 = r.x0;
  // Centres the box in the height of the rectangle; the + 1 is there because r.y1 is itself a row
  // of it. Rows 0 to 19 with a box of 14 would leave (20 - 14) / 2 = 3 rows above.
  int y0 = r.y0 + (r.y1 - r.y0 + 1 - CHECKBOX_BOX_SIZE) / 2;
  GUI_SetColor(Pressed ? CHECKBOX_COLOR_BOX_PRESSED : CHECKBOX_COLOR_BOX);
  // Corners are inclusive, hence the - 1 to get exactly CHECKBOX_BOX_SIZE pixels each way.
  GUI_FillRect(x0, y0, x0 + CHECKBOX_BOX_SIZE - 1, y0 + CHECKBOX_BOX_SIZE - 1);
  GUI_SetColor(CHECKBOX_COLOR_FRAME);
  GUI_DrawRect(x0, y0, x0 + CHECKBOX_BOX_SIZE - 1, y0 + CHECKBOX_BOX_SIZE - 1);
  if (pObj->Widget.State & CHECKBOX_STATE_CHECKED) {
    GUI_SetColor(CHECKBOX_COLOR_MARK);
    GUI_SetPenSize(CHECKBOX_MARK_PEN);
    // Starts at 1 because each pass joins a point to the one before it: three points give two
    // strokes, (3,6) to (5,9) and (5,9) to (10,3).
    for (unsigned i = 1; i < sizeof(_aMark) / sizeof(_aMark[0]); i++) {
      GUI_DrawLine(x0 + _aMark[i - 1].x, y0 + _aMark[i - 1].y, x0 + _aMark[i].x, y0 + _aMark[i].y);
    }
  }
  if (pObj->pText) {
    // A copy in which only the left edge moves. The full height is kept, so the text is centred on
    // the same middle row as the box.
    GUI_RECT rText = r;
    rText.x0 = static_cast<I16>(x0 + CHECKBOX_BOX_SIZE + CHECKBOX_TEXT_GAP);
    GUI_SetColor(WM_IsEnabled(hObj) ? pObj->Look.TextColor : CHECKBOX_COLOR_TEXT_DISABLED);
    GUI_DispStringInRect(pObj->pText, &rText, GUI_TA_LEFT | GUI_TA_VCENTER);
  }
}

static CHECKBOX_Obj* _GetObj(CHECKBOX_Handle hObj) {
  return reinterpret_cast<CHECKBOX_Obj*>(WIDGET__GetObj(hObj, _cbCheckbox));
}

#endif /* GUI_WINSUPPORT */
