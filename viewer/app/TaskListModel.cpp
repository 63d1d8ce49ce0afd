/*
 * Holds the rows of the task list as finished texts and tells the views which cells changed.
 * Update compares each new snapshot with the cached one, formats the fields that differ and
 * collects a bit mask of changes for each row. It then replaces the cache and reports the masks as
 * blocks of cells. Display texts come from _aCell, while sort keys and colours come from the
 * cached snapshot and a copy of the stack alarm state, so a view never formats a value while
 * painting.
 */
#include "TaskListModel.h"

#include "TaskFormat.h"
#include "ViewWindow.h"

#include <cstring>

// Describes one column. The sort key is the raw value instead of the shown text, since as text
// "10" would sort before "9".
struct _COLUMN {
  const char* sTitle;
  Qt::Alignment Alignment;
  const char* sWidest; // the widest text a 32-bit board gives, for the width at first start
  QVariant (*pfSortKey)(const TASK_INFO& t);
};

// The position in this table is the column number. _UpdateRow writes columns 0 to 8 by number, so
// a change of the order here must be made there too.
static const _COLUMN _aColumn[TASKLIST_NUM_COLUMNS] = {
    {"Prio", Qt::AlignLeft, "255", [](const TASK_INFO& t) { return QVariant(t.Prio); }},
    {"Id", Qt::AlignLeft, "DDDDDDDD", [](const TASK_INFO& t) { return QVariant(t.Id); }},
    {"Name", Qt::AlignLeft, "MainTask_01",
     [](const TASK_INFO& t) {
       // The length is bounded because a name may fill its whole field without a terminating zero.
       return QVariant(QString::fromLatin1(t.Name, qsizetype(strnlen(t.Name, TASK_NAME_SIZE))));
     }},
    {"Status", Qt::AlignLeft, "EFLAGS Suspend",
     [](const TASK_INFO& t) { return QVariant(t.Status); }},
    {"Data", Qt::AlignRight, "DDDD", [](const TASK_INFO& t) { return QVariant(t.Data); }},
    {"Timeout", Qt::AlignRight, "4294967295",
     [](const TASK_INFO& t) { return QVariant(t.Timeout); }},
    {"Stack", Qt::AlignRight, "99999 / 99999 @ DDDDDDDD",
     [](const TASK_INFO& t) { return QVariant(t.Stack.Used); }},
    {"CPULoad", Qt::AlignRight, "100.00%", [](const TASK_INFO& t) { return QVariant(t.Load); }},
    {"ContextSwitches", Qt::AlignRight, "4294967295",
     [](const TASK_INFO& t) { return QVariant(t.NumContextSwitches); }},
    {"Stack%", Qt::AlignRight, "100%",
     [](const TASK_INFO& t) {
       return QVariant(STACKALARM_GetPercent(t.Stack.Base, t.Stack.Size, t.Stack.Used));
     }},
    {"MaxStack%", Qt::AlignRight, "100%", nullptr}, // sorted by the session's maximum
};

static const QColor _AlarmColor(255, 160, 160);

// A negative percentage means that there is no value to show.
static QString _PercentText(int Percent) {
  return Percent < 0 ? QStringLiteral("n/a") : QString::number(Percent) + QLatin1Char('%');
}

// Fills the cache record of a row that has shown nothing yet. Zeros would not do: a real field is
// often zero, and _UpdateRow would then take it as already shown.
static const unsigned char _NOTHING_SHOWN = 0xFF;

static QString _DecimalOrEmpty(uint32_t v) {
  return v ? QString::number(v) : QString();
}

TaskListModel::TaskListModel(QObject* pParent) : QAbstractTableModel(pParent) {
  memset(&_Cache, _NOTHING_SHOWN, sizeof(_Cache));
}

// Takes over a new snapshot. Rows are removed or added first, each between its begin and end call
// as Qt requires, then compared with the cache, and only when the cache is replaced are the
// changes reported.
void TaskListModel::Update(const TARGET_SNAPSHOT& Committed) {
  // The count is limited to 0 to TASK_MAX_TASKS, because it indexes arrays of that size here.
  int n = Committed.NumTasks < 0
              ? 0
              : (Committed.NumTasks > TASK_MAX_TASKS ? TASK_MAX_TASKS : Committed.NumTasks);
  // One copy serves the whole update and the later calls of data, so the texts, colours and sort
  // keys of the maximum agree with each other.
  STACKALARM_CopySession(&_Alarm);
  bool IsNewThreshold = STACKALARM_GetThreshold() != _AlarmPct;
  _AlarmPct = STACKALARM_GetThreshold();
  if (_NumRows > n) {
    // With 8 rows shown and 5 tasks left, rows 5 to 7 are removed.
    beginRemoveRows(QModelIndex(), n, _NumRows - 1);
    _NumRows = n;
    endRemoveRows();
  }
  CHANGES aChanges[TASK_MAX_TASKS];
  for (int i = 0; i < n; i++) {
    if (_NumRows < i + 1) {
      beginInsertRows(QModelIndex(), i, i);
      for (QString& Cell : _aCell[i]) {
        // A text that no column produces, so that even an empty new text, as for a timeout of 0,
        // differs from it in _SetCell and is reported.
        Cell = QStringLiteral("Blank");
      }
      // Drops what the cache may still hold at this place, so that the new row is compared with a
      // record that was never shown.
      memset(&_Cache.Tasks[i], _NOTHING_SHOWN, sizeof(_Cache.Tasks[i]));
      _NumRows = i + 1;
      endInsertRows();
    }
    aChanges[i] = _UpdateRow(i, Committed) | _UpdateStackAlarm(i, Committed.Tasks[i]);
  }
  _Cache = Committed; // before the changes are reported, so that their sort keys are new
  _EmitChanged(aChanges, n);
  // A new threshold can change the background of cells whose text stays the same. No mask has a
  // bit for that, so both percentage columns are reported for all rows.
  if (IsNewThreshold && n > 0) {
    emit dataChanged(index(0, TASKLIST_STACK_PCT_COLUMN), index(n - 1, TASKLIST_STACK_MAX_COLUMN),
                     {Qt::BackgroundRole});
  }
}

