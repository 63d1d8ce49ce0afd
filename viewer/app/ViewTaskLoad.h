// The CPU load window: the load histories of the target's tasks as curves against time,
// newest cycle at the right edge, with a legend the user can drag inside it and whose
// entries hide or show their curves.
#pragma once

#include "TASK.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QVector>

class QMdiArea;
class ViewWindow;

#define TASKLOAD_NUM_PENS 12
#define TASKLOAD_PIXELS_PER_CYCLE 3
#define TASKLOAD_LEGEND_WIDTH 100 // the legend's narrowest width
#define TASKLOAD_LEGEND_FONT_PIXELS 13
#define TASKLOAD_TOTAL (-1) // the curve index of the total, and its pen

ViewWindow* ViewTaskLoad_Open(QMdiArea* pArea);
ViewWindow* ViewTaskLoad_GetWindow(void);

// One curve as the window draws it: its legend text, its pen (TASKLOAD_TOTAL for the
// total's) and the samples that a client area of the collected width shows, newest first.
struct TASKLOAD_CURVE {
  QString Name;
  int Pen;
  QVector<int32_t> aSample;
};

// The curves the CPU view's settings in force ask for, in drawing order (the total last).
// The caller holds the task lock; nothing here paints, so the lock is held only for the
// copy. NumVisible is the number of newest samples to take of each history.
QList<TASKLOAD_CURVE> ViewTaskLoad_Collect(const TARGET_SNAPSHOT& Snapshot,
                                           const TASK_LOAD_HISTORY* paHistory, int NumVisible);
// How many samples a client area of Width pixels shows, the first one left of it included.
int ViewTaskLoad_NumVisible(int Width);

// The diagram for a client area of the image's device-independent size; the curves whose
// names are in Hidden are left out.
void ViewTaskLoad_Paint(QImage* pImage, const QList<TASKLOAD_CURVE>& aCurve,
                        const QSet<QString>& Hidden = {});

// The legend's entries: the total first when it is shown, then the curves in drawing order.
QList<const TASKLOAD_CURVE*> ViewTaskLoad_GetEntries(const QList<TASKLOAD_CURVE>& aCurve);

QColor ViewTaskLoad_PenColor(int Pen);
QFont ViewTaskLoad_LegendFont(void);
