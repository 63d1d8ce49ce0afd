// The CPU load window: the load histories of the target's tasks as curves against time in
// seconds, newest cycle at the right edge while it runs live, with a legend the user can drag
// inside it and whose entries hide or show their curves. The user pauses it, zooms and
// scrolls in time, and reads every curve's load at the cursor.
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
struct REC_READER;
class QPainter;
class ViewWindow;

#define TASKLOAD_NUM_PENS 12
#define TASKLOAD_AXIS_HEIGHT 20      // the time axis below the plot: ticks and labels
#define TASKLOAD_MIN_TICK_PIXELS 60  // between two ticks, room for a label like "1234.5 s"
#define TASKLOAD_MIN_SPAN_MS 1000    // zoomed in most: one second over the width
#define TASKLOAD_MAX_SPAN_MS 7200000 // zoomed out most: two hours
#define TASKLOAD_DEFAULT_SPAN_MS 30000
#define TASKLOAD_ALL_SAMPLES (INT64_MAX / 2)
#define TASKLOAD_LEGEND_WIDTH 100 // the legend's narrowest width
#define TASKLOAD_LEGEND_FONT_PIXELS 13
#define TASKLOAD_TOTAL (-1) // the curve index of the total, and its pen

ViewWindow* ViewTaskLoad_Open(QMdiArea* pArea);
ViewWindow* ViewTaskLoad_GetWindow(void);

// One curve as the window draws it: its legend text, its pen (TASKLOAD_TOTAL for the
// total's) and its samples, newest first.
struct TASKLOAD_CURVE {
  QString Name;
  int Pen;
  QVector<int32_t> aSample;
};

// What the diagram shows: the curves and, for each sample index, the time of the cycle it
// is of, in milliseconds since the session's first cycle (newest first; sample i of every
// curve is of the cycle at aTimeMs[i]).
struct TASKLOAD_DATA {
  QList<TASKLOAD_CURVE> aCurve;
  QVector<qint64> aTimeMs;
};

// The stretch of time the plot's width shows: SpanMs up to RightMs at its right edge.
struct TASKLOAD_SPAN {
  qint64 RightMs;
  qint64 SpanMs;
};

// The curves the CPU view's settings in force ask for, in drawing order (the total last),
// with the samples of the newest SpanMs and the one before them, which ends the lines at
// the left edge (TASKLOAD_ALL_SAMPLES for every sample). The caller holds the task lock;
// nothing here paints, so the lock is held only for the copy.
TASKLOAD_DATA ViewTaskLoad_Collect(const TARGET_SNAPSHOT& Snapshot,
                                   const TASK_LOAD_HISTORY* paHistory,
                                   const TASK_CYCLE_TIMES& CycleTimes, qint64 SpanMs);

// The same of a recording: its cycles from FromMs to ToMs of the recording's time, at most
// one a StepMs (a column's time), with a curve a task name in order of first appearance.
// Times are the recording's (milliseconds since it started).
TASKLOAD_DATA ViewTaskLoad_CollectRecorded(REC_READER* pReader, qint64 FromMs, qint64 ToMs,
                                           qint64 StepMs);

// The diagram for a client area of the image's device-independent size: the plot above,
// the time axis in seconds in the TASKLOAD_AXIS_HEIGHT pixels below it. The curves whose
// names are in Hidden are left out.
void ViewTaskLoad_Paint(QImage* pImage, const TASKLOAD_DATA& Data, const TASKLOAD_SPAN& Span,
                        const QSet<QString>& Hidden = {});

// The same on any painter (an SVG file, the clipboard's image), for an area of Size.
void ViewTaskLoad_Draw(QPainter& p, QSize Size, const TASKLOAD_DATA& Data,
                       const TASKLOAD_SPAN& Span, const QSet<QString>& Hidden = {});

// Where a time lies in a plot of Width pixels, and the time of a column.
int ViewTaskLoad_TimeToX(const TASKLOAD_SPAN& Span, int Width, qint64 TimeMs);
qint64 ViewTaskLoad_XToTime(const TASKLOAD_SPAN& Span, int Width, int x);
// The distance of the axis's ticks for a plot of Width pixels: the shortest of 0.1, 0.2,
// 0.5, 1, 2, 5, 10 ... seconds that leaves TASKLOAD_MIN_TICK_PIXELS between two labels.
qint64 ViewTaskLoad_TickStepMs(const TASKLOAD_SPAN& Span, int Width);

// The sample whose cycle lies nearest to TimeMs, or -1 when there is none.
int ViewTaskLoad_NearestSample(const TASKLOAD_DATA& Data, qint64 TimeMs);
// What the cursor shows at a sample: its time, then every curve not in Hidden with its
// load at that cycle ("-" for a cycle that did not report it), one a line.
QString ViewTaskLoad_CursorText(const TASKLOAD_DATA& Data, int Sample, const QSet<QString>& Hidden);
QString ViewTaskLoad_FormatSeconds(qint64 TimeMs, qint64 StepMs);

// The open diagram's data as it shows them (live or paused), its time span and hidden
// curves, for export and copy; false when the window is not open.
bool ViewTaskLoad_GetShown(TASKLOAD_DATA* pData, TASKLOAD_SPAN* pSpan, QSet<QString>* pHidden);

// The legend's entries: the total first when it is shown, then the curves in drawing order.
QList<const TASKLOAD_CURVE*> ViewTaskLoad_GetEntries(const QList<TASKLOAD_CURVE>& aCurve);

QColor ViewTaskLoad_PenColor(int Pen);
QFont ViewTaskLoad_LegendFont(void);
