#include "MainFrame.h"

#include "AboutBox.h"
#include "AppCommands.h"
#include "AppOptions.h"
#include "Export.h"
#include "LogFile.h"
#include "LogWindow.h"
#include "LINK.h"
#include "LogoMdiArea.h"
#include "PROT.h"
#include "REC.h"
#include "ReplayBar.h"
#include "SB.h"
#include "SETTINGS.h"
#include "STACKALARM.h"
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
#include <QFileDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include <cstring>

#define _FIRST_START_SHARE 0.75 // of the screen's free area that a first start takes
#define _BAR_FRAMES 8           // the status bar is a little higher than the menu bar
#define _MAX_WINDOW_ITEMS 9     // children listed in the Window menu, with keys 1 to 9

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
static_assert(CMD_EXPORT_HISTORY_CSV - CMD_EXPORT_TASKS_CSV == EXPORT_HISTORY_CSV &&
                  CMD_EXPORT_JSON - CMD_EXPORT_TASKS_CSV == EXPORT_JSON &&
                  CMD_EXPORT_PNG - CMD_EXPORT_TASKS_CSV == EXPORT_DIAGRAM_PNG &&
                  CMD_EXPORT_SVG - CMD_EXPORT_TASKS_CSV == EXPORT_DIAGRAM_SVG,
              "export commands in the order of the export kinds");
static_assert(CMD_STEP_ON == TRACE_CMD_STEP_ON && CMD_STEP_OFF == TRACE_CMD_STEP_OFF &&
                  CMD_STEP_TICK == TRACE_CMD_STEP_TICK,
              "step command numbers");

MainFrame::MainFrame() : _pMdiArea(new LogoMdiArea(this)) {
  // Two viewers of two boards are told apart by their profiles.
  const char* sProfile = SETTINGS_GetProfile();
  setWindowTitle(sProfile[0]
                     ? APP_GetTitle() + QStringLiteral(" - ") + QString::fromLatin1(sProfile)
                     : APP_GetTitle());
  setWindowIcon(APP_MakeIcon());
  setCentralWidget(_pMdiArea);
  _BuildMenus();
  _ArrangeFirstStart();
  QRect Stored = WINMISC_BoundStoredRect(Settings.mainRect, true);
  move(Stored.topLeft());
  resize(Stored.size());
  _NumRecordingFailures = REC_GetNumFailures();
  connect(VIEW_GetRefreshTimer(), &QTimer::timeout, this, &MainFrame::_RefreshStatus);
  _OpenStoredViews();
  LOGFILE_Apply();
  // The stack alarms of this run, whatever views are open.
  STACKALARM_ResetSession();
  STACKALARM_SetThreshold(APPOPT_Get(APPOPT_STACK_ALARM_PCT, STACKALARM_DEFAULT_PCT).toInt());
  LINK_AddCommitObserver(STACKALARM_OnCommit);
  connect(_pMdiArea, &QMdiArea::subWindowActivated, this, &MainFrame::_FollowActiveView);
}

// Ctrl+C typed into the terminal goes to the board, as it did before Edit > Copy existed;
// the menu item still copies the terminal's selection.
void MainFrame::_FollowActiveView(QMdiSubWindow* pWindow) {
  const APP_COMMAND_INFO* pCopy = APP_FindCommand(CMD_COPY);
  bool IsTerminal = pWindow && pWindow == TERM_GetWindow();
  _Actions.value(CMD_COPY)->setShortcuts(IsTerminal ? QList<QKeySequence>() : pCopy->aKey);
}

