// The CPU load diagram's pixels for hand-made histories.
#include "SETTINGS.h"
#include "ViewTaskLoad.h"

#include <QTest>

#include <array>
#include <cmath>
#include <cstring>

namespace {

const QColor Green(0, 255, 0), Red(255, 64, 64), White(255, 255, 255), Grid(0, 127, 0);

// A filled task model: cycles CycleMs apart, the newest at NewestMs since the session's
// start. Shown over Width pixels with 100 ms a pixel, a cycle of 300 ms is 3 pixels wide.
struct Board {
  TARGET_SNAPSHOT Snapshot = {};
  TASK_LOAD_HISTORY aHistory[TASK_MAX_TASKS] = {};
  TASK_CYCLE_TIMES CycleTimes = {};
  static constexpr qint64 NewestMs = 1000000;
  static constexpr int PlotHeight = 101;

  explicit Board(int CycleMs = 300) {
    CycleTimes.FirstMs = 0x80000000u; // times count from the first cycle, wherever the clock was
    for (int i = 0; i < TASK_NUM_SAMPLES; i++) {
      CycleTimes.aTimeMs[i] = CycleTimes.FirstMs + uint32_t(NewestMs - qint64(CycleMs) * i);
    }
    CycleTimes.NumTimes = TASK_NUM_SAMPLES;
  }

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

  static TASKLOAD_SPAN Span(int Width) { return {NewestMs, 100 * qint64(Width - 1)}; }

  QImage Paint(int Width = 200, int Height = PlotHeight, const QSet<QString>& Hidden = {}) const {
    return PaintSpan(Span(Width), Width, Height, Hidden);
  }

  QImage PaintSpan(const TASKLOAD_SPAN& s, int Width, int Height = PlotHeight,
                   const QSet<QString>& Hidden = {}) const {
    QImage Image(Width, Height + TASKLOAD_AXIS_HEIGHT, QImage::Format_RGB32);
    ViewTaskLoad_Paint(&Image, ViewTaskLoad_Collect(Snapshot, aHistory, CycleTimes, s.SpanMs), s,
                       Hidden);
    return Image;
  }

  QList<TASKLOAD_CURVE> Curves(int Width = 200) const {
    return ViewTaskLoad_Collect(Snapshot, aHistory, CycleTimes, Span(Width).SpanMs).aCurve;
  }
};

// The colours in column x, bottom to top (y from Height - 1 to 0), as a row count per colour.
int CountInColumn(const QImage& Image, int x, const QColor& Colour) {
  int n = 0;
  for (int y = 0; y < Image.height() - TASKLOAD_AXIS_HEIGHT; y++) {
    n += Image.pixelColor(x, y) == Colour;
  }
  return n;
}

const QColor Axis(170, 170, 170);
const int PIXELS_PER_CYCLE = 3; // of a board of 300-ms cycles at 100 ms a pixel

// The columns of the axis's tick marks: the row under the plot holds nothing else.
QList<int> TickColumns(const QImage& Image) {
  QList<int> ax;
  int y = Image.height() - TASKLOAD_AXIS_HEIGHT;
  for (int x = 0; x < Image.width(); x++) {
    if (Image.pixelColor(x, y) == Axis) {
      ax.append(x);
    }
  }
  return ax;
}

// The columns where the colour touches the plot's top row: the peaks of a curve at 100 %.
QList<int> PeakColumns(const QImage& Image, const QColor& Colour) {
  QList<int> ax;
  for (int x = 0; x < Image.width(); x++) {
    if (Image.pixelColor(x, 0) == Colour) {
      ax.append(x);
    }
  }
  return ax;
}

// WCAG 2 relative luminance and CIE L*a*b* (D65) of an sRGB colour.
double _Linear(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double _ContrastOnBlack(const QColor& c) {
  double L =
      0.2126 * _Linear(c.redF()) + 0.7152 * _Linear(c.greenF()) + 0.0722 * _Linear(c.blueF());
  return (L + 0.05) / 0.05;
}

std::array<double, 3> _Lab(const QColor& c) {
  double R = _Linear(c.redF()), G = _Linear(c.greenF()), B = _Linear(c.blueF());
  double X = (0.4124 * R + 0.3576 * G + 0.1805 * B) / 0.95047;
  double Y = 0.2126 * R + 0.7152 * G + 0.0722 * B;
  double Z = (0.0193 * R + 0.1192 * G + 0.9505 * B) / 1.08883;
  auto f = [](double t) {
    return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
  };
  return {116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
}

double _DeltaE(const QColor& a, const QColor& b) {
  std::array<double, 3> p = _Lab(a), q = _Lab(b);
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                   (p[2] - q[2]) * (p[2] - q[2]));
}

} // namespace

class TaskLoadTest : public QObject {
  Q_OBJECT

private slots:
  void init() { SETTINGS_InitDefaults(&Settings); }

