// The CPU load window: the load histories of the target's tasks as curves against time,
// newest cycle at the right edge, with a legend the user can drag inside it.
#pragma once

#include <QImage>

class QMdiArea;
class QPainter;
class ViewWindow;

#define TASKLOAD_NUM_PENS 8
#define TASKLOAD_PIXELS_PER_CYCLE 3
#define TASKLOAD_LEGEND_WIDTH 100
#define TASKLOAD_LEGEND_ENTRY_HEIGHT 13
#define TASKLOAD_TOTAL (-1) // the curve index of the total

ViewWindow* ViewTaskLoad_Open(QMdiArea* pArea);
ViewWindow* ViewTaskLoad_GetWindow(void);

#include "TASK.h"

// What a paint reads: a snapshot and the load histories of its TASK_MAX_TASKS slots.
struct TASKLOAD_SOURCE {
  const TARGET_SNAPSHOT* pSnapshot;
  const TASK_LOAD_HISTORY* paHistory;
};

// The diagram for a client area of the image's size, drawn with the CPU view's settings in
// force.
void ViewTaskLoad_Paint(QImage* pImage, const TASKLOAD_SOURCE& Source);

// One legend entry: the text and the pen number (TASKLOAD_TOTAL for the total pen).
struct TASKLOAD_ENTRY {
  QString Name;
  int Pen;
};
// The legend's entries: the total first when it is shown, then the curves in drawing order.
QList<TASKLOAD_ENTRY> ViewTaskLoad_GetEntries(const TARGET_SNAPSHOT& Snapshot);