MainFrame::~MainFrame() {
  LINK_RemoveCommitObserver(STACKALARM_OnCommit);
  disconnect(_pMdiArea, nullptr, this, nullptr); // its children close after the actions went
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
    connect(pMenu, &QMenu::aboutToHide, this, [this] { _ShowHelp(nullptr); });
    if (MenuInfo.Menu == MENU_WINDOW) {
      _pWindowMenu = pMenu;
      connect(pMenu, &QMenu::aboutToShow, this, &MainFrame::_ListChildren);
    }
  }
  connect(menuBar(), &QMenuBar::hovered, this, &MainFrame::_ShowHelp);
  for (const APP_COMMAND_INFO& Cmd : APP_GetCommands()) {
    if (Cmd.Menu == MENU_NONE) {
      addAction(_CreateAction(Cmd.Id));
    }
  }
  for (int CmdId : {CMD_TASK_LIST, CMD_SYS_VARS, CMD_CPU_LOAD, CMD_TERMINAL, CMD_LOG_WINDOW,
                    CMD_TRACE_START, CMD_TRACE_STOP, CMD_STEP_ON, CMD_STEP_OFF, CMD_RECORD}) {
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
  _Actions.value(CMD_RECORD)->setChecked(REC_IsRecording());
  _Actions.value(CMD_CLOSE_RECORDING)->setEnabled(REPLAY_IsActive() != 0);
  _Actions.value(CMD_TRACE_START)->setChecked(Trace == TRACE_STATE_ON);
  _Actions.value(CMD_TRACE_STOP)->setChecked(Trace == TRACE_STATE_OFF);
  _Actions.value(CMD_STEP_ON)->setChecked(StepMode == 1);
  _Actions.value(CMD_STEP_OFF)->setChecked(StepMode == 0);
}

// Pop-up titles and separators have no help; an item without a help text gives an empty
// line, which the status bar only shows when the part held a text before. Help texts are
// longer than the first part at the usual widths, so while one is shown it lies over the
// whole status bar; closing the menu takes it away.
void MainFrame::_ShowHelp(QAction* pAction) {
  bool HasHelp = pAction && !pAction->menu() && !pAction->isSeparator();
  const char* sHelp = HasHelp ? APP_GetHelpText(pAction->data().toInt()) : "";
  SB_SetText(_PART_HELP, sHelp);
  QStatusBar* pBar = findChild<QStatusBar*>();
  if (!pBar) {
    return;
  }
  if (!_pHelpLine) {
    _pHelpLine = new QLabel(pBar);
    _pHelpLine->setObjectName(QStringLiteral("HelpLine"));
    _pHelpLine->setAutoFillBackground(true);
    _pHelpLine->setIndent(pBar->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2);
  }
  _pHelpLine->setText(QString::fromLatin1(sHelp));
  _pHelpLine->setGeometry(pBar->rect());
  _pHelpLine->setVisible(*sHelp != 0);
  _pHelpLine->raise();
}

// The open children after the fixed items, the active one checked; choosing one activates
// it.
void MainFrame::_ListChildren() {
  for (QAction* pAction : _pWindowMenu->actions()) {
    if (pAction->property("child").isValid()) {
      delete pAction;
    }
  }
  QList<QMdiSubWindow*> apChild = _pMdiArea->subWindowList();
  if (!apChild.isEmpty()) {
    _pWindowMenu->addSeparator()->setProperty("child", true);
  }
  for (int i = 0; i < apChild.size() && i < _MAX_WINDOW_ITEMS; i++) {
    QMdiSubWindow* pChild = apChild[i];
    QAction* pAction =
        _pWindowMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(pChild->windowTitle()));
    pAction->setProperty("child", true);
    pAction->setCheckable(true);
    pAction->setChecked(pChild == _pMdiArea->activeSubWindow());
    connect(pAction, &QAction::triggered, this, [this, pChild] {
      pChild->showNormal();
      _pMdiArea->setActiveSubWindow(pChild);
    });
  }
}

