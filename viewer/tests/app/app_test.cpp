// The program's windows against a simulated board, offscreen.
#include "AppCommands.h"
#include "AppStart.h"
#include "AppTestUtil.h"
#include "LOG.h"
#include "LogWindow.h"
#include "LogoMdiArea.h"
#include "MainFrame.h"
#include "PROT.h"
#include "SB.h"
#include "SETTINGS.h"
#include "SIO.h"
#include "SetupDialog.h"
#include "TASK.h"
#include "TERM.h"
#include "TRACE.h"
#include "TermWindow.h"
#include "ViewSysVars.h"
#include "ViewTaskList.h"
#include "ViewTaskLoad.h"
#include "ViewWindow.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

static const char _sNoDevice[] = "/nonexistent/karvel-test-port";

namespace {

// The program as a user starts it, with COM1 and COM2 behind the given paths.
struct RunningApp {
  explicit RunningApp(const QString& Com1, const QString& Com2 = QString::fromLatin1(_sNoDevice)) {
    SIO_SetPortPath(1, Com1.toLocal8Bit().constData());
    SIO_SetPortPath(2, Com2.toLocal8Bit().constData());
    SIO_SetConfig(0, 38400); // the serial module as a new process has it
    TERM_Clear();            // and the terminal: an earlier board's text must not show here
    TASK_Init();
    pMain = APP_Start();
  }
  ~RunningApp() {
    if (pMain) {
      APP_Shutdown(pMain);
    }
  }
  QStringList Titles() const {
    QStringList aTitle;
    for (QMdiSubWindow* pWindow : pMain->MdiArea()->subWindowList()) {
      aTitle.append(pWindow->windowTitle());
    }
    aTitle.sort();
    return aTitle;
  }
  MainFrame* pMain;
};

QTableView* _TaskTable() {
  return ViewTaskList_GetWindow() ? qobject_cast<QTableView*>(ViewTaskList_GetWindow()->widget())
                                  : nullptr;
}

QString _Cell(QTableView* pTable, int Row, int Column) {
  return pTable->model()->index(Row, Column).data().toString();
}

int _RowOf(QTableView* pTable, const QString& Name) {
  for (int Row = 0; Row < pTable->model()->rowCount(); Row++) {
    if (_Cell(pTable, Row, 2) == Name) {
      return Row;
    }
  }
  return -1;
}

} // namespace

class AppTest : public QObject {
  Q_OBJECT

private slots:
  void viewsOpenFromStoredFlagsOnce();
  void commandsKeysAndCheckMarks();
  void menuHelpLine();
  void statusBarFollowsTraffic();
  void taskListAndSysVarsShowTheBoard();
  void linkStateAndStaleValuesAreShown();
  void notReportedTasksAreGrey();
  void traceKeysReachTheBoardAndShowItsState();
  void terminalEchoesAndSendsTypedCharacters();
  void logWindowColoursHighlightedLines();
  void settingsWrittenAtExitAndWindowsReopened();
  void setupOkWithoutChangeReopensThePorts();
  void fatalStartErrorWritesNoSettings();
  void legendFitsTheTasksAndTheTotal();
  void screenshotWithEveryView();
};

void AppTest::viewsOpenFromStoredFlagsOnce() {
  TempConfig Config;
  SimBoard Board;
  BoxWatcher Boxes;
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  QCOMPARE(App.pMain->windowTitle(), QStringLiteral("Vondrel-View V3.10g"));
  QStringList aDefault = {"CPU load vs. time", "System variables", "Task list", "Terminal"};
  QCOMPARE(App.Titles(), aDefault);
  for (int CmdId : {CMD_TASK_LIST, CMD_SYS_VARS, CMD_TERMINAL}) {
    App.pMain->Dispatch(CmdId);
  }
  QCOMPARE(App.Titles(), aDefault);
  App.pMain->Dispatch(CMD_LOG_WINDOW);
  App.pMain->Dispatch(CMD_LOG_WINDOW);
  QCOMPARE(App.Titles(),
           QStringList({"CPU load vs. time", "Log", "System variables", "Task list", "Terminal"}));
  QCOMPARE(Settings.logOpen, 1u);
  QVERIFY(Boxes.aBox.isEmpty());
}

