/*
 * Shows six system values of the target in a two-column table, kept as a single window that is
 * reused while it exists. On each beat of the views' refresh timer the table first updates its
 * stale grey, then compares the snapshot's change count with the one it last showed. When they
 * differ, it copies the few values it needs under the task lock, releases the lock, and rewrites
 * the cells whose values differ from its cache. Column widths come from Settings at construction
 * and go back there at destruction.
 */
#include "ViewSysVars.h"

#include "LINK.h"
#include "OS.h"
#include "TaskFormat.h"
#include "ViewTaskList.h"
#include "ViewWindow.h"
#include "WINMISC.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cstring>

#define _DEFAULT_WIDTH 200
#define _DEFAULT_HEIGHT 100
#define _RESET_WIDTH_NAME 100
#define _RESET_WIDTH_VALUE 60

// These values index both the table's rows and _asRowName, so the two lists must keep the same
// order.
enum { _ROW_VERSION, _ROW_CPU, _ROW_TICKS, _ROW_TASKS, _ROW_CURRENT_TASK, _ROW_INT_STACK };

static const char* const _asRowName[SYSVARS_NUM_ROWS] = {
    "OS VERSION", "CPU", "#Ticks", "#Tasks", "Current OS_TCB", "Int Stack"};

static QPointer<ViewWindow> _pWindow;

