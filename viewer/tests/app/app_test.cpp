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
#include "WINMISC.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QPainter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QScrollBar>
#include <QTest>

#include <iterator>
#include <thread>

#include <cerrno>
#include <cstddef>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

static const char _sNoDevice[] = "/nonexistent/karvel-test-port";

namespace {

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

// The program started without a board: its own settings, its boxes answered, shown.
struct OfflineApp {
  TempConfig Config;
  BoxWatcher Boxes;
  RunningApp App{QString::fromLatin1(_sNoDevice)};
  bool Shown() { return App.pMain && QTest::qWaitForWindowExposed(App.pMain); }
};

// Whether the key opens the About box (which is then closed again).
bool _KeyOpensAbout(QWidget* pMain, Qt::Key Key, Qt::KeyboardModifiers Modifiers) {
  bool AboutShown = false;
  QTimer::singleShot(200, [&] {
    QWidget* pBox = QApplication::activeModalWidget();
    AboutShown = pBox && pBox->windowTitle() == QStringLiteral("About Vondrel-View");
    if (pBox) {
      QTest::keyClick(pBox, Qt::Key_Escape);
    }
  });
  QTest::keyClick(pMain, Key, Modifiers);
  QTest::qWait(400);
  return AboutShown;
}

// The board's side of a pseudo-terminal that the program takes as COM1.
struct PtyBoard {
  PtyBoard() {
    Ok = openpty(&Master, &Slave, nullptr, nullptr, nullptr) == 0;
    fcntl(Master, F_SETFL, O_NONBLOCK);
  }
  ~PtyBoard() {
    close(Master);
    close(Slave);
  }
  QString Path() const { return QString::fromLocal8Bit(ttyname(Slave)); }
  void Drain() {
    char Buf[4096];
    while (read(Master, Buf, sizeof(Buf)) > 0) {
    }
  }
  // Text as terminal packets of the board, 60 characters a packet.
  bool Send(const QByteArray& Text) {
    for (int i = 0; i < Text.size(); i += 60) {
      QByteArray Part = Text.mid(i, 60);
      QByteArray Frame("\x8C\xED");
      Frame += char(Part.size() + 1);
      Frame += 'C';
      Frame += Part;
      unsigned Sum = 0;
      for (int k = 2; k < Frame.size(); k++) {
        Sum += uint8_t(Frame[k]);
      }
      Frame += char(Sum);
      Frame += '\x8D';
      if (write(Master, Frame.constData(), size_t(Frame.size())) != Frame.size()) {
        return false;
      }
    }
    return true;
  }
  // The character of the next terminal packet that the program sends, framed (ED 8C 02 43
  // c sum 8D) or, once the link has gone unframed, bare (43 c); other requests are skipped.
  int ReceiveTerminalChar() {
    int Char = -1;
    WaitFor([&] {
      char Buf[64];
      ssize_t n = read(Master, Buf, sizeof(Buf));
      if (n > 0) {
        _Sent.append(Buf, int(n));
      }
      Char = _TakeTerminalChar();
      return Char >= 0;
    });
    return Char;
  }
  int _TakeTerminalChar() {
    for (int i = 0; i < _Sent.size(); i++) {
      auto At = [&](int k) { return k < _Sent.size() ? int(uint8_t(_Sent[k])) : -1; };
      if (At(i) == 0xED && At(i + 1) == 0x8C && At(i + 2) >= 0) {
        int End = i + 3 + At(i + 2) + 2;
        if (End > _Sent.size()) {
          return -1;
        }
        int Char = At(i + 2) == 2 && At(i + 3) == 'C' ? At(i + 4) : -1;
        if (Char >= 0) {
          _Sent.remove(0, End);
          return Char;
        }
        i = End - 1;
      } else if (At(i) == 'C' && At(i + 1) >= 0) {
        int Char = At(i + 1);
        _Sent.remove(0, i + 2);
        return Char;
      }
    }
    return -1;
  }
  QByteArray _Sent;
  bool Ok;
  int Master, Slave;
};

// Answers the next file dialog with the given file. The dialogs are Qt's own, so that a
// test can reach them.
struct FileDialogAnswer {
  explicit FileDialogAnswer(const QString& File) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QObject::connect(&Timer, &QTimer::timeout, [this, File] {
      auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (pDialog) {
        auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        pName->setText(File);
        QTest::keyClick(pName, Qt::Key_Return);
        Timer.stop();
      }
    });
    Timer.start(50);
  }
  QTimer Timer;
};

// Whether the dark pixels of Part appear in Image at some place, pixel for pixel.
bool _Contains(const QImage& Image, const QImage& Part, const std::function<bool(QColor)>& IsInk) {
  auto Mask = [&](const QImage& i) {
    QVector<QVector<bool>> m(i.height(), QVector<bool>(i.width()));
    for (int y = 0; y < i.height(); y++) {
      for (int x = 0; x < i.width(); x++) {
        m[y][x] = IsInk(i.pixelColor(x, y));
      }
    }
    return m;
  };
  QVector<QVector<bool>> In = Mask(Image), Look = Mask(Part);
  for (int dy = 0; dy + Part.height() <= Image.height(); dy++) {
    for (int dx = 0; dx + Part.width() <= Image.width(); dx++) {
      bool Same = true;
      for (int y = 0; y < Part.height() && Same; y++) {
        for (int x = 0; x < Part.width() && Same; x++) {
          Same = In[dy + y][dx + x] == Look[y][x];
        }
      }
      if (Same) {
        return true;
      }
    }
  }
  return false;
}

// What the log window shows, as its "Save as..." writes it; empty when it is closed (a
// closed window is deleted later, and must not own the dialog by then).
QByteArray _LogWindowText() {
  ViewWindow* pLog = LOG_GetWindow();
  auto* pMenu =
      pLog && pLog->isVisible() ? pLog->findChild<QMenu*>(QStringLiteral("LogMenu")) : nullptr;
  if (!pMenu || pMenu->actions().isEmpty()) {
    return QByteArray();
  }
  QString Saved = QDir::temp().filePath(
      QStringLiteral("karvel-log-shown-%1.txt").arg(QCoreApplication::applicationPid()));
  FileDialogAnswer Answer(Saved);
  pMenu->actions()[0]->trigger();
  QFile File(Saved);
  QByteArray Text = File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
  File.remove();
  return Text;
}

// The menu bar's entry of that title.
QAction* _MenuBarEntry(MainFrame* pMain, const char* sTitle) {
  for (QAction* pAction : pMain->menuBar()->actions()) {
    if (pAction->text() == QLatin1String(sTitle)) {
      return pAction;
    }
  }
  return nullptr;
}

