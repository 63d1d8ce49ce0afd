// The Setup dialog: working copy, Apply state, the pages applied, and what reaches the link.
#include "LINK.h"
#include "LOG.h"
#include "PROT.h"
#include "SETTINGS.h"
#include "SIO.h"
#include "SetupDialog.h"
#include "TASK.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// Works the Setup dialog through its widgets without showing it, then checks the global Settings,
// the link's values and the files written. The dialog edits a working copy; Ok and Apply carry it
// over, Cancel drops it. A page counts only once its tab has been opened, which is why tests
// select a tab before they press Ok. init runs before each test and sets the state they start
// from.
QPushButton* Button(SetupDialog& d, QDialogButtonBox::StandardButton Which) {
  return d.Buttons()->button(Which);
}

} // namespace

class SetupTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    qputenv("XDG_CONFIG_HOME", _Config.path().toLocal8Bit());
    SETTINGS_Load(); // the defaults, and the directory of the settings and the ports file
    // Port selection 0 is the starting point the tests rely on: Ok must turn it into 1, Cancel
    // must leave it at 0.
    SIO_SetConfig(0, 38400);
    TASK_Init();
  }

  // The reply time-out: on the Communication page, in force on Apply, kept for the next
  // start in the file beside the settings.
  void replyTimeoutIsKept() {
    PROT_SetReplyTimeout(PROT_REPLY_TIMEOUT_MS);
    {
      SetupDialog d(nullptr);
      QCOMPARE(d.ReplyTimeout()->value(), PROT_REPLY_TIMEOUT_MS);
      QPushButton* pApply = Button(d, QDialogButtonBox::Apply);
      d.ReplyTimeout()->setValue(1500);
      QVERIFY(pApply->isEnabled());
      pApply->click();
      QCOMPARE(PROT_GetReplyTimeout(), 1500);
    }
    QFile Stored(_Config.path() + QStringLiteral("/Trelmark/KarvelView_V310d/link"));
    QVERIFY(Stored.open(QIODevice::ReadOnly));
    QCOMPARE(Stored.readAll(), QByteArray("replyTimeoutMs=1500\n"));
    // Overwrites the value in memory, so that the 1500 found after loading can only come from the
    // file.
    PROT_SetReplyTimeout(PROT_REPLY_TIMEOUT_MS);
    LINK_LoadReplyTimeout();
    QCOMPARE(PROT_GetReplyTimeout(), 1500);
    // The time-out is global to the process, so it is put back for the tests that follow.
    PROT_SetReplyTimeout(PROT_REPLY_TIMEOUT_MS);
  }

  // Selection 0 is shown as COM1 without counting as a change: Apply stays off, yet Ok stores port
  // 1.
  void okWithoutChangeSelectsCom1() {
    SetupDialog d(nullptr);
    QVERIFY(!Button(d, QDialogButtonBox::Apply)->isEnabled());
    QCOMPARE(d.PortList()->currentText(), QStringLiteral("COM1"));
    QCOMPARE(d.BaudList()->currentText(), QStringLiteral("38400"));
    Button(d, QDialogButtonBox::Ok)->click();
    QCOMPARE(SIO_GetPortSelection(), 1);
    QCOMPARE(Settings.comPort, 1u);
  }

  void applyFollowsTheWorkingCopy() {
    SetupDialog d(nullptr);
    QPushButton* pApply = Button(d, QDialogButtonBox::Apply);
    d.BaudList()->setCurrentIndex(7);
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the test
    // sends it itself. Index 5 below is the 38400 set in init.
    emit d.BaudList()->activated(7);
    QVERIFY(pApply->isEnabled());
    d.BaudList()->setCurrentIndex(5);
    emit d.BaudList()->activated(5);
    QVERIFY(!pApply->isEnabled()); // changed back: the copy equals the settings in force
    d.DoNotCommunicate()->setChecked(true);
    QVERIFY(pApply->isEnabled());
    d.Tabs()->setCurrentIndex(SETUP_PAGE_GENERAL);
    pApply->click();
    QCOMPARE(SETTINGS_GetDoNotCommunicate(), uint8_t(1));
    // The dialog stays open after Apply, and its copy now equals the settings in force.
    QVERIFY(!pApply->isEnabled());
  }

  void delaySliderInSteps() {
    // 300 is no multiple of the 200 ms step: the slider shows 300 / 200 = 1, and Ok on the opened
    // page stores 1 * 200 = 200.
    Settings.updateDelayMs = 300;
    {
      SetupDialog d(nullptr);
      QCOMPARE(d.DelaySlider()->value(), 1);
      QCOMPARE(d.DelaySlider()->maximum(), 10);
      QCOMPARE(d.DelaySlider()->tickInterval(), 1);
      d.Tabs()->setCurrentIndex(SETUP_PAGE_GENERAL);
      Button(d, QDialogButtonBox::Ok)->click();
    }
    QCOMPARE(SETTINGS_GetUpdateDelayMs(), 200);
    // Both ends of the slider: position 0 stores 0 ms and position 10 stores 2000 ms.
    for (int Position : {0, 10}) {
      SetupDialog d(nullptr);
      d.Tabs()->setCurrentIndex(SETUP_PAGE_GENERAL);
      d.DelaySlider()->setValue(Position);
      Button(d, QDialogButtonBox::Ok)->click();
      QCOMPARE(SETTINGS_GetUpdateDelayMs(), Position * 200);
    }
  }

  void pageNeverShownIsNotApplied() {
    // The same 300 that Ok rounds to 200 when the General page was opened must survive here, as no
    // tab is selected.
    Settings.updateDelayMs = 300;
    strcpy(Settings.cpuFilterTask[0], "Kept");
    SetupDialog d(nullptr);
    Button(d, QDialogButtonBox::Ok)->click();
    QCOMPARE(SETTINGS_GetUpdateDelayMs(), 300);
    QCOMPARE(QString::fromLatin1(Settings.cpuFilterTask[0]), QStringLiteral("Kept"));
  }

  void cpuPageWithoutTasksStoresNone() {
    Settings.cpuUseFilter = 1;
    // A stored name that no present task bears. Each list then holds just the "none" entry, and Ok
    // replaces the old name with it.
    strcpy(Settings.cpuFilterTask[2], "GoneTask");
    SetupDialog d(nullptr);
    d.Tabs()->setCurrentIndex(SETUP_PAGE_CPU);
    for (int Slot = 0; Slot < SETTINGS_NUM_FILTER_TASKS; Slot++) {
      QCOMPARE(d.FilterList(Slot)->count(), 1);
      QCOMPARE(d.FilterList(Slot)->currentText(), QStringLiteral(SETUP_NO_FILTER_TASK));
      QVERIFY(d.FilterList(Slot)->isEnabled());
    }
    // Unticking the filter disables the lists, but their entries are still stored on Ok.
    d.UseFilter()->setChecked(false);
    QVERIFY(!d.FilterList(0)->isEnabled());
    Button(d, QDialogButtonBox::Ok)->click();
    for (int Slot = 0; Slot < SETTINGS_NUM_FILTER_TASKS; Slot++) {
      QCOMPARE(QString::fromLatin1(Settings.cpuFilterTask[Slot]),
               QStringLiteral(SETUP_NO_FILTER_TASK));
    }
    QCOMPARE(Settings.cpuUseFilter, uint8_t(0));
  }

  void cancelWritesNothing() {
    // A copy of the whole structure, so that a change to any setting would show, not just to the
    // ones touched here.
    SETTINGS Before = Settings;
    SetupDialog d(nullptr);
    d.Tabs()->setCurrentIndex(SETUP_PAGE_LOG);
    d.DelaySlider()->setValue(7);
    d.BaudList()->setCurrentIndex(0);
    emit d.BaudList()->activated(0);
    Button(d, QDialogButtonBox::Cancel)->click();
    QVERIFY(!memcmp(&Before, &Settings, sizeof(Settings)));
    QCOMPARE(SIO_GetPortSelection(), 0);
  }

  void devicePathStoredInThePortsFile() {
    SetupDialog d(nullptr);
    // Changes the path of COM2 while the dialog shows COM1; a path can be edited without selecting
    // its port.
    d.PathEdit(2)->setText(QStringLiteral("/dev/ttyUSB7"));
    QVERIFY(Button(d, QDialogButtonBox::Apply)->isEnabled());
    Button(d, QDialogButtonBox::Ok)->click();
    char acPath[SIO_PATH_SIZE];
    SIO_GetPortPath(2, acPath, sizeof(acPath));
    QCOMPARE(QString::fromLatin1(acPath), QStringLiteral("/dev/ttyUSB7"));
    QFile Ports(_Config.path() + QStringLiteral("/Trelmark/KarvelView_V310d/ports"));
    QVERIFY(Ports.open(QIODevice::ReadOnly));
    QVERIFY(Ports.readAll().contains("COM2=/dev/ttyUSB7\n"));
  }

private:
  // One folder for the whole class: files written by one test are still there for the next, and go
  // with the test object.
  QTemporaryDir _Config;
};

QTEST_MAIN(SetupTest)
#include "setup_test.moc"
