/*
 * WIDGET_Effect_None.cpp: the effect without a frame, for widgets that fill their whole
 * window themselves.
 */

#include "GUI_Private.h"
#include "WIDGET.h"

#if GUI_WINSUPPORT

/*********************************************************************
 *
 *       Static prototypes
 */
static void _DrawNothing(void);
static void _DrawNothingRect(const GUI_RECT* pRect);

/*********************************************************************
 *
 *       Public data
 */
const WIDGET_EFFECT WIDGET_Effect_None = {
    _DrawNothing, _DrawNothing, _DrawNothingRect, _DrawNothingRect, WM_GetClientRect, 0,
};

/*********************************************************************
 *
 *       Public functions
 */
void WIDGET_SetDefaultEffect_None(void) {
  WIDGET_SetDefaultEffect(&WIDGET_Effect_None);
}

/*********************************************************************
 *
 *       Static functions
 */
static void _DrawNothing(void) {}

static void _DrawNothingRect(const GUI_RECT* pRect) {
  (void)pRect;
}

#endif /* GUI_WINSUPPORT */
