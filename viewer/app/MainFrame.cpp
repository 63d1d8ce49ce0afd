#include "MainFrame.h"

#include "AboutBox.h"
#include "AppCommands.h"
#include "LogWindow.h"
#include "LINK.h"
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

enum { _PART_HELP, _PART_TRAFFIC, _PART_PORTS, _PART_LINK, _PART_TRACE };

// The link's state in colour: green while replies arrive, amber while they are sought,
// red when they stopped or the port is gone.
static const QColor _aLinkColor[LINK_NUM_STATES] = {
    QColor(176, 0, 0),   // no port
    QColor(176, 0, 0),   // port lost
    QColor(160, 110, 0), // waiting for a reply
    QColor(176, 0, 0),   // no reply
    QColor(0, 128, 0),   // connected
    QColor(160, 110, 0), // unframed
};

// The Trace menu's commands and the command numbers of the link are one set of numbers.
static_assert(CMD_TRACE_START == TRACE_CMD_START && CMD_TRACE_STOP == TRACE_CMD_STOP &&
                  CMD_TRACE_CLEAR == TRACE_CMD_CLEAR,
              "trace command numbers");
static_assert(CMD_STEP_ON == TRACE_CMD_STEP_ON && CMD_STEP_OFF == TRACE_CMD_STEP_OFF &&
                  CMD_STEP_TICK == TRACE_CMD_STEP_TICK,
              "step command numbers");

MainFrame::MainFrame() : _pMdiArea(new LogoMdiArea(this)) {
  setWindowTitle(APP_GetTitle());
  setWindowIcon(APP_MakeIcon());
  const SETTINGS_RECT& r = Settings.mainRect;
  move(r.left, r.top);
  resize(r.right - r.left, r.bottom - r.top);
  setCentralWidget(_pMdiArea);
  _BuildMenus();
  connect(&_StatusTimer, &QTimer::timeout, this, &MainFrame::_RefreshStatus);
  _StatusTimer.start(_STATUS_REFRESH_MS);
  _OpenStoredViews();
}

MainFrame::~MainFrame() {
  WINMISC_SaveWindowRect(this, &Settings.mainRect);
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
  for (int CmdId : {CMD_TASK_LIST, CMD_SYS_VARS, CMD_CPU_LOAD, CMD_TERMINAL, CMD_LOG_WINDOW,
                    CMD_TRACE_START, CMD_TRACE_STOP, CMD_STEP_ON, CMD_STEP_OFF}) {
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
  // What the board last said; neither mark while it has not said.
  TRACE_STATE Trace = TRACE_GetTraceState();
  int StepMode = TRACE_GetStepMode();
  _Actions.value(CMD_TRACE_START)->setChecked(Trace == TRACE_STATE_ON);
  _Actions.value(CMD_TRACE_STOP)->setChecked(Trace == TRACE_STATE_OFF);
  _Actions.value(CMD_STEP_ON)->setChecked(StepMode == 1);
  _Actions.value(CMD_STEP_OFF)->setChecked(StepMode == 0);
}

// Pop-up titles and separators have no help; an item without a help text gives an empty
// line, which the status bar only shows when the part held a text before.
void MainFrame::_ShowHelp(QAction* pAction) {
  bool HasHelp = pAction && !pAction->menu() && !pAction->isSeparator();
  SB_SetText(_PART_HELP, HasHelp ? APP_GetHelpText(pAction->data().toInt()) : "");
}

void MainFrame::_RefreshStatus() {
  char Text[PROT_STATUS_TEXT_SIZE];
  PROT_GetTrafficText(Text, sizeof(Text));
  SB_SetText(_PART_TRAFFIC, Text);
  PROT_GetPortText(Text, sizeof(Text));
  SB_SetText(_PART_PORTS, Text);
  char LinkText[LINK_STATUS_TEXT_SIZE];
  LINK_GetStatusText(LinkText, sizeof(LinkText));
  SB_SetText(_PART_LINK, LinkText);
  SB_SetTextColor(_PART_LINK, _aLinkColor[LINK_GetState()]);
  char TraceText[TRACE_STATUS_TEXT_SIZE];
  TRACE_GetStatusText(TraceText, sizeof(TraceText));
  SB_SetText(_PART_TRACE, TraceText);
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
