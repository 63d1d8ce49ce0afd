// The CPU load diagram's pixels for hand-made histories.
#include "SETTINGS.h"
#include "ViewTaskLoad.h"

#include <QTest>

#include <cstring>

namespace {

const QColor Green(0, 255, 0), Red(255, 0, 0), White(255, 255, 255), Grid(0, 127, 0);

struct Board {
  TARGET_SNAPSHOT Snapshot = {};
  TASK_LOAD_HISTORY aHistory[TASK_MAX_TASKS] = {};

  // A task whose history holds NumSamples samples of Load.
  void AddTask(const char* sName, int Prio, int Load, int NumSamples = 100) {
    int Slot = Snapshot.NumTasks++;
    TASK_INFO& t = Snapshot.Tasks[Slot];
    t.Id = 0x100 + uint32_t(Slot);
    t.Prio = Prio;
    snprintf(t.Name, sizeof(t.Name), "%s", sName);
    for (int i = 0; i < NumSamples; i++) {
      aHistory[Slot].Samples[i] = Load;
    }
    aHistory[Slot].NumSamples = uint32_t(NumSamples);
  }

  QImage Paint(int Width = 200, int Height = 101) const {
    QImage Image(Width, Height, QImage::Format_RGB32);
    ViewTaskLoad_Paint(&Image, {&Snapshot, aHistory});
    return Image;
  }
};

// The colours in column x, bottom to top (y from Height - 1 to 0), as a row count per colour.
int CountInColumn(const QImage& Image, int x, const QColor& Colour) {
  int n = 0;
  for (int y = 0; y < Image.height(); y++) {
    n += Image.pixelColor(x, y) == Colour;
  }
  return n;
}

} // namespace

class TaskLoadTest : public QObject {
  Q_OBJECT

private slots:
  void init() { SETTINGS_InitDefaults(&Settings); }

  void gridAndHalfLoadAtTheMiddle() {
    // Eleven grid lines, one per 10 %, from the bottom row to the top row.
    QImage Empty = Board().Paint();
    for (int y = 0; y < Empty.height(); y++) {
      QCOMPARE(Empty.pixelColor(0, y), y % 10 ? QColor(Qt::black) : Grid);
    }
    Board b;
    b.AddTask("Half", 10, 5000);
    QImage Image = b.Paint();
    // 5000 of 10000 in a client area 101 pixels high lies on row 50, up to the right edge.
    QCOMPARE(Image.pixelColor(199, 50), Green);
    QCOMPARE(Image.pixelColor(150, 50), Green);
    QCOMPARE(CountInColumn(Image, 150, Green), 1);
  }

  void oneSampleDrawsNothingTwoDrawAShortLine() {
    Board One;
    One.AddTask("One", 10, 3000, 1);
    QImage Image = One.Paint();
    for (int x = 0; x < Image.width(); x++) {
      QCOMPARE(CountInColumn(Image, x, Green), 0);
    }
    Board Two;
    Two.AddTask("Two", 10, 3000, 2);
    Image = Two.Paint();
    int y = 100 - 100 * 3000 / 10000;
    QCOMPARE(Image.pixelColor(199, y), Green);
    QCOMPARE(Image.pixelColor(197, y), Green);
    QCOMPARE(CountInColumn(Image, 190, Green), 0);
  }

