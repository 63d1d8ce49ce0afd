// The CPU load window as a user works it against a simulated board: pause and resume, zoom
// and scroll in time, and the cursor that reads every task's load.
#include "AppTestUtil.h"
#include "MainFrame.h"
#include "SETTINGS.h"
#include "TASK.h"
#include "ViewTaskLoad.h"
#include "ViewWindow.h"

#include <QLabel>
#include <QMdiArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

uint32_t _NumCycles() {
  TASK_READ_LOCK Lock;
  return Lock.Snapshot().NumCycles;
}

// The newest cycle's time and the length of the history, in ms of the session.
qint64 _NewestMs() {
  TASK_READ_LOCK Lock;
  const TASK_CYCLE_TIMES& c = Lock.CycleTimes();
  return c.NumTimes ? qint64(uint32_t(c.aTimeMs[0] - c.FirstMs)) : -1;
}

bool _WaitCycles(uint32_t NumMore) {
  uint32_t Target = _NumCycles() + NumMore;
  return WaitFor([&] { return _NumCycles() >= Target; }, 20000);
}

struct Shown {
  TASKLOAD_DATA Data;
  TASKLOAD_SPAN Span = {0, 0};
  QSet<QString> Hidden;
  Shown() { ViewTaskLoad_GetShown(&Data, &Span, &Hidden); }
};

// A board of two tasks, the CPU load window open, cycles 50 ms apart plus the line's time.
struct LoadBoard {
  LoadBoard() : Board({QStringLiteral("--tasks"), QStringLiteral("0")}), App(Board.Path()) {
    SETTINGS_SetUpdateDelayMs(50);
    Board.Command(QStringLiteral("add 0x2000 Alpha load=20"));
    Board.Command(QStringLiteral("add 0x2100 Beta load=45"));
    pView = ViewTaskLoad_GetWindow() ? ViewTaskLoad_GetWindow()->widget() : nullptr;
    if (pView) {
      ViewTaskLoad_GetWindow()->resize(620, 300);
    }
  }
  bool Ready() {
    return pView && WaitFor([] { return TASK_GetNumTasks() == 2; }, 20000);
  }
  QImage Grab() { return pView->grab().toImage(); }
  void Wheel(QPoint At, QPoint Delta, Qt::KeyboardModifiers Modifiers = {}) {
    QWheelEvent Event(At, pView->mapToGlobal(At), QPoint(), Delta, Qt::NoButton, Modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pView, &Event);
  }
  // A hover, as the window system sends it to a widget that tracks the mouse.
  void Hover(QPoint At) {
    QMouseEvent Event(QEvent::MouseMove, QPointF(At), QPointF(pView->mapToGlobal(At)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pView, &Event);
  }
  TempConfig Config;
  SimBoard Board;
  RunningApp App;
  QWidget* pView;
};

} // namespace

class TaskLoadViewTest : public QObject {
  Q_OBJECT

private slots:
  // Paused, the window keeps what it showed while the task model goes on collecting; resumed,
  // it shows the present at once.
  void pauseKeepsThePastResumeJumpsToNow() {
    LoadBoard b;
    QVERIFY(b.Ready());
    QVERIFY(_WaitCycles(5));
    QTest::keyClick(b.pView, Qt::Key_Space);
    QTest::qWait(100);
    Shown Paused;
    QImage Before = b.Grab();
    QVERIFY(_WaitCycles(5));
    QTest::qWait(100);
    QVERIFY(_NewestMs() > Paused.Span.RightMs);
    QCOMPARE(b.Grab(), Before);
    QCOMPARE(Shown().Span.RightMs, Paused.Span.RightMs);
    QCOMPARE(Shown().Data.aTimeMs.first(), Paused.Data.aTimeMs.first());
    QTest::keyClick(b.pView, Qt::Key_End);
    Shown Live;
    QVERIFY(Live.Span.RightMs > Paused.Span.RightMs);
    QVERIFY(Live.Span.RightMs >= _NewestMs() - 1000);
    QVERIFY(b.Grab() != Before);
    // Space again pauses, and again resumes.
    QTest::keyClick(b.pView, Qt::Key_Space);
    QVERIFY(_WaitCycles(2));
    QVERIFY(Shown().Span.RightMs < _NewestMs());
    QTest::keyClick(b.pView, Qt::Key_Space);
    QVERIFY(WaitFor([] { return Shown().Span.RightMs == _NewestMs(); }));
  }

