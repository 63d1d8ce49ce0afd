/*
 * BUTTON.cpp: the push button (BUTTON.h).
 */

#include "BUTTON.h"
#include "GUI_Private.h"

#include <stddef.h>

#if GUI_WINSUPPORT

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  // Has to stay the first field: _GetObj casts the widget pointer it gets to a BUTTON_Obj.
  WIDGET Widget;
  WIDGET_LOOK Look;
  // Only the pointer is kept, so the caller's string must stay valid for as long as the button may
  // paint it.
  const char* pText;
} BUTTON_Obj;

static_assert(offsetof(BUTTON_Obj, Look) == sizeof(WIDGET), "the look follows the widget");
static_assert(sizeof(BUTTON_Obj) == (sizeof(void*) == 4 ? 56 : 80), "the RAM BUTTON.h gives");

/*********************************************************************
 *
 *       Static prototypes
 */
static void _cbButton(WM_MESSAGE* pMsg);
static void _Paint(WM_HWIN hObj);
static BUTTON_Obj* _GetObj(BUTTON_Handle hObj);

/*********************************************************************
 *
 *       Public functions
 */
BUTTON_Handle BUTTON_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int Id,
                                   U16 Style, const char* pText) {
  GUI_LOCK();
  // The size passed is that of the whole record, so the look and the text pointer live in the
  // window's own block.
  BUTTON_Handle hObj =
      WIDGET__Create(x0, y0, xSize, ySize, hParent, Style, _cbButton, Id, sizeof(BUTTON_Obj));
  if (hObj) {
    _GetObj(hObj)->pText = pText;
  }
  GUI_UNLOCK();
  return hObj;
}

void BUTTON_SetText(BUTTON_Handle hObj, const char* pText) {
  GUI_LOCK();
  BUTTON_Obj* pObj = _GetObj(hObj);
  if (pObj) {
    pObj->pText = pText;
    // Repaints even when the pointer is the same as before, so a caller that rewrote its buffer
    // can pass it again to show the new characters.
    WM_InvalidateWindow(hObj);
  }
  GUI_UNLOCK();
}

int BUTTON_IsPressed(BUTTON_Handle hObj) {
  GUI_LOCK();
  const BUTTON_Obj* pObj = _GetObj(hObj);
  // The && makes the result 0 or 1, not the raw state bit; a handle that gives no object reads as
  // not pressed.
  int r = pObj && (pObj->Widget.State & WIDGET_STATE_PRESSED);
  GUI_UNLOCK();
  return r;
}

/*********************************************************************
 *
 *       Static functions
 */
static void _cbButton(WM_MESSAGE* pMsg) {
  WM_HWIN hObj = pMsg->hWin;
  if (WIDGET__HandleEnable(pMsg)) {
    return;
  }
  if (pMsg->MsgId == WM_PAINT) {
    _Paint(hObj);
  } else if (pMsg->MsgId == WM_TOUCH) {
    int Notification = WIDGET__TrackPress(pMsg);
    if (Notification) {
      // The repaint is requested before the parent is told, because the parent may delete the
      // button in answer; hObj is not used after that.
      WM_InvalidateWindow(hObj);
      WIDGET__NotifyParent(hObj, Notification);
    }
  }
}

static void _Paint(WM_HWIN hObj) {
  const BUTTON_Obj* pObj = _GetObj(hObj);
  GUI_RECT r;
  int Pressed = WIDGET__PaintFrame(hObj, &r);
  GUI_SetColor(Pressed ? BUTTON_COLOR_FACE_PRESSED : BUTTON_COLOR_FACE);
  GUI_FillRoundedRect(r.x0, r.y0, r.x1, r.y1, BUTTON_RADIUS);
  // The outline uses the same rectangle and radius as the face and is drawn second, so the fill
  // cannot cover it.
  GUI_SetColor(BUTTON_COLOR_OUTLINE);
  GUI_DrawRoundedRect(r.x0, r.y0, r.x1, r.y1, BUTTON_RADIUS);
  if (pObj->pText) {
    // Disabled is tested first and so wins over pressed in the choice of text colour.
    GUI_SetColor(!WM_IsEnabled(hObj) ? BUTTON_COLOR_TEXT_DISABLED
                 : Pressed           ? BUTTON_COLOR_TEXT_PRESSED
                                     : BUTTON_COLOR_TEXT);
    GUI_DispStringInRect(pObj->pText, &r, GUI_TA_CENTER | GUI_TA_VCENTER);
  }
}

static BUTTON_Obj* _GetObj(BUTTON_Handle hObj) {
  return reinterpret_cast<BUTTON_Obj*>(WIDGET__GetObj(hObj, _cbButton));
}

#endif /* GUI_WINSUPPORT */
