#include "ViewTaskList.h"

#include "LINK.h"
#include "OS.h"
#include "TaskListModel.h"
#include "ViewWindow.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTimer>

#define _REFRESH_MS 20
#define _DEFAULT_WIDTH 400
#define _DEFAULT_HEIGHT 100

static QPointer<ViewWindow> _pWindow;

namespace {

class TaskListView : public QTableView {
public:
  TaskListView() : _pModel(new TaskListModel(this)) {
    setModel(_pModel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
    for (int i = 0; i < TASKLIST_NUM_COLUMNS; i++) {
      setColumnWidth(i, Settings.taskListColumnWidth[i]);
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

private:
  void _Refresh() {
    TARGET_SNAPSHOT Committed;
    {
      TASK_READ_LOCK Lock;
      Committed = Lock.Snapshot();
    }
    _pModel->Update(Committed);
    _pModel->SetStale(LINK_IsStale(OS_GetTickMs()));
  }

  TaskListModel* _pModel; // a child, so that it outlives the view's own clean-up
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