  // The wheel and the keys zoom, live at the present; scrolling (keys, wheel with Shift,
  // dragging, the scroll bar) pauses and moves through the past, never beyond the history.
  void zoomAndScrollInTime() {
    LoadBoard b;
    QVERIFY(b.Ready());
    QVERIFY(WaitFor([] { return _NewestMs() > 10000; }, 40000));
    QCOMPARE(Shown().Span.SpanMs, qint64(TASKLOAD_DEFAULT_SPAN_MS));
    int Right = b.pView->width() - 1;
    b.Wheel(QPoint(Right, 50), QPoint(0, 480)); // four notches up: twice as close
    QCOMPARE(Shown().Span.SpanMs, qint64(TASKLOAD_DEFAULT_SPAN_MS / 2));
    QTest::keyClick(b.pView, Qt::Key_Minus);
    QCOMPARE(Shown().Span.SpanMs, qint64(TASKLOAD_DEFAULT_SPAN_MS));
    for (int i = 0; i < 8; i++) {
      QTest::keyClick(b.pView, Qt::Key_Plus);
    }
    Shown Zoomed;
    QCOMPARE(Zoomed.Span.SpanMs, qint64(TASKLOAD_MIN_SPAN_MS));
    QVERIFY(!Zoomed.Data.aTimeMs.isEmpty() && Zoomed.Span.RightMs == Zoomed.Data.aTimeMs[0]);
    QTest::keyClick(b.pView, Qt::Key_Space); // paused, the present no longer moves on
    Zoomed = Shown();

    QTest::keyClick(b.pView, Qt::Key_Left);
    Shown Left;
    QCOMPARE(Left.Span.RightMs, Zoomed.Span.RightMs - TASKLOAD_MIN_SPAN_MS / 10);
    QVERIFY(_WaitCycles(3));
    QCOMPARE(Shown().Span.RightMs, Left.Span.RightMs); // paused by the scroll

    // Dragging a tenth of the width to the right shows a tenth of the span earlier.
    int w = b.pView->width();
    QTest::mousePress(b.pView, Qt::LeftButton, {}, QPoint(200, 60));
    QTest::mouseMove(b.pView, QPoint(200 + (w - 1) / 10, 60));
    QTest::mouseRelease(b.pView, Qt::LeftButton, {}, QPoint(200 + (w - 1) / 10, 60));
    QCOMPARE(Shown().Span.RightMs, Left.Span.RightMs - TASKLOAD_MIN_SPAN_MS / 10);

    b.Wheel(QPoint(100, 50), QPoint(0, -120), Qt::ShiftModifier); // a notch towards the present
    QCOMPARE(Shown().Span.RightMs, Left.Span.RightMs);

    // Paused, the wheel zooms about the mouse: the time under it stays under it.
    QTest::keyClick(b.pView, Qt::Key_Minus);
    QTest::keyClick(b.pView, Qt::Key_Minus);
    QTest::keyClick(b.pView, Qt::Key_PageUp);
    QCOMPARE(Shown().Span.SpanMs, qint64(4 * TASKLOAD_MIN_SPAN_MS));
    qint64 Under = ViewTaskLoad_XToTime(Shown().Span, w, 150);
    b.Wheel(QPoint(150, 50), QPoint(0, 480));
    QCOMPARE(Shown().Span.SpanMs, qint64(2 * TASKLOAD_MIN_SPAN_MS));
    QVERIFY(qAbs(ViewTaskLoad_XToTime(Shown().Span, w, 150) - Under) <= 4);

    auto* pScroll = b.pView->findChild<QScrollBar*>(QStringLiteral("TimeScroll"));
    QVERIFY(pScroll && pScroll->isVisible());
    pScroll->setValue(pScroll->minimum());
    Shown Oldest;
    QCOMPARE(Oldest.Span.RightMs, Oldest.Data.aTimeMs.last() + Oldest.Span.SpanMs);
    QTest::keyClick(b.pView, Qt::Key_PageUp); // there is nothing before the history
    QCOMPARE(Shown().Span.RightMs, Oldest.Span.RightMs);
    QTest::keyClick(b.pView, Qt::Key_End);
    QVERIFY(Shown().Span.RightMs >= _NewestMs() - 1000);
    QCOMPARE(pScroll->value(), pScroll->maximum());
  }

