// KarvelView with a profile: the title names it, and the profile's record is its own.
#include "AboutBox.h"
#include "AppTestUtil.h"
#include "MainFrame.h"
#include "SETTINGS.h"

#include <QDir>
#include <QTest>

class ProfileTest : public QObject {
  Q_OBJECT

private slots:
  void titleNamesTheProfileWhoseRecordIsItsOwn();
  void aNameThatIsNoFolderNameEndsTheStart();
};

void ProfileTest::titleNamesTheProfileWhoseRecordIsItsOwn() {
  TempConfig Config;
  BoxWatcher Boxes;
  const QRect Placed(60, 70, 500, 400); // inside the offscreen screen
  {
    RunningApp App(QStringLiteral("/nonexistent/karvel-profile"));
    QVERIFY(App.pMain);
    QCOMPARE(App.pMain->windowTitle(), APP_GetTitle());
    App.pMain->setGeometry(Placed);
  }
  QCOMPARE(SETTINGS_SetProfile("rack-3.slot_1"), 0);
  {
    RunningApp App(QStringLiteral("/nonexistent/karvel-profile"));
    QVERIFY(App.pMain);
    QCOMPARE(App.pMain->windowTitle(), APP_GetTitle() + QStringLiteral(" - rack-3.slot_1"));
    QVERIFY(App.pMain->geometry() != Placed);
    App.pMain->setGeometry(Placed.translated(30, 40));
  }
  RunningApp Again(QStringLiteral("/nonexistent/karvel-profile"));
  QVERIFY(Again.pMain);
  QCOMPARE(Again.pMain->geometry(), Placed.translated(30, 40));
}

// The name becomes a folder: one that would lead out of the profiles' folder, or hide, is
// refused before anything is stored.
void ProfileTest::aNameThatIsNoFolderNameEndsTheStart() {
  TempConfig Config;
  for (const char* sArg : {"--profile=../evil", "--profile=.hidden", "--profile=a/b"}) {
    ChildProcess Viewer({QStringLiteral(KARVELVIEW_PATH), QString::fromLatin1(sArg)});
    QVERIFY(Viewer.IsRunning());
    QCOMPARE(Viewer.Wait(10000), 2);
  }
  QVERIFY(!QDir(Config.Home() + QStringLiteral("/Trelmark")).exists());
}

QTEST_MAIN(ProfileTest)
#include "profile_test.moc"
