// Recording and replay in the program's windows: a session against the simulated board is
// recorded, then opened as the program's File > Open recording does, and steered with the
// replay bar (speed, one cycle at a time, the time slider).
#include "AppCommands.h"
#include "AppTestUtil.h"
#include "LINK.h"
#include "MainFrame.h"
#include "REC.h"
#include "ReplayBar.h"
#include "SETTINGS.h"
#include "SIO_Replay.h"
#include "TASK.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <csignal>
#include <memory>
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

} // namespace

class ReplayTest : public QObject {
  Q_OBJECT

private slots:
  void recordThenReplayAndSteerIt();
  void recordingThatFailsIsToldInABox();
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

QTEST_MAIN(ReplayTest)
#include "replay_test.moc"