  // The cursor stands on the cycle under the mouse and lists every task's load of that cycle:
  // Beta's 45 % all along; Alpha, gone from the board and back with 50 %, not before its
  // return (its first life left the task model with it), 50 % after it.
  void cursorListsEveryTaskAtThatTime() {
    LoadBoard b;
    QVERIFY(b.Ready());
    QVERIFY(b.Board.Command(QStringLiteral("remove Alpha")));
    QVERIFY(WaitFor([] { return TASK_GetNumTasks() == 1; }));
    QVERIFY(_WaitCycles(10));
    qint64 AloneMs = _NewestMs(); // a cycle of Beta alone, well after its first
    QVERIFY(b.Board.Command(QStringLiteral("add 0x2000 Alpha load=50")));
    QVERIFY(WaitFor([] { return TASK_GetNumTasks() == 2; }));
    QVERIFY(_WaitCycles(10));
    QTest::keyClick(b.pView, Qt::Key_Space);
    Shown s;
    auto* pLabel = b.pView->findChild<QLabel*>(QStringLiteral("Cursor"));
    QVERIFY(pLabel);
    QVERIFY(!pLabel->isVisible());
    const struct {
      int Sample;
      bool AlphaShown;
    } aCase[] = {{1, true}, {ViewTaskLoad_NearestSample(s.Data, AloneMs), false}};
    for (const auto& c : aCase) {
      int Sample = c.Sample;
      QCOMPARE(s.Data.aTimeMs.value(Sample, -1) == AloneMs, !c.AlphaShown);
      int x = ViewTaskLoad_TimeToX(s.Span, b.pView->width(), s.Data.aTimeMs[Sample]);
      QVERIFY(x >= 0 && x < b.pView->width());
      b.Hover(QPoint(x, 60));
      QVERIFY(WaitFor([&] { return pLabel->isVisible(); }));
      QString Text = pLabel->text();
      QCOMPARE(Text.contains(QLatin1String("Alpha: 50.00%")), c.AlphaShown);
      QCOMPARE(Text.contains(QLatin1String("Alpha")), c.AlphaShown);
      QVERIFY2(Text.contains(QLatin1String("Beta: 45.00%")), qPrintable(Text));
      QVERIFY2(Text.startsWith(ViewTaskLoad_FormatSeconds(s.Data.aTimeMs[Sample], 1)),
               qPrintable(Text));
      // The dashed line stands in that column, over the plot.
      QImage Image = b.Grab();
      int White = 0;
      for (int y = 0; y < Image.height() - TASKLOAD_AXIS_HEIGHT - 20; y++) {
        for (int dx = -1; dx <= 1; dx++) { // the nearest cycle may be a pixel aside
          White += Image.pixelColor(qBound(0, x + dx, Image.width() - 1), y) == QColor(Qt::white);
        }
      }
      QVERIFY2(White > 30, qPrintable(QString::number(White)));
    }
  }
};

QTEST_MAIN(TaskLoadViewTest)
#include "taskload_view_test.moc"
