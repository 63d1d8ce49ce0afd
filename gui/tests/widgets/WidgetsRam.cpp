/*
 * WidgetsRam: the table of WidgetsRam.h. The figures are typed in from the headers, not
 * taken from the records, so a header whose figure is wrong fails here.
 */

#include "WidgetsRam.h"

#include "BUTTON.h"
#include "CHECKBOX.h"
#include "GRAPH.h"
#include "PROGBAR.h"
#include "SLIDER.h"
#include "TEXT.h"

/*********************************************************************
 *
 *       Defines
 */
#define RAM_UNIT (sizeof(void*) > 4 ? 8 : 4) /* the pool's unit and its block header */
#define RAM_GRAPH_SERIES 3
#define RAM_GRAPH_POINTS 10
// Two bytes for each point of each series: 2 * 3 * 10 = 60, so the graph's figures become 140 and
// 164.
#define RAM_GRAPH_VALUES (2 * RAM_GRAPH_SERIES * RAM_GRAPH_POINTS)

/*********************************************************************
 *
 *       Public data
 */
const WIDGETS_RAM_CASE WidgetsRam_aCase[] = {
    {"button", 56, 80, [](WM_HWIN h) { return BUTTON_CreateAsChild(0, 0, 50, 20, h, 0, 0, "b"); }},
    {"check box", 56, 80,
     [](WM_HWIN h) { return CHECKBOX_CreateAsChild(0, 0, 50, 20, h, 0, 0, "c"); }},
    {"slider", 60, 80, [](WM_HWIN h) { return SLIDER_CreateAsChild(0, 0, 50, 20, h, 0, 0); }},
    {"progress bar", 60, 80,
     [](WM_HWIN h) { return PROGBAR_CreateAsChild(0, 0, 50, 20, h, 0, 0); }},
    {"label", 60, 88, [](WM_HWIN h) { return TEXT_CreateAsChild(0, 0, 50, 20, h, 0, 0, "t", 0); }},
    {"graph of 3 series of 10 points", 80 + RAM_GRAPH_VALUES, 104 + RAM_GRAPH_VALUES,
     [](WM_HWIN h) {
       // The same constants size the graph and its figures above, so the two change together.
       return GRAPH_CreateAsChild(0, 0, 50, 20, h, 0, 0, RAM_GRAPH_SERIES, RAM_GRAPH_POINTS);
     }},
};

// The header declares the table without a size, so its users need this count.
const int WidgetsRam_NumCases = sizeof(WidgetsRam_aCase) / sizeof(WidgetsRam_aCase[0]);

/*********************************************************************
 *
 *       Public functions
 */
int WidgetsRam_Measure(int i, WM_HWIN hParent) {
  // The difference in free bytes covers every block the create call took, not only the widget's
  // own.
  GUI_ALLOC_DATATYPE Before = GUI_ALLOC_GetNumFreeBytes();
  WM_HWIN h = WidgetsRam_aCase[i].pfCreate(hParent);
  if (!h) {
    return -1;
  }
  // Must be read while the widget still exists, as deleting it gives the bytes back.
  int Taken = Before - GUI_ALLOC_GetNumFreeBytes();
  WM_DeleteWindow(h);
  return GUI_ALLOC_GetNumFreeBytes() == Before ? Taken : -2;
}

int WidgetsRam_Expected(int i) {
  int Ram = sizeof(void*) > 4 ? WidgetsRam_aCase[i].Ram64 : WidgetsRam_aCase[i].Ram32;
  int Unit = static_cast<int>(RAM_UNIT);
  // Rounds up to whole units, then adds one for the block header. The graph's 164 with a unit of 8
  // gives 171 / 8 = 21 units, 168, and 176 with the header; a 32-bit slider's 60 gives 64.
  return (Ram + Unit - 1) / Unit * Unit + Unit;
}