void AppTest::commandsKeysAndCheckMarks() {
  TempConfig Config;
  BoxWatcher Boxes;
  RunningApp App(QString::fromLatin1(_sNoDevice));
  QVERIFY(App.pMain);
  // Neither port exists: one warning names both paths and why each failed, and the
  // program goes on.
  QCOMPARE(Boxes.aBox.size(), 1);
  QCOMPARE(Boxes.aBox[0].Caption, QStringLiteral("Trelmark Internal ... WINMISC"));
  const QString Reason =
      QStringLiteral(": Can not open com-port (%1)").arg(QString::fromLocal8Bit(strerror(ENOENT)));
  QCOMPARE(Boxes.aBox[0].Text, QStringLiteral("None of the selected com ports is available !\n") +
                                   QLatin1String("COM1 ") + QLatin1String(_sNoDevice) + Reason +
                                   QLatin1String("\nCOM2 ") + QLatin1String(_sNoDevice) + Reason);
  QVERIFY(QTest::qWaitForWindowExposed(App.pMain));
  App.pMain->activateWindow();

  // Without a board nothing consumes the pending commands, so each key's effect stays.
  const struct {
    Qt::Key Key;
    std::atomic<uint8_t>* pPending;
    uint8_t Value;
  } aKey[] = {{Qt::Key_F3, &PendingTraceCode, 'C'}, {Qt::Key_F4, &PendingTraceCode, 'E'},
              {Qt::Key_F5, &PendingTraceCode, 'D'}, {Qt::Key_F6, &PendingStepCmd, 1},
              {Qt::Key_F7, &PendingStepCmd, 2},     {Qt::Key_F8, &PendingStepCmd, 3}};
  for (const auto& k : aKey) {
    QTest::keyClick(App.pMain, k.Key);
    QCOMPARE(int(k.pPending->load()), int(k.Value));
  }

  bool AboutShown = false;
  QTimer::singleShot(200, [&] {
    QWidget* pBox = QApplication::activeModalWidget();
    AboutShown = pBox && pBox->windowTitle() == QStringLiteral("About Vondrel-View");
    if (pBox) {
      QTest::keyClick(pBox, Qt::Key_Escape);
    }
  });
  QTest::keyClick(App.pMain, Qt::Key_Slash, Qt::AltModifier);
  QVERIFY(AboutShown);

  // Check marks follow the open flags when a menu opens.
  ViewTaskList_GetWindow()->close();
  QCOMPARE(Settings.taskListOpen, 0u);
  QMenu* pView =
      App.pMain->Action(CMD_TASK_LIST)->associatedObjects().size()
          ? qobject_cast<QMenu*>(App.pMain->Action(CMD_TASK_LIST)->associatedObjects()[0])
          : nullptr;
  QVERIFY(pView);
  emit pView->aboutToShow();
  QVERIFY(!App.pMain->Action(CMD_TASK_LIST)->isChecked());
  QVERIFY(App.pMain->Action(CMD_SYS_VARS)->isChecked());
  QVERIFY(App.pMain->Action(CMD_TERMINAL)->isChecked());

  // Twice toggled is as before.
  uint8_t OnTop = Settings.alwaysOnTop;
  App.pMain->Dispatch(CMD_ALWAYS_ON_TOP);
  QCOMPARE(Settings.alwaysOnTop, uint8_t(!OnTop));
  QVERIFY(App.pMain->windowFlags() & Qt::WindowStaysOnTopHint);
  App.pMain->Dispatch(CMD_ALWAYS_ON_TOP);
  QCOMPARE(Settings.alwaysOnTop, OnTop);
  QVERIFY(!(App.pMain->windowFlags() & Qt::WindowStaysOnTopHint));

  // Alt+F4 closes the main window even where no window manager does it.
  QVERIFY(QTest::qWaitForWindowExposed(App.pMain));
  App.pMain->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(App.pMain));
  QTest::keyClick(App.pMain, Qt::Key_F4, Qt::AltModifier);
  QVERIFY(WaitFor([&] { return !App.pMain->isVisible(); }, 2000));
}