  void gridAndHalfLoadAtTheMiddle() {
    // Eleven grid lines, one per 10 %, from the bottom row to the top row.
    QImage Empty = Board().Paint();
    for (int y = 0; y < Board::PlotHeight; y++) {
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
    const int xGap = 199 - PIXELS_PER_CYCLE * 15;
    QCOMPARE(Image.pixelColor(199 - PIXELS_PER_CYCLE * 5, 50), Green);
    QCOMPARE(Image.pixelColor(199 - PIXELS_PER_CYCLE * 25, 50), Green);
    QCOMPARE(CountInColumn(Image, xGap, Green), 0);
    // The total: 7000 (row 30) where both reported, B's 2000 (row 80, over B's line) in the
    // gap, not 1999 (row 81) as with the gap taken for a load.
    int OnRow30 = 0, OnRow80 = 0, OnRow81 = 0;
    for (int k = -6; k <= 6; k++) {
      OnRow30 += Image.pixelColor(199 - PIXELS_PER_CYCLE * 30 + k, 30) == White;
      OnRow80 += Image.pixelColor(xGap + k, 80) == White;
      OnRow81 += Image.pixelColor(xGap + k, 81) == White;
    }
    QVERIFY(OnRow30 > 0);
    QVERIFY(OnRow80 > 0);
    QCOMPARE(OnRow81, 0);
  }

  void thirteenthTaskTakesTheFirstPen() {
    Board b;
    for (int i = 0; i < TASKLOAD_NUM_PENS; i++) {
      b.AddTask("Low", 10, 100 * i);
    }
    b.AddTask("Thirteenth", 10, 9000);
    QImage Image = b.Paint();
    QCOMPARE(Image.pixelColor(150, 100 - 100 * 9000 / 10000), Green);
    QCOMPARE(Image.pixelColor(150, 100 - 100 * 100 / 10000), Red); // the second task's pen
  }

  // Twelve tasks draw twelve curves that a person tells apart on black: each colour read
  // back from the image has at least the contrast that WCAG asks of text (4.5:1) and lies at
  // least 25 CIE76 units from every other.
  void twelveCurvesHaveDistinctLegibleColours() {
    Board b;
    for (int i = 0; i < 12; i++) {
      b.AddTask("Task", 10, 500 + 800 * i);
    }
    QImage Image = b.Paint();
    QList<QColor> aColour;
    for (int i = 0; i < 12; i++) {
      aColour.append(Image.pixelColor(150, 100 - (500 + 800 * i) / 100));
    }
    for (int i = 0; i < aColour.size(); i++) {
      QVERIFY2(_ContrastOnBlack(aColour[i]) >= 4.5, qPrintable(aColour[i].name()));
      for (int j = 0; j < i; j++) {
        QVERIFY2(_DeltaE(aColour[i], aColour[j]) >= 25,
                 qPrintable(aColour[i].name() + QLatin1Char(' ') + aColour[j].name()));
      }
    }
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
    QList<TASKLOAD_CURVE> aCurve = b.Curves();
    QList<const TASKLOAD_CURVE*> apEntry = ViewTaskLoad_GetEntries(aCurve);
    QCOMPARE(apEntry.size(), 1);
    QCOMPARE(apEntry[0]->Name, QStringLiteral("Beta"));
    QCOMPARE(apEntry[0]->Pen, 1);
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
    QList<TASKLOAD_CURVE> aCurve = b.Curves(600);
    QList<const TASKLOAD_CURVE*> apEntry = ViewTaskLoad_GetEntries(aCurve);
    QCOMPARE(apEntry.size(), 4);
    QCOMPARE(apEntry[0]->Name, QStringLiteral("Total"));
    QCOMPARE(apEntry[0]->Pen, TASKLOAD_TOTAL);
    // A curve switched off in the legend leaves the image.
    QImage Without = b.Paint(600, 101, {QStringLiteral("Total")});
    int Left = 0;
    for (int x = 0; x < Without.width(); x++) {
      Left += Without.pixelColor(x, 50) == White;
    }
    QCOMPARE(Left, 0);
  }

  // Two peaks of a task 1 s apart lie exactly one tick of the 1-s axis apart, on the ticks of
  // their seconds, whatever the number of tasks and the length of a cycle: the x axis is
  // time, not cycles.
  void samplesLieByTimeWhateverTheNumberOfTasks() {
    const struct {
      int NumTasks;
      int CycleMs;
    } aCase[] = {{1, 100}, {30, 250}, {100, 500}, {5, 125}};
    for (const auto& c : aCase) {
      Board b(c.CycleMs);
      for (int j = 0; j < c.NumTasks; j++) {
        b.AddTask("Task", 10, 0, TASK_NUM_SAMPLES);
      }
      // 98 s and 97 s into the session, 2 s and 3 s before the newest cycle.
      b.aHistory[0].Samples[2000 / c.CycleMs] = 10000;
      b.aHistory[0].Samples[3000 / c.CycleMs] = 10000;
      TASKLOAD_SPAN Span = {Board::NewestMs / 10, 5000};
      for (int i = 0; i < TASK_NUM_SAMPLES; i++) {
        b.CycleTimes.aTimeMs[i] -= uint32_t(Board::NewestMs - Board::NewestMs / 10);
      }
      QImage Image = b.PaintSpan(Span, 301);
      QCOMPARE(ViewTaskLoad_TickStepMs(Span, 301), qint64(1000));
      QList<int> aTick = TickColumns(Image);
      QList<int> aPeak = PeakColumns(Image, Green);
      QVERIFY2(aTick.size() >= 4, qPrintable(QString::number(c.NumTasks)));
      QCOMPARE(aPeak.size(), 2);
      int TickDistance = aTick[1] - aTick[0];
      QCOMPARE(TickDistance, 60); // 300 pixels for 5 s
      for (int i = 1; i < aTick.size(); i++) {
        QCOMPARE(aTick[i] - aTick[i - 1], TickDistance);
      }
      QCOMPARE(aPeak[1] - aPeak[0], TickDistance);
      QCOMPARE(aPeak[1], aTick[aTick.size() - 3]); // 98 s: two ticks left of 100 s
      QCOMPARE(aPeak[0], aTick[aTick.size() - 4]);
      QCOMPARE(aTick.last(), 300); // the newest cycle's 100 s at the right edge
    }
  }

  // The labels say seconds since the session's first cycle, each centred under its tick.
  void axisLabelsAreSecondsUnderTheirTicks() {
    QCOMPARE(ViewTaskLoad_FormatSeconds(98000, 1000), QStringLiteral("98 s"));
    QCOMPARE(ViewTaskLoad_FormatSeconds(98500, 500), QStringLiteral("98.5 s"));
    QCOMPARE(ViewTaskLoad_FormatSeconds(1234, 1), QStringLiteral("1.234 s"));
    Board b(1000);
    TASKLOAD_SPAN Span = {100000, 10000};
    QCOMPARE(ViewTaskLoad_TickStepMs(Span, 301), qint64(2000)); // 30 pixels a second is too close
    QCOMPARE(ViewTaskLoad_TickStepMs({100000, 600000}, 301), qint64(120000));
    QCOMPARE(ViewTaskLoad_TickStepMs({100000, 1000}, 1201), qint64(100));
    QImage Image = b.PaintSpan(Span, 301);
    QList<int> aTick = TickColumns(Image);
    QCOMPARE(aTick, QList<int>({0, 60, 120, 180, 240, 300}));
    // White-ish label ink under the middle ticks, none half-way between them.
    auto InkAt = [&](int x0, int x1) {
      int n = 0;
      for (int y = Image.height() - TASKLOAD_AXIS_HEIGHT + 4; y < Image.height(); y++) {
        for (int x = x0; x <= x1; x++) {
          n += Image.pixelColor(x, y).lightness() > 60;
        }
      }
      return n;
    };
    QVERIFY(InkAt(115, 125) > 5);
    QCOMPARE(InkAt(148, 152), 0);
  }

  // The cursor reads every shown curve at the cycle nearest to its time; a cycle that did not
  // report a task shows "-", a curve switched off is left out.
  void cursorReadsTheLoadAtThatTime() {
    Board b(500);
    b.AddTask("A", 10, 0, TASK_NUM_SAMPLES);
    b.AddTask("B", 11, 0, TASK_NUM_SAMPLES);
    for (int i = 0; i < TASK_NUM_SAMPLES; i++) {
      b.aHistory[0].Samples[i] = i; // A's load at i cycles before the newest: i hundredths
      b.aHistory[1].Samples[i] = 9000 - i;
    }
    b.aHistory[1].Samples[7] = TASK_SAMPLE_GAP;
    Settings.cpuShowTotal = 1;
    TASKLOAD_DATA Data = ViewTaskLoad_Collect(b.Snapshot, b.aHistory, b.CycleTimes, 60000);
    QCOMPARE(Data.aTimeMs.size(), 122); // 60 s of cycles, and the one before them
    int Sample = ViewTaskLoad_NearestSample(Data, Board::NewestMs - 3 * 500 - 200);
    QCOMPARE(Sample, 3);
    QCOMPARE(ViewTaskLoad_CursorText(Data, Sample, {}),
             QStringLiteral("998.500 s\nTotal: 90.00%\nA: 0.03%\nB: 89.97%"));
    QCOMPARE(ViewTaskLoad_CursorText(Data, 7, {QStringLiteral("Total")}),
             QStringLiteral("996.500 s\nA: 0.07%\nB: -"));
    QCOMPARE(ViewTaskLoad_NearestSample(Data, Board::NewestMs + 5000), 0);
    QCOMPARE(ViewTaskLoad_NearestSample(TASKLOAD_DATA(), 0), -1);
    // Time and column are one mapping both ways.
    TASKLOAD_SPAN Span = {Board::NewestMs, 60000};
    QCOMPARE(ViewTaskLoad_TimeToX(Span, 601, Data.aTimeMs[Sample]), 600 - 15);
    QCOMPARE(ViewTaskLoad_XToTime(Span, 601, 600 - 15), Data.aTimeMs[Sample]);
  }
};

QTEST_MAIN(TaskLoadTest)
#include "taskload_test.moc"
