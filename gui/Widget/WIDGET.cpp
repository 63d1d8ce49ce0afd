/*
 * WIDGET.cpp: what all widgets share — creation with the default effect, and the area
 * inside their frame.
 */

#include "GUI_Private.h"
#include "WIDGET.h"

#include <stddef.h>

#if GUI_WINSUPPORT

/*********************************************************************
 *
 *       Types
 */
/* Every window function takes a widget's handle because its block starts like a window's. */
static_assert(offsetof(WIDGET, Win) == 0, "a widget's block must start with its window");

/*********************************************************************
 *
 *       Static data
 */
static const WIDGET_EFFECT* _pDefaultEffect = &WIDGET_Effect_None;

/*********************************************************************
 *
 *       Public functions
 */
const WIDGET_EFFECT* WIDGET_SetDefaultEffect(const WIDGET_EFFECT* pEffect) {
  GUI_LOCK();
  const WIDGET_EFFECT* pPrev = _pDefaultEffect;
  if (pEffect) {
    _pDefaultEffect = pEffect;
  }
  GUI_UNLOCK();
  return pPrev;
}

const WIDGET_EFFECT* WIDGET_GetDefaultEffect(void) {
  GUI_LOCK();
  const WIDGET_EFFECT* pEffect = _pDefaultEffect;
  GUI_UNLOCK();
  return pEffect;
}

/* Created without its callback, so that WM_CREATE finds the widget's fields already set. */
WM_HWIN WIDGET_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U16 Style,
                             WM_CALLBACK* cb, int Id, int NumExtraBytes) {
  if (NumExtraBytes < 0) {
    return 0;
  }
  GUI_LOCK();
  int NumBytes = static_cast<int>(sizeof(WIDGET) - sizeof(WM_Obj)) + NumExtraBytes;
  WM_HWIN hObj = WM_CreateWindowAsChild(x0, y0, xSize, ySize, hParent, Style, nullptr, NumBytes);
  if (hObj) {
    WIDGET* pObj = WIDGET_H2P(hObj);
    pObj->pEffect = _pDefaultEffect;
    pObj->Id = static_cast<I16>(Id);
    pObj->State = 0;
    WM_SetCallback(hObj, cb);
    WM_MESSAGE Msg = {};
    Msg.MsgId = WM_CREATE;
    WM_SendMessage(hObj, &Msg);
    if (!WM_IsWindow(hObj)) {
      hObj = 0;
    }
  }
  GUI_UNLOCK();
  return hObj;
}

void WIDGET_GetInsideRect(WM_HWIN hObj, GUI_RECT* pRect) {
  GUI_LOCK();
  if (WM_IsWindow(hObj)) {
    WM_HWIN hPrev = WM_SelectWindow(hObj);
    WIDGET_H2P(hObj)->pEffect->pfGetRect(pRect);
    WM_SelectWindow(hPrev);
  }
  GUI_UNLOCK();
}

#endif /* GUI_WINSUPPORT */