QAction* _TerminalOption(const char* sText) {
  auto* pMenu = TERM_GetEdit()->findChild<QMenu*>(QStringLiteral("TerminalMenu"));
  for (QAction* pAction : pMenu ? pMenu->actions() : QList<QAction*>()) {
    if (pAction->text() == QLatin1String(sText)) {
      return pAction;
    }
  }
  return nullptr;
}

} // namespace

class AppTest : public QObject {
  Q_OBJECT

private slots:
  void viewsOpenFromStoredFlagsOnce();
  void commandsKeysAndCheckMarks();
  void menuHelpLine();
  void windowMenuListsTheChildren();
  void altQuestionMarkOpensAbout();
  void helpLineWholeAndClearedWhenTheMenuCloses();
  void helpAndVersionWithoutADisplay();
  void statusBarFollowsTraffic();
  void taskListAndSysVarsShowTheBoard();
  void linkStateAndStaleValuesAreShown();
  void notReportedTasksAreGrey();
  void traceKeysReachTheBoardAndShowItsState();
  void taskListFitsSortsAndShowsToolTips();
  void taskCellsPaintAsTheStyleDoes();
  void terminalEchoesAndSendsTypedCharacters();
  void terminalKeepsSelectionAndScrollPosition();
  void terminalScrollbackSaveHexStampsAndEcho();
  void windowClosedWhileItsSaveDialogIsOpen();
  void terminalShowsTypedTextOnceAgainstTheDemoBoard();
  void logWindowColoursHighlightedLines();
  void logPageShowsTheLogAndWritesTheFile();
  void logPageShowsCommunicationInfo();
  void settingsWrittenAtExitAndWindowsReopened();
  void storedRectanglesAreBoundedToTheScreens();
  void settingsSavedWhenASignalEndsTheRun();
  void failedSaveIsShownAndLogged();
  void setupOkWithoutChangeReopensThePorts();
  void fatalStartErrorWritesNoSettings();
  void legendShowsWholeNames();
  void legendFitsTheShownCurves();
  void legendScrollsWhenItDoesNotFit();
  void legendClickHidesTheCurve();
  void diagramPaintsWithoutTheTaskLock();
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

  QVERIFY(_KeyOpensAbout(App.pMain, Qt::Key_Slash, Qt::AltModifier));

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
  QAction* pViewMenu = _MenuBarEntry(App.pMain, "&View");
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

// The Window menu lists the open children; choosing one activates it.
void AppTest::windowMenuListsTheChildren() {
  OfflineApp Offline;
  QVERIFY(Offline.Shown());
  RunningApp& App = Offline.App;
  QMenu* pWindow =
      App.pMain->Action(CMD_CASCADE)->associatedObjects().isEmpty()
          ? nullptr
          : qobject_cast<QMenu*>(App.pMain->Action(CMD_CASCADE)->associatedObjects()[0]);
  QVERIFY(pWindow);
  emit pWindow->aboutToShow();
  QStringList aItem;
  for (QAction* pAction : pWindow->actions()) {
    aItem.append(pAction->text());
  }
  QStringList aChild;
  for (QMdiSubWindow* pChild : App.pMain->MdiArea()->subWindowList()) {
    aChild.append(pChild->windowTitle());
  }
  QCOMPARE(aChild.size(), 4);
  for (int i = 0; i < aChild.size(); i++) {
    QVERIFY2(aItem.contains(QStringLiteral("&%1 %2").arg(i + 1).arg(aChild[i])),
             qPrintable(aItem.join(',')));
  }
  for (QAction* pAction : pWindow->actions()) {
    if (pAction->text().endsWith(QStringLiteral("Task list"))) {
      pAction->trigger();
    }
  }
  QCOMPARE(App.pMain->MdiArea()->activeSubWindow(), ViewTaskList_GetWindow());
  emit pWindow->aboutToShow(); // listed again, not twice
  int NumItems = 0;
  for (QAction* pAction : pWindow->actions()) {
    NumItems += pAction->text().endsWith(QStringLiteral("Task list"));
  }
  QCOMPARE(NumItems, 1);
}

// Alt+? as a keyboard gives it (with Shift) opens the About box, as Alt+/ does.
void AppTest::altQuestionMarkOpensAbout() {
  OfflineApp Offline;
  QVERIFY(Offline.Shown());
  RunningApp& App = Offline.App;
  App.pMain->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(App.pMain));
  QVERIFY(_KeyOpensAbout(App.pMain, Qt::Key_Question, Qt::AltModifier | Qt::ShiftModifier));
}

// The longest help text shows whole at the main window's first-start width, and goes when
// the menu closes without a choice.
void AppTest::helpLineWholeAndClearedWhenTheMenuCloses() {
  OfflineApp Offline;
  QVERIFY(Offline.Shown());
  RunningApp& App = Offline.App;
  QStatusBar* pBar = App.pMain->statusBar();
  QMenuBar* pMenuBar = App.pMain->menuBar();
  QAction* pTitle = nullptr;
  for (QAction* pAction : pMenuBar->actions()) {
    pTitle = pAction->text() == QStringLiteral("&Trace") ? pAction : pTitle;
  }
  QVERIFY(pTitle);
  QTest::mouseClick(pMenuBar, Qt::LeftButton, {}, pMenuBar->actionGeometry(pTitle).center());
  QMenu* pTrace = pTitle->menu();
  QVERIFY(WaitFor([&] { return pTrace->isVisible(); }, 2000));
  QAction* pStepOn = App.pMain->Action(CMD_STEP_ON);
  QTest::mouseMove(pTrace, pTrace->actionGeometry(pStepOn).center());
  QVERIFY(WaitFor([&] { return !SB_GetText(0).isEmpty(); }, 2000));
  QString Help = QString::fromLatin1(APP_GetHelpText(CMD_STEP_ON));
  QCOMPARE(SB_GetText(0), Help);
  QImage Shown = pBar->grab().toImage();
  Shown.save(QStringLiteral(APP_SCREENSHOT_DIR "/help-line.png"));
  auto IsText = [&](QColor c) { return qGray(c.rgb()) < 100; };
  QImage Alone(pBar->width() + 200, pBar->height(), QImage::Format_RGB32);
  Alone.fill(pBar->palette().color(QPalette::Window));
  QPainter Painter(&Alone);
  Painter.setFont(pBar->font());
  Painter.setPen(pBar->palette().color(QPalette::WindowText));
  Painter.drawText(10, pBar->height() - 5, Help);
  Painter.end();
  QRect Whole = InkBox(Alone, Alone.rect(), IsText);
  QVERIFY2(_Contains(Shown, Alone.copy(Whole), IsText),
           qPrintable(QStringLiteral("%1 pixels of text").arg(Whole.width())));
  QTest::keyClick(pTrace, Qt::Key_Escape);
  QVERIFY(WaitFor([&] { return !pTrace->isVisible(); }, 2000));
  QTest::qWait(100);
  QCOMPARE(SB_GetText(0), QString());
  QImage After = pBar->grab().toImage();
  QRect Part0(0, 0, SB_GetPartWidth(0), After.height());
  QVERIFY(InkBox(After, Part0.adjusted(3, 3, -3, -3), IsText).isEmpty());
}

