#include "MainFrame.h"

#include "AboutBox.h"
#include "AppCommands.h"
#include "LogWindow.h"
#include "LogoMdiArea.h"
#include "PROT.h"
#include "SB.h"
#include "SETTINGS.h"
#include "TRACE.h"
#include "SetupDialog.h"
#include "TermWindow.h"
#include "ViewSysVars.h"
#include "ViewTaskList.h"
#include "ViewTaskLoad.h"
#include "ViewWindow.h"
#include "WINMISC.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenuBar>

#define _STATUS_REFRESH_MS 20

MainFrame::MainFrame() : _pMdiArea(new LogoMdiArea(this)) {
  setWindowTitle(APP_GetTitle());
  setWindowIcon(APP_MakeIcon());
  QRect Stored = WINMISC_BoundStoredRect(Settings.mainRect, true);
  move(Stored.topLeft());
  resize(Stored.size());
  setCentralWidget(_pMdiArea);
  _BuildMenus();
  connect(&_StatusTimer, &QTimer::timeout, this, &MainFrame::_RefreshStatus);
  _StatusTimer.start(_STATUS_REFRESH_MS);
  _OpenStoredViews();
}

MainFrame::~MainFrame() {
  WINMISC_SaveWindowRect(this, &Settings.mainRect);
}

void MainFrame::StoreWindowRects() {
  WINMISC_SaveWindowRect(this, &Settings.mainRect);
  for (QMdiSubWindow* pWindow : _pMdiArea->subWindowList()) {
    if (auto* pView = qobject_cast<ViewWindow*>(pWindow)) {
      pView->StoreRect();
    }
  }
}

QAction* MainFrame::_CreateAction(int CmdId) {
  const APP_COMMAND_INFO* pInfo = APP_FindCommand(CmdId);
  auto* pAction =
      new QAction(pInfo->sMenuText ? QString::fromLatin1(pInfo->sMenuText) : QString(), this);
  pAction->setData(CmdId);
  pAction->setShortcuts(pInfo->aKey);
  pAction->setShortcutContext(Qt::ApplicationShortcut);
  connect(pAction, &QAction::triggered, this, [this, CmdId] { Dispatch(CmdId); });
  _Actions.insert(CmdId, pAction);
  return pAction;
}

// Menus and keys both come from the command table; a command without a menu item is an
// action of the window itself, so its keys work all the same.
void MainFrame::_BuildMenus() {
  for (const APP_MENU_INFO& MenuInfo : APP_GetMenus()) {
    QList<QAction*> aAction;
    for (const APP_COMMAND_INFO& Cmd : APP_GetCommands()) {
      if (Cmd.Menu == MenuInfo.Menu) {
        aAction.append(_CreateAction(Cmd.Id));
      }
    }
    if (MenuInfo.Menu == MENU_BAR) {
      menuBar()->addActions(aAction);
      continue;
    }
    QMenu* pMenu = menuBar()->addMenu(QString::fromLatin1(MenuInfo.sTitle));
    pMenu->addActions(aAction);
    connect(pMenu, &QMenu::aboutToShow, this, &MainFrame::_UpdateCheckMarks);
    connect(pMenu, &QMenu::hovered, this, &MainFrame::_ShowHelp);
    connect(pMenu, &QMenu::aboutToHide, this, [] { SB_SetText(0, ""); });
  }
  connect(menuBar(), &QMenuBar::hovered, this, &MainFrame::_ShowHelp);
  for (const APP_COMMAND_INFO& Cmd : APP_GetCommands()) {
    if (Cmd.Menu == MENU_NONE) {
      addAction(_CreateAction(Cmd.Id));
    }
  }
  for (int CmdId : {CMD_TASK_LIST, CMD_SYS_VARS, CMD_CPU_LOAD, CMD_TERMINAL, CMD_LOG_WINDOW}) {
    _Actions.value(CmdId)->setCheckable(true);
  }
}

void MainFrame::_OpenStoredViews() {
  if (Settings.taskListOpen) {
    Dispatch(CMD_TASK_LIST);
  }
  if (Settings.sysVarsOpen) {
    Dispatch(CMD_SYS_VARS);
  }
  if (Settings.cpuLoadOpen) {
    Dispatch(CMD_CPU_LOAD);
  }
  if (Settings.terminalOpen) {
    Dispatch(CMD_TERMINAL);
  }
  if (Settings.logOpen) {
    Dispatch(CMD_LOG_WINDOW);
  }
}