// Rows whose changes follow each other are reported as one block, from the first changed
// column to the last: a view repaints one rectangle for it, where a report for each cell
// made it repaint (and clip to) a region of hundreds of rectangles.
void TaskListModel::_EmitChanged(const CHANGES* aChanges, int NumRows) {
  for (int First = 0; First < NumRows; First++) {
    if (!aChanges[First]) {
      continue;
    }
    CHANGES Union = 0;
    int Last = First;
    // Last ends one past the block, at an unchanged row or at the end. If rows 2 and 3 changed in
    // columns 1 and 7, the report covers row 2, column 1 to row 3, column 7.
    for (; Last < NumRows && aChanges[Last]; Last++) {
      Union |= aChanges[Last];
    }
    QList<int> aRole;
    if (Union & _COLUMNS_MASK) {
      aRole.append(Qt::DisplayRole);
    }
    if (Union & _COLOUR_CHANGED) {
      aRole.append(Qt::ForegroundRole);
      // The text colour applies to the whole row, so the block is widened to all columns.
      Union |= _COLUMNS_MASK;
    }
    Union &= _COLUMNS_MASK;
    // The lowest and highest set bits are the first and last column. For columns 1 and 7 the mask
    // is 0x82: 1 trailing zero gives 1, and 31 - 24 leading zeros gives 7. The mask is never zero
    // here, because a row with only a colour change was widened above.
    emit dataChanged(index(First, qCountTrailingZeroBits(Union)),
                     index(Last - 1, 31 - qCountLeadingZeroBits(Union)), aRole);
    First = Last;
  }
}

// The stack columns follow the session's alarm state, which the protocol thread keeps
// whatever views are open.
TaskListModel::CHANGES TaskListModel::_UpdateStackAlarm(int Row, const TASK_INFO& r) {
  const STACK_INFO& k = r.Stack;
  QString Now = _PercentText(STACKALARM_GetPercent(k.Base, k.Size, k.Used));
  const STACKALARM_TASK* pMax = STACKALARM_Find(&_Alarm, r.Id);
  // A task without a record in the session's state shows its present percentage as the maximum.
  QString Max = pMax ? _PercentText(STACKALARM_GetPercent(k.Base, pMax->Size, pMax->MaxUsed)) : Now;
  return _SetCell(Row, TASKLIST_STACK_PCT_COLUMN, Now) |
         _SetCell(Row, TASKLIST_STACK_MAX_COLUMN, Max);
}

// Decides the alarm background, which only the two percentage columns can have. The maximum is
// compared separately, so its cell can stay marked after the present use has fallen below the
// threshold.
bool TaskListModel::_IsAlarmed(int Row, int Column) const {
  const TASK_INFO& t = _Cache.Tasks[Row];
  if (Column == TASKLIST_STACK_PCT_COLUMN) {
    return t.Stack.Base != 0 && STACKALARM_IsAbove(t.Stack.Size, t.Stack.Used, _AlarmPct);
  }
  if (Column != TASKLIST_STACK_MAX_COLUMN) {
    return false;
  }
  const STACKALARM_TASK* pMax = STACKALARM_Find(&_Alarm, t.Id);
  return pMax && STACKALARM_IsAbove(pMax->Size, pMax->MaxUsed, _AlarmPct);
}

// Only the colour changes, so the texts are kept and just the foreground is reported, and only
// when the state really changes.
void TaskListModel::SetStale(bool IsStale) {
  if (IsStale != _IsStale) {
    _IsStale = IsStale;
    _EmitColourChanged(0, _NumRows - 1);
  }
}