// --help and --version answer without a display.
void AppTest::helpAndVersionWithoutADisplay() {
  static const char* const asDisplay[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  for (const char* sOption : {"--help", "--version"}) {
    // The child takes this process's environment as it is when it starts.
    QByteArray aSaved[std::size(asDisplay)];
    for (size_t i = 0; i < std::size(asDisplay); i++) {
      aSaved[i] = qgetenv(asDisplay[i]);
      qunsetenv(asDisplay[i]);
    }
    ChildProcess Viewer({QStringLiteral(KARVELVIEW_PATH), QLatin1String(sOption)});
    for (size_t i = 0; i < std::size(asDisplay); i++) {
      if (!aSaved[i].isNull()) {
        qputenv(asDisplay[i], aSaved[i]);
      }
    }
    const char* sExpected = sOption[2] == 'h' ? "usage: KarvelView" : "Vondrel-View V3.10g";
    QByteArray Out;
    for (int n = 0; n < 200 && !Out.contains(sExpected); n++) {
      QByteArray Line = Viewer.ReadLine(20000);
      if (Line.isEmpty() && Out.endsWith("\n\n")) {
        break; // the end of its output
      }
      Out += Line + '\n';
    }
    QVERIFY2(Out.contains(sExpected), Out.constData());
    QCOMPARE(Viewer.Wait(20000), 0);
  }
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
  // Each view takes the new cycle on its next refresh.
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
  QMenu* pTrace = _MenuBarEntry(App.pMain, "&Trace")->menu();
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

// The task list paints its cells itself; the style's own item painter is the reference:
// plain, right-aligned, cut short, selected and grey cells show the same text, in the same
// place and colour.
void AppTest::taskCellsPaintAsTheStyleDoes() {
  TempConfig Config;
  SimBoard Board({QStringLiteral("--tasks"), QStringLiteral("100")});
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  SETTINGS_SetUpdateDelayMs(0);
  QTableView* pTable = _TaskTable();
  QVERIFY(pTable);
  ViewTaskList_GetWindow()->resize(900, 600);
  QAbstractItemModel* pModel = pTable->model();
  auto GreyRow = [&] {
    for (int Row = 0; Row < pModel->rowCount(); Row++) {
      if (_IsGrey(pModel->index(Row, 0).data(Qt::ForegroundRole))) {
        return Row;
      }
    }
    return -1;
  };
  QVERIFY(WaitFor([&] { return pModel->rowCount() == 100 && GreyRow() >= 0; }, 20000));
  int Grey = GreyRow();
  pTable->scrollTo(pModel->index(Grey, 0), QAbstractItemView::PositionAtCenter);
  int Selected = Grey == 0 ? 1 : Grey - 1;
  pTable->selectRow(Selected);
  pTable->setColumnWidth(2, 40);
  QVERIFY(pTable->fontMetrics().horizontalAdvance(_Cell(pTable, 0, 2)) > 40); // cut short
  // Both pictures are taken before the next refresh can change a value.
  QImage Own = pTable->viewport()->grab().toImage();
  QVERIFY(_IsGrey(pModel->index(Grey, 0).data(Qt::ForegroundRole)));
  QVERIFY(pTable->visualRect(pModel->index(Selected, 8)).intersects(pTable->viewport()->rect()));
  QAbstractItemDelegate* pOwn = pTable->itemDelegate();
  QStyledItemDelegate Reference;
  pTable->setItemDelegate(&Reference);
  QImage Styled = pTable->viewport()->grab().toImage();
  pTable->setItemDelegate(pOwn);
  QCOMPARE(Own.size(), Styled.size());
  int NumDifferent = 0;
  for (int y = 0; y < Own.height(); y++) {
    for (int x = 0; x < Own.width(); x++) {
      NumDifferent += Own.pixel(x, y) != Styled.pixel(x, y);
    }
  }
  QCOMPARE(NumDifferent, 0);
}

// At a first start every column fits what a 32-bit board shows; a cell cut short shows its
// text as a tool tip; a click on a header sorts by value; a width above 200 is kept.
void AppTest::taskListFitsSortsAndShowsToolTips() {
  TempConfig Config;
  SimBoard Board;
  {
    RunningApp App(Board.Path());
    QVERIFY(App.pMain);
    SETTINGS_SetUpdateDelayMs(0);
    QTableView* pTable = _TaskTable();
    QVERIFY(WaitFor([&] { return pTable->model()->rowCount() > 5; }));
    QVERIFY(WaitFor([&] { return _Cell(pTable, 0, 7).endsWith(QLatin1Char('%')); }));
    QVERIFY(_Cell(pTable, 0, 1).size() == 8 && _Cell(pTable, 0, 6).contains(QLatin1Char('@')));
    for (int Column = 0; Column < pTable->model()->columnCount(); Column++) {
      QVERIFY2(pTable->columnWidth(Column) >=
                   static_cast<QAbstractItemView*>(pTable)->sizeHintForColumn(Column),
               qPrintable(pTable->model()->headerData(Column, Qt::Horizontal).toString()));
    }

    pTable->setColumnWidth(2, 20);
    QRect Cell = pTable->visualRect(pTable->model()->index(0, 2));
    QHelpEvent Help(QEvent::ToolTip, Cell.center(), pTable->viewport()->mapToGlobal(Cell.center()));
    QCoreApplication::sendEvent(pTable->viewport(), &Help);
    QCOMPARE(QToolTip::text(), _Cell(pTable, 0, 2));
    QRect Fits = pTable->visualRect(pTable->model()->index(0, 0));
    QHelpEvent NoHelp(QEvent::ToolTip, Fits.center(),
                      pTable->viewport()->mapToGlobal(Fits.center()));
    QCoreApplication::sendEvent(pTable->viewport(), &NoHelp);
    QVERIFY(WaitFor([] { return !QToolTip::isVisible(); }, 2000));

    auto Prios = [&] {
      QList<int> aPrio;
      for (int Row = 0; Row < pTable->model()->rowCount(); Row++) {
        aPrio.append(_Cell(pTable, Row, 0).toInt());
      }
      return aPrio;
    };
    QList<int> aSorted = Prios();
    std::sort(aSorted.begin(), aSorted.end());
    QVERIFY(Prios() != aSorted); // the board's order is not the sorted one
    QHeaderView* pHeader = pTable->horizontalHeader();
    QPoint Prio(pHeader->sectionViewportPosition(0) + 5, pHeader->height() / 2);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {}, Prio);
    QCOMPARE(Prios(), aSorted);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {}, Prio);
    std::reverse(aSorted.begin(), aSorted.end());
    QCOMPARE(Prios(), aSorted);

    pTable->setColumnWidth(2, 320);
  }
  RunningApp Again(Board.Path());
  QVERIFY(Again.pMain);
  QCOMPARE(_TaskTable()->columnWidth(2), 320);
}

