/*
 * WIDGET.h: widgets are windows with a frame effect. A widget's memory block starts with
 * its window object, so every window function works on it unchanged; the widget's own
 * fields follow (the extra bytes of WM_CreateWindowAsChild).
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

#endif /* GUI_WINSUPPORT */

#ifdef __cplusplus
}
#endif

#endif /* WIDGET_H */