void AppTest::menuHelpLine() {
  TempConfig Config;
  SimBoard Board;
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  QCOMPARE(SB_GetText(0), QStringLiteral("Ready"));
  QAction* pViewMenu = App.pMain->menuBar()->actions()[1];
  QMenu* pView = pViewMenu->menu();
  pView->popup(QPoint(0, 0));
  // An item without help text leaves "Ready"; one with help shows it; closing empties it.
  pView->setActiveAction(App.pMain->Action(CMD_SYS_VARS));
  QCOMPARE(SB_GetText(0), QStringLiteral("Ready"));
  pView->setActiveAction(App.pMain->Action(CMD_TASK_LIST));
  QCOMPARE(SB_GetText(0), QStringLiteral("View tasklist"));
  pView->setActiveAction(App.pMain->Action(CMD_CPU_LOAD));
  QCOMPARE(SB_GetText(0), QStringLiteral("Show task load diagram"));
  pView->hide();
  QCOMPARE(SB_GetText(0), QString());
  // The status parts: what is left, then 300 and 150 pixels, and the link's and the trace's
  // states.
  App.pMain->resize(1000, 600);
  QCOMPARE(SB_GetPartWidth(1), 300);
  QCOMPARE(SB_GetPartWidth(2), 150);
  QCOMPARE(SB_GetPartWidth(3), 170);
  QCOMPARE(SB_GetPartWidth(4), 120);
  QCOMPARE(SB_GetPartWidth(0), App.pMain->width() - 739);
}

void AppTest::statusBarFollowsTraffic() {
  TempConfig Config;
  SimBoard Board;
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  QVERIFY(WaitFor([] { return PROT_GetNumPacketsReceived() > 20; }));
  QVERIFY(WaitFor([] { return SB_GetText(2) == QStringLiteral("38400 baud on COM 1"); }));
  // The traffic figures change with every packet; compare one frozen moment.
  SETTINGS_SetDoNotCommunicate(1);
  QTest::qWait(400);
  QVERIFY(WaitFor([] {
    char Text[PROT_STATUS_TEXT_SIZE];
    PROT_GetTrafficText(Text, sizeof(Text));
    return SB_GetText(1) == QString::fromLatin1(Text);
  }));
  QVERIFY(SB_GetText(1).startsWith(QStringLiteral("Bytes: ")));
}

void AppTest::taskListAndSysVarsShowTheBoard() {
  TempConfig Config;
  SimBoard Board;
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  SETTINGS_SetUpdateDelayMs(0);
  QVERIFY(Board.Command(QStringLiteral("add 0x2A00 Oddball prio=7 state=0x99 stack=0x3000/512/100 "
                                       "load=12.5 timeout=40 data=0x1234")));
  QTableView* pTable = _TaskTable();
  QVERIFY(pTable);
  QVERIFY(WaitFor([&] { return _RowOf(pTable, QStringLiteral("Oddball")) >= 0; }));
  int Row = _RowOf(pTable, QStringLiteral("Oddball"));
  QCOMPARE(_Cell(pTable, Row, 0), QStringLiteral("7"));
  QCOMPARE(_Cell(pTable, Row, 1), QStringLiteral("2A00"));
  QCOMPARE(_Cell(pTable, Row, 3), QStringLiteral("??? (0x99)"));
  QCOMPARE(_Cell(pTable, Row, 4), QStringLiteral("1234"));
  QCOMPARE(_Cell(pTable, Row, 5), QStringLiteral("40"));
  QCOMPARE(_Cell(pTable, Row, 6), QStringLiteral("100 / 512 @ 3000"));
  QVERIFY(WaitFor([&] { return _Cell(pTable, Row, 7) == QStringLiteral("12.50%"); }));

  auto* pSysVars = qobject_cast<QTableWidget*>(ViewSysVars_GetWindow()->widget());
  QVERIFY(pSysVars);
  int NumTasks = pTable->model()->rowCount();
  QVERIFY(WaitFor([&] { return pSysVars->item(3, 1)->text() == QString::number(NumTasks); }));
  QCOMPARE(pSysVars->item(0, 0)->text(), QStringLiteral("OS VERSION"));
  QVERIFY(pSysVars->item(0, 1)->text().contains(QLatin1Char('.')));

  // A task that leaves the board's (complete) list is gone at once; its row never shows a
  // state that the board did not send.
  QVERIFY(Board.Command(QStringLiteral("remove Oddball")));
  bool IsInvented = false;
  QVERIFY(WaitFor([&] {
    int r = _RowOf(pTable, QStringLiteral("Oddball"));
    IsInvented |= r >= 0 && _Cell(pTable, r, 3) != QStringLiteral("??? (0x99)");
    return r < 0;
  }));
  QVERIFY(!IsInvented);
  QCOMPARE(pTable->model()->rowCount(), NumTasks - 1);
}

