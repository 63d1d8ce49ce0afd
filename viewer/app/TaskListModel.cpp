#include "TaskListModel.h"

#include "TaskFormat.h"
#include "ViewWindow.h"

#include <cstring>

struct _COLUMN {
  const char* sTitle;
  Qt::Alignment Alignment;
};

static const _COLUMN _aColumn[TASKLIST_NUM_COLUMNS] = {
    {"Prio", Qt::AlignLeft},   {"Id", Qt::AlignLeft},       {"Name", Qt::AlignLeft},
    {"Status", Qt::AlignLeft}, {"Data", Qt::AlignRight},    {"Timeout", Qt::AlignRight},
    {"Stack", Qt::AlignRight}, {"CPULoad", Qt::AlignRight}, {"ContextSwitches", Qt::AlignRight},
};

static const unsigned char _NOTHING_SHOWN = 0xFF;

static QString _DecimalOrEmpty(uint32_t v) {
  return v ? QString::number(v) : QString();
}

TaskListModel::TaskListModel(QObject* pParent) : QAbstractTableModel(pParent) {
  memset(&_Cache, _NOTHING_SHOWN, sizeof(_Cache));
}

void TaskListModel::Update(const TARGET_SNAPSHOT& Committed) {
  int n = Committed.NumTasks < 0
              ? 0
              : (Committed.NumTasks > TASK_MAX_TASKS ? TASK_MAX_TASKS : Committed.NumTasks);
  if (_NumRows > n) {
    beginRemoveRows(QModelIndex(), n, _NumRows - 1);
    _NumRows = n;
    endRemoveRows();
  }
  for (int i = 0; i < n; i++) {
    if (_NumRows < i + 1) {
      beginInsertRows(QModelIndex(), i, i);
      for (QString& Cell : _aCell[i]) {
        Cell = QStringLiteral("Blank");
      }
      memset(&_Cache.Tasks[i], _NOTHING_SHOWN, sizeof(_Cache.Tasks[i]));
      _NumRows = i + 1;
      endInsertRows();
    }
    _UpdateRow(i, Committed);
  }
  _Cache = Committed;
}

void TaskListModel::SetStale(bool IsStale) {
  if (IsStale != _IsStale) {
    _IsStale = IsStale;
    _EmitColourChanged(0, _NumRows - 1);
  }
}

void TaskListModel::_UpdateRow(int Row, const TARGET_SNAPSHOT& Committed) {
  const TASK_INFO& r = Committed.Tasks[Row];
  const TASK_INFO& p = _Cache.Tasks[Row];
  char s[FORMAT_TEXT_SIZE];
  if (r.NotReported != p.NotReported) {
    _Cache.Tasks[Row].NotReported = r.NotReported; // data() reads the colour from the cache
    _EmitColourChanged(Row, Row);
  }
  if (r.Prio != p.Prio) {
    _SetCell(Row, 0, QString::number(r.Prio));
  }
  if (r.Id != p.Id) {
    FormatTaskId(s, r.Id);
    _SetCell(Row, 1, QString::fromLatin1(s));
  }
  if (strncmp(r.Name, p.Name, TASK_NAME_SIZE)) {
    _SetCell(Row, 2, QString::fromLatin1(r.Name, strnlen(r.Name, TASK_NAME_SIZE)));
  }
  if (r.Status != p.Status) {
    FormatTaskState(s, r.Status);
    _SetCell(Row, 3, QString::fromLatin1(s));
  }
  if (r.Status != p.Status || r.Data != p.Data) {
    _SetCell(Row, 4, r.Data ? QString::asprintf("%04X", (unsigned)r.Data) : QString());
  }
  if (r.Status != p.Status || r.TimeoutAux != p.TimeoutAux || r.Timeout != p.Timeout) {
    _SetCell(Row, 5, _DecimalOrEmpty(r.Timeout));
  }
  if (memcmp(&r.Stack, &p.Stack, sizeof(r.Stack))) {
    FormatStackInfo(s, &r.Stack);
    _SetCell(Row, 6, QString::fromLatin1(s));
  }
  if (r.Load != p.Load) {
    FormatLoad(s, r.Load, Committed.Flags);
    _SetCell(Row, 7, QString::fromLatin1(s));
  }
  if (r.NumContextSwitches != p.NumContextSwitches) {
    _SetCell(Row, 8, QString::number(r.NumContextSwitches));
  }
}

void TaskListModel::_SetCell(int Row, int Column, const QString& Text) {
  _aCell[Row][Column] = Text;
  QModelIndex Cell = index(Row, Column);
  emit dataChanged(Cell, Cell, {Qt::DisplayRole});
}

void TaskListModel::_EmitColourChanged(int FirstRow, int LastRow) {
  if (FirstRow <= LastRow) {
    emit dataChanged(index(FirstRow, 0), index(LastRow, TASKLIST_NUM_COLUMNS - 1),
                     {Qt::ForegroundRole});
  }
}

int TaskListModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : _NumRows;
}

int TaskListModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : TASKLIST_NUM_COLUMNS;
}

QVariant TaskListModel::data(const QModelIndex& Index, int Role) const {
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
  return {};
}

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