// Without stored settings the main window takes a good share of the screen, and the views
// keep the default arrangement, scaled to the larger area; stored settings stay as they are.
void MainFrame::_ArrangeFirstStart() {
  SETTINGS Defaults;
  SETTINGS_InitDefaults(&Defaults);
  QScreen* pScreen = screen();
  if (memcmp(&Settings.mainRect, &Defaults.mainRect, sizeof(SETTINGS_RECT)) || !pScreen) {
    return;
  }
  QRect Free = pScreen->availableGeometry();
  const SETTINGS_RECT& d = Defaults.mainRect;
  QSize Size =
      (Free.size() * _FIRST_START_SHARE).expandedTo(QSize(d.right - d.left, d.bottom - d.top));
  QRect Main(Free.center() - QPoint(Size.width() / 2, Size.height() / 2), Size);
  Settings.mainRect = {Main.left(), Main.top(), Main.right() + 1, Main.bottom() + 1};
  // Scaled, the default children fill the new window's area, without its menu and status
  // bars (a menu bar's height twice stands for them); at the default size the lowest of
  // them reached below that area.
  static SETTINGS_RECT SETTINGS::*const apRect[] = {&SETTINGS::taskListRect, &SETTINGS::sysVarsRect,
                                                    &SETTINGS::cpuLoadRect,
                                                    &SETTINGS::terminalRect};
  int Bottom = 0;
  for (SETTINGS_RECT SETTINGS::*pRect : apRect) {
    Bottom = qMax(Bottom, int((Defaults.*pRect).bottom));
  }
  double sx = double(Size.width()) / (d.right - d.left);
  double sy = double(Size.height() - 2 * menuBar()->sizeHint().height() - _BAR_FRAMES) / Bottom;
  for (SETTINGS_RECT SETTINGS::*pRect : apRect) {
    SETTINGS_RECT& r = Settings.*pRect;
    if (!memcmp(&r, &(Defaults.*pRect), sizeof(r))) {
      r = {int(r.left * sx), int(r.top * sy), int(r.right * sx), int(r.bottom * sy)};
    }
  }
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
  _TellRecordingFailure();
}

// A recording that stopped on its own (a full disk) is told once, without holding up the
// window.
void MainFrame::_TellRecordingFailure() {
  int NumFailures = REC_GetNumFailures();
  if (NumFailures == _NumRecordingFailures) {
    return;
  }
  _NumRecordingFailures = NumFailures;
  char acReason[REC_ERROR_SIZE];
  REC_GetStopReason(acReason, sizeof(acReason));
  auto* pBox =
      new QMessageBox(QMessageBox::Warning, QStringLiteral("Record"),
                      QStringLiteral("Recording stopped: ") + QString::fromLocal8Bit(acReason),
                      QMessageBox::Ok, this);
  pBox->setAttribute(Qt::WA_DeleteOnClose);
  pBox->show();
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
  case CMD_EXPORT_TASKS_CSV:
  case CMD_EXPORT_HISTORY_CSV:
  case CMD_EXPORT_JSON:
  case CMD_EXPORT_PNG:
  case CMD_EXPORT_SVG:
    EXPORT_SaveAs(this, EXPORT_KIND(CmdId - CMD_EXPORT_TASKS_CSV));
    break;
  case CMD_COPY:
    EXPORT_CopyView(_pMdiArea->activeSubWindow());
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
  case CMD_RECORD:
    _ToggleRecording();
    break;
  case CMD_OPEN_RECORDING:
    _OpenRecording();
    break;
  case CMD_CLOSE_RECORDING:
    StopReplay();
    break;
  default:
    break;
  }
}

QString MainFrame::StartReplay(const QString& Path) {
  QString Error = REPLAY_Start(Path);
  if (Error.isEmpty() && !_pReplayBar) {
    _pReplayBar = new ReplayBar(this);
    addToolBar(Qt::BottomToolBarArea, _pReplayBar);
  }
  return Error;
}

void MainFrame::StopReplay() {
  REPLAY_Stop();
  delete _pReplayBar;
  _pReplayBar = nullptr;
}

// A new file each time: a recording never replaces another.
void MainFrame::_ToggleRecording() {
  if (REC_IsRecording()) {
    REC_Stop();
    return;
  }
  QString Path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Record"), QString(),
                                   QStringLiteral("Recordings (*.kvrec);;All files (*)"));
  if (Path.isEmpty()) {
    return;
  }
  const char* sError = REC_Start(Path.toLocal8Bit().constData());
  if (sError) {
    QMessageBox::warning(this, QStringLiteral("Record"), QString::fromLocal8Bit(sError));
  }
}

void MainFrame::_OpenRecording() {
  QString Path =
      QFileDialog::getOpenFileName(this, QStringLiteral("Open recording"), QString(),
                                   QStringLiteral("Recordings (*.kvrec);;All files (*)"));
  if (Path.isEmpty()) {
    return;
  }
  QString Error = StartReplay(Path);
  if (!Error.isEmpty()) {
    QMessageBox::warning(this, QStringLiteral("Open recording"), Error);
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
