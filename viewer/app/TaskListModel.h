// The task list's table: one row per task of the committed snapshot, eleven columns. Each
// refresh rewrites only the cells whose source values changed since the last one, and
// reports each block of changed rows once, over the columns that changed in it.
#pragma once

#include "STACKALARM.h"
#include "TASK.h"

#include <QAbstractTableModel>
#include <QString>

#define TASKLIST_NUM_COLUMNS 11
#define TASKLIST_STACK_PCT_COLUMN 9  // the stack's use in percent, coloured above the alarm
#define TASKLIST_STACK_MAX_COLUMN 10 // the highest use of the session, coloured likewise
#define TASKLIST_NAME_COLUMN 2
#define TASKLIST_SORT_ROLE Qt::UserRole // the value a column sorts by

class TaskListModel : public QAbstractTableModel {
  Q_OBJECT

public:
  explicit TaskListModel(QObject* pParent = nullptr);

  void Update(const TARGET_SNAPSHOT& Committed);
  // Greys every row while no cycle has committed for too long (LINK_IsStale); rows of
  // tasks that the last cycle did not report are grey in any case.
  void SetStale(bool IsStale);

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation,
                      int Role = Qt::DisplayRole) const override;

  // The widest text the column shows for a 32-bit board.
  static QString WidestText(int Column);

private:
  // What changed in a row: bit c for column c, and _COLOUR_CHANGED for its text colour.
  using CHANGES = uint32_t;
  static constexpr CHANGES _COLUMNS_MASK = (CHANGES(1) << TASKLIST_NUM_COLUMNS) - 1;
  static constexpr CHANGES _COLOUR_CHANGED = CHANGES(1) << TASKLIST_NUM_COLUMNS;
  static_assert(TASKLIST_NUM_COLUMNS < 32, "a row's changes fit CHANGES");

  CHANGES _UpdateRow(int Row, const TARGET_SNAPSHOT& Committed);
  CHANGES _SetCell(int Row, int Column, const QString& Text);
  CHANGES _UpdateStackAlarm(int Row, const TASK_INFO& r);
  void _EmitChanged(const CHANGES* aChanges, int NumRows);
  void _EmitColourChanged(int FirstRow, int LastRow);
  bool _IsAlarmed(int Row, int Column) const;

  int _NumRows = 0;
  bool _IsStale = false;
  TARGET_SNAPSHOT _Cache; // the snapshot as last shown; all 0xFF where nothing is shown yet
  QString _aCell[TASK_MAX_TASKS][TASKLIST_NUM_COLUMNS];
  STACKALARM _Alarm; // the session's stack maxima as of the last refresh
  int _AlarmPct = 0; // the threshold the stack cells were coloured for
};