static bool _IsGrey(const QVariant& Foreground) {
  return Foreground.value<QColor>() == VIEW_GetStaleColor();
}

// The status bar says in words and colour how the link is; when the board falls silent the
// views grey what they show, and the colour goes again with the next cycle.
void AppTest::linkStateAndStaleValuesAreShown() {
  TempConfig Config;
  SimBoard Board;
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  SETTINGS_SetUpdateDelayMs(0);
  App.pMain->Dispatch(CMD_TASK_LIST);
  App.pMain->Dispatch(CMD_SYS_VARS);
  QTableView* pTable = _TaskTable();
  QVERIFY(pTable);
  auto* pSysVars = qobject_cast<QTableWidget*>(ViewSysVars_GetWindow()->widget());
  QVERIFY(pSysVars);
  QVERIFY(WaitFor([] { return SB_GetText(3).startsWith(QStringLiteral("Connected, ")); }));
  QVERIFY(SB_GetText(3).endsWith(QStringLiteral(" cycles/s")));
  QCOMPARE(SB_GetTextColor(3), QColor(0, 128, 0));
  QVERIFY(WaitFor([&] { return pTable->model()->rowCount() > 0; }));
  QModelIndex Cell = pTable->model()->index(0, 2);
  QVERIFY(!_IsGrey(Cell.data(Qt::ForegroundRole)));
  QVERIFY(!_IsGrey(pSysVars->item(2, 1)->data(Qt::ForegroundRole)));

  QVERIFY(Board.Command(QStringLiteral("silent 3000")));
  QVERIFY(WaitFor([] { return SB_GetText(3) == QStringLiteral("No reply"); }));
  QCOMPARE(SB_GetTextColor(3), QColor(176, 0, 0));
  QVERIFY(WaitFor([&] { return _IsGrey(Cell.data(Qt::ForegroundRole)); }));
  QVERIFY(WaitFor([&] { return _IsGrey(pSysVars->item(2, 1)->data(Qt::ForegroundRole)); }));
  QVERIFY(WaitFor([] { return SB_GetText(3).startsWith(QStringLiteral("Connected, ")); }, 8000));
  QVERIFY(WaitFor([&] { return !_IsGrey(Cell.data(Qt::ForegroundRole)); }));
  // Each view takes the new cycle on its own timer.
  QVERIFY(WaitFor([&] { return !_IsGrey(pSysVars->item(2, 1)->data(Qt::ForegroundRole)); }));
}

// 100 tasks, 63 in each list: the rows of the tasks the last list left out are grey, the
// others are not.
void AppTest::notReportedTasksAreGrey() {
  TempConfig Config;
  SimBoard Board({QStringLiteral("--tasks"), QStringLiteral("100")});
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  SETTINGS_SetUpdateDelayMs(0);
  App.pMain->Dispatch(CMD_TASK_LIST);
  QTableView* pTable = _TaskTable();
  QVERIFY(pTable);
  auto NumGrey = [&] {
    int n = 0;
    for (int Row = 0; Row < pTable->model()->rowCount(); Row++) {
      n += _IsGrey(pTable->model()->index(Row, 0).data(Qt::ForegroundRole));
    }
    return n;
  };
  QVERIFY(WaitFor([&] { return pTable->model()->rowCount() == 100 && NumGrey() == 37; }, 20000));
}

