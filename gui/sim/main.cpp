// guilib-sim: the demo application in the simulation window.
//
//   guilib-sim [--zoom N] [--shots DIR]
//
// The demo runs in its own task, live: the mouse is the touch screen, "Next" in the title
// bar (or the N key) moves to the next screen. With --shots the task draws every screen
// from its fixed state instead, the window saves each one as DIR/guilib-<name>.png, and
// the program ends.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QShortcut>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>

#include "DEMO.h"
#include "Driver/LCD_FrameBuffer.h"
#include "SimDisplay.h"
#include "SimTask.h"
#include "SimWindow.h"

namespace {

constexpr int IdleMs = 5;
constexpr int ShotPollMs = 50;

void runLive(const SimTask& task) {
  DEMO_Show(0, DEMO_MODE_LIVE);
  while (!task.stopRequested()) {
    if (!DEMO_Exec()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(IdleMs));
    }
  }
}

// The task draws; the window's thread copies and saves. The task waits for each file, so
// the next screen cannot overwrite the frame buffer before it was saved. A window closed
// meanwhile ends the wait: its event loop will not run the save any more.
void runShots(const SimTask& task, SimWindow* window, const QString& dir, bool* pOk) {
  for (int i = 0; i < DEMO_NUM_SCREENS; i++) {
    DEMO_Render(i);
    const QString path = QDir(dir).filePath(QStringLiteral("guilib-%1.png").arg(DEMO_GetName(i)));
    auto saved = std::make_shared<std::promise<bool>>();
    std::future<bool> done = saved->get_future();
    QMetaObject::invokeMethod(
        window,
        [window, path, saved] { saved->set_value(window->display()->saveScreenshot(path)); },
        Qt::QueuedConnection);
    while (done.wait_for(std::chrono::milliseconds(ShotPollMs)) != std::future_status::ready) {
      if (task.stopRequested()) {
        *pOk = false;
        return;
      }
    }
    const bool ok = done.get();
    std::printf("%s %s\n", ok ? "saved" : "cannot write", qPrintable(path));
    std::fflush(stdout);
    *pOk = *pOk && ok;
  }
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("guilib-sim"));
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("The guilib demo on a simulated 320 x 240 display."));
  parser.addHelpOption();
  QCommandLineOption zoomOption(QStringLiteral("zoom"),
                                QStringLiteral("Pixels a display pixel, 1 to 8."),
                                QStringLiteral("N"), QStringLiteral("2"));
  QCommandLineOption shotsOption(QStringLiteral("shots"),
                                 QStringLiteral("Save every screen as PNG into DIR and end."),
                                 QStringLiteral("DIR"));
  parser.addOption(zoomOption);
  parser.addOption(shotsOption);
  parser.process(app);

  LCD_FB_SetInitResult(0);
  if (GUI_Init() != 0) {
    std::fprintf(stderr, "guilib-sim: the display did not start\n");
    return 1;
  }
  DEMO_Init();

  SimWindow window(parser.value(zoomOption).toInt());
  window.show();
  auto* next = new QShortcut(QKeySequence(Qt::Key_N), &window);
  QObject::connect(next, &QShortcut::activated,
                   [] { DEMO_RequestScreen((DEMO_GetScreen() + 1) % DEMO_NUM_SCREENS); });

  SimTask task;
  bool ok = true;
  if (parser.isSet(shotsOption)) {
    const QString dir = parser.value(shotsOption);
    if (!QDir().mkpath(dir)) {
      std::fprintf(stderr, "guilib-sim: cannot make %s\n", qPrintable(dir));
      return 1;
    }
    task.start([&window, &ok, dir](const SimTask& t) { runShots(t, &window, dir, &ok); });
  } else {
    task.start(runLive);
  }
  const int result = app.exec();
  task.stop();
  return ok ? result : 1;
}