  // Cycles 10 to 19 did not report task A: its line ends there and goes on after them, and
  // the total of those cycles is B's alone (every sample i is of the same cycle).
  void cycleWithoutAReportIsAGap() {
    Board b;
    b.AddTask("A", 10, 5000);
    b.AddTask("B", 11, 2000);
    for (int i = 10; i < 20; i++) {
      b.aHistory[0].Samples[i] = TASK_SAMPLE_GAP;
    }
    Settings.cpuShowTotal = 1;
    QImage Image = b.Paint();
    const int xGap = 199 - TASKLOAD_PIXELS_PER_CYCLE * 15;
    QCOMPARE(Image.pixelColor(199 - TASKLOAD_PIXELS_PER_CYCLE * 5, 50), Green);
    QCOMPARE(Image.pixelColor(199 - TASKLOAD_PIXELS_PER_CYCLE * 25, 50), Green);
    QCOMPARE(CountInColumn(Image, xGap, Green), 0);
    // The total: 7000 (row 30) where both reported, B's 2000 (row 80, over B's line) in the
    // gap, not 1999 (row 81) as with the gap taken for a load.
    int OnRow30 = 0, OnRow80 = 0, OnRow81 = 0;
    for (int k = -6; k <= 6; k++) {
      OnRow30 += Image.pixelColor(199 - TASKLOAD_PIXELS_PER_CYCLE * 30 + k, 30) == White;
      OnRow80 += Image.pixelColor(xGap + k, 80) == White;
      OnRow81 += Image.pixelColor(xGap + k, 81) == White;
    }
    QVERIFY(OnRow30 > 0);
    QVERIFY(OnRow80 > 0);
    QCOMPARE(OnRow81, 0);
  }

  void ninthTaskTakesTheFirstPen() {
    Board b;
    for (int i = 0; i < 8; i++) {
      b.AddTask("Low", 10, 100 * i);
    }
    b.AddTask("Ninth", 10, 9000);
    QImage Image = b.Paint();
    QCOMPARE(Image.pixelColor(150, 100 - 100 * 9000 / 10000), Green);
    QCOMPARE(Image.pixelColor(150, 100 - 100 * 100 / 10000), Red); // the second task's pen
  }

  void filterDrawsOnlyNamedTasksWithTheEntrysPen() {
    Board b;
    b.AddTask("Alpha", 10, 2500);
    b.AddTask("Beta", 11, 6500);
    Settings.cpuUseFilter = 1;
    strcpy(Settings.cpuFilterTask[0], "Missing");
    strcpy(Settings.cpuFilterTask[1], "Beta");
    strcpy(Settings.cpuFilterTask[2], "alpha"); // names compare case-sensitively
    QImage Image = b.Paint();
    QCOMPARE(Image.pixelColor(150, 100 - 65), Red); // entry 1 draws with the second pen
    QCOMPARE(Image.pixelColor(150, 100 - 25), QColor(Qt::black));
    QList<TASKLOAD_ENTRY> aEntry = ViewTaskLoad_GetEntries(b.Snapshot);
    QCOMPARE(aEntry.size(), 1);
    QCOMPARE(aEntry[0].Name, QStringLiteral("Beta"));
    QCOMPARE(aEntry[0].Pen, 1);
  }

  void totalLeavesOutTheFirstLowestPriority() {
    Board b;
    b.AddTask("A", 1, 1000, 2000);
    b.AddTask("B", 1, 2000, 2000);
    b.AddTask("C", 5, 3000, 2000);
    Settings.cpuShowTotal = 1;
    Settings.cpuIgnoreLowestPrio = 1;
    QImage Image = b.Paint(600, 101);
    // The total of B and C is 5000: the dotted white line on row 50; A and B together
    // (6000, row 40) or all three (row 40 too) would be wrong.
    int OnRow50 = 0, OnRow40 = 0;
    for (int x = 0; x < Image.width(); x++) {
      OnRow50 += Image.pixelColor(x, 50) == White;
      OnRow40 += Image.pixelColor(x, 40) == White;
    }
    QVERIFY(OnRow50 > 100);
    QVERIFY(OnRow50 < Image.width()); // dotted, not solid
    QCOMPARE(OnRow40, 0);
    QList<TASKLOAD_ENTRY> aEntry = ViewTaskLoad_GetEntries(b.Snapshot);
    QCOMPARE(aEntry.size(), 4);
    QCOMPARE(aEntry[0].Name, QStringLiteral("Total"));
    QCOMPARE(aEntry[0].Pen, TASKLOAD_TOTAL);
  }
};

QTEST_MAIN(TaskLoadTest)
#include "taskload_test.moc"