void AppTest::terminalEchoesAndSendsTypedCharacters() {
  TempConfig Config;
  PtyBoard Board;
  QVERIFY(Board.Ok);
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  SETTINGS_SetDoNotCommunicate(1);
  QTest::qWait(300);
  Board.Drain();
  QPlainTextEdit* pEdit = TERM_GetEdit();
  QVERIFY(pEdit);
  QTest::keyClicks(pEdit, QStringLiteral("A"));
  QCOMPARE(pEdit->toPlainText(), QStringLiteral("A"));
  QCOMPARE(Board.ReceiveTerminalChar(), int('A'));
  // Ctrl+C and Tab are characters like any other; Tab leaves the focus where it is.
  QTest::keyClick(pEdit, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(Board.ReceiveTerminalChar(), 0x03);
  pEdit->setFocus();
  QTest::keyClick(pEdit, Qt::Key_Tab);
  QCOMPARE(Board.ReceiveTerminalChar(), int('\t'));
  QVERIFY(pEdit->hasFocus());
  // Backspace goes out and erases the last character on screen.
  QTest::keyClicks(pEdit, QStringLiteral("xy"));
  QTest::keyClick(pEdit, Qt::Key_Backspace);
  QCOMPARE(Board.ReceiveTerminalChar(), int('x'));
  QCOMPARE(Board.ReceiveTerminalChar(), int('y'));
  QCOMPARE(Board.ReceiveTerminalChar(), 0x08);
  QCOMPARE(pEdit->toPlainText(), QStringLiteral("A\tx"));
  // Text from the board arrives in the window, as UTF-8; bytes that are not UTF-8 show as
  // Latin-1, and a character cut between two packets shows once it is whole.
  QVERIFY(Board.Send("\nGr\xC3\xBC\xC3\x9F"
                     "e \xE2\x82"));
  QVERIFY(Board.Send("\xAC \xFF\xC3( \xC0"
                     "A \xE2(\xA1!\n"));
  QVERIFY(WaitFor([&] { return pEdit->toPlainText().endsWith(QStringLiteral("!\n")); }));
  QCOMPARE(pEdit->toPlainText().section(QLatin1Char('\n'), 1, 1),
           QString::fromUtf8("Grüße € ÿÃ( ÀA â(¡!"));
}

// New text is appended: a selection and the place the user scrolled to stay; typing does
// not move the view; the view follows the end only while it shows the end.
void AppTest::terminalKeepsSelectionAndScrollPosition() {
  TempConfig Config;
  PtyBoard Board;
  QVERIFY(Board.Ok);
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  SETTINGS_SetDoNotCommunicate(1);
  QPlainTextEdit* pEdit = TERM_GetEdit();
  QVERIFY(pEdit);
  auto Lines = [](int From, int To) {
    QByteArray Text;
    for (int i = From; i < To; i++) {
      Text += QString::asprintf("line %03d\n", i).toLatin1();
    }
    return Text;
  };
  QVERIFY(Board.Send(Lines(0, 200)));
  QVERIFY(WaitFor([&] { return pEdit->toPlainText().contains(QStringLiteral("line 199")); }));
  QScrollBar* pBar = pEdit->verticalScrollBar();
  QVERIFY(pBar->maximum() > 0);
  QCOMPARE(pBar->value(), pBar->maximum());
  // At the end, typing keeps the view at the end.
  QTest::keyClick(pEdit, Qt::Key_Z);
  QCOMPARE(pBar->value(), pBar->maximum());
  // Scrolled up with a selection: more text changes neither.
  pBar->setValue(10);
  QTextCursor Cursor = pEdit->textCursor();
  Cursor.setPosition(pEdit->document()->findBlockByNumber(12).position());
  Cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  pEdit->setTextCursor(Cursor);
  QCOMPARE(pEdit->textCursor().selectedText(), QStringLiteral("line 012"));
  QVERIFY(Board.Send(Lines(200, 300)));
  QVERIFY(WaitFor([&] { return pEdit->toPlainText().contains(QStringLiteral("line 299")); }));
  QTest::qWait(600);
  QCOMPARE(pBar->value(), 10);
  QCOMPARE(pEdit->textCursor().selectedText(), QStringLiteral("line 012"));
  QTest::keyClick(pEdit, Qt::Key_Z);
  QCOMPARE(pBar->value(), 10);
  // Back at the end, the view follows again.
  pBar->setValue(pBar->maximum());
  QVERIFY(Board.Send(Lines(300, 310)));
  QVERIFY(WaitFor([&] { return pEdit->toPlainText().contains(QStringLiteral("line 309")); }));
  QCOMPARE(pBar->value(), pBar->maximum());
}

// More lines than the link's text holds stay in the window's scrollback, and it saves
// them; hex view shows the bytes; time stamps start each line when switched on; local echo
// can be switched off, and the choice is kept for the next start.
// A window closed while its "Save as..." dialog is open (a signal ending the run, the
// Window menu) takes the dialog with it; the save then ends quietly, with nothing written.
void AppTest::windowClosedWhileItsSaveDialogIsOpen() {
  TempConfig Config;
  PtyBoard Board;
  QVERIFY(Board.Ok);
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  QVERIFY(TERM_GetEdit());
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  bool SawDialog = false;
  QTimer Closer;
  QObject::connect(&Closer, &QTimer::timeout, [&] {
    if (qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      SawDialog = true;
      Closer.stop();
      TERM_GetWindow()->close();
    }
  });
  Closer.start(50);
  _TerminalOption("Save as...")->trigger();
  QVERIFY(SawDialog);
  QVERIFY(WaitFor([] { return TERM_GetWindow() == nullptr; }));
  QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void AppTest::terminalScrollbackSaveHexStampsAndEcho() {
  TempConfig Config;
  PtyBoard Board;
  QVERIFY(Board.Ok);
  QString Saved = QDir::temp().filePath(
      QStringLiteral("karvel-term-save-%1.txt").arg(QCoreApplication::applicationPid()));
  {
    RunningApp App(Board.Path());
    QVERIFY(App.pMain);
    SETTINGS_SetDoNotCommunicate(1);
    QTest::qWait(300);
    Board.Drain();
    QPlainTextEdit* pEdit = TERM_GetEdit();
    QVERIFY(pEdit);
    // In blocks that a real line brings within one refresh of the window.
    for (int Block = 0; Block < 80; Block++) {
      QByteArray Text;
      for (int i = 0; i < 150; i++) {
        Text += QString::asprintf("%05d\n", Block * 150 + i).toLatin1();
      }
      QVERIFY(Board.Send(Text));
      QVERIFY(WaitFor([&] {
        return pEdit->toPlainText().endsWith(QString::asprintf("%05d\n", Block * 150 + 149));
      }));
    }
    QVERIFY(pEdit->document()->blockCount() >= 10000);
    QVERIFY(pEdit->toPlainText().contains(QStringLiteral("\n02500\n02501\n")));
    FileDialogAnswer Answer(Saved);
    _TerminalOption("Save as...")->trigger();
    QFile File(Saved);
    QVERIFY(File.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(File.readAll()), pEdit->toPlainText());
    File.remove();

    QAction* pHex = _TerminalOption("Hex view");
    pHex->trigger();
    QVERIFY(Board.Send("Hi\xFF"));
    QVERIFY(WaitFor([&] { return pEdit->toPlainText().endsWith(QStringLiteral("48 69 FF")); }));
    pHex->trigger();
    QVERIFY(pEdit->toPlainText().endsWith(QString::fromUtf8("11999\nHi\xC3\xBF")));

    _TerminalOption("Time stamps")->trigger();
    QVERIFY(Board.Send("\nstamped\n"));
    QVERIFY(WaitFor([&] { return pEdit->toPlainText().endsWith(QStringLiteral("stamped\n")); }));
    QString Last = pEdit->toPlainText().section(QLatin1Char('\n'), -2, -2);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] stamped$"))
                 .match(Last)
                 .hasMatch(),
             qPrintable(Last));
    _TerminalOption("Time stamps")->trigger();

    QAction* pEcho = _TerminalOption("Local echo");
    QVERIFY(pEcho->isChecked());
    pEcho->trigger();
    QString Before = pEdit->toPlainText();
    QTest::keyClicks(pEdit, QStringLiteral("q"));
    QCOMPARE(Board.ReceiveTerminalChar(), int('q'));
    QTest::qWait(200);
    QCOMPARE(pEdit->toPlainText(), Before);
  }
  RunningApp Again(Board.Path());
  QVERIFY(Again.pMain);
  QVERIFY(!_TerminalOption("Local echo")->isChecked());
  QVERIFY(!_TerminalOption("Time stamps")->isChecked());
}

