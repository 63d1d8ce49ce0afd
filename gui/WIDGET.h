/*
 * WIDGET.h: widgets are windows with a frame effect. A widget's memory block starts with
 * its window object, so every window function works on it unchanged; the widget's own
 * fields follow (the extra bytes of WM_CreateWindowAsChild).
 *
 * The library's widget types, each in a header of its own: BUTTON.h, CHECKBOX.h,
 * SLIDER.h, PROGBAR.h, TEXT.h, GRAPH.h. They take the pointer through the window
 * manager's dispatch (WM_TOUCH, WM_PID_STATE_CHANGED), tell their parent what happened
 * (WM_NOTIFY_PARENT), and draw themselves when the window manager repaints them
 * (WM_PAINT, from WM_Exec): a change only invalidates the widget. Their RAM is their
 * record in the memory pool, given in each header, and the default look below (12
 * bytes on the Cortex-M3).
 */
#ifndef WIDGET_H
#define WIDGET_H

#include "WM.h"

#ifdef __cplusplus
extern "C" {
#endif

#if GUI_WINSUPPORT

/* How a widget's frame is drawn: raised or pressed, around the current window or a given
 * rectangle; pfGetRect gives the area inside the frame, EffectSize its width in pixels. */
typedef struct {
  void (*pfDrawUp)(void);
  void (*pfDrawDown)(void);
  void (*pfDrawUpRect)(const GUI_RECT* pRect);
  void (*pfDrawDownRect)(const GUI_RECT* pRect);
  void (*pfGetRect)(GUI_RECT* pRect);
  int EffectSize;
} WIDGET_EFFECT;

typedef struct {
  WM_Obj Win;
  const WIDGET_EFFECT* pEffect;
  I16 Id;
  U16 State;
} WIDGET;

/* The object of a widget, for code that holds the lock and knows h is one. */
#define WIDGET_H2P(h) ((WIDGET*)GUI_ALLOC_h2p(h))

/* The State bits that every widget of the library uses the same way. */
#define WIDGET_STATE_PRESSED (1 << 0) /* the pointer is down on it */

/*********************************************************************
 *
 *       Notifications
 *
 * A widget tells its parent window what happened to it with WM_NOTIFY_PARENT (WM.h): hWinSrc
 * is the widget, Data.v one of the WM_NOTIFICATION_ codes. The parent's callback may delete
 * the widget.
 */

/*********************************************************************
 *
 *       Effects
 */
/* No frame: its drawing functions draw nothing, the inside is the whole client area of
 * the current window and the frame is 0 pixels wide. */
extern const WIDGET_EFFECT WIDGET_Effect_None;

/* The effect that widgets created from now on take; existing widgets keep theirs. Null
 * leaves it as it is. Returns the previous one. WIDGET_Effect_None at start. */
const WIDGET_EFFECT* WIDGET_SetDefaultEffect(const WIDGET_EFFECT* pEffect);
const WIDGET_EFFECT* WIDGET_GetDefaultEffect(void);
void WIDGET_SetDefaultEffect_None(void);

/*********************************************************************
 *
 *       Widgets
 */
/* A window as WM_CreateWindowAsChild makes it whose block holds a WIDGET followed by
 * NumExtraBytes zeroed bytes (the widget type's own fields), with the default effect, the
 * given Id and State 0. The callback's WM_CREATE comes once these fields are set. 0 when
 * the pool is full or the callback deleted the widget again. */
WM_HWIN WIDGET_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U16 Style,
                             WM_CALLBACK* cb, int Id, int NumExtraBytes);
/* The area inside the frame of widget hObj, in its window coordinates. */
void WIDGET_GetInsideRect(WM_HWIN hObj, GUI_RECT* pRect);

/* The look of the widgets created from now on (button, check box, slider, progress bar,
 * text, graph): the colour behind them, the colour of their text where it lies on that
 * background, and their font; existing widgets keep theirs. GUI_BLACK, GUI_WHITE and
 * GUI_Font6x8 at start. Null keeps the font. */
void WIDGET_SetDefaultBkColor(GUI_COLOR Color);
void WIDGET_SetDefaultTextColor(GUI_COLOR Color);
void WIDGET_SetDefaultFont(const GUI_FONT* pFont);

/*********************************************************************
 *
 *       For the widget types (lock held)
 */
/* What every widget type of the library keeps after its WIDGET, taken from the defaults
 * when it is created. */
typedef struct {
  GUI_COLOR BkColor;
  GUI_COLOR TextColor;
  const GUI_FONT* pFont;
} WIDGET_LOOK;

/* The widget if hObj names a window whose callback is cb, the callback of one widget type;
 * else null. */
WIDGET* WIDGET__GetObj(WM_HWIN hObj, WM_CALLBACK* cb);
/* A widget of the type whose callback is cb: WIDGET_CreateAsChild with a block of NumBytes
 * for the type's whole record (its WIDGET and WIDGET_LOOK first), the default look, and cb
 * set once the look is. 0 when the pool is full. */
WM_HWIN WIDGET__Create(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U16 Style,
                       WM_CALLBACK* cb, int Id, int NumBytes);
WIDGET_LOOK* WIDGET__GetLook(WM_HWIN hObj); /* the look right after the WIDGET */
/* Sends WM_NOTIFY_PARENT with Notification to the parent of hObj; 0 when the parent has
 * deleted the widget, else 1. */
int WIDGET__NotifyParent(WM_HWIN hObj, int Notification);
/* Follows a press on a widget that reacts to clicks: WIDGET_STATE_PRESSED is set while the
 * pointer is down on it. Returns the notification that a change of the bit makes
 * (CLICKED, RELEASED: the release on it after a press on it, MOVED_OUT), or 0 when the
 * WM_TOUCH pMsg changes nothing. Neither redraws nor notifies. */
int WIDGET__TrackPress(const WM_MESSAGE* pMsg);
/* What the widgets that take input do with WM_SET_ENABLE: disabled, a widget lets go of a
 * press (and of the pointer capture) and tells the parent WM_NOTIFICATION_MOVED_OUT, as
 * every press ends with RELEASED or MOVED_OUT; either way it is drawn again. 1 when pMsg
 * was WM_SET_ENABLE, else 0. */
int WIDGET__HandleEnable(const WM_MESSAGE* pMsg);

/* A value within a range, of the widgets that show one (slider, progress bar). */
typedef struct {
  I16 Min, Max, Value;
} WIDGET_VALUE;
/* Min below Max, both signed 16-bit, else nothing changes; the value is cut to the new
 * range. 1 when anything changed. */
int WIDGET__SetRange(WIDGET_VALUE* pValue, int Min, int Max);
int WIDGET__SetValue(WIDGET_VALUE* pValue, int Value); /* cut to the range; 1 when changed */
/* Num / Den rounded to nearest, for Num >= 0 and Den > 0: a 16-bit range times a 16-bit
 * width stays below 2^31. */
int WIDGET__DivRound(int Num, int Den);

/* For a widget's WM_PAINT: sets the font of its look, transparent text and a pen of 1,
 * clears the widget's whole window in its look's background, draws its frame (pressed
 * while WIDGET_STATE_PRESSED is set, else raised) and gives the area inside the frame.
 * Returns 1 when pressed, else 0. The window manager gives the caller's drawing state
 * back after the paint. */
int WIDGET__PaintFrame(WM_HWIN hObj, GUI_RECT* pInside);

#endif /* GUI_WINSUPPORT */

#ifdef __cplusplus
}
#endif

#endif /* WIDGET_H */
