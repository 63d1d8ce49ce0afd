/*
 * TEXT.cpp: the text label (TEXT.h).
 */

#include "GUI_Private.h"
#include "TEXT.h"

#include <stddef.h>

#if GUI_WINSUPPORT

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  WIDGET Widget;
  WIDGET_LOOK Look;
  // Only the pointer is kept, so the caller's string must stay valid until it is replaced or the
  // widget is gone. Null is allowed and leaves just the background and frame.
  const char* pText;
  I16 Align;
} TEXT_Obj;

// WIDGET__GetLook steps one WIDGET past the start of the block without knowing the widget's type,
// so a member or padding in between would make it read the wrong bytes.
static_assert(offsetof(TEXT_Obj, Look) == sizeof(WIDGET), "the look follows the widget");
static_assert(sizeof(TEXT_Obj) == (sizeof(void*) == 4 ? 60 : 88), "the RAM TEXT.h gives");

/*********************************************************************
 *
 *       Static prototypes
 */
static void _cbText(WM_MESSAGE* pMsg);
static void _Paint(WM_HWIN hObj);
static TEXT_Obj* _GetObj(TEXT_Handle hObj);

/*********************************************************************
 *
 *       Public functions
 */
TEXT_Handle TEXT_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int Id,
                               U16 Style, const char* pText, int Align) {
  GUI_LOCK();
  TEXT_Handle hObj =
      WIDGET__Create(x0, y0, xSize, ySize, hParent, Style, _cbText, Id, sizeof(TEXT_Obj));
  if (hObj) {
    TEXT_Obj* pObj = _GetObj(hObj);
    pObj->pText = pText;
    pObj->Align = static_cast<I16>(Align);
  }
  GUI_UNLOCK();
  return hObj;
}

void TEXT_SetText(TEXT_Handle hObj, const char* pText) {
  GUI_LOCK();
  TEXT_Obj* pObj = _GetObj(hObj);
  if (pObj) {
    // Stored and repainted even when the pointer is unchanged, so a caller that rewrote its buffer
    // can pass it again to have it redrawn.
    pObj->pText = pText;
    WM_InvalidateWindow(hObj);
  }
  GUI_UNLOCK();
}

void TEXT_SetTextColor(TEXT_Handle hObj, GUI_COLOR Color) {
  GUI_LOCK();
  TEXT_Obj* pObj = _GetObj(hObj);
  if (pObj && pObj->Look.TextColor != Color) {
    pObj->Look.TextColor = Color;
    WM_InvalidateWindow(hObj);
  }
  GUI_UNLOCK();
}

/*********************************************************************
 *
 *       Static functions
 */
static void _cbText(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId == WM_PAINT) {
    _Paint(pMsg->hWin);
  }
}

static void _Paint(WM_HWIN hObj) {
  const TEXT_Obj* pObj = _GetObj(hObj);
  GUI_RECT r;
  // Has to come before the text: it clears the background, sets the look's font and transparent
  // text mode, and fills r with the area the text is laid out in.
  WIDGET__PaintFrame(hObj, &r);
  if (pObj->pText) {
    GUI_SetColor(pObj->Look.TextColor);
    GUI_DispStringInRectWrap(pObj->pText, &r, pObj->Align, GUI_WRAPMODE_WORD);
  }
}

static TEXT_Obj* _GetObj(TEXT_Handle hObj) {
  return reinterpret_cast<TEXT_Obj*>(WIDGET__GetObj(hObj, _cbText));
}

#endif /* GUI_WINSUPPORT */