// karvel-sim as the demo runs it: each typed character shows once.
void AppTest::terminalShowsTypedTextOnceAgainstTheDemoBoard() {
  TempConfig Config;
  SimBoard Board({QStringLiteral("--no-echo"), QStringLiteral("--status-ms"), QStringLiteral("0")});
  QVERIFY(!Board.Path().isEmpty());
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  QVERIFY(WaitFor([] { return PROT_IsLinkUp() != 0; }));
  QPlainTextEdit* pEdit = TERM_GetEdit();
  QTest::keyClicks(pEdit, QStringLiteral("hello"));
  QVERIFY(Board.Command(QStringLiteral("term marker")));
  QVERIFY(WaitFor([&] { return pEdit->toPlainText().contains(QStringLiteral("marker")); }));
  QCOMPARE(pEdit->toPlainText().section(QStringLiteral("marker"), 0, 0), QStringLiteral("hello"));
}

// The log's lines against the pixels of their own glyphs: each line shows whole (its ink
// as high as the same text drawn alone, underscores and descenders included), lines do not
// overlap, the newest ends inside the bottom edge, and a highlighted line is red.
void AppTest::logWindowColoursHighlightedLines() {
  TempConfig Config;
  SimBoard Board;
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  App.pMain->resize(900, 700);
  App.pMain->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(App.pMain));
  QTest::keyClick(App.pMain, Qt::Key_F9);
  ViewWindow* pLog = LOG_GetWindow();
  QVERIFY(pLog);
  pLog->setGeometry(0, 0, 500, 300);
  QVERIFY(WaitFor([] { return PROT_IsLinkUp() != 0; }));
  SETTINGS_SetDoNotCommunicate(1); // no further log lines below these
  QTest::qWait(300);
  const char sText[] = "Xg_jpqy under_score";
  LOG_AddText("\n\x01"
              "Xg_jpqy under_score");
  LOG_AddLine(sText);
  LOG_AddLine(sText);
  QTest::qWait(700);
  auto* pView = qobject_cast<QAbstractScrollArea*>(pLog->widget());
  QVERIFY(pView);
  QImage Image = pView->viewport()->grab().toImage();
  Image.save(QStringLiteral(APP_SCREENSHOT_DIR "/log-window.png"));
  auto IsRed = [](QColor c) { return c.red() > 150 && c.green() < 120 && c.blue() < 120; };
  auto IsInk = [](QColor c) { return qGray(c.rgb()) < 160; };
  QList<QPair<int, int>> aBand = InkBands(Image, Image.rect(), IsInk);
  QVERIFY(aBand.size() >= 3);
  QImage Alone(Image.width(), 200, QImage::Format_RGB32);
  Alone.fill(Qt::white);
  QPainter Painter(&Alone);
  Painter.setFont(pView->font());
  Painter.setPen(Qt::black);
  Painter.drawText(2, 100, QString::fromLatin1(sText));
  Painter.end();
  int Whole = InkBox(Alone, Alone.rect(), IsInk).height();
  // The last two lines are black and whole; the one above them is red.
  for (int i = int(aBand.size()) - 2; i < aBand.size(); i++) {
    QVERIFY2(aBand[i].second - aBand[i].first + 1 >= Whole,
             qPrintable(QStringLiteral("line %1: %2 of %3 rows")
                            .arg(i)
                            .arg(aBand[i].second - aBand[i].first + 1)
                            .arg(Whole)));
  }
  QPair<int, int> Red = aBand[aBand.size() - 3];
  QCOMPARE(
      InkBands(Image, QRect(0, Red.first, Image.width(), Red.second - Red.first + 1), IsRed).size(),
      1);
  QVERIFY(InkBands(Image,
                   QRect(0, aBand.last().first, Image.width(),
                         aBand.last().second - aBand.last().first + 1),
                   IsRed)
              .isEmpty());

  // More lines than fit: the scroll bar reaches the oldest and the newest.
  for (int i = 0; i < 40; i++) {
    LOG_AddLine(qPrintable(QStringLiteral("line %1").arg(i)));
  }
  QTest::qWait(700);
  QScrollBar* pBar = pView->verticalScrollBar();
  QVERIFY(pBar->maximum() > 0);
  QCOMPARE(pBar->value(), pBar->maximum());
  QImage End = pView->viewport()->grab().toImage();
  pBar->setValue(0);
  QImage Start = pView->viewport()->grab().toImage();
  QVERIFY(Start != End);
  LOG_AddLine("one more");
  QTest::qWait(700);
  QCOMPARE(pBar->value(), 0); // scrolled up, it stays

  // Save as...
  QString Saved = QDir::temp().filePath(
      QStringLiteral("karvel-log-save-%1.txt").arg(QCoreApplication::applicationPid()));
  FileDialogAnswer Answer(Saved);
  auto* pMenu = pView->findChild<QMenu*>(QStringLiteral("LogMenu"));
  QVERIFY(pMenu && pMenu->actions().size() == 1);
  pMenu->actions()[0]->trigger();
  QFile File(Saved);
  QVERIFY(WaitFor([&] { return File.exists(); }, 3000));
  QVERIFY(File.open(QIODevice::ReadOnly));
  QByteArray Text = File.readAll();
  File.remove();
  QVERIFY(Text.contains("line 39\n") && Text.contains("one more\n") && !Text.contains('\x01'));
}

