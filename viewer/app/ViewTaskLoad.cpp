#include "ViewTaskLoad.h"

#include "REC.h"
#include "ReplayBar.h"
#include "SETTINGS.h"
#include "SIO_Replay.h"
#include "ViewWindow.h"

#include <QContextMenuEvent>
#include <QFont>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWheelEvent>

#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>

#define _DEFAULT_WIDTH 400
#define _DEFAULT_HEIGHT 100
#define _NUM_GRID_LINES 11
#define _LOAD_FULL 10000
#define _MAX_PRIO 256
#define _LEGEND_LINE_LENGTH 20
#define _LEGEND_TEXT_X 22
#define _LEGEND_MARGIN 4      // right of the longest name, and around the caption's text
#define _LEGEND_MIN_ENTRIES 1 // a legend squeezed by its window still shows one entry
#define _TICK_LENGTH 4
#define _CURSOR_TIME_STEP_MS 1 // the cursor's time shows milliseconds: "12.345 s"
#define _CURSOR_LABEL_GAP 4
#define _SCROLL_STEPS 10 // an arrow key or a wheel notch moves a tenth of the span
#define _ZOOM_FACTOR 2.0 // a key zooms by this, four wheel notches too
#define _WHEEL_NOTCHES_PER_ZOOM 4.0
#define _WHEEL_NOTCH 120.0 // angle delta of one notch of a common wheel

// Twelve pens, each at least 6:1 against black (WCAG contrast) and at least 33 apart from
// every other (CIE76 colour difference), so that twelve tasks get twelve curves a person can
// tell apart; pure blue (2.4:1 on black) is not among them.
static const QColor _aCurveColor[TASKLOAD_NUM_PENS] = {
    QColor(0, 255, 0),     QColor(255, 64, 64),   QColor(255, 255, 0),   QColor(255, 0, 255),
    QColor(0, 176, 255),   QColor(255, 150, 0),   QColor(0, 255, 255),   QColor(176, 128, 255),
    QColor(255, 176, 208), QColor(192, 192, 192), QColor(128, 255, 176), QColor(255, 96, 160)};
static const QColor _GridColor(0, 127, 0);
static const QColor _TotalColor(255, 255, 255);
static const QColor _HiddenTextColor(110, 110, 110);
static const QColor _AxisColor(170, 170, 170);
static const QColor _CursorColor(255, 255, 255);

static QPointer<ViewWindow> _pWindow;

QColor ViewTaskLoad_PenColor(int Pen) {
  return Pen == TASKLOAD_TOTAL ? _TotalColor : _aCurveColor[Pen];
}

static QPen _Pen(int Pen) {
  return QPen(ViewTaskLoad_PenColor(Pen), 1, Pen == TASKLOAD_TOTAL ? Qt::DotLine : Qt::SolidLine);
}

QFont ViewTaskLoad_LegendFont(void) {
  QFont Font(QStringLiteral("Tahoma"));
  Font.setStyleHint(QFont::SansSerif);
  Font.setPixelSize(TASKLOAD_LEGEND_FONT_PIXELS);
  return Font;
}

static int _NumSlots(const TARGET_SNAPSHOT& s) {
  return qBound(0, int(s.NumTasks), TASK_MAX_TASKS);
}

// The slot left out of the total: the lowest priority below 256, the first on ties.
static int _GetExcludedSlot(const TARGET_SNAPSHOT& s) {
  if (!Settings.cpuIgnoreLowestPrio) {
    return -1;
  }
  int Excluded = -1;
  for (int j = 0; j < _NumSlots(s); j++) {
    int Prio = s.Tasks[j].Prio;
    if (Prio < _MAX_PRIO && (Excluded < 0 || Prio < s.Tasks[Excluded].Prio)) {
      Excluded = j;
    }
  }
  return Excluded;
}

// The curves to draw among tasks of these names, each as its index and its pen: every one
// with a pen of its own, or those the filter entries name with the entry's pen.
static QList<QPair<int, int>> _SelectCurves(const QStringList& aName) {
  QList<QPair<int, int>> aChosen;
  if (!Settings.cpuUseFilter) {
    for (int j = 0; j < aName.size(); j++) {
      aChosen.append({j, j % TASKLOAD_NUM_PENS});
    }
    return aChosen;
  }
  for (int k = 0; k < SETTINGS_NUM_FILTER_TASKS; k++) {
    const char* sFilter = Settings.cpuFilterTask[k];
    QString Filter = QString::fromLatin1(sFilter, qsizetype(strnlen(sFilter, TASK_NAME_SIZE)));
    for (int l = 0; l < aName.size(); l++) {
      if (aName[l] == Filter) {
        aChosen.append({l, k});
      }
    }
  }
  return aChosen;
}

static QString _TaskName(const char* sName) {
  return QString::fromLatin1(sName, qsizetype(strnlen(sName, TASK_NAME_SIZE)));
}

static TASKLOAD_CURVE _SlotCurve(const TARGET_SNAPSHOT& s, const TASK_LOAD_HISTORY& History,
                                 int Slot, int Pen, int NumWanted) {
  int Count = qMin(int(History.NumSamples), NumWanted);
  return {_TaskName(s.Tasks[Slot].Name), Pen,
          QVector<int32_t>(History.Samples, History.Samples + qMax(0, Count))};
}

static TASKLOAD_CURVE _TotalCurve(const TARGET_SNAPSHOT& s, const TASK_LOAD_HISTORY* paHistory,
                                  int NumWanted) {
  int Excluded = _GetExcludedSlot(s);
  QVector<int32_t> aSum(NumWanted, 0);
  for (int j = 0; j < _NumSlots(s); j++) {
    // A gap adds nothing: the total is of the tasks that cycle reported.
    for (int i = 0; j != Excluded && i < aSum.size(); i++) {
      int32_t Sample = paHistory[j].Samples[i];
      aSum[i] += Sample == TASK_SAMPLE_GAP ? 0 : Sample;
    }
  }
  return {QStringLiteral("Total"), TASKLOAD_TOTAL, aSum};
}

