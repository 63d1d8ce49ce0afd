// Recording and replay in the program's windows: a session against the simulated board is
// recorded, then opened as the program's File > Open recording does, and steered with the
// replay bar (speed, one cycle at a time, the time slider).
#include "AppCommands.h"
#include "AppTestUtil.h"
#include "LINK.h"
#include "MainFrame.h"
#include "PROT.h"
#include "REC.h"
#include "ReplayBar.h"
#include "SETTINGS.h"
#include "SIO.h"
#include "SIO_Replay.h"
#include "TASK.h"
#include "ViewTaskLoad.h"
#include "ViewWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <sqlite3.h>

#include <csignal>
#include <memory>
#include <mutex>
#include <sys/resource.h>

static const char _sNoDevice[] = "/nonexistent/karvel-test-port";

namespace {

struct SEEN {
  uint32_t NumCycles;
  QStringList aName;
};

SEEN _Committed() {
  TASK_READ_LOCK Lock;
  SEEN Seen{Lock.Snapshot().NumCycles, {}};
  for (int i = 0; i < Lock.Snapshot().NumTasks; i++) {
    Seen.aName.append(QString::fromLatin1(Lock.Snapshot().Tasks[i].Name));
  }
  return Seen;
}

struct RECORDED_LOAD {
  qint64 TimeMs;
  int Load;
};

// A task's loads as the recording keeps them, read with SQLite itself: the truth that the
// diagram is checked against.
QList<RECORDED_LOAD> _RecordedLoads(const QString& Path, const char* sTask) {
  QList<RECORDED_LOAD> aLoad;
  sqlite3* pDb = nullptr;
  sqlite3_stmt* pStmt = nullptr;
  if (sqlite3_open_v2(Path.toLocal8Bit().constData(), &pDb, SQLITE_OPEN_READONLY, nullptr) ==
          SQLITE_OK &&
      sqlite3_prepare_v2(pDb,
                         "SELECT c.t_us, t.load FROM tasks t JOIN cycles c USING (cycle)"
                         " WHERE t.name = ? AND t.not_reported = 0 ORDER BY c.t_us",
                         -1, &pStmt, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(pStmt, 1, sTask, -1, SQLITE_STATIC);
    while (sqlite3_step(pStmt) == SQLITE_ROW) {
      aLoad.append({sqlite3_column_int64(pStmt, 0) / 1000, sqlite3_column_int(pStmt, 1)});
    }
  }
  sqlite3_finalize(pStmt);
  sqlite3_close(pDb);
  return aLoad;
}

// The middle one of the cycles in which the task had this load.
qint64 _MiddleTimeOf(const QList<RECORDED_LOAD>& aLoad, int Load) {
  QList<qint64> aTime;
  for (const RECORDED_LOAD& r : aLoad) {
    if (r.Load == Load) {
      aTime.append(r.TimeMs);
    }
  }
  return aTime.isEmpty() ? -1 : aTime[aTime.size() / 2];
}

// The recorded frames of a stretch of the recording's time (From, To].
int _NumFramesBetween(const QString& Path, int64_t FromUs, int64_t ToUs) {
  sqlite3* pDb = nullptr;
  sqlite3_stmt* pStmt = nullptr;
  int n = -1;
  if (sqlite3_open_v2(Path.toLocal8Bit().constData(), &pDb, SQLITE_OPEN_READONLY, nullptr) ==
          SQLITE_OK &&
      sqlite3_prepare_v2(pDb, "SELECT count(*) FROM frames WHERE t_us > ? AND t_us <= ?", -1,
                         &pStmt, nullptr) == SQLITE_OK) {
    sqlite3_bind_int64(pStmt, 1, FromUs);
    sqlite3_bind_int64(pStmt, 2, ToUs);
    n = sqlite3_step(pStmt) == SQLITE_ROW ? sqlite3_column_int(pStmt, 0) : -1;
  }
  sqlite3_finalize(pStmt);
  sqlite3_close(pDb);
  return n;
}

// The link's states as the protocol thread tells them.
std::mutex _StateLock;
QList<LINK_STATE> _aState;
void _NoteState(LINK_STATE State) {
  std::lock_guard<std::mutex> Guard(_StateLock);
  _aState.append(State);
}

void _Hover(QWidget* pView, QPoint At) {
  QMouseEvent Event(QEvent::MouseMove, QPointF(At), QPointF(pView->mapToGlobal(At)), Qt::NoButton,
                    Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(pView, &Event);
}

// The rows of column x, within the plot, in the colour of the first pen.
QList<int> _FirstPenRows(const QImage& Image, int x, int PlotHeight) {
  QList<int> aRow;
  for (int y = 0; y < PlotHeight; y++) {
    if (Image.pixelColor(x, y) == ViewTaskLoad_PenColor(0)) {
      aRow.append(y);
    }
  }
  return aRow;
}

} // namespace

class ReplayTest : public QObject {
  Q_OBJECT

private slots:
  void recordThenReplayAndSteerIt();
  void recordingThatFailsIsToldInABox();
  void diagramBrowsesTheWholeRecording();
  void closeRecordingReturnsToTheBoard();
  void pacedReplayTakesKeysAndSeeksWithoutATimeOut();
};

void ReplayTest::recordThenReplayAndSteerIt() {
  TempConfig Config;
  BoxWatcher Boxes;
  QString Path = Config.Home() + QStringLiteral("/session.kvrec");
  SEEN Live;
  {
    SimBoard Board;
    RunningApp App(Board.Path());
    QVERIFY(App.pMain);
    QVERIFY(App.pMain->Action(CMD_RECORD));
    QVERIFY(App.pMain->Action(CMD_OPEN_RECORDING));
    QVERIFY(WaitFor([] { return LINK_GetNumCommitted() >= 1; }, 20000));
    QCOMPARE(REC_Start(Path.toLocal8Bit().constData()), (const char*)nullptr);
    uint32_t First = LINK_GetNumCommitted();
    QVERIFY(WaitFor([&] { return LINK_GetNumCommitted() >= First + 4; }, 20000));
    REC_Stop();
    Live = _Committed();
  }
  QVERIFY(!Live.aName.isEmpty());
  SETTINGS_SetUpdateDelayMs(200);

  auto pApp = std::make_unique<RunningApp>(QString::fromLatin1(_sNoDevice));
  RunningApp& App = *pApp;
  QVERIFY(App.pMain);
  QCOMPARE(App.pMain->GetReplayBar(), (ReplayBar*)nullptr);
  QCOMPARE(App.pMain->StartReplay(Path), QString());
  ReplayBar* pBar = App.pMain->GetReplayBar();
  QVERIFY(pBar);
  QCOMPARE(SETTINGS_GetUpdateDelayMs(), 0);
  // The recorded tasks arrive through the link as they did from the board.
  QVERIFY(WaitFor([] { return _Committed().NumCycles >= 2; }, 20000));
  QCOMPARE(_Committed().aName, Live.aName);
  QVERIFY(pBar->TimeSlider()->maximum() > 0);

  // One cycle at a time: each click lets one more cycle through.
  pBar->SteppingBox()->setChecked(true);
  QVERIFY(pBar->NextCycleButton()->isEnabled());
  QTest::qWait(300);
  uint32_t Held = _Committed().NumCycles;
  QTest::qWait(300);
  QCOMPARE(_Committed().NumCycles, Held);
  QTest::mouseClick(pBar->NextCycleButton(), Qt::LeftButton);
  QVERIFY(WaitFor([&] { return _Committed().NumCycles == Held + 1; }, 10000));
  pBar->SteppingBox()->setChecked(false);

  // As fast as possible to the end, then back to the start with the slider: the recording
  // plays again from there.
  pBar->SpeedBox()->setCurrentIndex(pBar->SpeedBox()->findData(SIO_REPLAY_FASTEST));
  QCOMPARE(SIO_ReplayGetSpeed(), SIO_REPLAY_FASTEST);
  QVERIFY(WaitFor([] { return SIO_ReplayIsOver() != 0; }, 20000));
  QVERIFY(WaitFor([&] { return pBar->TimeLabel()->text().endsWith(QStringLiteral("at the end")); },
                  5000));
  QCOMPARE(pBar->TimeSlider()->value(), pBar->TimeSlider()->maximum());
  uint32_t AtEnd = _Committed().NumCycles;
  pBar->TimeSlider()->triggerAction(QAbstractSlider::SliderToMinimum);
  QVERIFY(WaitFor([&] { return _Committed().NumCycles >= AtEnd + 2; }, 20000));
  // The user's own update delay is what is stored at exit, not the replay's.
  pApp.reset();
  QCOMPARE(Settings.updateDelayMs, 200);
  for (const BoxWatcher::BOX& Box : Boxes.aBox) {
    QVERIFY2(Box.Caption != QStringLiteral("Open recording"), qPrintable(Box.Text));
  }
}

// A file-size limit of 96 KB for this process: the recording stops after some cycles, the
// window says so once, and the link goes on.
void ReplayTest::recordingThatFailsIsToldInABox() {
  TempConfig Config;
  SimBoard Board;
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  QString Path = Config.Home() + QStringLiteral("/full.kvrec");
  struct rlimit Old = {};
  getrlimit(RLIMIT_FSIZE, &Old);
  struct rlimit Small = Old;
  Small.rlim_cur = 96 * 1024;
  signal(SIGXFSZ, SIG_IGN);
  QCOMPARE(setrlimit(RLIMIT_FSIZE, &Small), 0);
  QCOMPARE(REC_Start(Path.toLocal8Bit().constData()), (const char*)nullptr);
  QMessageBox* pBox = nullptr;
  bool IsStopped = WaitFor(
      [&] {
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
          auto* p = qobject_cast<QMessageBox*>(pWidget);
          if (p && p->isVisible() && p->windowTitle() == QStringLiteral("Record")) {
            pBox = p;
          }
        }
        return pBox != nullptr;
      },
      60000);
  setrlimit(RLIMIT_FSIZE, &Old);
  QVERIFY(IsStopped);
  QVERIFY(!REC_IsRecording());
  QVERIFY2(pBox->text().startsWith(QStringLiteral("Recording stopped: write failed: disk I/O "
                                                  "error (the file-size limit is 98304 bytes)")),
           qPrintable(pBox->text()));
  uint32_t Committed = LINK_GetNumCommitted();
  QVERIFY(WaitFor([&] { return LINK_GetNumCommitted() >= Committed + 3; }, 20000));
  pBox->close();
}

// A task at 20 % for four seconds, then at 70 % for four more. The replay is held at its
// first cycle, and yet the diagram shows both stretches where the recording has them: its
// axis is the recording's time, its data the recording's own.
void ReplayTest::diagramBrowsesTheWholeRecording() {
  TempConfig Config;
  BoxWatcher Boxes;
  QString Path = Config.Home() + QStringLiteral("/loads.kvrec");
  {
    SimBoard Board({QStringLiteral("--tasks"), QStringLiteral("0")});
    RunningApp App(Board.Path());
    QVERIFY(App.pMain);
    SETTINGS_SetUpdateDelayMs(50);
    QVERIFY(Board.Command(QStringLiteral("add 0x3000 Probe load=20")));
    QVERIFY(WaitFor([] { return TASK_GetNumTasks() == 1; }, 20000));
    QCOMPARE(REC_Start(Path.toLocal8Bit().constData()), (const char*)nullptr);
    QTest::qWait(4000);
    QVERIFY(Board.Command(QStringLiteral("remove Probe")));
    QVERIFY(Board.Command(QStringLiteral("add 0x3000 Probe load=70")));
    QTest::qWait(4000);
    REC_Stop();
  }
  QList<RECORDED_LOAD> aLoad = _RecordedLoads(Path, "Probe");
  qint64 At20Ms = _MiddleTimeOf(aLoad, 2000);
  qint64 At70Ms = _MiddleTimeOf(aLoad, 7000);
  QVERIFY2(At20Ms > 0 && At70Ms > At20Ms + 1000, qPrintable(QString::number(aLoad.size())));
  qint64 LastMs = aLoad.last().TimeMs;

  Settings.cpuUseFilter = 0;
  Settings.cpuLoadOpen = 1;
  RunningApp App(QString::fromLatin1(_sNoDevice));
  QVERIFY(App.pMain);
  QCOMPARE(App.pMain->StartReplay(Path), QString());
  ReplayBar* pBar = App.pMain->GetReplayBar();
  pBar->SteppingBox()->setChecked(true);
  QVERIFY(ViewTaskLoad_GetWindow());
  ViewTaskLoad_GetWindow()->resize(1000, 300);
  QWidget* pView = ViewTaskLoad_GetWindow()->widget();
  TASKLOAD_DATA Data;
  TASKLOAD_SPAN Span;
  QSet<QString> Hidden;
  QVERIFY(WaitFor([&] { return SIO_ReplayGetTimeUs() > 0; }, 20000));
  QVERIFY(WaitFor(
      [&] { return ViewTaskLoad_GetShown(&Data, &Span, &Hidden) && Data.aTimeMs.size() > 1; }));
  QTest::keyClick(pView, Qt::Key_Space); // pause
  QTest::keyClick(pView, Qt::Key_Plus);  // 15 s
  QTest::keyClick(pView, Qt::Key_Plus);  // 7.5 s over the width
  QTest::keyClick(pView, Qt::Key_End);   // follow the replay again
  QTest::keyClick(pView, Qt::Key_Space);
  QTest::keyClick(pView, Qt::Key_PageDown); // to the recording's end
  QTest::keyClick(pView, Qt::Key_PageDown);
  // Not reached yet by the replay, which waits for its next step.
  QVERIFY(SIO_ReplayGetTimeUs() / 1000 < At20Ms);
  QVERIFY(ViewTaskLoad_GetShown(&Data, &Span, &Hidden));
  QCOMPARE(Span.RightMs, LastMs);
  QCOMPARE(Span.SpanMs, qint64(7500));
  auto* pScroll = pView->findChild<QScrollBar*>(QStringLiteral("TimeScroll"));
  QVERIFY(pScroll);
  int PlotHeight = pView->height() - pScroll->height() - TASKLOAD_AXIS_HEIGHT;
  int LegendRight = 0;
  for (QWidget* pChild : pView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (pChild->isVisible() && pChild != pScroll) {
      LegendRight = qMax(LegendRight, pChild->geometry().right());
    }
  }
  QImage Image = pView->grab().toImage();
  Image.save(QStringLiteral(APP_SCREENSHOT_DIR "/replay-diagram.png"));
  auto* pLabel = pView->findChild<QLabel*>(QStringLiteral("Cursor"));
  QVERIFY(pLabel);
  const struct {
    qint64 TimeMs;
    int Load;
  } aCase[] = {{At20Ms, 2000}, {At70Ms, 7000}};
  for (const auto& c : aCase) {
    int x = ViewTaskLoad_TimeToX(Span, pView->width(), c.TimeMs);
    QVERIFY2(x > LegendRight && x < pView->width(), qPrintable(QString::number(x)));
    // A flat line at the load's height: the plot's bottom row is 0 %, its top row 100 %.
    int Expected = (PlotHeight - 1) - qRound(double(PlotHeight - 1) * c.Load / TASK_LOAD_MAX);
    QList<int> aRow = _FirstPenRows(Image, x, PlotHeight);
    QVERIFY2(!aRow.isEmpty() && qAbs(aRow.first() - Expected) <= 1 &&
                 qAbs(aRow.last() - Expected) <= 1,
             qPrintable(QStringLiteral("x %1: rows %2 to %3, expected %4")
                            .arg(x)
                            .arg(aRow.value(0, -1))
                            .arg(aRow.value(aRow.size() - 1, -1))
                            .arg(Expected)));
    _Hover(pView, QPoint(x, PlotHeight / 2));
    QVERIFY(WaitFor([&] { return pLabel->isVisible(); }));
    QString Text = pLabel->text();
    QString Load = QString::asprintf("Probe: %d.00%%", c.Load / 100);
    QVERIFY2(Text.startsWith(ViewTaskLoad_FormatSeconds(c.TimeMs, 1) + QLatin1Char('\n')) &&
                 Text.contains(Load),
             qPrintable(Text));
  }

  // The slider takes the replay, and the paused diagram with it, to a time: its right edge.
  QTest::keyClick(pView, Qt::Key_Plus);
  QTest::keyClick(pView, Qt::Key_Plus); // 1.875 s, so that the time can be at the edge
  QSlider* pSlider = pBar->TimeSlider();
  QVERIFY(WaitFor([&] { return pSlider->maximum() > At70Ms / 100; }));
  pSlider->setSliderDown(true);
  pSlider->setValue(int(At70Ms / 100));
  pSlider->setSliderDown(false);
  QVERIFY(WaitFor([&] {
    ViewTaskLoad_GetShown(&Data, &Span, &Hidden);
    return Span.RightMs == At70Ms / 100 * 100;
  }));
  QVERIFY(WaitFor([&] { return SIO_ReplayGetTimeUs() / 1000 >= At70Ms / 100 * 100; }));
  // The program ends while the replay waits for a step: the wait holds no lock that the
  // windows take as they close.
}

// File > Close recording: the board that was there before the replay is polled again, on
// the user's port, with the user's update delay; the window stays open throughout.
void ReplayTest::closeRecordingReturnsToTheBoard() {
  TempConfig Config;
  BoxWatcher Boxes;
  QString Path = Config.Home() + QStringLiteral("/short.kvrec");
  SimBoard Board({QStringLiteral("--tasks"), QStringLiteral("0")});
  QVERIFY(Board.Command(QStringLiteral("add 0x3000 Recorded load=10")));
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  QVERIFY(
      WaitFor([] { return _Committed().aName == QStringList{QStringLiteral("Recorded")}; }, 20000));
  QCOMPARE(REC_Start(Path.toLocal8Bit().constData()), (const char*)nullptr);
  uint32_t First = LINK_GetNumCommitted();
  QVERIFY(WaitFor([&] { return LINK_GetNumCommitted() >= First + 4; }, 20000));
  REC_Stop();
  QVERIFY(Board.Command(QStringLiteral("remove Recorded")));
  QVERIFY(Board.Command(QStringLiteral("add 0x4000 Fresh load=5")));
  SETTINGS_SetUpdateDelayMs(150);

  QAction* pClose = App.pMain->Action(CMD_CLOSE_RECORDING);
  QVERIFY(pClose);
  QCOMPARE(App.pMain->StartReplay(Path), QString());
  QVERIFY(App.pMain->GetReplayBar());
  QVERIFY(WaitFor([] { return SIO_ReplayGetTimeUs() > 0; }, 20000));
  // Only the recording's task while the replay runs, though the board has another now.
  QVERIFY(
      WaitFor([] { return _Committed().aName == QStringList{QStringLiteral("Recorded")}; }, 20000));
  QCOMPARE(SETTINGS_GetUpdateDelayMs(), 0);

  pClose->trigger();
  QCOMPARE(App.pMain->GetReplayBar(), (ReplayBar*)nullptr);
  QCOMPARE(REPLAY_IsActive(), 0);
  QCOMPARE(SETTINGS_GetUpdateDelayMs(), 150);
  char acCom1[SIO_PATH_SIZE];
  SIO_GetPortPath(1, acCom1, sizeof(acCom1));
  QCOMPARE(QString::fromLocal8Bit(acCom1), Board.Path());
  QVERIFY(WaitFor([] { return SIO_ReplayGetTimeUs() == 0; }, 20000));
  QVERIFY(WaitFor([] { return _Committed().aName.contains(QStringLiteral("Fresh")); }, 20000));
  QVERIFY(WaitFor([] { return LINK_GetState() == LINK_CONNECTED; }, 20000));
  for (const BoxWatcher::BOX& Box : Boxes.aBox) {
    QVERIFY2(false, qPrintable(Box.Caption + QStringLiteral(": ") + Box.Text));
  }
}

// A recording whose cycles are a second apart, replayed at x1: the viewer's request waits
// most of that second for its recorded time. A key typed meanwhile goes out at once (no
// recorded frame is due between before and after the write), and seeks back and forth
// take the outstanding request along, so that it never times out.
void ReplayTest::pacedReplayTakesKeysAndSeeksWithoutATimeOut() {
  TempConfig Config;
  BoxWatcher Boxes;
  QString Path = Config.Home() + QStringLiteral("/slow.kvrec");
  {
    SimBoard Board;
    RunningApp App(Board.Path());
    QVERIFY(App.pMain);
    SETTINGS_SetUpdateDelayMs(1000);
    QVERIFY(WaitFor([] { return LINK_GetNumCommitted() >= 1; }, 20000));
    QCOMPARE(REC_Start(Path.toLocal8Bit().constData()), (const char*)nullptr);
    uint32_t First = LINK_GetNumCommitted();
    QVERIFY(WaitFor([&] { return LINK_GetNumCommitted() >= First + 6; }, 30000));
    REC_Stop();
  }
  RunningApp App(QString::fromLatin1(_sNoDevice));
  QVERIFY(App.pMain);
  {
    std::lock_guard<std::mutex> Guard(_StateLock);
    _aState.clear();
  }
  QCOMPARE(LINK_AddStateObserver(_NoteState), 0);
  SIO_ReplaySetSpeed(1); // an earlier test may have left another, or stepping on
  SIO_ReplaySetStepping(0);
  QCOMPARE(App.pMain->StartReplay(Path), QString());
  QVERIFY(WaitFor([] { return SIO_ReplayGetTimeUs() > 0; }, 20000));
  // The states from the replay's first cycle on: the link before it (the first program's
  // board, gone at its end, then no port) is not the replay's.
  LINK_WaitCommitted(LINK_GetNumCommitted(), 20000);
  {
    std::lock_guard<std::mutex> Guard(_StateLock);
    _aState = {LINK_GetState()};
  }
  for (int i = 0; i < 3; i++) {
    uint32_t Seen = LINK_WaitCommitted(LINK_GetNumCommitted(), 20000);
    QTest::qWait(100); // the next request is on its way, its recorded time a second off
    int64_t BeforeUs = SIO_ReplayGetTimeUs();
    PROT_SendTerminalChar('a');
    int64_t AfterUs = SIO_ReplayGetTimeUs();
    QCOMPARE(_NumFramesBetween(Path, BeforeUs, AfterUs), 0);
    QVERIFY(LINK_GetNumCommitted() == Seen);
  }
  ReplayBar* pBar = App.pMain->GetReplayBar();
  QSlider* pSlider = pBar->TimeSlider();
  QVERIFY(WaitFor([&] { return pSlider->maximum() >= 50; }));
  for (int Tenths : {40, 10, 35, 5, 30}) {
    QTest::qWait(300); // a request waits for its time
    pSlider->setSliderDown(true);
    pSlider->setValue(Tenths);
    pSlider->setSliderDown(false);
    QVERIFY(LINK_WaitCommitted(LINK_GetNumCommitted(), 20000) > 0);
  }
  uint32_t Last = LINK_GetNumCommitted();
  QVERIFY(WaitFor([&] { return LINK_GetNumCommitted() >= Last + 1; }, 20000));
  LINK_RemoveStateObserver(_NoteState);
  std::lock_guard<std::mutex> Guard(_StateLock);
  QVERIFY(!_aState.isEmpty());
  QStringList aName;
  for (LINK_STATE State : _aState) {
    aName.append(QString::fromLatin1(LINK_GetStateName(State)));
  }
  QVERIFY2(!_aState.contains(LINK_NO_REPLY), qPrintable(aName.join(QLatin1Char(' '))));
}

QTEST_MAIN(ReplayTest)
#include "replay_test.moc"