// The Log page: "Show application log" shows and closes the log window; the log file takes
// every line from the moment it is turned on, also what the log held before.
void AppTest::logPageShowsTheLogAndWritesTheFile() {
  OfflineApp Offline;
  QVERIFY(Offline.Shown());
  RunningApp& App = Offline.App;
  QVERIFY(!LOG_GetWindow());
  LOG_AddLine("before the file");
  QString Path = QDir::temp().filePath(
      QStringLiteral("karvel-log-file-%1.log").arg(QCoreApplication::applicationPid()));
  QFile::remove(Path);
  {
    SetupDialog Setup(App.pMain);
    Setup.Tabs()->setCurrentIndex(SETUP_PAGE_LOG);
    Setup.ShowAppLog()->setChecked(true);
    Setup.LogFile()->setChecked(true);
    Setup.LogPath()->setText(Path);
    QVERIFY(Setup.Buttons()->button(QDialogButtonBox::Apply)->isEnabled());
    Setup.Buttons()->button(QDialogButtonBox::Ok)->click();
  }
  QVERIFY(LOG_GetWindow());
  LOG_AddLine("after the file");
  QFile File(Path);
  QVERIFY(WaitFor(
      [&] {
        File.open(QIODevice::ReadOnly);
        QByteArray Text = File.readAll();
        File.close();
        return Text.contains("before the file") && Text.contains("after the file");
      },
      3000));
  {
    SetupDialog Setup(App.pMain);
    Setup.Tabs()->setCurrentIndex(SETUP_PAGE_LOG);
    QVERIFY(Setup.ShowAppLog()->isChecked() && Setup.LogFile()->isChecked());
    Setup.ShowAppLog()->setChecked(false);
    Setup.LogFile()->setChecked(false);
    Setup.Buttons()->button(QDialogButtonBox::Ok)->click();
  }
  QVERIFY(WaitFor([] { return !LOG_GetWindow(); }, 2000));
  LOG_AddLine("not in the file");
  QTest::qWait(700);
  QVERIFY(File.open(QIODevice::ReadOnly));
  QVERIFY(!File.readAll().contains("not in the file"));
  File.close();
  File.remove();
}

