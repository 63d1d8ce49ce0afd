// A first start on a 1920 x 1080 screen: the main window and the views take a sensible
// share of it; a second start uses what was stored as it is.
#include "AppTestUtil.h"
#include "LogoMdiArea.h"
#include "MainFrame.h"
#include "SETTINGS.h"
#include "TermWindow.h"
#include "ViewSysVars.h"
#include "ViewTaskList.h"
#include "ViewTaskLoad.h"
#include "ViewWindow.h"

#include <QScreen>
#include <QTest>

class FirstStartTest : public QObject {
  Q_OBJECT

private slots:
  void firstStartFillsTheScreenSecondKeepsTheStore();
};

void FirstStartTest::firstStartFillsTheScreenSecondKeepsTheStore() {
  TempConfig Config;
  BoxWatcher Boxes;
  QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
  QCOMPARE(Screen.size(), QSize(1920, 1080));
  {
    RunningApp App(QStringLiteral("/nonexistent/karvel-first-start"));
    QVERIFY(App.pMain);
    QVERIFY(QTest::qWaitForWindowExposed(App.pMain));
    QRect Main = App.pMain->frameGeometry();
    QVERIFY2(Main.width() >= Screen.width() / 2 && Main.height() >= Screen.height() / 2,
             qPrintable(QStringLiteral("%1 x %2").arg(Main.width()).arg(Main.height())));
    QVERIFY(Screen.contains(App.pMain->geometry()));
    // The views in their arrangement: the task list across the top, system variables and
    // CPU load side by side below it, the terminal across the bottom, all inside the area.
    QSize Area = App.pMain->MdiArea()->viewport()->size();
    QRect List = ViewTaskList_GetWindow()->geometry();
    QRect Vars = ViewSysVars_GetWindow()->geometry();
    QRect Load = ViewTaskLoad_GetWindow()->geometry();
    QRect Term = TERM_GetWindow()->geometry();
    for (const QRect& r : {List, Vars, Load, Term}) {
      QVERIFY(QRect(QPoint(0, 0), Area).contains(r));
    }
    QVERIFY(List.width() > Area.width() * 9 / 10);
    QVERIFY(qAbs(Vars.top() - List.bottom()) <= 2 && qAbs(Load.left() - Vars.right()) <= 2);
    QVERIFY(Term.bottom() > Area.height() * 9 / 10);
    App.pMain->setGeometry(100, 120, 900, 640);
  }
  RunningApp Again(QStringLiteral("/nonexistent/karvel-first-start"));
  QVERIFY(Again.pMain);
  QCOMPARE(Again.pMain->geometry(), QRect(100, 120, 900, 640));
}

QTEST_MAIN(FirstStartTest)
#include "firststart_test.moc"
