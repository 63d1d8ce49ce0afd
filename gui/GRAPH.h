/*
 * GRAPH.h: a line graph of up to GRAPH_MAX_SERIES series that share one time axis, for
 * values that arrive over time (a load, a temperature). Each new point gives one value of
 * every series; once the graph holds NumPoints points the oldest one goes. It takes no
 * input.
 *
 * Inside its widget effect's frame, on the look's background: GRAPH_NUM_GRID_ROWS - 1
 * horizontal grid lines in GRAPH_COLOR_GRID at the rows y0 + k * (y1 - y0) /
 * GRAPH_NUM_GRID_ROWS, a one-pixel GRAPH_COLOR_FRAME border, and within the border (the
 * plot area px0 .. px1, py0 .. py1) each series, in the order of the series, as lines of
 * a one-pixel pen from point to point, oldest at the left: point i at the column px0 + i *
 * (px1 - px0) / (NumPoints - 1) and value v, cut to the range, at the row py1 - (v - Min)
 * * (py1 - py0) / (Max - Min), both rounded to nearest.
 *
 * RAM: 80 bytes a graph on the Cortex-M3 (104 on a 64-bit host), a GRAPH_Obj, and 2 bytes
 * a value, NumSeries * NumPoints of them, all in one block of the memory pool (rounded up
 * to the pool's 4-byte unit, beside its block header); the series' first colours are
 * constants, no static data.
 */
#ifndef GRAPH_H
#define GRAPH_H

#include "WIDGET.h"

#ifdef __cplusplus
extern "C" {
#endif

#if GUI_WINSUPPORT

#define GRAPH_MAX_SERIES 4
#define GRAPH_MAX_POINTS 320 /* one a column of the display */
#define GRAPH_NUM_GRID_ROWS 4
#define GRAPH_COLOR_GRID GUI_DARKGRAY
#define GRAPH_COLOR_FRAME GUI_GRAY
/* The series' colours until GRAPH_SetSeriesColor changes them. */
#define GRAPH_COLOR_SERIES0 GUI_YELLOW
#define GRAPH_COLOR_SERIES1 GUI_CYAN
#define GRAPH_COLOR_SERIES2 GUI_MAGENTA
#define GRAPH_COLOR_SERIES3 GUI_GREEN

typedef WM_HWIN GRAPH_Handle;

/* x0, y0 relative to the parent (0: the desktop); Style: WM_CF_ flags; NumSeries 1 to
 * GRAPH_MAX_SERIES, NumPoints 2 to GRAPH_MAX_POINTS. Range 0 to 100, no points yet. 0 for
 * counts outside those bounds or when the pool is full. */
GRAPH_Handle GRAPH_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int Id,
                                 U16 Style, int NumSeries, int NumPoints);
/* Min below Max, both signed 16-bit, else nothing changes. */
void GRAPH_SetRange(GRAPH_Handle hObj, int Min, int Max);
void GRAPH_SetSeriesColor(GRAPH_Handle hObj, int Series, GUI_COLOR Color);
/* A new point: aValue holds one value for each series, in the order of the series. */
void GRAPH_AddValues(GRAPH_Handle hObj, const I16* aValue);
int GRAPH_GetNumValues(GRAPH_Handle hObj); /* points held, at most NumPoints */

#endif /* GUI_WINSUPPORT */

#ifdef __cplusplus
}
#endif

#endif /* GRAPH_H */