// Start and stop trace (F4, F5) send their trace requests; the Trace menu's marks and the
// status bar show what the board answered.
void AppTest::traceKeysReachTheBoardAndShowItsState() {
  TempConfig Config;
  SimBoard Board;
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  SETTINGS_SetUpdateDelayMs(0);
  QVERIFY(WaitFor([] { return PROT_IsLinkUp(); }));
  QAction* pStart = App.pMain->Action(CMD_TRACE_START);
  QAction* pStop = App.pMain->Action(CMD_TRACE_STOP);
  QVERIFY(pStart->isCheckable() && pStop->isCheckable());
  QMenu* pTrace = App.pMain->menuBar()->actions()[3]->menu();
  QVERIFY(pTrace->actions().contains(pStart));
  QCOMPARE(pStart->shortcut(), QKeySequence(Qt::Key_F4));
  pStart->trigger();
  QVERIFY(WaitFor([] { return SB_GetText(4) == QStringLiteral("Trace on"); }));
  QCOMPARE(PendingTraceCode.load(), uint8_t(TRACE_CODE_NONE));
  emit pTrace->aboutToShow();
  QVERIFY(pStart->isChecked());
  QVERIFY(!pStop->isChecked());
  pStop->trigger();
  QVERIFY(WaitFor([] { return SB_GetText(4) == QStringLiteral("Trace off"); }));
  emit pTrace->aboutToShow();
  QVERIFY(!pStart->isChecked());
  QVERIFY(pStop->isChecked());
}

