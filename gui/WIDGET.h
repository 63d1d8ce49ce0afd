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

#endif /* GUI_WINSUPPORT */

#ifdef __cplusplus
}
#endif

#endif /* WIDGET_H */
