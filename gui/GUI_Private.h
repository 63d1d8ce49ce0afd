/*
 * GUI_Private.h: everything a module of the library may use, the level-0 functions of
 * the display and the window manager's internals included. Not for applications.
 */
#ifndef GUI_PRIVATE_H
#define GUI_PRIVATE_H

#include "GUI_Protected.h"
#include "LCD_Private.h"

#include "GUI_X.h"
#if GUI_WINSUPPORT
#include "WM_GUI.h"
#endif

/*********************************************************************
 *
 *       16-bpp bitmaps (LCD_DrawBitmap_565)
 */
#ifdef __cplusplus
extern "C" {
#endif
/* The drawer that the 565 and M565 formats share: pfIndex2Color is the format's converter,
 * SwapRB the red/blue swap a display must have to take the data unchanged. */
void LCD__DrawBitmap16(int x0, int y0, int xsize, int ysize, const U8* pPixel, int xMag, int yMag,
                       tLCDDEV_Index2Color* pfIndex2Color, int SwapRB);

/*********************************************************************
 *
 *       Run-length encoded bitmaps (LCD_RLE, for LCDRLE4 and LCDRLE8)
 */
/* One call of a run-length decoder: where and how its pixels go, and the context's
 * colours, which the runs change and the end restores. */
typedef struct {
  int x0, y0, xsize, ysize, xMag, yMag;
  int IsMagnified;
  int NoTrans; /* index 0 is drawn too: not in transparent draw mode */
  const LCD_PIXELINDEX* pTrans;
  const U8* pEnd; /* the first byte after the stream; null: trusted data, no end */
  LCD_COLORINDEX_UNION OldIndices;
  GUI_COLOR OldColor, OldBkColor;
} LCD_RLE_DRAW;

/* Prepares a call; returns 0 when nothing is to be drawn. Rows below the clipping
 * rectangle are left out of ysize, so they are not decoded at all. */
int LCD__RLE_Begin(LCD_RLE_DRAW* pDraw, int x0, int y0, int xsize, int ysize,
                   const LCD_LOGPALETTE* pLogPal, int xMag, int yMag);
void LCD__RLE_End(const LCD_RLE_DRAW* pDraw);
/* The end of the stream the next decoders' calls read, or null for trusted streams.
 * Set by GUI_DrawBitmapRLEChecked around its drawing, under the lock. */
void LCD__RLE_SetStreamEnd(const U8* pEnd);
#define LCD_RLE_UNBOUNDED 0x7FFFFFFF
/* Bytes of the stream from p on; LCD_RLE_UNBOUNDED for a stream without an end. */
static inline int LCD__RLE_BytesLeft(const LCD_RLE_DRAW* pDraw, const U8* p) {
  return pDraw->pEnd ? (int)(pDraw->pEnd - p) : LCD_RLE_UNBOUNDED;
}
/* How many of the Count pixels of a literal group at p the stream holds, PerByte a byte:
 * a group cut by the end of the stream draws the pixels it has. */
static inline int LCD__RLE_LiteralPixels(const LCD_RLE_DRAW* pDraw, const U8* p, int Count,
                                         int PerByte) {
  int Left = LCD__RLE_BytesLeft(pDraw, p);
  return (Count + PerByte - 1) / PerByte > Left ? PerByte * Left : Count;
}
#define LCD_RLE_TRANS_INDEX 0 /* left out in transparent draw mode */
#define LCD__RLE_DEV_INDEX(pDraw, Index) ((pDraw)->pTrans ? (pDraw)->pTrans[Index] : (Index))
/* Draws Count pixels of Index from (*pxi, *py) on, over row ends; a run longer than what is
 * left of the bitmap ends with its last row. */
static inline void LCD__RLE_DrawRun(const LCD_RLE_DRAW* pDraw, int Count, unsigned Index, int* pxi,
                                    int* py) {
  int xi = *pxi;
  int y = *py;
  /* Written straight into the context: LCD_SetColorIndex would also turn the index back
   * into a colour for every run, and the end restores the context's colours anyway. */
  GUI_Context.LCD.aColorIndex16[1] = (U16)LCD__RLE_DEV_INDEX(pDraw, Index);
  if (!pDraw->NoTrans && Index == LCD_RLE_TRANS_INDEX) {
    /* Nothing to draw: only the position moves on, over whole rows at once. */
    xi += Count;
    *py = y + xi / pDraw->xsize;
    *pxi = xi % pDraw->xsize;
    return;
  }
  while (Count > 0 && y < pDraw->ysize) {
    int xi1 = xi + Count;
    if (xi1 > pDraw->xsize) {
      xi1 = pDraw->xsize;
    }
    if (pDraw->IsMagnified) {
      int yt = pDraw->y0 + pDraw->yMag * y;
      LCD_FillRect(pDraw->x0 + pDraw->xMag * xi, yt, pDraw->x0 + pDraw->xMag * xi1 - 1,
                   yt + pDraw->yMag - 1);
    } else {
      LCD_DrawHLine(pDraw->x0 + xi, pDraw->y0 + y, pDraw->x0 + xi1 - 1);
    }
    Count -= xi1 - xi;
    xi = xi1;
    if (xi == pDraw->xsize) {
      y++;
      xi = 0;
    }
  }
  *pxi = xi;
  *py = y;
}
#ifdef __cplusplus
}
#endif

/*********************************************************************
 *
 *       Debug output and checks
 *
 * The library reports nothing; misuse it can see stops the program where GUI_DEBUG_CHECKS
 * is on (GUI_ConfDefaults.h), naming the check, and costs nothing where it is off.
 */
