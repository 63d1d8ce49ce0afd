// The simulation window with real mouse events, off screen: the mouse becomes the pointer
// state and reaches the library's windows through the pointer dispatch running in the
// application's task; the window shows what the task drew; the screenshot is the frame
// buffer at 1:1 whatever the zoom.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "DEMO.h"
#include "Driver/LCD_FrameBuffer.h"
#include "GUI_Private.h"
#include "SimDisplay.h"
#include "SimTask.h"
#include "SimWindow.h"

namespace {

struct Touch {
  int x, y;
  bool pressed;
  bool null; // the pointer has left the window while pressed
  bool operator==(const Touch& o) const {
    return x == o.x && y == o.y && pressed == o.pressed && null == o.null;
  }
};

std::vector<Touch> g_touches; // written by the task under the library lock

void cbRecord(WM_MESSAGE* pMsg) {
  if (pMsg->MsgId != WM_TOUCH) {
    return;
  }
  const auto* pState = static_cast<const GUI_PID_STATE*>(pMsg->Data.p);
  g_touches.push_back(pState ? Touch{pState->x, pState->y, pState->Pressed != 0, false}
                             : Touch{0, 0, false, true});
}

std::vector<Touch> touches() {
  GUI_Lock();
  std::vector<Touch> v = g_touches;
  GUI_Unlock();
  return v;
}

// What the application's task does on the board: dispatch the pointer, then rest.
void dispatchLoop(const SimTask& task) {
  while (!task.stopRequested()) {
    WM_HandlePID();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

QRgb toRgb(LCD_COLOR c) {
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The frame buffer as an image, converted here independently of the window.
QImage frameBuffer() {
  QImage image(320, 240, QImage::Format_RGB32);
  for (int y = 0; y < 240; y++) {
    for (int x = 0; x < 320; x++) {
      image.setPixel(x, y, toRgb(LCD_L0_Index2Color(LCD_FrameBuffer.aPixel[y][x])));
    }
  }
  return image;
}

} // namespace

class SimWindowTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    LCD_FB_SetInitResult(0);
    QCOMPARE(GUI_Init(), 0);
    DEMO_Init();
  }

  void mouseIsStoredAsPointerState_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("widgetPos");
    QTest::addColumn<QPoint>("displayPos");
    QTest::newRow("1:1") << 1 << QPoint(17, 33) << QPoint(17, 33);
    QTest::newRow("2:1 rounds down") << 2 << QPoint(35, 67) << QPoint(17, 33);
    QTest::newRow("3:1 last pixel") << 3 << QPoint(959, 719) << QPoint(319, 239);
  }
  void mouseIsStoredAsPointerState() {
    QFETCH(int, zoom);
    QFETCH(QPoint, widgetPos);
    QFETCH(QPoint, displayPos);
    SimWindow window(zoom);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SimDisplay* display = window.display();
    QCOMPARE(display->size(), QSize(320 * zoom, 240 * zoom));

    GUI_PID_STATE s;
    QTest::mousePress(display, Qt::LeftButton, {}, widgetPos);
    QVERIFY(GUI_PID_GetState(&s));
    QCOMPARE(QPoint(s.x, s.y), displayPos);
    // Dragged off the widget, the finger stays at the panel's edge.
    QTest::mouseMove(display, QPoint(-40, 100000));
    GUI_PID_GetState(&s);
    QCOMPARE(QPoint(s.x, s.y), QPoint(0, 239));
    QCOMPARE(s.Pressed, U8(1));
    QTest::mouseRelease(display, Qt::LeftButton, {}, widgetPos);
    QVERIFY(!GUI_PID_GetState(&s));
    QCOMPARE(QPoint(s.x, s.y), displayPos);
    // Moving without a button is no touch at all.
    QTest::mouseMove(display, widgetPos + QPoint(zoom * 5, 0));
    GUI_PID_GetState(&s);
    QCOMPARE(QPoint(s.x, s.y), displayPos);
  }

