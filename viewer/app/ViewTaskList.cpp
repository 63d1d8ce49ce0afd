#include "ViewTaskList.h"

#include "LINK.h"
#include "OS.h"
#include "TaskListModel.h"
#include "ViewWindow.h"

#include <cstring>

#include <QHelpEvent>
#include <QHeaderView>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QToolTip>

#define _REFRESH_MS 20
#define _DEFAULT_WIDTH 400
#define _DEFAULT_HEIGHT 100
#define _CELL_PADDING 8 // beside the style's own margins, so that a fitted text is not elided

static QPointer<ViewWindow> _pWindow;

namespace {

// Rows sort by the column whose header was clicked, by value rather than by text; until
// then they keep the board's order.
class TaskListView : public QTableView {
public:
  TaskListView() : _pModel(new TaskListModel(this)), _pSorted(new QSortFilterProxyModel(this)) {
    _pSorted->setSourceModel(_pModel);
    _pSorted->setSortRole(TASKLIST_SORT_ROLE);
    setModel(_pSorted);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setSortIndicatorClearable(true);
    setSortingEnabled(true);
    _FitNames = _HasDefaultWidths();
    for (int i = 0; i < TASKLIST_NUM_COLUMNS; i++) {
      setColumnWidth(i, _FitNames ? _FittedWidth(i) : Settings.taskListColumnWidth[i]);
    }
    connect(&_Timer, &QTimer::timeout, this, &TaskListView::_Refresh);
    _Timer.start(_REFRESH_MS);
  }

  // The columns that the list does not have are stored as 0.
  ~TaskListView() override {
    for (int i = 0; i < SETTINGS_NUM_TASKLIST_COLUMNS; i++) {
      Settings.taskListColumnWidth[i] = i < TASKLIST_NUM_COLUMNS ? columnWidth(i) : 0;
    }
  }

protected:
  // A cell too narrow for its text shows the whole text as a tool tip.
  bool viewportEvent(QEvent* pEvent) override {
    if (pEvent->type() != QEvent::ToolTip) {
      return QTableView::viewportEvent(pEvent);
    }
    auto* pHelp = static_cast<QHelpEvent*>(pEvent);
    QModelIndex Index = indexAt(pHelp->pos());
    QString Text = Index.data().toString();
    if (Index.isValid() && _TextWidth(Text) > columnWidth(Index.column())) {
      QToolTip::showText(pHelp->globalPos(), Text, viewport(), visualRect(Index));
    } else {
      QToolTip::hideText();
    }
    return true;
  }

private:
  // Widths that nobody has changed yet are those of a first start.
  static bool _HasDefaultWidths() {
    SETTINGS Defaults;
    SETTINGS_InitDefaults(&Defaults);
    return !memcmp(Defaults.taskListColumnWidth, Settings.taskListColumnWidth,
                   sizeof(Defaults.taskListColumnWidth));
  }

  int _TextWidth(const QString& Text) const {
    int Margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    return fontMetrics().horizontalAdvance(Text) + Margin;
  }

  int _FittedWidth(int Column) const {
    return qMax(_TextWidth(TaskListModel::WidestText(Column)),
                horizontalHeader()->sectionSizeHint(Column)) +
           _CELL_PADDING;
  }

  void _Refresh() {
    TARGET_SNAPSHOT Committed;
    {
      TASK_READ_LOCK Lock;
      Committed = Lock.Snapshot();
    }
    _pModel->Update(Committed);
    _pModel->SetStale(LINK_IsStale(OS_GetTickMs()));
    // The names are known only once the board has told them.
    if (_FitNames && _pModel->rowCount()) {
      _FitNames = false;
      setColumnWidth(TASKLIST_NAME_COLUMN, qMax(columnWidth(TASKLIST_NAME_COLUMN),
                                                sizeHintForColumn(TASKLIST_NAME_COLUMN)));
    }
  }

  TaskListModel* _pModel; // a child, so that it outlives the view's own clean-up
  QSortFilterProxyModel* _pSorted;
  bool _FitNames; // a first start, until the first names arrived
  QTimer _Timer;
};

} // namespace

ViewWindow* ViewTaskList_Open(QMdiArea* pArea) {
  if (_pWindow) {
    return _pWindow;
  }
  static const VIEW_DESC Desc = {
      "Task list",    &Settings.taskListRect, &Settings.taskListOpen,
      _DEFAULT_WIDTH, _DEFAULT_HEIGHT,        "Settings for tasklist window illegal..."};
  _pWindow = ViewWindow::Open(pArea, Desc, new TaskListView);
  return _pWindow;
}

ViewWindow* ViewTaskList_GetWindow(void) {
  return _pWindow;
}