#define GUI_DEBUG_LOG(s)
#define GUI_DEBUG_WARN(s)
#define GUI_DEBUG_ERROROUT(s)
#ifdef __cplusplus
extern "C" {
#endif
#if GUI_DEBUG_CHECKS
/* Writes "guilib: FILE:LINE: check failed: COND" to the error output and aborts. */
[[noreturn]] void GUI__AssertFailed(const char* pCond, const char* pFile, int Line);
#define GUI_DEBUG_ASSERT(cond) ((cond) ? (void)0 : GUI__AssertFailed(#cond, __FILE__, __LINE__))
#else
#define GUI_DEBUG_ASSERT(cond) ((void)0)
#endif
#if GUI_OS
/* Nonzero while the calling task holds the library lock. */
int GUITASK_IsLockedByMe(void);
#define GUI_DEBUG_ASSERT_LOCKED() GUI_DEBUG_ASSERT(GUITASK_IsLockedByMe())
#else
#define GUI_DEBUG_ASSERT_LOCKED() ((void)0)
#endif
#ifdef __cplusplus
}
#endif

/*********************************************************************
 *
 *       Antialiasing engine
 *
 * GUI_AA_Init, GUI_AA_Init_HiRes and GUI_AA_Exit for callers that hold the lock already:
 * the antialiased shapes, which open the engine for every visible part.
 */
#ifdef __cplusplus
extern "C" {
#endif
int GUI__AA_Init(int x0, int x1);
int GUI__AA_Init_HiRes(int x0, int x1);
void GUI__AA_Exit(void);
#ifdef __cplusplus
}
#endif

/*********************************************************************
 *
 *       Task slots
 *
 * State a module keeps per task, beside the context, is kept per slot: GUITASK_NUM_SLOTS
 * of them, the caller's one GUITASK_GET_TASK_NO() (lock held). The hook runs when the lock
 * passes to the task of slot TaskNo, before its context is swapped in.
 */
#ifdef __cplusplus
extern "C" {
#endif
#if GUI_OS
#define GUITASK_NUM_SLOTS GUI_MAXTASK
extern int GUITASK__CurrentTaskNo; /* the lock holder's slot; written under the lock */
#define GUITASK_GET_TASK_NO() GUITASK__CurrentTaskNo
extern void (*GUITASK_pfOnSwitch)(int TaskNo);
#else
#define GUITASK_NUM_SLOTS 1
#define GUITASK_GET_TASK_NO() 0
#endif
#ifdef __cplusplus
}
#endif

/*********************************************************************
 *
 *       Window to screen
 *
 * GUI__WindowToScreen moves a rectangle given in the active window's coordinates to the
 * screen's, where the clipping and the visible parts are; the caller holds the lock.
 */
static inline void GUI__WindowToScreen(int* px0, int* py0, int* px1, int* py1) {
  *px0 += GUI_Context.xOff;
  *px1 += GUI_Context.xOff;
  *py0 += GUI_Context.yOff;
  *py1 += GUI_Context.yOff;
}

/*********************************************************************
 *
 *       Rectangles
 *
 * Inclusive at both ends, as everywhere. GUI__IntersectRect cuts *pDest to *pRect and is
 * nonzero when something is left; GUI__MergeRect grows *pDest to the smallest rectangle
 * that holds both.
 */
static inline int GUI__IntersectRect(GUI_RECT* pDest, const GUI_RECT* pRect) {
  if (pRect->x0 > pDest->x0)
    pDest->x0 = pRect->x0;
  if (pRect->y0 > pDest->y0)
    pDest->y0 = pRect->y0;
  if (pRect->x1 < pDest->x1)
    pDest->x1 = pRect->x1;
  if (pRect->y1 < pDest->y1)
    pDest->y1 = pRect->y1;
  return pDest->x0 <= pDest->x1 && pDest->y0 <= pDest->y1;
}
static inline void GUI__MergeRect(GUI_RECT* pDest, const GUI_RECT* pRect) {
  if (pRect->x0 < pDest->x0)
    pDest->x0 = pRect->x0;
  if (pRect->y0 < pDest->y0)
    pDest->y0 = pRect->y0;
  if (pRect->x1 > pDest->x1)
    pDest->x1 = pRect->x1;
  if (pRect->y1 > pDest->y1)
    pDest->y1 = pRect->y1;
}

/*********************************************************************
 *
 *       Visible parts
 *
 * GUI__ForEachVisible(pRect, Draw) calls Draw once for each visible part of pRect (screen
 * coordinates, null: no limit) with the part as the clipping rectangle, and gives the
 * clipping rectangle back at the end; nonzero when some part was visible. The caller holds
 * the lock. Drawing code that Draw calls may run a search of its own, which must end
 * inside Draw: a debug build checks that each part leaves the nesting as it found it.
 * Without a window manager the one part is the clipping rectangle as it is.
 */
#ifdef __cplusplus
#if GUI_WINSUPPORT
template <typename DRAW> static inline int GUI__ForEachVisible(const GUI_RECT* pRect, DRAW Draw) {
  if (!WM__InitIVRSearch(pRect)) {
    return 0;
  }
#if GUI_DEBUG_CHECKS
  int Depth = WM__GetIVRDepth();
#endif
  do {
    Draw();
    GUI_DEBUG_ASSERT(WM__GetIVRDepth() == Depth && "a search inside a visible part has not ended");
  } while (WM__GetNextIVR());
  return 1;
}
#else
template <typename DRAW> static inline int GUI__ForEachVisible(const GUI_RECT* pRect, DRAW Draw) {
  (void)pRect;
  Draw();
  return 1;
}
#endif
#endif

#endif /* GUI_PRIVATE_H */