namespace {

// What the window shows of a snapshot: the copy under the task lock is this, not the
// whole task table.
struct SYSTEM_VALUES {
  uint16_t Version;
  char CpuName[TASK_NAME_SIZE];
  int32_t NumTasks;
  uint32_t Ticks;
  uint32_t CurrentTask;
  STACK_INFO IntStack;
};

class SysVarsList : public QTableWidget {
public:
  SysVarsList() : QTableWidget(SYSVARS_NUM_ROWS, 2) {
    setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setWordWrap(false);
    // The view does not take ownership of a delegate; passing the table as its parent gets it
    // deleted with the table.
    setItemDelegate(ViewTaskList_CreateCellPainter(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int Column = 0; Column < 2; Column++) {
      setColumnWidth(Column, std::clamp<int>(Settings.sysVarsColumnWidth[Column],
                                             SYSVARS_COLUMN_WIDTH_MIN, SYSVARS_COLUMN_WIDTH_MAX));
    }
    // Every value cell gets its item here, before the timer is connected, because _SetValue and
    // _ShowStale use item(Row, 1) without a null check.
    for (int Row = 0; Row < SYSVARS_NUM_ROWS; Row++) {
      setItem(Row, 0, new QTableWidgetItem(QString::fromLatin1(_asRowName[Row])));
      auto* pValue = new QTableWidgetItem(QStringLiteral("Blank"));
      pValue->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      setItem(Row, 1, pValue);
    }
    // Makes the first comparison differ for ordinary values: NumTasks starts as -1, for example,
    // so even a count of 0 replaces "Blank".
    memset(&_Cache, 0xFF, sizeof(_Cache));
    connect(VIEW_GetRefreshTimer(), &QTimer::timeout, this, &SysVarsList::_Refresh);
  }

  ~SysVarsList() override {
    for (int Column = 0; Column < 2; Column++) {
      // Stored as the user left it; the limits are applied on loading, so a width of 250 comes
      // back as 200.
      Settings.sysVarsColumnWidth[Column] = columnWidth(Column);
    }
  }

private:
  void _SetValue(int Row, const QString& Text) { item(Row, 1)->setText(Text); }

  // Values that no cycle has confirmed for too long are grey, so frozen data never looks
  // live.
  void _ShowStale(bool IsStale) {
    if (IsStale == _IsStale) {
      return;
    }
    _IsStale = IsStale;
    for (int Row = 0; Row < SYSVARS_NUM_ROWS; Row++) {
      // An empty QVariant removes the cell's own colour, which brings back the palette's text
      // colour.
      item(Row, 1)->setData(Qt::ForegroundRole,
                            IsStale ? QVariant(VIEW_GetStaleColor()) : QVariant());
    }
  }

  void _Refresh() {
    // Must come before the early return below: when cycles stop committing, the count stands
    // still, and the grey would not appear.
    _ShowStale(LINK_IsStale(OS_GetTickMs()));
    // Read before the copy. If it gives 7 and a commit raises it to 8 before the lock is taken,
    // the next beat sees 8 and copies again; read afterwards, a commit in between could be missed.
    uint32_t NumChanges = TASK_GetNumChanges();
    if (NumChanges == _ShownChanges) {
      return;
    }
    _ShownChanges = NumChanges;
    SYSTEM_VALUES s;
    {
      // The braces end the lock before any formatting or widget work, so it is held just for the
      // copy.
      TASK_READ_LOCK Lock;
      const TARGET_SNAPSHOT& Committed = Lock.Snapshot();
      s.Version = Committed.Version;
      memcpy(s.CpuName, Committed.CpuName, sizeof(s.CpuName));
      s.NumTasks = Committed.NumTasks;
      s.Ticks = Committed.Ticks;
      s.CurrentTask = Committed.CurrentTask;
      s.IntStack = Committed.IntStack;
    }
    char Text[FORMAT_TEXT_SIZE];
    if (s.Ticks != _Cache.Ticks) {
      _SetValue(_ROW_TICKS, QString::number(s.Ticks));
    }
    if (s.Version != _Cache.Version) {
      FormatVersion(Text, s.Version);
      _SetValue(_ROW_VERSION, QString::fromLatin1(Text));
    }
    if (s.NumTasks != _Cache.NumTasks) {
      _SetValue(_ROW_TASKS, QString::number(s.NumTasks));
    }
    if (memcmp(s.CpuName, _Cache.CpuName, sizeof(s.CpuName))) {
      // strnlen bounds the length, so a name that fills the array without a terminator is not read
      // past its end.
      _SetValue(_ROW_CPU, QString::fromLatin1(s.CpuName, strnlen(s.CpuName, sizeof(s.CpuName))));
    }
    if (s.CurrentTask != _Cache.CurrentTask) {
      // Pads to at least four digits without cutting longer values: 0x1F shows as 001F, 0x20001234
      // in full.
      _SetValue(_ROW_CURRENT_TASK, QString::asprintf("%04X", (unsigned)s.CurrentTask));
    }
    if (memcmp(&s.IntStack, &_Cache.IntStack, sizeof(s.IntStack))) {
      FormatStackInfo(Text, &s.IntStack);
      _SetValue(_ROW_INT_STACK, QString::fromLatin1(Text));
    }
    _Cache = s;
  }

  SYSTEM_VALUES _Cache;         // as shown; all 0xFF before the first refresh
  uint32_t _ShownChanges = ~0u; // the snapshot's count of changes when it was copied
  bool _IsStale = false;
};

} // namespace

ViewWindow* ViewSysVars_Open(QMdiArea* pArea) {
  if (_pWindow) {
    return _pWindow;
  }
  // An empty result here resets the column widths too. This has to precede the creation of
  // SysVarsList, whose constructor reads them.
  if (WINMISC_BoundStoredRect(Settings.sysVarsRect, false).isEmpty()) {
    Settings.sysVarsColumnWidth[0] = _RESET_WIDTH_NAME;
    Settings.sysVarsColumnWidth[1] = _RESET_WIDTH_VALUE;
  }
  static const VIEW_DESC Desc = {"System variables",    &Settings.sysVarsRect,
                                 &Settings.sysVarsOpen, _DEFAULT_WIDTH,
                                 _DEFAULT_HEIGHT,       "Settings for sysvars window illegal..."};
  _pWindow = ViewWindow::Open(pArea, Desc, new SysVarsList);
  return _pWindow;
}

ViewWindow* ViewSysVars_GetWindow(void) {
  return _pWindow;
}
