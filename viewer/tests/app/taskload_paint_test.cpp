// What the CPU load window leaves in its window's backing store, cycle after cycle against a
// board of 100 tasks: the diagram as the same data paint through a QPicture into an image
// (recorded as the painter's plain calls, so that every line is replayed as a line), the
// legend as it paints afresh, and the time scroll bar as a plain QScrollBar with the same
// range and value paints. The window repaints only what a cycle changed, so a part it failed
// to repaint shows here as the previous cycle's pixels.
#include "AppTestUtil.h"
#include "LogoMdiArea.h"
#include "MainFrame.h"
#include "SETTINGS.h"
#include "TASK.h"
#include "ViewTaskLoad.h"
#include "ViewWindow.h"

#include <QMdiArea>
#include <QPainter>
#include <QPicture>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

namespace {

#define _NUM_CYCLES 8 // each checked on its own
#define _NUM_TASKS "100"

uint32_t _NumCycles() {
  TASK_READ_LOCK Lock;
  return Lock.Snapshot().NumCycles;
}

// The backing store's pixels under a child widget of the window, as the screen shows them.
QImage _Stored(const QWidget* pWidget, const QRect& Rect) {
  QPoint At = pWidget->mapTo(pWidget->window(), Rect.topLeft());
  return QGuiApplication::primaryScreen()
      ->grabWindow(pWidget->window()->winId(), At.x(), At.y(), Rect.width(), Rect.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// The pixels of Rect in which two images of its size differ, outside Masked.
int _NumDiffering(const QImage& a, const QImage& b, const QRect& Rect, const QRegion& Masked) {
  int n = 0;
  for (int y = 0; y < Rect.height(); y++) {
    for (int x = 0; x < Rect.width(); x++) {
      n += !Masked.contains(Rect.topLeft() + QPoint(x, y)) && a.pixel(x, y) != b.pixel(x, y);
    }
  }
  return n;
}

struct PaintBoard {
  PaintBoard() : Board({QStringLiteral("--tasks"), QStringLiteral(_NUM_TASKS)}), App(Board.Path()) {
    SETTINGS_SetUpdateDelayMs(20);
    ViewWindow* pWindow = ViewTaskLoad_GetWindow();
    App.pMain->resize(1000, 700); // room for the whole window
    if (pWindow) {
      pWindow->setGeometry(0, 0, 700, 320);
      App.pMain->MdiArea()->setActiveSubWindow(pWindow);
      pView = pWindow->widget();
    }
  }
  bool Ready() {
    return pView && WaitFor([] { return TASK_GetNumTasks() == 100; }, 30000);
  }
  // The next committed cycle, shown and repainted as the window asked: only the pending
  // repaints are carried out, so that nothing is painted that the window did not ask for.
  bool NextCycle() {
    uint32_t Target = _NumCycles() + 1;
    if (!WaitFor([&] { return _NumCycles() >= Target; }, 20000)) {
      return false;
    }
    QTest::qWait(VIEW_REFRESH_MS * 3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    return true;
  }
  QWidget* Child(const char* sName) const { return pView->findChild<QWidget*>(sName); }
  // The diagram's area, the scroll bar's strip below it.
  QRect Diagram() const {
    return QRect(0, 0, pView->width(), Child("TimeScroll")->geometry().top());
  }

  // Each returns the number of pixels that differ from the reference.
  int CheckDiagram(const QRegion& Masked = {}) const {
    TASKLOAD_DATA Data;
    TASKLOAD_SPAN Span;
    QSet<QString> Hidden;
    ViewTaskLoad_GetShown(&Data, &Span, &Hidden);
    QPicture Picture;
    QPainter Recorder(&Picture);
    ViewTaskLoad_Draw(Recorder, Diagram().size(), Data, Span, Hidden);
    Recorder.end();
    QImage Reference(Diagram().size(), QImage::Format_RGB32);
    QPainter Player(&Reference);
    Player.drawPicture(0, 0, Picture);
    Player.end();
    return _NumDiffering(_Stored(pView, Diagram()), Reference, Diagram(),
                         Masked + Child("Legend")->geometry());
  }
  int CheckLegend() const {
    QWidget* pLegend = Child("Legend");
    QRect Shown(QPoint(0, 0), pLegend->geometry().intersected(Diagram()).size());
    return _NumDiffering(
        _Stored(pLegend, Shown),
        pLegend->grab().toImage().copy(Shown).convertToFormat(QImage::Format_RGB32), Shown, {});
  }
  int CheckScrollBar() const {
    auto* pBar = pView->findChild<QScrollBar*>("TimeScroll");
    QScrollBar Reference(Qt::Horizontal);
    Reference.resize(pBar->size());
    Reference.setRange(pBar->minimum(), pBar->maximum());
    Reference.setPageStep(pBar->pageStep());
    Reference.setSingleStep(pBar->singleStep());
    Reference.setValue(pBar->value());
    QRect All(QPoint(0, 0), pBar->size());
    return _NumDiffering(_Stored(pBar, All),
                         Reference.grab().toImage().convertToFormat(QImage::Format_RGB32), All, {});
  }

  TempConfig Config;
  SimBoard Board;
  RunningApp App;
  QWidget* pView = nullptr;
};

} // namespace

class TaskLoadPaintTest : public QObject {
  Q_OBJECT

private slots:
  // Live, then with a curve hidden from the legend, with the total switched, zoomed in, then paused
  // and scrolled into the past (where "Paused" is written over the diagram's top).
  void backingStoreMatchesAFreshPaintEveryCycle() {
    PaintBoard b;
    QVERIFY(b.Ready());
    for (int i = 0; i < _NUM_CYCLES; i++) {
      QVERIFY(b.NextCycle());
      QCOMPARE(b.CheckDiagram(), 0);
      QCOMPARE(b.CheckLegend(), 0);
      QCOMPARE(b.CheckScrollBar(), 0);
    }

    QWidget* pLegend = b.Child("Legend");
    QTest::mouseClick(pLegend, Qt::LeftButton, {}, QPoint(40, pLegend->height() - 4));
    QVERIFY(b.NextCycle());
    TASKLOAD_DATA Data;
    TASKLOAD_SPAN Span;
    QSet<QString> Hidden;
    ViewTaskLoad_GetShown(&Data, &Span, &Hidden);
    QCOMPARE(Hidden.size(), 1);
    QCOMPARE(b.CheckDiagram(), 0);
    QCOMPARE(b.CheckLegend(), 0);

    // Without the total (as Setup sets it) every entry moves up a line.
    Settings.cpuShowTotal = !Settings.cpuShowTotal;
    QVERIFY(b.NextCycle());
    QCOMPARE(b.CheckDiagram(), 0);
    QCOMPARE(b.CheckLegend(), 0);

    // Zoomed in, the history outgrows the span: the scroll bar's slider shrinks each cycle.
    for (int i = 0; i < 5; i++) {
      QTest::keyClick(b.pView, Qt::Key_Plus);
    }
    for (int i = 0; i < _NUM_CYCLES; i++) {
      QVERIFY(b.NextCycle());
      QCOMPARE(b.CheckDiagram(), 0);
      QCOMPARE(b.CheckScrollBar(), 0);
    }

    QTest::keyClick(b.pView, Qt::Key_Space);
    QTest::keyClick(b.pView, Qt::Key_Left);
    QVERIFY(b.NextCycle());
    QRect Paused(0, 0, b.pView->width(), b.pView->fontMetrics().height() + 2);
    QCOMPARE(b.CheckDiagram(Paused), 0);
    QCOMPARE(b.CheckScrollBar(), 0);
  }
};

QTEST_MAIN(TaskLoadPaintTest)
#include "taskload_paint_test.moc"
