/*
 * GUICore: the drawing context, the hooks of the library, start-up and clearing.
 */

#include <string.h>

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Static prototypes
 */
static void _InitContext(GUI_CONTEXT* pContext);

/*********************************************************************
 *
 *       Static data
 */
static const tLCD_HL_APIList _HL_APIList = {LCD_DrawHLine, LCD_DrawPixel};

/*********************************************************************
 *
 *       Public data
 */
GUI_CONTEXT GUI_Context;
char GUI_DecChar;
int (*GUI_pfTimerExec)(void);
int (*WM_pfHandlePID)(void);
void (*GUI_pfDispCharStyle)(U16 Char);
const tLCD_APIList* GUI_pLCD_APIList;
char (*GUI_CURSOR_pfTempHide)(const GUI_RECT* pRect);
void (*GUI_CURSOR_pfTempUnhide)(void);

/*********************************************************************
 *
 *       Public functions
 */
/* Runs once, before any task draws, and without the lock: it sets the lock up. A display
 * that fails to start still gets its window manager and task slots, so the caller decides
 * what a failed display means. */
int GUI_Init(void) {
  GUI_DecChar = '.';
  GUI_X_Init();
  _InitContext(&GUI_Context);
  GUITASK_INIT();
  int r = LCD_Init();
  WM_Init();
  GUITASK_COPY_CONTEXT();
  return r;
}

void GUI_Clear(void) {
  GUI_GotoXY(0, 0);
  GUI_ClearRect(GUI_XMIN, GUI_YMIN, GUI_XMAX, GUI_YMAX);
}

/* Reverse mode makes LCD_FillRect paint in the background colour. */
void GUI_ClearRect(int x0, int y0, int x1, int y1) {
  GUI_LOCK();
  LCD_DRAWMODE PrevDraw = LCD_SetDrawMode(GUI_DRAWMODE_REV);
  GUI__WindowToScreen(&x0, &y0, &x1, &y1);
  GUI_RECT Rect = {(I16)x0, (I16)y0, (I16)x1, (I16)y1};
  GUI__ForEachVisible(&Rect, [&] { LCD_FillRect(x0, y0, x1, y1); });
  LCD_SetDrawMode(PrevDraw);
  GUI_UNLOCK();
}

/*********************************************************************
 *
 *       Static functions
 */
/* Everything not set here starts at zero, also when the library is started again. The
 * colours are made invalid before the setters run, so that no setter can take the zeroed
 * context for colours already set. */
static void _InitContext(GUI_CONTEXT* pContext) {
  memset(pContext, 0, sizeof(*pContext));
#if GUI_SUPPORT_DEVICES
  pContext->pDeviceAPI = LCD_aAPI[0];
#endif
  pContext->pClipRect_HL = &GUI_Context.ClipRect;
  LCD_L0_GetRect(&pContext->ClipRect);
  pContext->pLCD_HL = &_HL_APIList;
  pContext->pAFont = GUI_DEFAULT_FONT;
  pContext->PenSize = 1;
  pContext->hAWin = WM_GetDesktopWindow();
  pContext->AA_Factor = 3;
  pContext->Color = GUI_INVALID_COLOR;
  pContext->BkColor = GUI_INVALID_COLOR;
  LCD_SetBkColor(GUI_BLACK);
  LCD_SetColor(GUI_WHITE);
  pContext->pUC_API = &GUI__API_TableNone;
}