// The cycle times since the session's first cycle, newest first: those of the newest SpanMs
// and the one before them.
static QVector<qint64> _CycleTimes(const TASK_CYCLE_TIMES& c, qint64 SpanMs) {
  int NumTimes = qMin(int(c.NumTimes), TASK_NUM_SAMPLES);
  QVector<qint64> aTimeMs;
  aTimeMs.reserve(NumTimes);
  for (int i = 0; i < NumTimes; i++) {
    aTimeMs.append(TASK_GetCycleMs(c, i));
    if (aTimeMs[0] - aTimeMs[i] > SpanMs) {
      break;
    }
  }
  return aTimeMs;
}

// Each slot with its pen, or the slots named by the filter entries with the entry's pen;
// the total last.
TASKLOAD_DATA ViewTaskLoad_Collect(const TARGET_SNAPSHOT& s, const TASK_LOAD_HISTORY* paHistory,
                                   const TASK_CYCLE_TIMES& CycleTimes, qint64 SpanMs) {
  TASKLOAD_DATA Data;
  Data.aTimeMs = _CycleTimes(CycleTimes, SpanMs);
  int NumWanted = int(Data.aTimeMs.size());
  QStringList aName;
  for (int j = 0; j < _NumSlots(s); j++) {
    aName.append(_TaskName(s.Tasks[j].Name));
  }
  for (const auto& Chosen : _SelectCurves(aName)) {
    Data.aCurve.append(
        _SlotCurve(s, paHistory[Chosen.first], Chosen.first, Chosen.second, NumWanted));
  }
  if (Settings.cpuShowTotal) {
    Data.aCurve.append(_TotalCurve(s, paHistory, NumWanted));
  }
  return Data;
}

namespace {
// The rows of a recording's cycles gathered into curves, oldest cycle first. A task is one
// curve by its name wherever its slot is; a cycle that did not report it is a gap.
struct RECORDED {
  QVector<qint64> aTimeMs;
  QStringList aName;
  QHash<QString, int> Index;
  QList<QVector<int32_t>> aSamples;
  QVector<int32_t> aTotal;
  int ExcludedPrio = -1; // of the cycle's task that the total leaves out, -1 none yet
  int32_t ExcludedLoad = 0;

  void StartCycle(qint64 TimeMs) {
    EndCycle();
    aTimeMs.append(TimeMs);
    for (QVector<int32_t>& aSample : aSamples) {
      aSample.append(TASK_SAMPLE_GAP);
    }
    aTotal.append(0);
    ExcludedPrio = -1;
    ExcludedLoad = 0;
  }
  // The total leaves out the lowest priority below 256, the first on ties, as live.
  void Add(const REC_LOAD_ROW& Row) {
    QString Name = _TaskName(Row.Name);
    int i = Index.value(Name, -1);
    if (i < 0) {
      i = int(aName.size());
      Index.insert(Name, i);
      aName.append(Name);
      aSamples.append(QVector<int32_t>(aTimeMs.size(), TASK_SAMPLE_GAP));
    }
    int32_t Load = Row.NotReported ? 0 : Row.Load;
    if (!Row.NotReported) {
      aSamples[i].last() = Row.Load;
      aTotal.last() += Load;
    }
    if (Settings.cpuIgnoreLowestPrio && Row.Prio < _MAX_PRIO &&
        (ExcludedPrio < 0 || Row.Prio < ExcludedPrio)) {
      ExcludedPrio = Row.Prio;
      ExcludedLoad = Load;
    }
  }
  void EndCycle() {
    if (!aTotal.isEmpty()) {
      aTotal.last() -= ExcludedLoad;
    }
    ExcludedLoad = 0;
  }
};
} // namespace

template <typename T> static QVector<T> _NewestFirst(const QVector<T>& a) {
  return QVector<T>(a.rbegin(), a.rend());
}

TASKLOAD_DATA ViewTaskLoad_CollectRecorded(REC_READER* pReader, qint64 FromMs, qint64 ToMs,
                                           qint64 StepMs) {
  RECORDED Rec;
  REC_LOAD_ROW Row;
  int64_t Cycle = -1;
  if (REC_ReaderQueryLoads(pReader, FromMs * 1000, ToMs * 1000, StepMs * 1000) == 0) {
    while (REC_ReaderNextLoad(pReader, &Row)) {
      if (Row.Cycle != Cycle) {
        Cycle = Row.Cycle;
        Rec.StartCycle(Row.TimeUs / 1000);
      }
      if (Row.Slot >= 0) {
        Rec.Add(Row);
      }
    }
  }
  Rec.EndCycle();
  TASKLOAD_DATA Data;
  Data.aTimeMs = _NewestFirst(Rec.aTimeMs);
  for (const auto& Chosen : _SelectCurves(Rec.aName)) {
    Data.aCurve.append(
        {Rec.aName[Chosen.first], Chosen.second, _NewestFirst(Rec.aSamples[Chosen.first])});
  }
  if (Settings.cpuShowTotal) {
    Data.aCurve.append({QStringLiteral("Total"), TASKLOAD_TOTAL, _NewestFirst(Rec.aTotal)});
  }
  return Data;
}

int ViewTaskLoad_TimeToX(const TASKLOAD_SPAN& Span, int Width, qint64 TimeMs) {
  double PixelsPerMs = double(Width - 1) / double(qMax<qint64>(1, Span.SpanMs));
  return Width - 1 - qRound(double(Span.RightMs - TimeMs) * PixelsPerMs);
}

qint64 ViewTaskLoad_XToTime(const TASKLOAD_SPAN& Span, int Width, int x) {
  double MsPerPixel = double(Span.SpanMs) / double(qMax(1, Width - 1));
  return Span.RightMs - qRound64(double(Width - 1 - x) * MsPerPixel);
}

