#include "ViewTaskLoad.h"

#include "SETTINGS.h"
#include "ViewWindow.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <cstring>

#define _REFRESH_MS 20
#define _DEFAULT_WIDTH 400
#define _DEFAULT_HEIGHT 100
#define _NUM_GRID_LINES 11
#define _LOAD_FULL 10000
#define _MAX_PRIO 256
#define _LEGEND_LINE_LENGTH 20
#define _LEGEND_TEXT_X 22
#define _LEGEND_MARGIN 4      // right of the longest name, and around the caption's text
#define _LEGEND_MIN_ENTRIES 1 // a legend squeezed by its window still shows one entry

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

static TASKLOAD_CURVE _SlotCurve(const TARGET_SNAPSHOT& s, const TASK_LOAD_HISTORY& History,
                                 int Slot, int Pen, int NumVisible) {
  const char* sName = s.Tasks[Slot].Name;
  int Count = qMin(int(History.NumSamples), NumVisible);
  return {QString::fromLatin1(sName, qsizetype(strnlen(sName, TASK_NAME_SIZE))), Pen,
          QVector<int32_t>(History.Samples, History.Samples + qMax(0, Count))};
}

static TASKLOAD_CURVE _TotalCurve(const TARGET_SNAPSHOT& s, const TASK_LOAD_HISTORY* paHistory,
                                  int NumVisible) {
  int Excluded = _GetExcludedSlot(s);
  QVector<int32_t> aSum(qMin(TASK_NUM_SAMPLES, NumVisible), 0);
  for (int j = 0; j < _NumSlots(s); j++) {
    // A gap adds nothing: the total is of the tasks that cycle reported.
    for (int i = 0; j != Excluded && i < aSum.size(); i++) {
      int32_t Sample = paHistory[j].Samples[i];
      aSum[i] += Sample == TASK_SAMPLE_GAP ? 0 : Sample;
    }
  }
  return {QStringLiteral("Total"), TASKLOAD_TOTAL, aSum};
}

// Each slot with its pen, or the slots named by the filter entries with the entry's pen;
// the total last.
QList<TASKLOAD_CURVE> ViewTaskLoad_Collect(const TARGET_SNAPSHOT& s,
                                           const TASK_LOAD_HISTORY* paHistory, int NumVisible) {
  QList<TASKLOAD_CURVE> aCurve;
  int n = _NumSlots(s);
  if (!Settings.cpuUseFilter) {
    for (int j = 0; j < n; j++) {
      aCurve.append(_SlotCurve(s, paHistory[j], j, j % TASKLOAD_NUM_PENS, NumVisible));
    }
  } else {
    for (int k = 0; k < SETTINGS_NUM_FILTER_TASKS; k++) {
      for (int l = 0; l < n; l++) {
        if (!strncmp(s.Tasks[l].Name, Settings.cpuFilterTask[k], TASK_NAME_SIZE)) {
          aCurve.append(_SlotCurve(s, paHistory[l], l, k, NumVisible));
        }
      }
    }
  }
  if (Settings.cpuShowTotal) {
    aCurve.append(_TotalCurve(s, paHistory, NumVisible));
  }
  return aCurve;
}

// Samples left of the area change no pixel; the first of them still ends the line there.
int ViewTaskLoad_NumVisible(int Width) {
  return Width / TASKLOAD_PIXELS_PER_CYCLE + 2;
}

static void _DrawCurve(QPainter& p, const QRect& Client, const TASKLOAD_CURVE& Curve) {
  int Count = int(Curve.aSample.size());
  if (Count < 2) {
    return;
  }
  int B = Client.bottom();
  int T = Client.top();
  int Right = Client.left() + Client.width();
  p.setPen(_Pen(Curve.Pen));
  // Sample i of every history is of the same cycle; a cycle that did not report the task
  // is a gap, which ends the line.
  QVector<QPoint> aPoint;
  aPoint.reserve(Count);
  for (int i = 0; i < Count; i++) {
    int v = Curve.aSample[i];
    if (v == TASK_SAMPLE_GAP) {
      p.drawPolyline(aPoint.constData(), int(aPoint.size()));
      aPoint.clear();
      continue;
    }
    aPoint.append(QPoint(Right - TASKLOAD_PIXELS_PER_CYCLE * i, B + (T - B) * v / _LOAD_FULL));
  }
  p.drawPolyline(aPoint.constData(), int(aPoint.size()));
}

void ViewTaskLoad_Paint(QImage* pImage, const QList<TASKLOAD_CURVE>& aCurve,
                        const QSet<QString>& Hidden) {
  QRect Client(QPoint(0, 0), pImage->deviceIndependentSize().toSize());
  pImage->fill(Qt::black);
  QPainter p(pImage);
  int B = Client.bottom();
  int T = Client.top();
  p.setPen(QPen(_GridColor, 1));
  for (int k = 0; k < _NUM_GRID_LINES; k++) {
    int y = B + (T - B) * k / (_NUM_GRID_LINES - 1);
    p.drawLine(Client.left(), y, Client.right(), y);
  }
  for (const TASKLOAD_CURVE& Curve : aCurve) {
    if (!Hidden.contains(Curve.Name)) {
      _DrawCurve(p, Client, Curve);
    }
  }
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

// An image of the widget's size in device pixels, so that it stays sharp on a screen with
// more than one device pixel per pixel.
static QImage _DeviceImage(const QWidget* pWidget) {
  qreal Ratio = pWidget->devicePixelRatioF();
  QImage Image(pWidget->size() * Ratio, QImage::Format_RGB32);
  Image.setDevicePixelRatio(Ratio);
  return Image;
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

// The timer copies the visible samples under the task lock when a cycle was committed or
// the window changed its width; painting works on that copy without the lock, so a commit
// never waits for a painter.
class TaskLoadView : public QWidget {
public:
  TaskLoadView() : _pLegend(new Legend(this, &_Hidden)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&_Timer, &QTimer::timeout, this, &TaskLoadView::_Tick);
    _Timer.start(_REFRESH_MS);
  }

protected:
  // Drawn off screen and copied at once, so the diagram never flickers.
  void paintEvent(QPaintEvent*) override {
    QImage Image = _DeviceImage(this);
    ViewTaskLoad_Paint(&Image, _aCurve, _Hidden);
    QPainter(this).drawImage(0, 0, Image);
  }
  void resizeEvent(QResizeEvent*) override {
    _Collect();
    _pLegend->Fit();
  }

private:
  void _Tick() {
    uint32_t NumCycles;
    {
      TASK_READ_LOCK Lock;
      NumCycles = Lock.Snapshot().NumCycles;
    }
    if (NumCycles != _ShownCycles) {
      _ShownCycles = NumCycles;
      _Collect();
    }
  }

  void _Collect() {
    int NumVisible = ViewTaskLoad_NumVisible(width());
    {
      TASK_READ_LOCK Lock;
      _aCurve = ViewTaskLoad_Collect(Lock.Snapshot(), &Lock.History(0), NumVisible);
    }
    _pLegend->SetEntries(ViewTaskLoad_GetEntries(_aCurve));
    update();
  }

  QSet<QString> _Hidden; // names of the curves the user switched off in the legend
  QList<TASKLOAD_CURVE> _aCurve;
  Legend* _pLegend;
  QTimer _Timer;
  uint32_t _ShownCycles = 0;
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
