// Pictures of every window against a simulated board, for a person to look at: the main
// window with every view, each view alone, the Setup pages and the About box. The folder
// is KARVEL_SHOT_DIR, or screenshots/after in the build tree.
#include "AboutBox.h"
#include "AppCommands.h"
#include "AppStart.h"
#include "AppTestUtil.h"
#include "LogWindow.h"
#include "LogoMdiArea.h"
#include "MainFrame.h"
#include "SETTINGS.h"
#include "SIO.h"
#include "SetupDialog.h"
#include "TASK.h"
#include "TERM.h"
#include "TermWindow.h"
#include "ViewSysVars.h"
#include "ViewTaskList.h"
#include "ViewTaskLoad.h"
#include "ViewWindow.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

// Runs the whole application against a simulated board and saves its windows as PNG files. The
// order is fixed: the port paths are set before APP_Start, the view windows are fetched after it,
// and APP_Shutdown comes last, once both dialogs are gone. The waits run the event loop so that
// data and repaints can arrive. A missing window or a failed save ends the test, but no picture is
// compared with another.
static QString _ShotDir() {
  QString Dir = qEnvironmentVariable("KARVEL_SHOT_DIR");
  return Dir.isEmpty() ? QStringLiteral(APP_SCREENSHOT_DIR "/after") : Dir;
}

// False for a null widget as well as for a file that could not be written, so one QVERIFY covers
// both. save() creates no folder, so mkpath has to come first.
static bool _Save(QWidget* pWidget, const char* sName) {
  return pWidget && pWidget->grab().save(_ShotDir() + QLatin1Char('/') + QLatin1String(sName) +
                                         QStringLiteral(".png"));
}

class ScreenshotTest : public QObject {
  Q_OBJECT

private slots:
  void everyWindow();
};

void ScreenshotTest::everyWindow() {
  TempConfig Config;
  SimBoard Board({QStringLiteral("--status-ms"), QStringLiteral("300")});
  SIO_SetPortPath(1, Board.Path().toLocal8Bit().constData());
  SIO_SetPortPath(2, "/nonexistent/karvel-shot-port");
  TASK_Init();
  MainFrame* pMain = APP_Start();
  QVERIFY(pMain);
  QVERIFY(QDir().mkpath(_ShotDir()));
  pMain->Dispatch(CMD_LOG_WINDOW);
  SETTINGS_SetUpdateDelayMs(0);
  QVERIFY(WaitFor([] { return TASK_GetNumTasks() > 5; }));
  QPlainTextEdit* pTerm = TERM_GetEdit();
  QVERIFY(pTerm);
  QTest::keyClicks(pTerm, QStringLiteral("hello\r"));
  QTest::qWait(2500);
  QVERIFY(_Save(pMain, "main-first-start"));
  pMain->resize(1200, 800);
  pMain->Dispatch(CMD_TILE_VERTICAL);
  QTest::qWait(1000);
  QVERIFY(_Save(pMain, "main-tiled"));
  const struct {
    ViewWindow* pWindow;
    const char* sName;
    QSize Size;
  } aView[] = {{ViewTaskList_GetWindow(), "task-list", {760, 300}},
               {ViewSysVars_GetWindow(), "system-variables", {300, 220}},
               {ViewTaskLoad_GetWindow(), "cpu-load", {700, 320}},
               {TERM_GetWindow(), "terminal", {500, 260}},
               {LOG_GetWindow(), "log", {560, 300}}};
  for (const auto& View : aView) {
    QVERIFY(View.pWindow);
    // Leaves a maximized or minimized state first, so that the size applies to the window in the
    // picture.
    View.pWindow->showNormal();
    View.pWindow->resize(View.Size);
  }
  QTest::qWait(1000);
  for (const auto& View : aView) {
    QVERIFY(_Save(View.pWindow, View.sName));
  }
  {
    // The block destroys the dialog before APP_Shutdown gets the main window, its parent.
    SetupDialog Setup(pMain);
    Setup.show();
    // The names must follow the tab order, as i picks both the page and the file name.
    const char* asPage[] = {"setup-communication", "setup-general", "setup-cpu-view", "setup-log"};
    for (int i = 0; i < 4; i++) {
      Setup.Tabs()->setCurrentIndex(i);
      QTest::qWait(100);
      QVERIFY(_Save(&Setup, asPage[i]));
    }
  }
  {
    AboutBox About(pMain);
    About.show();
    QTest::qWait(100);
    QVERIFY(_Save(&About, "about"));
  }
  APP_Shutdown(pMain);
}

QTEST_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