qint64 ViewTaskLoad_TickStepMs(const TASKLOAD_SPAN& Span, int Width) {
  static const qint64 _aStepMs[] = {100,    200,     500,     1000,    2000,   5000,
                                    10000,  20000,   30000,   60000,   120000, 300000,
                                    600000, 1200000, 1800000, 3600000, 7200000};
  double PixelsPerMs = double(Width - 1) / double(qMax<qint64>(1, Span.SpanMs));
  for (qint64 StepMs : _aStepMs) {
    if (double(StepMs) * PixelsPerMs >= TASKLOAD_MIN_TICK_PIXELS) {
      return StepMs;
    }
  }
  return _aStepMs[std::size(_aStepMs) - 1];
}

QString ViewTaskLoad_FormatSeconds(qint64 TimeMs, qint64 StepMs) {
  int Decimals = 0;
  for (qint64 Unit = 1000; StepMs % Unit; Unit /= 10) {
    Decimals++;
  }
  return QString::number(double(TimeMs) / 1000.0, 'f', Decimals) + QStringLiteral(" s");
}

// The curve's runs between its gaps. On a raster device they go to the stroker as one path of
// as many subpaths: the same stroker strokes a subpath as it strokes a polyline, with the same
// pixels, while a call a polyline cost almost as much as the pixels of a hundred curves that
// the tasks a cycle did not report break into short runs. An SVG file gets a polyline a run.
class _RUNS {
public:
  _RUNS(QPainter& p, bool ToPath) : _p(p), _ToPath(ToPath) {}
  ~_RUNS() {
    if (_ToPath) {
      _p.drawPath(_Path);
    }
  }
  _RUNS(const _RUNS&) = delete;
  _RUNS& operator=(const _RUNS&) = delete;
  // A run's subpath begins with its second point: a polyline of one point draws nothing.
  void Add(QPoint Point) {
    if (!_ToPath) {
      _aPoint.append(Point);
    } else if (_NumInRun == 0) {
      _Start = Point;
    } else {
      if (_NumInRun == 1) {
        _Path.moveTo(_Start);
      }
      _Path.lineTo(Point);
    }
    _NumInRun++;
  }
  void End() {
    if (!_ToPath) {
      _p.drawPolyline(_aPoint.constData(), int(_aPoint.size()));
      _aPoint.clear();
    }
    _NumInRun = 0;
  }

private:
  QPainter& _p;
  bool _ToPath;
  QPainterPath _Path;
  QPoint _Start;
  int _NumInRun = 0;
  QVector<QPoint> _aPoint; // of the run, for a polyline
};

// The samples from the one right of the plot to the first one left of it: those outside
// change no pixel but end the lines at the edges. aX holds the column of each cycle.
static void _DrawCurve(QPainter& p, const QRect& Plot, const QVector<int>& aX, bool IsRaster,
                       const TASKLOAD_CURVE& Curve) {
  int Count = int(qMin(Curve.aSample.size(), aX.size()));
  if (Count < 2) {
    return;
  }
  int B = Plot.bottom();
  int T = Plot.top();
  p.setPen(_Pen(Curve.Pen));
  // Sample i of every history is of the same cycle; a cycle that did not report the task
  // is a gap, which ends the line.
  _RUNS Runs(p, IsRaster);
  for (int i = 0; i < Count; i++) {
    int x = aX[i];
    if (i + 1 < Count && aX[i + 1] > Plot.right()) {
      continue;
    }
    int v = Curve.aSample[i];
    if (v == TASK_SAMPLE_GAP) {
      Runs.End();
    } else {
      Runs.Add(QPoint(x, B + (T - B) * v / _LOAD_FULL));
    }
    if (x < Plot.left()) {
      break;
    }
  }
  Runs.End();
}

// A tick under the plot at every multiple of the step, each with its time in seconds.
static void _DrawAxis(QPainter& p, const QRect& Plot, const TASKLOAD_SPAN& Span) {
  qint64 StepMs = ViewTaskLoad_TickStepMs(Span, Plot.width());
  qint64 Left = ViewTaskLoad_XToTime(Span, Plot.width(), Plot.left());
  qint64 First = qMax<qint64>(0, (Left + StepMs - 1) / StepMs * StepMs);
  int y = Plot.bottom() + 1;
  p.setPen(QPen(_AxisColor, 1));
  p.setFont(ViewTaskLoad_LegendFont());
  for (qint64 t = First; t <= Span.RightMs; t += StepMs) {
    int x = ViewTaskLoad_TimeToX(Span, Plot.width(), t);
    p.drawLine(x, y, x, y + _TICK_LENGTH - 1);
    QString Label = ViewTaskLoad_FormatSeconds(t, StepMs);
    int w = p.fontMetrics().horizontalAdvance(Label) + 1;
    // A label at an edge moves inwards rather than losing its digits.
    int LabelX = qBound(Plot.left(), x - w / 2, qMax(Plot.left(), Plot.right() + 1 - w));
    p.drawText(QRect(LabelX, y + _TICK_LENGTH, w, TASKLOAD_AXIS_HEIGHT - _TICK_LENGTH),
               Qt::AlignCenter, Label);
  }
}

// A raster device at one device pixel per pixel: there a horizontal line one pixel wide has the
// pixels of a rectangle one pixel high, which costs a small part of it (the stroker paints a
// line pixel by pixel, and hands long lines to other threads). Scaled, the line's pixels
// differ from the rectangle's; on a vector device (SVG) a line stays a line.
static bool _IsPixelExact(const QPainter& p) {
  QTransform Device = p.deviceTransform();
  return p.paintEngine()->type() == QPaintEngine::Raster &&
         Device == QTransform::fromTranslate(qRound(Device.dx()), qRound(Device.dy()));
}

void ViewTaskLoad_Paint(QImage* pImage, const TASKLOAD_DATA& Data, const TASKLOAD_SPAN& Span,
                        const QSet<QString>& Hidden) {
  QPainter p(pImage);
  ViewTaskLoad_Draw(p, pImage->deviceIndependentSize().toSize(), Data, Span, Hidden);
}