// Formats only the fields that differ from the cached task and returns the mask of changed cells.
// A comparison may be wider than needed, since _SetCell drops a text that comes out the same.
TaskListModel::CHANGES TaskListModel::_UpdateRow(int Row, const TARGET_SNAPSHOT& Committed) {
  const TASK_INFO& r = Committed.Tasks[Row];
  const TASK_INFO& p = _Cache.Tasks[Row];
  char s[FORMAT_TEXT_SIZE];
  CHANGES Changes = r.NotReported != p.NotReported ? _COLOUR_CHANGED : 0;
  if (r.Prio != p.Prio) {
    Changes |= _SetCell(Row, 0, QString::number(r.Prio));
  }
  if (r.Id != p.Id) {
    FormatTaskId(s, r.Id);
    Changes |= _SetCell(Row, 1, QString::fromLatin1(s));
  }
  if (strncmp(r.Name, p.Name, TASK_NAME_SIZE)) {
    Changes |= _SetCell(Row, 2, QString::fromLatin1(r.Name, strnlen(r.Name, TASK_NAME_SIZE)));
  }
  if (r.Status != p.Status) {
    FormatTaskState(s, r.Status);
    Changes |= _SetCell(Row, 3, QString::fromLatin1(s));
  }
  if (r.Status != p.Status || r.Data != p.Data) {
    // Shown with at least four hexadecimal digits, so 0x2A gives "002A"; zero leaves the cell
    // empty.
    Changes |= _SetCell(Row, 4, r.Data ? QString::asprintf("%04X", (unsigned)r.Data) : QString());
  }
  if (r.Status != p.Status || r.TimeoutAux != p.TimeoutAux || r.Timeout != p.Timeout) {
    Changes |= _SetCell(Row, 5, _DecimalOrEmpty(r.Timeout));
  }
  if (memcmp(&r.Stack, &p.Stack, sizeof(r.Stack))) {
    FormatStackInfo(s, &r.Stack);
    Changes |= _SetCell(Row, 6, QString::fromLatin1(s));
  }
  if (r.Load != p.Load) {
    FormatLoad(s, r.Load, Committed.Flags);
    Changes |= _SetCell(Row, 7, QString::fromLatin1(s));
  }
  if (r.NumContextSwitches != p.NumContextSwitches) {
    Changes |= _SetCell(Row, 8, QString::number(r.NumContextSwitches));
  }
  return Changes;
}

// A text equal to the one shown is no change, so that its cell is not painted again.
TaskListModel::CHANGES TaskListModel::_SetCell(int Row, int Column, const QString& Text) {
  if (_aCell[Row][Column] == Text) {
    return 0;
  }
  _aCell[Row][Column] = Text;
  // Bit n stands for column n, so a new text in column 6 gives 0x40.
  return CHANGES(1) << Column;
}

void TaskListModel::_EmitColourChanged(int FirstRow, int LastRow) {
  // With no rows the caller passes 0 and -1, and nothing is reported.
  if (FirstRow <= LastRow) {
    emit dataChanged(index(FirstRow, 0), index(LastRow, TASKLIST_NUM_COLUMNS - 1),
                     {Qt::ForegroundRole});
  }
}

int TaskListModel::rowCount(const QModelIndex& Parent) const {
  // A table has no child rows, so a valid parent gives 0.
  return Parent.isValid() ? 0 : _NumRows;
}

int TaskListModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : TASKLIST_NUM_COLUMNS;
}

QVariant TaskListModel::data(const QModelIndex& Index, int Role) const {
  // The row is checked against the present count, because an index may be older than the removal
  // of its row.
  if (!Index.isValid() || Index.row() >= _NumRows) {
    return {};
  }
  if (Role == Qt::DisplayRole) {
    return _aCell[Index.row()][Index.column()];
  }
  if (Role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(_aColumn[Index.column()].Alignment | Qt::AlignVCenter);
  }
  if (Role == Qt::ForegroundRole && (_IsStale || _Cache.Tasks[Index.row()].NotReported)) {
    return VIEW_GetStaleColor();
  }
  if (Role == Qt::BackgroundRole && _IsAlarmed(Index.row(), Index.column())) {
    return _AlarmColor;
  }
  // Must come before the general sort key below, because this column has a null function in the
  // table. A task without a record gets -1 and sorts below 0 %.
  if (Role == TASKLIST_SORT_ROLE && Index.column() == TASKLIST_STACK_MAX_COLUMN) {
    const STACKALARM_TASK* pMax = STACKALARM_Find(&_Alarm, _Cache.Tasks[Index.row()].Id);
    return pMax ? STACKALARM_GetPercent(1, pMax->Size, pMax->MaxUsed) : -1;
  }
  if (Role == TASKLIST_SORT_ROLE) {
    return _aColumn[Index.column()].pfSortKey(_Cache.Tasks[Index.row()]);
  }
  return {};
}

QString TaskListModel::WidestText(int Column) {
  return QString::fromLatin1(_aColumn[Column].sWidest);
}

// Titles take the alignment of their column, so they stand above the values.
QVariant TaskListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Section < 0 || Section >= TASKLIST_NUM_COLUMNS) {
    return {};
  }
  if (Role == Qt::DisplayRole) {
    return QString::fromLatin1(_aColumn[Section].sTitle);
  }
  if (Role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(_aColumn[Section].Alignment | Qt::AlignVCenter);
  }
  return {};
}
