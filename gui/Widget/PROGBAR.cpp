/*
 * PROGBAR.cpp: the progress bar (PROGBAR.h).
 */

#include "GUI_Private.h"
#include "PROGBAR.h"

#include <stddef.h>

#if GUI_WINSUPPORT

/*********************************************************************
 *
 *       Defines
 */
#define PROGBAR_DEFAULT_MAX 100
#define PROGBAR_TEXT_SIZE 6 /* "100%" and its end, with room */

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  WIDGET Widget;
  WIDGET_LOOK Look;
  // Holds Min, Max and the current value; painting relies on Max being above Min and the value
  // lying between them.
  WIDGET_VALUE Value;
} PROGBAR_Obj;

static_assert(offsetof(PROGBAR_Obj, Look) == sizeof(WIDGET), "the look follows the widget");
static_assert(sizeof(PROGBAR_Obj) == (sizeof(void*) == 4 ? 60 : 80), "the RAM PROGBAR.h gives");

/*********************************************************************
 *
 *       Static prototypes
 */
static void _cbProgbar(WM_MESSAGE* pMsg);
static void _Paint(WM_HWIN hObj);
static PROGBAR_Obj* _GetObj(PROGBAR_Handle hObj);

/*********************************************************************
 *
 *       Public functions
 */
PROGBAR_Handle PROGBAR_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int Id,
                                     U16 Style) {
  GUI_LOCK();
  PROGBAR_Handle hObj =
      WIDGET__Create(x0, y0, xSize, ySize, hParent, Style, _cbProgbar, Id, sizeof(PROGBAR_Obj));
  if (hObj) {
    // Only Max is written; Min and the value are expected to be zero in the new block, which makes
    // an empty bar from 0 to 100.
    _GetObj(hObj)->Value.Max = PROGBAR_DEFAULT_MAX;
  }
  GUI_UNLOCK();
  return hObj;
}

void PROGBAR_SetRange(PROGBAR_Handle hObj, int Min, int Max) {
  GUI_LOCK();
  PROGBAR_Obj* pObj = _GetObj(hObj);
  if (pObj && WIDGET__SetRange(&pObj->Value, Min, Max)) {
    WM_InvalidateWindow(hObj);
  }
  GUI_UNLOCK();
}

void PROGBAR_SetValue(PROGBAR_Handle hObj, int Value) {
  GUI_LOCK();
  PROGBAR_Obj* pObj = _GetObj(hObj);
  // The repaint hangs on the result of WIDGET__SetValue; when that is zero the bar on the screen
  // is left alone.
  if (pObj && WIDGET__SetValue(&pObj->Value, Value)) {
    WM_InvalidateWindow(hObj);
  }
  GUI_UNLOCK();
}

int PROGBAR_GetValue(PROGBAR_Handle hObj) {
  GUI_LOCK();
  const PROGBAR_Obj* pObj = _GetObj(hObj);
  // A handle that gives no object also returns 0, which a caller cannot tell from a real value of
  // 0.
  int Value = pObj ? pObj->Value.Value : 0;
  GUI_UNLOCK();
  return Value;
}

/*********************************************************************
 *
 *       Static functions
 */
static void _cbProgbar(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId == WM_PAINT) {
    _Paint(pMsg->hWin);
  }
}

static void _Paint(WM_HWIN hObj) {
  const PROGBAR_Obj* pObj = _GetObj(hObj);
  GUI_RECT r;
  WIDGET__PaintFrame(hObj, &r);
  GUI_SetColor(PROGBAR_COLOR_FRAME);
  GUI_DrawRect(r.x0, r.y0, r.x1, r.y1);
  int Range = pObj->Value.Max - pObj->Value.Min;
  // Columns between the left and right lines of the frame: edges at 0 and 101 leave 100.
  int Width = r.x1 - r.x0 - 1;
  int Done = pObj->Value.Value - pObj->Value.Min;
  if (Width > 0) {
    GUI_SetColor(PROGBAR_COLOR_BAR);
    // The right edge is inclusive. With r.x0 0, Width 100 and 25 of 100 done, the bar covers
    // columns 1 to 25. At full value it ends at r.x1 - 1, next to the frame; at the minimum its
    // right edge falls left of its start.
    GUI_FillRect(r.x0 + 1, r.y0 + 1, r.x0 + Done * Width / Range, r.y1 - 1);
  }
  char acText[PROGBAR_TEXT_SIZE];
  char* p = acText;
  // Moves p past the digits, so the percent sign and the end follow directly. The division rounds
  // down: 199 of 200 shows 99%, and 100% appears only at the maximum.
  GUI_AddDecMin(Done * 100 / Range, &p);
  *p++ = '%';
  *p = 0;
  // The text comes last, over the bar, and is centred in the whole rectangle, so its place does
  // not depend on the bar's length.
  GUI_SetColor(pObj->Look.TextColor);
  GUI_DispStringInRect(acText, &r, GUI_TA_CENTER | GUI_TA_VCENTER);
}

static PROGBAR_Obj* _GetObj(PROGBAR_Handle hObj) {
  return reinterpret_cast<PROGBAR_Obj*>(WIDGET__GetObj(hObj, _cbProgbar));
}

#endif /* GUI_WINSUPPORT */