void ViewTaskLoad_Draw(QPainter& p, QSize Size, const TASKLOAD_DATA& Data,
                       const TASKLOAD_SPAN& Span, const QSet<QString>& Hidden) {
  QRect Plot(0, 0, Size.width(), qMax(1, Size.height() - TASKLOAD_AXIS_HEIGHT));
  p.fillRect(QRect(QPoint(0, 0), Size), Qt::black);
  int B = Plot.bottom();
  int T = Plot.top();
  p.setPen(QPen(_GridColor, 1));
  bool IsPixelExact = _IsPixelExact(p);
  for (int k = 0; k < _NUM_GRID_LINES; k++) {
    int y = B + (T - B) * k / (_NUM_GRID_LINES - 1);
    if (IsPixelExact) {
      p.fillRect(QRect(Plot.left(), y, Plot.width(), 1), _GridColor);
    } else {
      p.drawLine(Plot.left(), y, Plot.right(), y);
    }
  }
  // Every curve's sample i is of the cycle at aTimeMs[i]: its column is the same for all.
  QVector<int> aX;
  aX.reserve(Data.aTimeMs.size());
  for (qint64 TimeMs : Data.aTimeMs) {
    aX.append(ViewTaskLoad_TimeToX(Span, Plot.width(), TimeMs));
  }
  bool IsRaster = p.paintEngine()->type() == QPaintEngine::Raster;
  p.save();
  p.setClipRect(Plot);
  for (const TASKLOAD_CURVE& Curve : Data.aCurve) {
    if (!Hidden.contains(Curve.Name)) {
      _DrawCurve(p, Plot, aX, IsRaster, Curve);
    }
  }
  p.restore();
  _DrawAxis(p, Plot, Span);
}

int ViewTaskLoad_NearestSample(const TASKLOAD_DATA& Data, qint64 TimeMs) {
  int Best = -1;
  for (int i = 0; i < Data.aTimeMs.size(); i++) {
    if (Best < 0 || qAbs(Data.aTimeMs[i] - TimeMs) < qAbs(Data.aTimeMs[Best] - TimeMs)) {
      Best = i;
    }
  }
  return Best;
}

QString ViewTaskLoad_CursorText(const TASKLOAD_DATA& Data, int Sample,
                                const QSet<QString>& Hidden) {
  if (Sample < 0 || Sample >= Data.aTimeMs.size()) {
    return QString();
  }
  QStringList aLine = {ViewTaskLoad_FormatSeconds(Data.aTimeMs[Sample], _CURSOR_TIME_STEP_MS)};
  for (const TASKLOAD_CURVE* pCurve : ViewTaskLoad_GetEntries(Data.aCurve)) {
    if (Hidden.contains(pCurve->Name) || Sample >= pCurve->aSample.size()) {
      continue;
    }
    int32_t v = pCurve->aSample[Sample];
    QString Value = v == TASK_SAMPLE_GAP
                        ? QStringLiteral("-")
                        : QString::asprintf("%d.%.2d%%", int(v / 100), int(v % 100));
    aLine.append(pCurve->Name + QStringLiteral(": ") + Value);
  }
  return aLine.join(QLatin1Char('\n'));
}

QList<const TASKLOAD_CURVE*> ViewTaskLoad_GetEntries(const QList<TASKLOAD_CURVE>& aCurve) {
  QList<const TASKLOAD_CURVE*> apEntry;
  for (const TASKLOAD_CURVE& Curve : aCurve) {
    if (Curve.Pen == TASKLOAD_TOTAL) {
      apEntry.prepend(&Curve);
    } else {
      apEntry.append(&Curve);
    }
  }
  return apEntry;
}