void AppTest::terminalEchoesAndSendsTypedCharacters() {
  TempConfig Config;
  int Master, Slave;
  QVERIFY(openpty(&Master, &Slave, nullptr, nullptr, nullptr) == 0);
  QString Path = QString::fromLocal8Bit(ttyname(Slave));
  {
    RunningApp App(Path);
    QVERIFY(App.pMain);
    SETTINGS_SetDoNotCommunicate(1);
    QTest::qWait(300);
    char Drain[4096];
    fcntl(Master, F_SETFL, O_NONBLOCK);
    while (read(Master, Drain, sizeof(Drain)) > 0) {
    }
    QPlainTextEdit* pEdit = TERM_GetEdit();
    QVERIFY(pEdit);
    QTest::keyClicks(pEdit, QStringLiteral("A"));
    QCOMPARE(pEdit->toPlainText(), QStringLiteral("A"));
    QByteArray Sent;
    QVERIFY(WaitFor([&] {
      char Buf[64];
      ssize_t n = read(Master, Buf, sizeof(Buf));
      if (n > 0) {
        Sent.append(Buf, int(n));
      }
      return Sent.size() >= 7;
    }));
    QCOMPARE(Sent.toHex(' '), QByteArray("ed 8c 02 43 41 7a 8d"));
    // Ctrl+C is a character like any other.
    Sent.clear();
    QTest::keyClick(pEdit, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(WaitFor([&] {
      char Buf[64];
      ssize_t n = read(Master, Buf, sizeof(Buf));
      if (n > 0) {
        Sent.append(Buf, int(n));
      }
      return Sent.size() >= 7;
    }));
    QCOMPARE(uint8_t(Sent[4]), uint8_t(0x03));
    // Text from the board arrives in the window.
    const unsigned char aFrame[] = {0x8C, 0xED, 0x04, 'C', 'h', 'i', '\n', 0, 0};
    unsigned Sum = 0x04 + 'C' + 'h' + 'i' + '\n';
    unsigned char Frame[sizeof(aFrame)];
    memcpy(Frame, aFrame, sizeof(aFrame));
    Frame[7] = uint8_t(Sum);
    QVERIFY(write(Master, Frame, 9) == 9);
    QVERIFY(WaitFor([&] { return pEdit->toPlainText().endsWith(QStringLiteral("hi\n")); }));
  }
  close(Master);
  close(Slave);
}

void AppTest::logWindowColoursHighlightedLines() {
  TempConfig Config;
  SimBoard Board;
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  App.pMain->resize(900, 700);
  App.pMain->Dispatch(CMD_LOG_WINDOW);
  ViewWindow* pLog = LOG_GetWindow();
  QVERIFY(pLog);
  pLog->setGeometry(0, 0, 500, 300);
  QVERIFY(WaitFor([] { return PROT_IsLinkUp() != 0; }));
  SETTINGS_SetDoNotCommunicate(1); // no further log lines below the two
  QTest::qWait(300);
  LOG_AddText("\n\x01"
              "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
  LOG_AddLine("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
  QTest::qWait(700);
  QImage Image = pLog->widget()->grab().toImage();
  Image.save(QStringLiteral(APP_SCREENSHOT_DIR "/log-window.png"));
  // Bottom up: the last line (black) at the bottom, the highlighted one (red) above it.
  auto CountInBand = [&](int Top, int Bottom, auto Pred) {
    int n = 0;
    for (int y = qMax(0, Top); y < Bottom; y++) {
      for (int x = 0; x < Image.width(); x++) {
        n += Pred(Image.pixelColor(x, y));
      }
    }
    return n;
  };
  auto IsRed = [](QColor c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
  auto IsDark = [](QColor c) { return c.red() < 100 && c.green() < 100 && c.blue() < 100; };
  int LineHeight = pLog->widget()->fontMetrics().boundingRect(QLatin1Char('@')).height();
  int Bottom = Image.height();
  QVERIFY(CountInBand(Bottom - LineHeight, Bottom, IsDark) > 0);
  QCOMPARE(CountInBand(Bottom - LineHeight, Bottom, IsRed), 0);
  QVERIFY(CountInBand(Bottom - 2 * LineHeight, Bottom - LineHeight, IsRed) > 0);
}

void AppTest::settingsWrittenAtExitAndWindowsReopened() {
  TempConfig Config;
  SimBoard Board;
  {
    RunningApp App(Board.Path());
    QVERIFY(App.pMain);
    App.pMain->Dispatch(CMD_LOG_WINDOW);
    ViewTaskList_GetWindow()->setGeometry(10, 20, 300, 120);
    LOG_GetWindow()->setGeometry(40, 200, 250, 150);
    TERM_GetWindow()->close(); // closed by the user: stays closed at the next start
    QVERIFY(!QFile::exists(Config.SettingsFile()));
  }
  QFile Stored(Config.SettingsFile());
  QVERIFY(Stored.open(QIODevice::ReadOnly));
  QCOMPARE(Stored.size(), qint64(SETTINGS_SIZE));
  Stored.close();
  RunningApp Again(Board.Path());
  QVERIFY(Again.pMain);
  QCOMPARE(Again.Titles(),
           QStringList({"CPU load vs. time", "Log", "System variables", "Task list"}));
  QCOMPARE(ViewTaskList_GetWindow()->geometry(), QRect(10, 20, 300, 120));
  QCOMPARE(LOG_GetWindow()->geometry(), QRect(40, 200, 250, 150));
}

void AppTest::setupOkWithoutChangeReopensThePorts() {
  TempConfig Config;
  SimBoard Board;
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  QVERIFY(WaitFor([] { return PROT_IsLinkUp() != 0; }));
  QCOMPARE(SIO_GetPortSelection(), 0); // a first start tries both ports
  LOG_AddLine("before Setup");
  SetupDialog Setup(App.pMain);
  Setup.Buttons()->button(QDialogButtonBox::Ok)->click();
  QCOMPARE(SIO_GetPortSelection(), 1);
  auto LogAfterSetup = [] {
    char Text[LOG_TEXT_SIZE + 1];
    QString Log = QString::fromLatin1(Text, LOG_CopyText(Text, sizeof(Text)));
    return Log.mid(Log.lastIndexOf(QStringLiteral("before Setup")));
  };
  QVERIFY(WaitFor([&] { return LogAfterSetup().contains(QStringLiteral("COM1 opened")); }));
  QStringList aLine = LogAfterSetup().split(QLatin1Char('\n'));
  QStringList aText;
  for (const QString& Line : aLine.mid(1)) {
    aText.append(Line.section(QStringLiteral(": "), 1));
  }
  QCOMPARE(aText.mid(0, 4),
           QStringList({"COM1 closed", "All COMPORTS closed", "SIO_Init", aText.value(3)}));
  QVERIFY(aText.value(3).startsWith(QStringLiteral("COM1 opened (38400 baud, Handle ")));
}

// A protocol thread that cannot be created ends the start: a stack larger than the address
// space makes thread creation fail for real.
void AppTest::fatalStartErrorWritesNoSettings() {
  TempConfig Config;
  SimBoard Board;
  BoxWatcher Boxes;
  pthread_attr_t Default;
  QCOMPARE(pthread_getattr_default_np(&Default), 0);
  pthread_attr_t Huge;
  pthread_attr_init(&Huge);
  pthread_attr_setstacksize(&Huge, size_t(1) << 46);
  QCOMPARE(pthread_setattr_default_np(&Huge), 0);
  RunningApp App(Board.Path());
  pthread_setattr_default_np(&Default);
  pthread_attr_destroy(&Huge);
  pthread_attr_destroy(&Default);
  QVERIFY(!App.pMain);
  QVERIFY(!Boxes.aBox.isEmpty());
  QCOMPARE(Boxes.aBox[0].Caption, QStringLiteral("Trelmark Internal ... WINMISC"));
  QCOMPARE(Boxes.aBox[0].Text, QStringLiteral("PROT_Init: Could not create thread"));
  QVERIFY(!QFile::exists(Config.SettingsFile()));
}

void AppTest::legendFitsTheTasksAndTheTotal() {
  TempConfig Config;
  SimBoard Board({QStringLiteral("--tasks"), QStringLiteral("3")});
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  SETTINGS_SetUpdateDelayMs(0);
  QVERIFY(WaitFor([] { return TASK_GetNumTasks() == 3; }));
  QWidget* pLegend =
      ViewTaskLoad_GetWindow()->widget()->findChild<QWidget*>(QStringLiteral("Legend"));
  QVERIFY(pLegend);
  QVERIFY(
      WaitFor([&] { return pLegend->height() == 3 * 13 + pLegend->fontMetrics().height() + 4; }));
  Settings.cpuShowTotal = 1;
  QVERIFY(
      WaitFor([&] { return pLegend->height() == 4 * 13 + pLegend->fontMetrics().height() + 4; }));
  QCOMPARE(pLegend->width(), 100);
  // Dragged by its caption, it stays where it is put.
  QTest::mousePress(pLegend, Qt::LeftButton, {}, QPoint(10, 5));
  QTest::mouseMove(pLegend, QPoint(40, 25));
  QTest::mouseRelease(pLegend, Qt::LeftButton, {}, QPoint(40, 25));
  QCOMPARE(pLegend->pos(), QPoint(31, 21));
}

void AppTest::screenshotWithEveryView() {
  TempConfig Config;
  SimBoard Board;
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  App.pMain->resize(1000, 720);
  App.pMain->Dispatch(CMD_LOG_WINDOW);
  App.pMain->Dispatch(CMD_TILE_VERTICAL);
  QTableView* pTable = _TaskTable();
  QVERIFY(WaitFor([&] { return pTable->model()->rowCount() > 3; }));
  QTest::qWait(1500);
  QDir().mkpath(QStringLiteral(APP_SCREENSHOT_DIR));
  QString File = QStringLiteral(APP_SCREENSHOT_DIR "/karvelview-main.png");
  QVERIFY(App.pMain->grab().save(File));
  QVERIFY(QFile(File).size() > 0);
}

QTEST_MAIN(AppTest)
#include "app_test.moc"