  void touchReachesWindowsThroughTheDispatch() {
    SimWindow window(2);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SimDisplay* display = window.display();
    GUI_Lock();
    g_touches.clear();
    WM_HWIN hWin = WM_CreateWindow(50, 40, 100, 80, WM_CF_SHOW, cbRecord, 0);
    GUI_Unlock();
    QVERIFY(hWin);
    SimTask task;
    task.start(dispatchLoop);

    QTest::mousePress(display, Qt::LeftButton, {}, QPoint(2 * 60, 2 * 50));
    QTRY_COMPARE(touches(), (std::vector<Touch>{{10, 10, true, false}}));
    QTest::mouseMove(display, QPoint(2 * 75, 2 * 57));
    QTRY_COMPARE(touches().size(), size_t(2));
    QCOMPARE(touches().back(), (Touch{25, 17, true, false}));
    // Out of the window while pressed: the window is told it was left.
    QTest::mouseMove(display, QPoint(2 * 300, 2 * 200));
    QTRY_COMPARE(touches().size(), size_t(3));
    QCOMPARE(touches().back(), (Touch{0, 0, false, true}));
    // Back in and released there.
    QTest::mouseMove(display, QPoint(2 * 51, 2 * 41));
    QTest::mouseRelease(display, Qt::LeftButton, {}, QPoint(2 * 51, 2 * 41));
    QTRY_COMPARE(touches().back(), (Touch{1, 1, false, false}));

    task.stop();
    GUI_Lock();
    WM_DeleteWindow(hWin);
    GUI_Unlock();
  }

  // The whole road of a click: the window, the pointer state, the demo's loop in its task
  // dispatching it to the "Next" button, the new screen drawn, the window refreshed.
  void clickOnNextShowsTheNextDemoScreen() {
    SimWindow window(2);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SimDisplay* display = window.display();
    SimTask task;
    task.start([](const SimTask& t) {
      DEMO_Show(DEMO_SCREEN_TEXT, DEMO_MODE_LIVE);
      while (!t.stopRequested()) {
        DEMO_Exec();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    QTRY_COMPARE(DEMO_GetScreen(), int(DEMO_SCREEN_TEXT));
    const QPoint next(2 * 290, 2 * 10);
    QTest::mousePress(display, Qt::LeftButton, {}, next);
    // Pressed, the button is drawn sunk; the window shows it once the task has drawn.
    QTRY_COMPARE(display->frame().pixel(262, 4),
                 toRgb(LCD_L0_Index2Color(LCD_L0_Color2Index(GUI_DARKGRAY))));
    QTest::mouseRelease(display, Qt::LeftButton, {}, next);
    QTRY_COMPARE(DEMO_GetScreen(), int(DEMO_SCREEN_NUMBERS));
    task.stop();
    // The window catches up with the new screen by itself.
    QTRY_COMPARE(display->frame(), frameBuffer());
  }

  void displayShowsWhatTheTaskDrew() {
    SimWindow window(1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SimDisplay* display = window.display();
    QSignalSpy changed(display, &SimDisplay::frameChanged);
    SimTask task;
    task.start([](const SimTask&) {
      GUI_SetBkColor(GUI_DARKBLUE);
      GUI_Clear();
      GUI_SetColor(GUI_RED);
      GUI_FillRect(100, 100, 140, 120);
    });
    task.stop();
    QTRY_VERIFY(changed.count() > 0);
    QCOMPARE(display->frame().pixel(120, 110),
             toRgb(LCD_L0_Index2Color(LCD_L0_Color2Index(GUI_RED))));
    QCOMPARE(display->frame().pixel(99, 110),
             toRgb(LCD_L0_Index2Color(LCD_L0_Color2Index(GUI_DARKBLUE))));
  }

  void screenshotIsTheFrameBufferAtOneToOne() {
    SimWindow window(3);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GUI_SetBkColor(GUI_BLACK);
    GUI_Clear();
    for (int i = 0; i < 32; i++) {
      GUI_SetColor(LCD_COLOR(i * 8) | LCD_COLOR(255 - i * 8) << 8 | LCD_COLOR(i * 3) << 16);
      GUI_FillRect(i * 10, i * 7, i * 10 + 9, 239);
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    QVERIFY(window.display()->saveScreenshot(path));
    QImage shot(path);
    QCOMPARE(shot.size(), QSize(320, 240));
    QCOMPARE(shot.convertToFormat(QImage::Format_RGB32), frameBuffer());
    QVERIFY(!window.display()->saveScreenshot(dir.filePath(QStringLiteral("none/shot.png"))));
  }
};

QTEST_MAIN(SimWindowTest)
#include "sim_window_test.moc"
