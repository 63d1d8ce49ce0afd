/*
 * GUI_Gradient: rectangles filled with a linear gradient, row by row (vertical) or column
 * by column (horizontal), in window coordinates, in the visible parts of the active window.
 *
 * Each line's colour is computed from its own index, rounded to nearest per channel, so
 * clipped lines cost nothing and every visible part gets the same colours; the device
 * index is converted only when the colour changes from one line to the next.
 */

#include "GUI_Private.h"

/*********************************************************************
 *
 *       Defines
 */
#define GRADIENT_NUM_CHANNELS 3
#define GRADIENT_CHANNEL_BITS 8
#define GRADIENT_CHANNEL_MASK 0xFFu

/*********************************************************************
 *
 *       Types
 */
typedef struct {
  int x0, y0, x1, y1;
  GUI_COLOR Color0, Color1;
  int Vertical; /* colour changes from row to row; else from column to column */
} GRADIENT;

/*********************************************************************
 *
 *       Static prototypes
 */
static void _Draw(GRADIENT* pGrad);
static void _DrawLines(const GRADIENT* pGrad);
static GUI_COLOR _Mix(GUI_COLOR Color0, GUI_COLOR Color1, int i, int Last);

/*********************************************************************
 *
 *       Public functions
 */
void GUI_DrawGradientV(int x0, int y0, int x1, int y1, GUI_COLOR Color0, GUI_COLOR Color1) {
  GRADIENT Grad = {x0, y0, x1, y1, Color0, Color1, 1};
  _Draw(&Grad);
}

void GUI_DrawGradientH(int x0, int y0, int x1, int y1, GUI_COLOR Color0, GUI_COLOR Color1) {
  GRADIENT Grad = {x0, y0, x1, y1, Color0, Color1, 0};
  _Draw(&Grad);
}

/*********************************************************************
 *
 *       Static functions
 */
static void _Draw(GRADIENT* pGrad) {
  if (pGrad->x1 < pGrad->x0 || pGrad->y1 < pGrad->y0) {
    return;
  }
  GUI_LOCK();
  GUI__WindowToScreen(&pGrad->x0, &pGrad->y0, &pGrad->x1, &pGrad->y1);
  GUI_COLOR OldColor = GUI_Context.Color; /* both: the index may have been set alone */
  U16 OldIndex = GUI_Context.LCD.aColorIndex16[1];
  GUI_RECT Rect = {(I16)pGrad->x0, (I16)pGrad->y0, (I16)pGrad->x1, (I16)pGrad->y1};
  GUI__ForEachVisible(&Rect, [&] { _DrawLines(pGrad); });
  GUI_Context.Color = OldColor;
  GUI_Context.LCD.aColorIndex16[1] = OldIndex;
  GUI_UNLOCK();
}

static void _DrawLines(const GRADIENT* pGrad) {
  const LCD_RECT* pClip = &GUI_Context.ClipRect;
  int First = pGrad->Vertical ? pGrad->y0 : pGrad->x0;
  int Last = pGrad->Vertical ? pGrad->y1 : pGrad->x1;
  int ClipFirst = pGrad->Vertical ? pClip->y0 : pClip->x0;
  int ClipLast = pGrad->Vertical ? pClip->y1 : pClip->x1;
  int From = First > ClipFirst ? First : ClipFirst;
  int To = Last < ClipLast ? Last : ClipLast;
  GUI_COLOR Current = GUI_INVALID_COLOR;
  for (int v = From; v <= To; v++) {
    GUI_COLOR Color = _Mix(pGrad->Color0, pGrad->Color1, v - First, Last - First);
    if (Color != Current) {
      LCD_SetColor(Color);
      Current = Color;
    }
    if (pGrad->Vertical) {
      LCD_DrawHLine(pGrad->x0, v, pGrad->x1);
    } else {
      LCD_DrawVLine(v, pGrad->y0, pGrad->y1);
    }
  }
}

/* Line i of the lines 0 to Last: each channel at i / Last of the way, halves rounded up. */
static GUI_COLOR _Mix(GUI_COLOR Color0, GUI_COLOR Color1, int i, int Last) {
  if (Last == 0) {
    return Color0;
  }
  GUI_COLOR Color = 0;
  for (int k = 0; k < GRADIENT_NUM_CHANNELS; k++) {
    int Shift = k * GRADIENT_CHANNEL_BITS;
    long c0 = (long)((Color0 >> Shift) & GRADIENT_CHANNEL_MASK);
    long c1 = (long)((Color1 >> Shift) & GRADIENT_CHANNEL_MASK);
    long Num = c0 * (Last - i) + c1 * i;
    Color |= (GUI_COLOR)((2 * Num + Last) / (2 * (long)Last)) << Shift;
  }
  return Color;
}