void MainFrame::_UpdateCheckMarks() {
  const struct {
    int CmdId;
    uint32_t Open;
  } aMark[] = {{CMD_TASK_LIST, Settings.taskListOpen},
               {CMD_SYS_VARS, Settings.sysVarsOpen},
               {CMD_CPU_LOAD, Settings.cpuLoadOpen},
               {CMD_TERMINAL, Settings.terminalOpen},
               {CMD_LOG_WINDOW, Settings.logOpen}};
  for (const auto& Mark : aMark) {
    _Actions.value(Mark.CmdId)->setChecked(Mark.Open != 0);
  }
}

// Pop-up titles and separators have no help; an item without a help text gives an empty
// line, which the status bar only shows when the part held a text before.
void MainFrame::_ShowHelp(QAction* pAction) {
  bool HasHelp = pAction && !pAction->menu() && !pAction->isSeparator();
  SB_SetText(0, HasHelp ? APP_GetHelpText(pAction->data().toInt()) : "");
}

void MainFrame::_RefreshStatus() {
  char Text[PROT_STATUS_TEXT_SIZE];
  PROT_GetTrafficText(Text, sizeof(Text));
  SB_SetText(1, Text);
  PROT_GetPortText(Text, sizeof(Text));
  SB_SetText(2, Text);
}

void MainFrame::Dispatch(int CmdId) {
  if (TRACE_OnCommand(CmdId)) {
    return;
  }
  switch (CmdId) {
  case CMD_ABOUT:
    AboutBox(this).exec();
    break;
  case CMD_EXIT:
    close();
    break;
  case CMD_ALWAYS_ON_TOP:
    _ToggleAlwaysOnTop();
    break;
  case CMD_TASK_LIST:
    ViewTaskList_Open(_pMdiArea);
    break;
  case CMD_SYS_VARS:
    ViewSysVars_Open(_pMdiArea);
    break;
  case CMD_CPU_LOAD:
    ViewTaskLoad_Open(_pMdiArea);
    break;
  case CMD_SETUP:
    SetupDialog(this).exec();
    break;
  case CMD_TERMINAL:
    TERM_Open(_pMdiArea);
    break;
  case CMD_LOG_WINDOW:
    LOG_OpenWindow(_pMdiArea);
    break;
  case CMD_CASCADE:
    _pMdiArea->cascadeSubWindows();
    break;
  case CMD_TILE_HORIZONTAL:
    _Tile(Qt::Vertical);
    break;
  case CMD_TILE_VERTICAL:
    _Tile(Qt::Horizontal);
    break;
  default:
    break;
  }
}

void MainFrame::_ToggleAlwaysOnTop() {
  Settings.alwaysOnTop = !Settings.alwaysOnTop;
  QRect Geometry = geometry();
  setWindowFlag(Qt::WindowStaysOnTopHint, Settings.alwaysOnTop != 0);
  setGeometry(Geometry);
  show();
}

// Horizontal tiling stacks the windows one above the other, vertical tiling sets them side
// by side; both share the area evenly.
void MainFrame::_Tile(Qt::Orientation Stacking) {
  QList<QMdiSubWindow*> aWindow;
  for (QMdiSubWindow* pWindow : _pMdiArea->subWindowList()) {
    if (!pWindow->isMinimized()) {
      aWindow.append(pWindow);
    }
  }
  if (aWindow.isEmpty()) {
    return;
  }
  QSize Area = _pMdiArea->viewport()->size();
  int n = int(aWindow.size());
  for (int i = 0; i < n; i++) {
    aWindow[i]->showNormal();
    if (Stacking == Qt::Vertical) {
      int Top = Area.height() * i / n;
      aWindow[i]->setGeometry(0, Top, Area.width(), Area.height() * (i + 1) / n - Top);
    } else {
      int Left = Area.width() * i / n;
      aWindow[i]->setGeometry(Left, 0, Area.width() * (i + 1) / n - Left, Area.height());
    }
  }
}

void MainFrame::closeEvent(QCloseEvent* pEvent) {
  Settings.mainMaximized = isMaximized() ? 1 : 0;
  QMainWindow::closeEvent(pEvent);
}

void MainFrame::resizeEvent(QResizeEvent* pEvent) {
  QMainWindow::resizeEvent(pEvent);
  SB_Layout();
}