namespace {

// A small tool window inside the diagram, moved by dragging its caption. It is as wide as
// its longest name and as high as its entries, unless the diagram is lower: then a scroll
// bar moves through them. A click on an entry hides or shows that curve.
class Legend : public QWidget {
public:
  Legend(QWidget* pParent, QSet<QString>* pHidden)
      : QWidget(pParent), _pHidden(pHidden), _pScroll(new QScrollBar(Qt::Vertical, this)) {
    setObjectName(QStringLiteral("Legend"));
    setAttribute(Qt::WA_OpaquePaintEvent); // its caption and entries cover it
    setGeometry(1, 1, TASKLOAD_LEGEND_WIDTH, TASKLOAD_LEGEND_WIDTH);
    _pScroll->hide();
    connect(_pScroll, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
  }
  int CaptionHeight() const { return fontMetrics().height() + _LEGEND_MARGIN; }
  int EntryHeight() const { return QFontMetrics(ViewTaskLoad_LegendFont()).lineSpacing(); }

  // Most cycles bring the same names: measuring a hundred of them again and repainting the
  // legend then cost more than the curves.
  void SetEntries(const QList<const TASKLOAD_CURVE*>& apEntry) {
    QList<_ENTRY> aEntry;
    aEntry.reserve(apEntry.size());
    for (const TASKLOAD_CURVE* pCurve : apEntry) {
      aEntry.append({pCurve->Name, pCurve->Pen});
    }
    if (aEntry == _aEntry) {
      return;
    }
    _aEntry = std::move(aEntry);
    Fit();
    update();
  }

  // The size for the entries, within the diagram below the legend's top.
  void Fit() {
    QFontMetrics Metrics(ViewTaskLoad_LegendFont());
    int TextWidth = 0;
    for (const _ENTRY& Entry : _aEntry) {
      TextWidth = qMax(TextWidth, Metrics.horizontalAdvance(Entry.Name));
    }
    int Wanted = CaptionHeight() + int(_aEntry.size()) * EntryHeight();
    int Room =
        qMax(CaptionHeight() + _LEGEND_MIN_ENTRIES * EntryHeight(), parentWidget()->height() - y());
    bool Scrolls = Wanted > Room;
    int ScrollWidth = Scrolls ? _pScroll->sizeHint().width() : 0;
    int Width =
        qMax(TASKLOAD_LEGEND_WIDTH, _LEGEND_TEXT_X + TextWidth + _LEGEND_MARGIN) + ScrollWidth;
    resize(Width, qMin(Wanted, Room));
    _pScroll->setVisible(Scrolls);
    _pScroll->setGeometry(Width - ScrollWidth, CaptionHeight(), ScrollWidth,
                          height() - CaptionHeight());
    _pScroll->setRange(0, qMax(0, Wanted - height()));
    _pScroll->setSingleStep(EntryHeight());
    _pScroll->setPageStep(height() - CaptionHeight());
  }

protected:
  void paintEvent(QPaintEvent* pEvent) override {
    QPainter p(this);
    int Caption = CaptionHeight();
    p.fillRect(0, 0, width(), Caption, palette().color(QPalette::Highlight));
    p.setPen(palette().color(QPalette::HighlightedText));
    p.drawText(QRect(_LEGEND_MARGIN, 0, width() - _LEGEND_MARGIN, Caption),
               Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Legend"));
    p.fillRect(0, Caption, width(), height() - Caption, Qt::black);
    p.setClipRect(0, Caption, width(), height() - Caption);
    p.translate(0, Caption - _pScroll->value());
    p.setFont(ViewTaskLoad_LegendFont());
    int h = EntryHeight();
    // Only the entries inside the painted area are drawn: of a hundred entries, shaping the
    // names scrolled out of sight cost more than the rest of the diagram.
    int Top = pEvent->rect().top() - Caption + _pScroll->value();
    int Bottom = pEvent->rect().bottom() - Caption + _pScroll->value();
    int y = 0;
    for (const _ENTRY& Entry : _aEntry) {
      if (y > Bottom) {
        break;
      }
      if (y + h <= Top) {
        y += h;
        continue;
      }
      bool Hidden = _pHidden->contains(Entry.Name);
      if (!Hidden) {
        p.setPen(_Pen(Entry.Pen));
        p.drawLine(0, y + h / 2, _LEGEND_LINE_LENGTH, y + h / 2);
      }
      p.setPen(Hidden ? _HiddenTextColor : QColor(Qt::white));
      p.drawText(QRect(_LEGEND_TEXT_X, y, width() - _LEGEND_TEXT_X, h),
                 Qt::AlignLeft | Qt::AlignVCenter, Entry.Name);
      y += h;
    }
  }

  void mousePressEvent(QMouseEvent* pEvent) override {
    int y = pEvent->position().toPoint().y();
    _Dragging = y < CaptionHeight();
    _Grip = pEvent->position().toPoint();
    int Index = (y - CaptionHeight() + _pScroll->value()) / EntryHeight();
    if (!_Dragging && Index < _aEntry.size()) {
      const QString& Name = _aEntry[Index].Name;
      if (!_pHidden->remove(Name)) {
        _pHidden->insert(Name);
      }
      update();
      parentWidget()->update();
    }
  }
  void mouseMoveEvent(QMouseEvent* pEvent) override {
    if (_Dragging) {
      QPoint To = mapToParent(pEvent->position().toPoint() - _Grip);
      QSize Room = parentWidget()->size() - size();
      move(qBound(0, To.x(), qMax(0, Room.width())), qBound(0, To.y(), qMax(0, Room.height())));
    }
  }
  void mouseReleaseEvent(QMouseEvent*) override { _Dragging = false; }
  void wheelEvent(QWheelEvent* pEvent) override { _pScroll->event(pEvent); }

private:
  struct _ENTRY {
    QString Name;
    int Pen;
    bool operator==(const _ENTRY& Other) const { return Name == Other.Name && Pen == Other.Pen; }
  };
  QList<_ENTRY> _aEntry;
  QSet<QString>* _pHidden;
  QScrollBar* _pScroll;
  bool _Dragging = false;
  QPoint _Grip;
};

// The time scroll bar. Live, every cycle moves its range and its value, yet mostly not a pixel
// of it: at the present the slider fills the groove until the history outgrows the span, then
// it shrinks by less than a pixel a cycle once the history is long. A repaint by the style
// costs about as much as the legend's, so it is asked for only when the slider would look
// different from what the bar painted last, after all of a cycle's changes (the range moves
// before the value follows it).
class TimeScrollBar : public QScrollBar {
public:
  explicit TimeScrollBar(QWidget* pParent) : QScrollBar(Qt::Horizontal, pParent) {}

  // With the signals blocked: a change the bar reports is the user's.
  void Set(int Min, int Max, int PageStep, int SingleStep, int Value) {
    QSignalBlocker Block(this);
    _IsSetting = true;
    setRange(Min, Max);
    setPageStep(PageStep);
    setSingleStep(SingleStep);
    setValue(Value);
    _IsSetting = false;
    if (_GetLook() != _Painted) {
      update();
    }
  }

protected:
  void sliderChange(SliderChange Change) override {
    if (!_IsSetting && _GetLook() != _Painted) {
      QScrollBar::sliderChange(Change);
    }
  }
  void paintEvent(QPaintEvent* pEvent) override {
    _Painted = _GetLook();
    QScrollBar::paintEvent(pEvent);
  }

private:
  struct _LOOK {
    QRect Slider;
    bool IsEmpty; // no range: the style may paint it disabled
    bool operator==(const _LOOK& Other) const {
      return Slider == Other.Slider && IsEmpty == Other.IsEmpty;
    }
    bool operator!=(const _LOOK& Other) const { return !(*this == Other); }
  };
  _LOOK _GetLook() const {
    QStyleOptionSlider Option;
    initStyleOption(&Option);
    return {
        style()->subControlRect(QStyle::CC_ScrollBar, &Option, QStyle::SC_ScrollBarSlider, this),
        Option.minimum == Option.maximum};
  }
  _LOOK _Painted = {QRect(), false};
  bool _IsSetting = false;
};

// Live, the timer copies the samples of the shown span under the task lock when a cycle
// was committed or the span changed; painting works on that copy without the lock, so a
// commit never waits for a painter. Paused, the view keeps a copy of the whole history as
// it was, while the task model goes on collecting; resuming shows the present again.
//
// While a recording is replayed, the view reads the recording itself instead, through a
// read-only connection of its own (never the protocol thread's): the axis spans the whole
// recording, the present is the replay's clock, and a seek moves the view with it.
class TaskLoadView : public QWidget {
public:
  TaskLoadView()
      : _pLegend(new Legend(this, &_Hidden)), _pScroll(new TimeScrollBar(this)),
        _pCursor(new QLabel(this)) {
    setObjectName(QStringLiteral("TaskLoadView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    _pCursor->setObjectName(QStringLiteral("Cursor"));
    _pCursor->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 200); color: white;"));
    _pCursor->hide();
    _pScroll->setObjectName(QStringLiteral("TimeScroll"));
    connect(_pScroll, &QScrollBar::valueChanged, this, [this](int Value) { _ScrollTo(Value); });
    connect(VIEW_GetRefreshTimer(), &QTimer::timeout, this, &TaskLoadView::_Tick);
  }
  ~TaskLoadView() override { REC_ReaderClose(&_Reader); }
  TaskLoadView(const TaskLoadView&) = delete;
  TaskLoadView& operator=(const TaskLoadView&) = delete;

  const TASKLOAD_DATA& Data() const { return _Data; }
  const TASKLOAD_SPAN& Span() const { return _Span; }
  const QSet<QString>& Hidden() const { return _Hidden; }

  void SetPaused(bool Paused) {
    if (Paused != _Paused) {
      _Paused = Paused;
      _Collect();
    }
  }

protected:
  // Drawn into an image of the diagram's size, the same as an exported one: a dotted line's
  // dots lie where they lie on the paint device's edges, so drawn straight into the window's
  // backing store (of the main window's size) the total's dots would move.
  void paintEvent(QPaintEvent* pEvent) override {
    QRect Diagram(QPoint(0, 0), _DiagramSize());
    if (!pEvent->region().intersects(Diagram)) {
      return; // the strip of the time scroll bar, which paints itself
    }
    qreal Ratio = devicePixelRatioF();
    if (_Image.size() != Diagram.size() * Ratio) {
      _Image = QImage(Diagram.size() * Ratio, QImage::Format_RGB32);
    }
    _Image.setDevicePixelRatio(Ratio);
    ViewTaskLoad_Paint(&_Image, _Data, _Span, _Hidden);
    QPainter p(this);
    p.drawImage(0, 0, _Image);
    if (_CursorSample >= 0) {
      int x = ViewTaskLoad_TimeToX(_Span, width(), _Data.aTimeMs[_CursorSample]);
      p.setPen(QPen(_CursorColor, 1, Qt::DashLine));
      p.drawLine(x, 0, x, _PlotHeight() - 1);
    }
    if (_Paused) {
      p.setPen(_CursorColor);
      p.drawText(rect(), Qt::AlignTop | Qt::AlignHCenter, QStringLiteral("Paused"));
    }
  }
  void resizeEvent(QResizeEvent*) override {
    int h = _pScroll->sizeHint().height();
    _pScroll->setGeometry(0, height() - h, width(), h);
    _Collect();
    _pLegend->Fit();
  }
  void keyPressEvent(QKeyEvent* pEvent) override {
    switch (pEvent->key()) {
    case Qt::Key_Space:
    case Qt::Key_Pause:
      SetPaused(!_Paused);
      break;
    case Qt::Key_End:
      SetPaused(false);
      break;
    case Qt::Key_Home:
      _ScrollTo(_OldestMs() + _Span.SpanMs);
      break;
    case Qt::Key_Left:
      _ScrollTo(_Span.RightMs - _Span.SpanMs / _SCROLL_STEPS);
      break;
    case Qt::Key_Right:
      _ScrollTo(_Span.RightMs + _Span.SpanMs / _SCROLL_STEPS);
      break;
    case Qt::Key_PageUp:
      _ScrollTo(_Span.RightMs - _Span.SpanMs);
      break;
    case Qt::Key_PageDown:
      _ScrollTo(_Span.RightMs + _Span.SpanMs);
      break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      _Zoom(1.0 / _ZOOM_FACTOR, width() - 1);
      break;
    case Qt::Key_Minus:
      _Zoom(_ZOOM_FACTOR, width() - 1);
      break;
    default:
      QWidget::keyPressEvent(pEvent);
      break;
    }
  }
  // The wheel zooms about the time under the mouse; with Shift, or sideways, it scrolls.
  void wheelEvent(QWheelEvent* pEvent) override {
    QPoint Delta = pEvent->angleDelta();
    bool Scrolls = (pEvent->modifiers() & Qt::ShiftModifier) || Delta.y() == 0;
    double Notches = double(Scrolls ? Delta.x() + Delta.y() : Delta.y()) / _WHEEL_NOTCH;
    if (Scrolls) {
      _ScrollTo(_Span.RightMs - qRound64(Notches * double(_Span.SpanMs) / _SCROLL_STEPS));
    } else {
      _Zoom(std::pow(_ZOOM_FACTOR, -Notches / _WHEEL_NOTCHES_PER_ZOOM),
            pEvent->position().toPoint().x());
    }
    pEvent->accept();
  }
  // Dragging moves the plot with the mouse, the cursor follows it.
  void mousePressEvent(QMouseEvent* pEvent) override {
    if (pEvent->button() == Qt::LeftButton) {
      _DragX = pEvent->position().toPoint().x();
      _DragRightMs = _Span.RightMs;
    }
  }
  void mouseMoveEvent(QMouseEvent* pEvent) override {
    int x = pEvent->position().toPoint().x();
    if ((pEvent->buttons() & Qt::LeftButton) && _DragX >= 0) {
      qint64 dt =
          ViewTaskLoad_XToTime(_Span, width(), _DragX) - ViewTaskLoad_XToTime(_Span, width(), x);
      _ScrollTo(_DragRightMs + dt);
    }
    _SetCursor(x);
  }
  void mouseReleaseEvent(QMouseEvent*) override { _DragX = -1; }
  void leaveEvent(QEvent*) override {
    _CursorX = -1;
    _UpdateCursor();
  }
  void contextMenuEvent(QContextMenuEvent* pEvent) override {
    QMenu Menu(this);
    Menu.setObjectName(QStringLiteral("TaskLoadMenu"));
    Menu.addAction(_Paused ? QStringLiteral("Resume\tSpace") : QStringLiteral("Pause\tSpace"), this,
                   [this] { SetPaused(!_Paused); });
    Menu.addAction(QStringLiteral("Zoom in\t+"), this,
                   [this] { _Zoom(1.0 / _ZOOM_FACTOR, width() - 1); });
    Menu.addAction(QStringLiteral("Zoom out\t-"), this,
                   [this] { _Zoom(_ZOOM_FACTOR, width() - 1); });
    if (_IsReplay()) {
      qint64 AtMs = ViewTaskLoad_XToTime(_Span, width(), pEvent->pos().x());
      Menu.addAction(QStringLiteral("Replay from here"), this,
                     [AtMs] { REPLAY_Seek(AtMs * 1000); });
    }
    Menu.exec(pEvent->globalPos());
  }

private:
  QSize _DiagramSize() const { return QSize(width(), qMax(1, height() - _pScroll->height())); }
  int _PlotHeight() const { return _DiagramSize().height() - TASKLOAD_AXIS_HEIGHT; }
  qint64 _NewestMs() const {
    if (_IsReplay()) {
      return _RecordedLastMs;
    }
    return _Data.aTimeMs.isEmpty() ? 0 : _Data.aTimeMs.first();
  }
  qint64 _OldestMs() const {
    if (_IsReplay()) {
      return _RecordedFirstMs;
    }
    return _Paused ? _Data.aTimeMs.value(_Data.aTimeMs.size() - 1) : _HistoryStartMs;
  }
  bool _IsReplay() const { return _Reader.pDb != nullptr; }

  void _Tick() {
    if (_TickReplay()) {
      return;
    }
    uint32_t NumChanges = TASK_GetNumChanges();
    if (NumChanges != _ShownChanges && !_Paused) {
      _ShownChanges = NumChanges;
      _Collect();
    }
  }

  // The replay's side of the timer; false when no recording is open.
  bool _TickReplay() {
    QString Path = REPLAY_GetPath();
    if (Path != _ReplayPath) {
      _OpenRecording(Path);
    }
    if (!_IsReplay()) {
      return false;
    }
    if (REPLAY_GetNumSeeks() != _NumSeeks) {
      _NumSeeks = REPLAY_GetNumSeeks();
      if (_Paused) {
        _ScrollTo(REPLAY_GetSeekUs() / 1000);
        return true;
      }
    }
    if (!_Paused && SIO_ReplayGetTimeUs() / 1000 != _Span.RightMs) {
      _Collect();
    }
    return true;
  }

  // A recording that cannot be read leaves the view on the task model, as live.
  void _OpenRecording(const QString& Path) {
    REC_ReaderClose(&_Reader);
    _ReplayPath = Path;
    _LoadedStepMs = 0;
    _NumSeeks = REPLAY_GetNumSeeks();
    char acError[REC_ERROR_SIZE];
    if (!Path.isEmpty() &&
        REC_ReaderOpen(&_Reader, Path.toLocal8Bit().constData(), acError, sizeof(acError)) != 0) {
      qWarning("CPU load: %s", acError);
    }
    _Collect();
  }

  // Only the shown span and one more on either side, at one cycle a column: the view reads
  // a screen's worth of a long recording at a time, and scrolling within the margin reads
  // nothing.
  void _LoadRecorded() {
    int64_t FirstUs, LastUs;
    bool HasCycles = REC_ReaderGetCycleSpan(&_Reader, &FirstUs, &LastUs) == 0;
    _RecordedFirstMs = HasCycles ? FirstUs / 1000 : 0;
    _RecordedLastMs = HasCycles ? LastUs / 1000 : 0;
    qint64 StepMs = qMax<qint64>(1, _Span.SpanMs / qMax(1, width()));
    qint64 LeftMs = _Span.RightMs - _Span.SpanMs;
    if (StepMs == _LoadedStepMs && LeftMs >= _LoadedFromMs && _Span.RightMs <= _LoadedToMs) {
      return;
    }
    _LoadedFromMs = LeftMs - _Span.SpanMs;
    _LoadedToMs = _Span.RightMs + _Span.SpanMs;
    _LoadedStepMs = StepMs;
    _Data = ViewTaskLoad_CollectRecorded(&_Reader, _LoadedFromMs, _LoadedToMs, StepMs);
  }

  // Live: the shown span up to the newest cycle. Paused: everything, the span where it was.
  // A replay: the span up to the replay's clock, or where the user put it.
  void _Collect() {
    if (_IsReplay()) {
      if (!_Paused) {
        _Span.RightMs = SIO_ReplayGetTimeUs() / 1000;
      }
      _LoadRecorded();
      _Show();
      return;
    }
    {
      TASK_READ_LOCK Lock;
      const TASK_CYCLE_TIMES& Times = Lock.CycleTimes();
      _Data = ViewTaskLoad_Collect(Lock.Snapshot(), &Lock.History(0), Times,
                                   _Paused ? TASKLOAD_ALL_SAMPLES : _Span.SpanMs);
      int NumTimes = qMin(int(Times.NumTimes), TASK_NUM_SAMPLES);
      _HistoryStartMs = NumTimes ? TASK_GetCycleMs(Times, NumTimes - 1) : 0;
    }
    if (!_Paused) {
      _Span.RightMs = _NewestMs();
    }
    _Show();
  }

  void _Show() {
    _pLegend->SetEntries(ViewTaskLoad_GetEntries(_Data.aCurve));
    _UpdateScrollBar();
    _UpdateCursor();
    _UpdateDiagram();
  }

  // The diagram but not the legend over it, which repaints itself when its entries change:
  // most cycles bring the same names.
  void _UpdateDiagram() {
    QRegion Region(QRect(QPoint(0, 0), _DiagramSize()));
    if (_pLegend->isVisible()) {
      Region -= _pLegend->geometry();
    }
    update(Region);
  }

  // Any move away from the present pauses the view: the user looks at the past.
  void _ScrollTo(qint64 RightMs) {
    if (!_Paused) {
      SetPaused(true);
    }
    qint64 Lowest = qMin(_NewestMs(), _OldestMs() + _Span.SpanMs);
    _Span.RightMs = qBound(Lowest, RightMs, _NewestMs());
    if (_IsReplay()) {
      _LoadRecorded();
    }
    _Show();
  }

  // The time at column x stays where it is; live, the present stays at the right edge.
  void _Zoom(double Factor, int x) {
    qint64 Anchor = ViewTaskLoad_XToTime(_Span, width(), x);
    qint64 SpanMs = qBound(qint64(TASKLOAD_MIN_SPAN_MS), qRound64(double(_Span.SpanMs) * Factor),
                           qint64(TASKLOAD_MAX_SPAN_MS));
    double Right = double(width() - 1 - x) / double(qMax(1, width() - 1));
    _Span.SpanMs = SpanMs;
    if (_Paused) {
      _ScrollTo(Anchor + qRound64(Right * double(SpanMs)));
    } else {
      _Collect();
    }
  }

  void _UpdateScrollBar() {
    qint64 Newest = _Paused ? _NewestMs() : _Span.RightMs;
    int Max = int(qMin<qint64>(Newest, INT_MAX));
    _pScroll->Set(int(qMin<qint64>(Max, _OldestMs() + _Span.SpanMs)), Max,
                  int(qMin<qint64>(_Span.SpanMs, INT_MAX)),
                  int(qMax<qint64>(1, _Span.SpanMs / _SCROLL_STEPS)),
                  int(qMin<qint64>(_Span.RightMs, INT_MAX)));
  }

  void _SetCursor(int x) {
    _CursorX = x;
    _UpdateCursor();
  }

  // The cursor line stands on the cycle nearest to the mouse; its label lists every shown
  // curve's load there, beside the line, inside the diagram.
  void _UpdateCursor() {
    int Sample = -1;
    if (_CursorX >= 0 && _CursorX < width()) {
      Sample = ViewTaskLoad_NearestSample(_Data, ViewTaskLoad_XToTime(_Span, width(), _CursorX));
    }
    if (Sample >= 0) {
      int x = ViewTaskLoad_TimeToX(_Span, width(), _Data.aTimeMs[Sample]);
      if (x < 0 || x >= width()) {
        Sample = -1;
      }
    }
    if (Sample != _CursorSample) {
      _UpdateDiagram();
    }
    _CursorSample = Sample;
    if (Sample < 0) {
      _pCursor->hide();
      return;
    }
    _pCursor->setText(ViewTaskLoad_CursorText(_Data, Sample, _Hidden));
    _pCursor->adjustSize();
    int x = ViewTaskLoad_TimeToX(_Span, width(), _Data.aTimeMs[Sample]) + _CURSOR_LABEL_GAP;
    if (x + _pCursor->width() > width()) {
      x -= _pCursor->width() + 2 * _CURSOR_LABEL_GAP;
    }
    _pCursor->move(qMax(0, x), _CURSOR_LABEL_GAP);
    _pCursor->show();
    _pCursor->raise();
  }

  QSet<QString> _Hidden; // names of the curves the user switched off in the legend
  QImage _Image;         // the diagram's last painting, kept for its memory
  TASKLOAD_DATA _Data;
  TASKLOAD_SPAN _Span = {0, TASKLOAD_DEFAULT_SPAN_MS};
  qint64 _HistoryStartMs = 0; // the oldest cycle the task model still holds
  bool _Paused = false;
  Legend* _pLegend;
  TimeScrollBar* _pScroll;
  QLabel* _pCursor;
  int _CursorX = -1;
  int _CursorSample = -1;
  int _DragX = -1;
  qint64 _DragRightMs = 0;
  uint32_t _ShownChanges = 0;
  // The recording being replayed, while there is one.
  REC_READER _Reader = {};
  QString _ReplayPath;
  qint64 _RecordedFirstMs = 0; // its first and last cycle
  qint64 _RecordedLastMs = 0;
  qint64 _LoadedFromMs = 0; // what _Data holds of it
  qint64 _LoadedToMs = 0;
  qint64 _LoadedStepMs = 0; // 0: nothing loaded
  int _NumSeeks = 0;        // the replay's seeks that the view has followed
};

} // namespace

ViewWindow* ViewTaskLoad_Open(QMdiArea* pArea) {
  if (_pWindow) {
    return _pWindow;
  }
  static const VIEW_DESC Desc = {"CPU load vs. time",   &Settings.cpuLoadRect,
                                 &Settings.cpuLoadOpen, _DEFAULT_WIDTH,
                                 _DEFAULT_HEIGHT,       "Settings for CPU load window illegal..."};
  _pWindow = ViewWindow::Open(pArea, Desc, new TaskLoadView);
  return _pWindow;
}

ViewWindow* ViewTaskLoad_GetWindow(void) {
  return _pWindow;
}

bool ViewTaskLoad_GetShown(TASKLOAD_DATA* pData, TASKLOAD_SPAN* pSpan, QSet<QString>* pHidden) {
  auto* pView = _pWindow ? dynamic_cast<TaskLoadView*>(_pWindow->widget()) : nullptr;
  if (!pView) {
    return false;
  }
  *pData = pView->Data();
  *pSpan = pView->Span();
  *pHidden = pView->Hidden();
  return true;
}
