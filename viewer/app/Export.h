// File > Export and Edit > Copy: the task table and the load histories as CSV or JSON, the
// CPU load diagram as PNG or SVG, and the active view on the clipboard.
#pragma once

#include "TASK.h"

#include <QByteArray>
#include <QString>

class QAbstractItemModel;
class QMdiSubWindow;
class QWidget;

enum EXPORT_KIND {
  EXPORT_TASKS_CSV,   // the committed task table, one line a task
  EXPORT_HISTORY_CSV, // one line a committed cycle: its time, then every task's load
  EXPORT_JSON,        // the table and the histories in one document
  EXPORT_DIAGRAM_PNG, // the CPU load diagram as it is shown
  EXPORT_DIAGRAM_SVG,
  EXPORT_NUM_KINDS
};

// The texts of the files, from a copy of the task model taken by the caller.
QByteArray EXPORT_TasksCsv(const TARGET_SNAPSHOT& Snapshot);
QByteArray EXPORT_HistoryCsv(const TARGET_SNAPSHOT& Snapshot, const TASK_LOAD_HISTORY* paHistory,
                             const TASK_CYCLE_TIMES& CycleTimes);
QByteArray EXPORT_Json(const TARGET_SNAPSHOT& Snapshot, const TASK_LOAD_HISTORY* paHistory,
                       const TASK_CYCLE_TIMES& CycleTimes);
// One CSV field (RFC 4180), guarded against spreadsheets that take it for a formula.
QString EXPORT_CsvField(const QString& Text);
// A table's header and rows as tab-separated lines, in the rows' shown order.
QString EXPORT_TableText(const QAbstractItemModel* pModel);

// Writes the kind to the file. The diagram kinds need the CPU load window open. Returns an
// empty text, or what went wrong.
QString EXPORT_WriteFile(EXPORT_KIND Kind, const QString& Path);
// Asks for the file, writes it, and shows a failure in a box.
void EXPORT_SaveAs(QWidget* pParent, EXPORT_KIND Kind);
// The active view on the clipboard: tables as tab-separated text, the diagram as an image,
// the terminal's and log's selected text as their own Copy does. False when the view has
// nothing to copy.
bool EXPORT_CopyView(QMdiSubWindow* pWindow);