// "Show Communication Info" is off by default: the log window shows no traffic. Ticked
// and applied, the lines of requests and replies appear in it while the dialog is still
// open; unticked, they stop; ticked with OK, the setting is stored at exit.
void AppTest::logPageShowsCommunicationInfo() {
  TempConfig Config;
  SimBoard Board;
  BoxWatcher Boxes;
  {
    RunningApp App(Board.Path());
    QVERIFY(App.pMain);
    App.pMain->Dispatch(CMD_LOG_WINDOW);
    QVERIFY(LOG_GetWindow());
    QVERIFY(WaitFor([] { return PROT_IsLinkUp() != 0; }));
    auto SomeRequestsLater = [] {
      int Target = PROT_GetNumRequests() + 8;
      return WaitFor([Target] { return PROT_GetNumRequests() >= Target; });
    };
    auto ShownSince = [](const QByteArray& Mark) {
      QByteArray Text = _LogWindowText();
      int At = Text.lastIndexOf(Mark);
      return At < 0 ? QByteArray() : Text.mid(At);
    };
    auto IsTrafficIn = [](const QByteArray& Text) {
      return Text.contains("Request ") || Text.contains("Reply ");
    };
    LOG_AddLine("mark off");
    QVERIFY(SomeRequestsLater());
    QVERIFY(WaitFor([] { return _LogWindowText().contains("mark off"); }));
    QVERIFY(!IsTrafficIn(_LogWindowText()));

    SetupDialog Setup(App.pMain);
    Setup.Tabs()->setCurrentIndex(SETUP_PAGE_LOG);
    QVERIFY(!Setup.ShowCommInfo()->isChecked());
    Setup.ShowCommInfo()->setChecked(true);
    QVERIFY(Setup.Buttons()->button(QDialogButtonBox::Apply)->isEnabled());
    Setup.Buttons()->button(QDialogButtonBox::Apply)->click();
    // The traffic soon fills the log and pushes any mark out: none is needed, the window
    // showed no request line before.
    QVERIFY(WaitFor([] {
      QByteArray Text = _LogWindowText();
      return Text.contains("Request 73 sent\n") && Text.contains("Reply 73, ");
    }));

    Setup.ShowCommInfo()->setChecked(false);
    Setup.Buttons()->button(QDialogButtonBox::Apply)->click();
    QVERIFY(SomeRequestsLater()); // a line still on its way has reached the log
    LOG_AddLine("mark off again");
    QVERIFY(SomeRequestsLater());
    QVERIFY(WaitFor([&] { return ShownSince("mark off again").contains("mark off again"); }));
    QVERIFY(!IsTrafficIn(ShownSince("mark off again")));

    Setup.ShowCommInfo()->setChecked(true);
    Setup.Buttons()->button(QDialogButtonBox::Ok)->click();
  }
  QFile Stored(Config.SettingsFile());
  QVERIFY(Stored.open(QIODevice::ReadOnly));
  QCOMPARE(Stored.readAll().at(offsetof(SETTINGS, logShowCommInfo)), char(1));
  QVERIFY(Boxes.aBox.isEmpty());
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

// A stored rectangle is any sixteen bytes: a window must neither take the memory of a
// 9000 x 9000 window nor compute its size with a signed overflow.
void AppTest::storedRectanglesAreBoundedToTheScreens() {
  QSize Screen = QGuiApplication::primaryScreen()->availableGeometry().size();
  const struct {
    SETTINGS_RECT Stored;
    bool IsTopLevel;
    QRect Placed;
  } aCase[] = {
      {{10, 20, 310, 220}, false, QRect(10, 20, 300, 200)},
      {{0, 0, 9000, 9000}, true, QRect(QPoint(0, 0), Screen)},
      {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
       false,
       QRect(-Screen.width(), -Screen.height(), Screen.width(), Screen.height())},
      {{INT32_MAX - 10, 0, INT32_MIN + 10, 100}, false, QRect()}, // wraps in 32 bits
      {{100000, 100000, 100300, 100200}, true, QRect(0, 0, 300, 200)},
      {{5, 5, 5, 100}, true, QRect()},
  };
  for (const auto& c : aCase) {
    QCOMPARE(WINMISC_BoundStoredRect(c.Stored, c.IsTopLevel), c.Placed);
  }

  TempConfig Config;
  SETTINGS Stored;
  SETTINGS_InitDefaults(&Stored);
  Stored.mainRect = {0, 0, 9000, 9000};
  Stored.taskListRect = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  Stored.cpuLoadRect = {0, 0, 30000, 30000};
  QVERIFY(QDir().mkpath(QFileInfo(Config.SettingsFile()).path()));
  QFile File(Config.SettingsFile());
  QVERIFY(File.open(QIODevice::WriteOnly));
  File.write(reinterpret_cast<const char*>(&Stored), sizeof(Stored));
  File.close();
  SimBoard Board;
  BoxWatcher Boxes;
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  QVERIFY(App.pMain->width() <= Screen.width() && App.pMain->height() <= Screen.height());
  for (ViewWindow* pView : {ViewTaskList_GetWindow(), ViewTaskLoad_GetWindow()}) {
    QVERIFY(pView);
    QVERIFY2(pView->width() <= Screen.width() && pView->height() <= Screen.height(),
             qPrintable(pView->windowTitle()));
  }
  QVERIFY(Boxes.aBox.isEmpty());
}

// A desktop session, a terminal or a service manager ends the program with a signal; the
// program then shuts down as on an orderly exit, settings included.
void AppTest::settingsSavedWhenASignalEndsTheRun() {
  for (int Signal : {SIGTERM, SIGHUP}) {
    TempConfig Config;
    SimBoard Board;
    ChildProcess App({QStringLiteral(KARVELVIEW_PATH), QStringLiteral("--port"),
                      QStringLiteral("COM1=") + Board.Path(), QStringLiteral("--port"),
                      QStringLiteral("COM2=") + QString::fromLatin1(_sNoDevice)});
    QVERIFY(App.IsRunning());
    // The directory is made when the settings are loaded, after the handlers are in place.
    QVERIFY(WaitFor([&] { return QFileInfo::exists(QFileInfo(Config.SettingsFile()).path()); }));
    QVERIFY(!QFile::exists(Config.SettingsFile()));
    kill(App.Pid(), Signal);
    QCOMPARE(App.Wait(30000), 0);
    QFile Stored(Config.SettingsFile());
    QVERIFY2(Stored.open(QIODevice::ReadOnly), qPrintable(strsignal(Signal)));
    QCOMPARE(Stored.size(), qint64(SETTINGS_SIZE));
    SETTINGS Record;
    QCOMPARE(Stored.read(reinterpret_cast<char*>(&Record), sizeof(Record)), qint64(sizeof(Record)));
    QCOMPARE(Record.taskListOpen, 1u);
    QVERIFY(Record.taskListRect.right > Record.taskListRect.left);
  }
}

// A directory where the record belongs makes the save fail for any user, root included.
void AppTest::failedSaveIsShownAndLogged() {
  TempConfig Config;
  SimBoard Board;
  BoxWatcher Boxes;
  {
    RunningApp App(Board.Path());
    QVERIFY(App.pMain);
    QVERIFY(QDir().mkpath(Config.SettingsFile()));
  }
  QCOMPARE(Boxes.aBox.size(), 1);
  QCOMPARE(Boxes.aBox[0].Caption, QStringLiteral("Error"));
  QCOMPARE(Boxes.aBox[0].Text, QStringLiteral("Settings not saved: Is a directory"));
  char acLog[LOG_TEXT_SIZE + 1];
  QVERIFY(QString::fromLatin1(acLog, LOG_CopyText(acLog, sizeof(acLog)))
              .endsWith(QStringLiteral(": Settings not saved: Is a directory")));
}

void AppTest::setupOkWithoutChangeReopensThePorts() {
  TempConfig Config;
  SimBoard Board;
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  // A committed cycle of this run: the link flag alone may still stand from an earlier one.
  QVERIFY(WaitFor([] {
    TASK_READ_LOCK Lock;
    return PROT_IsLinkUp() != 0 && Lock.Snapshot().NumCycles > 0;
  }));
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

uint32_t _NumCycles() {
  TASK_READ_LOCK Lock;
  return Lock.Snapshot().NumCycles;
}

// The legend of a board whose names have descenders and underscores, one of them long.
struct LegendBoard {
  LegendBoard() : Board({QStringLiteral("--tasks"), QStringLiteral("0")}), App(Board.Path()) {
    SETTINGS_SetUpdateDelayMs(0);
    for (int i = 0; i < int(std::size(asName)); i++) {
      Board.Command(QStringLiteral("add 0x%1 %2 load=%3")
                        .arg(0x2000 + i, 0, 16)
                        .arg(QLatin1String(asName[i]))
                        .arg(10 + 15 * i));
    }
    pView = ViewTaskLoad_GetWindow() ? ViewTaskLoad_GetWindow()->widget() : nullptr;
    pLegend = pView ? pView->findChild<QWidget*>(QStringLiteral("Legend")) : nullptr;
  }
  // The legend's size once the committed cycles have reached it.
  QSize Settled() {
    QSize Last;
    WaitFor([&] {
      uint32_t Cycles = _NumCycles();
      QTest::qWait(200);
      bool Same = pLegend->size() == Last && _NumCycles() > Cycles;
      Last = pLegend->size();
      return Same;
    });
    return pLegend->size();
  }
  static constexpr const char* asName[] = {"Alpha_gjpq", "Beta_yqg", "TheLongestTaskName_gjpqy"};
  SimBoard Board;
  RunningApp App;
  QWidget* pView;
  QWidget* pLegend;
};

// Each entry shows its whole name: the ink of every name in the legend is as high and as
// wide as the same text rendered alone in the same font, and the entries do not touch.
void AppTest::legendShowsWholeNames() {
  TempConfig Config;
  LegendBoard b;
  QVERIFY(b.pLegend);
  QVERIFY(WaitFor([] { return TASK_GetNumTasks() == 3; }));
  b.Settled();
  QImage Image = b.pLegend->grab().toImage();
  Image.save(QStringLiteral(APP_SCREENSHOT_DIR "/legend.png"));
  int Caption = b.pLegend->fontMetrics().height() + 4;
  QRect Text(22, Caption, Image.width() - 22, Image.height() - Caption);
  QList<QPair<int, int>> aBand = InkBands(Image, Text, IsWhiteInk);
  QCOMPARE(aBand.size(), 3);
  for (int i = 0; i < 3; i++) {
    QRect Alone = TextInk(ViewTaskLoad_LegendFont(), QLatin1String(LegendBoard::asName[i]));
    QRect Shown = InkBox(
        Image,
        QRect(Text.left(), aBand[i].first, Text.width(), aBand[i].second - aBand[i].first + 1),
        IsWhiteInk);
    QVERIFY2(qAbs(Shown.height() - Alone.height()) <= 1, LegendBoard::asName[i]);
    QVERIFY2(qAbs(Shown.width() - Alone.width()) <= 1, LegendBoard::asName[i]);
    QVERIFY(Shown.right() < Image.width() - 1);
  }
}

// The legend grows by one entry's height per curve shown: what the filter picks, and the
// total.
void AppTest::legendFitsTheShownCurves() {
  TempConfig Config;
  LegendBoard b;
  QVERIFY(b.pLegend);
  QVERIFY(WaitFor([] { return TASK_GetNumTasks() == 3; }));
  int Three = b.Settled().height();
  Settings.cpuUseFilter = 1;
  strcpy(Settings.cpuFilterTask[0], "Beta_yqg");
  int One = b.Settled().height();
  Settings.cpuShowTotal = 1;
  int Two = b.Settled().height();
  QVERIFY(Two > One);
  QCOMPARE(Three - One, 2 * (Two - One));
  // Dragged by its caption, it stays where it is put.
  QTest::mousePress(b.pLegend, Qt::LeftButton, {}, QPoint(10, 5));
  QTest::mouseMove(b.pLegend, QPoint(40, 25));
  QTest::mouseRelease(b.pLegend, Qt::LeftButton, {}, QPoint(40, 25));
  QCOMPARE(b.pLegend->pos(), QPoint(31, 21));
}

// Forty entries in a low window: the legend stays inside it and scrolls.
void AppTest::legendScrollsWhenItDoesNotFit() {
  TempConfig Config;
  LegendBoard b;
  QVERIFY(b.pLegend);
  QVERIFY(b.Board.Command(QStringLiteral("tasks 40")));
  ViewTaskLoad_GetWindow()->resize(500, 260);
  QVERIFY(WaitFor([] { return TASK_GetNumTasks() == 40; }));
  b.Settled();
  QVERIFY(b.pLegend->geometry().bottom() < b.pView->height());
  auto* pScroll = b.pLegend->findChild<QScrollBar*>();
  QVERIFY(pScroll && pScroll->isVisible());
  QImage Top = b.pLegend->grab().toImage();
  pScroll->setValue(pScroll->maximum());
  QImage End = b.pLegend->grab().toImage();
  QVERIFY(Top != End);
}

// A click on an entry hides its curve, a second click shows it again.
void AppTest::legendClickHidesTheCurve() {
  TempConfig Config;
  LegendBoard b;
  QVERIFY(b.pLegend);
  QVERIFY(WaitFor([] { return TASK_GetNumTasks() == 3; }));
  b.Settled();
  b.pLegend->move(b.pView->width() - b.pLegend->width(), 0);
  QColor First = ViewTaskLoad_PenColor(0);
  auto CurvePixels = [&] {
    QImage Image = b.pView->grab().toImage();
    int n = 0;
    for (int y = 0; y < Image.height(); y++) {
      for (int x = 0; x < Image.width(); x++) {
        n += !b.pLegend->geometry().contains(x, y) && Image.pixelColor(x, y) == First;
      }
    }
    return n;
  };
  QVERIFY(WaitFor([&] { return CurvePixels() > 20; }));
  int Caption = b.pLegend->fontMetrics().height() + 4;
  QPoint FirstEntry(40, Caption + 3);
  QTest::mouseClick(b.pLegend, Qt::LeftButton, {}, FirstEntry);
  QVERIFY(WaitFor([&] { return CurvePixels() == 0; }));
  QTest::mouseClick(b.pLegend, Qt::LeftButton, {}, FirstEntry);
  QVERIFY(WaitFor([&] { return CurvePixels() > 20; }));
}

// The diagram paints while another thread holds the task lock: it paints a copy, so a
// commit never waits for a painter.
void AppTest::diagramPaintsWithoutTheTaskLock() {
  TempConfig Config;
  LegendBoard b;
  QVERIFY(b.pView);
  QVERIFY(WaitFor([] { return TASK_GetNumTasks() == 3; }));
  b.Settled();
  std::atomic<bool> Painted{false};
  std::atomic<bool> PaintedUnderLock{false};
  std::atomic<bool> Locked{false};
  std::thread Holder([&] {
    TASK_READ_LOCK Lock;
    Locked = true;
    for (int i = 0; i < 1000 && !Painted; i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    PaintedUnderLock = Painted.load();
  });
  while (!Locked) {
    std::this_thread::yield();
  }
  b.pView->grab();
  b.pLegend->grab();
  Painted = true;
  Holder.join();
  QVERIFY(PaintedUnderLock);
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
