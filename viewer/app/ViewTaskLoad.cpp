#include "ViewTaskLoad.h"

#include "LogoMdiArea.h"
#include "SETTINGS.h"
#include "TASK.h"
#include "ViewWindow.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QVector>

#include <cstring>

#define _REFRESH_MS 20
#define _DEFAULT_WIDTH 400
#define _DEFAULT_HEIGHT 100
#define _NUM_GRID_LINES 11
#define _LOAD_FULL 10000
#define _MAX_PRIO 256
#define _LEGEND_LINE_LENGTH 20
#define _LEGEND_TEXT_X 22
#define _LEGEND_LINE_Y 5

static const QColor _aCurveColor[TASKLOAD_NUM_PENS] = {
    QColor(0, 255, 0), QColor(255, 0, 0), QColor(255, 255, 0),   QColor(255, 0, 255),
    QColor(0, 0, 255), QColor(255, 0, 0), QColor(255, 255, 255), QColor(255, 255, 255)};
static const QColor _GridColor(0, 127, 0);
static const QColor _TotalColor(255, 255, 255);

static QPointer<ViewWindow> _pWindow;

struct _CURVE {
  int Slot; // TASKLOAD_TOTAL for the total
  int Pen;
};

static QPen _Pen(int Pen) {
  if (Pen == TASKLOAD_TOTAL) {
    return QPen(_TotalColor, 1, Qt::DotLine);
  }
  return QPen(_aCurveColor[Pen], 1, Qt::SolidLine);
}

static QFont _LegendFont() {
  QFont Font(QStringLiteral("Tahoma"));
  Font.setStyleHint(QFont::SansSerif);
  Font.setPixelSize(TASKLOAD_LEGEND_ENTRY_HEIGHT);
  return Font;
}

// The curves the settings ask for, in drawing order: each slot with its pen, or the slots
// named by the filter entries with the entry's pen; the total last.
static QList<_CURVE> _GetCurves(const TARGET_SNAPSHOT& s) {
  QList<_CURVE> aCurve;
  int n = qBound(0, int(s.NumTasks), TASK_MAX_TASKS);
  if (!Settings.cpuUseFilter) {
    for (int j = 0; j < n; j++) {
      aCurve.append({j, j < TASKLOAD_NUM_PENS ? j : 0});
    }
  } else {
    for (int k = 0; k < SETTINGS_NUM_FILTER_TASKS; k++) {
      for (int l = 0; l < n; l++) {
        if (!strncmp(s.Tasks[l].Name, Settings.cpuFilterTask[k], TASK_NAME_SIZE)) {
          aCurve.append({l, k});
        }
      }
    }
  }
  if (Settings.cpuShowTotal) {
    aCurve.append({TASKLOAD_TOTAL, TASKLOAD_TOTAL});
  }
  return aCurve;
}

// The slot left out of the total: the lowest priority below 256, the first on ties.
static int _GetExcludedSlot(const TARGET_SNAPSHOT& s) {
  if (!Settings.cpuIgnoreLowestPrio) {
    return -1;
  }
  int Excluded = -1;
  int n = qBound(0, int(s.NumTasks), TASK_MAX_TASKS);
  for (int j = 0; j < n; j++) {
    int Prio = s.Tasks[j].Prio;
    if (Prio < _MAX_PRIO && (Excluded < 0 || Prio < s.Tasks[Excluded].Prio)) {
      Excluded = j;
    }
  }
  return Excluded;
}

static void _DrawCurve(QPainter& p, const QRect& Client, const TASKLOAD_SOURCE& Source, int Slot) {
  const TARGET_SNAPSHOT& s = *Source.pSnapshot;
  const TASK_LOAD_HISTORY* paHistory = Source.paHistory;
  int Count = Slot == TASKLOAD_TOTAL ? TASK_NUM_SAMPLES : int(paHistory[Slot].NumSamples);
  if (Count < 2) {
    return;
  }
  int n = qBound(0, int(s.NumTasks), TASK_MAX_TASKS);
  int Excluded = _GetExcludedSlot(s);
  int B = Client.bottom();
  int T = Client.top();
  int Right = Client.left() + Client.width();
  // Samples left of the area change no pixel; the first of them still ends the line there.
  int NumVisible = (Right - Client.left()) / TASKLOAD_PIXELS_PER_CYCLE + 2;
  Count = Count < NumVisible ? Count : NumVisible;
  // Sample i of every history is of the same cycle; a cycle that did not report the task
  // is a gap, which ends the line and adds nothing to the total.
  QVector<QPoint> aPoint;
  aPoint.reserve(Count);
  for (int i = 0; i < Count; i++) {
    int v = 0;
    if (Slot == TASKLOAD_TOTAL) {
      for (int j = 0; j < n; j++) {
        int Sample = paHistory[j].Samples[i];
        v += (j == Excluded || Sample == TASK_SAMPLE_GAP) ? 0 : Sample;
      }
    } else if ((v = paHistory[Slot].Samples[i]) == TASK_SAMPLE_GAP) {
      p.drawPolyline(aPoint.constData(), int(aPoint.size()));
      aPoint.clear();
      continue;
    }
    aPoint.append(QPoint(Right - TASKLOAD_PIXELS_PER_CYCLE * i, B + (T - B) * v / _LOAD_FULL));
  }
  p.drawPolyline(aPoint.constData(), int(aPoint.size()));
}

void ViewTaskLoad_Paint(QImage* pImage, const TASKLOAD_SOURCE& Source) {
  QRect Client(QPoint(0, 0), pImage->size());
  pImage->fill(Qt::black);
  QPainter p(pImage);
  int B = Client.bottom();
  int T = Client.top();
  p.setPen(QPen(_GridColor, 1));
  for (int k = 0; k < _NUM_GRID_LINES; k++) {
    int y = B + (T - B) * k / (_NUM_GRID_LINES - 1);
    p.drawLine(Client.left(), y, Client.right(), y);
  }
  for (const _CURVE& Curve : _GetCurves(*Source.pSnapshot)) {
    p.setPen(_Pen(Curve.Pen));
    _DrawCurve(p, Client, Source, Curve.Slot);
  }
}

QList<TASKLOAD_ENTRY> ViewTaskLoad_GetEntries(const TARGET_SNAPSHOT& s) {
  QList<TASKLOAD_ENTRY> aEntry;
  QList<_CURVE> aCurve = _GetCurves(s);
  if (Settings.cpuShowTotal) {
    aEntry.append({QStringLiteral("Total"), TASKLOAD_TOTAL});
  }
  for (const _CURVE& Curve : aCurve) {
    if (Curve.Slot != TASKLOAD_TOTAL) {
      const char* sName = s.Tasks[Curve.Slot].Name;
      aEntry.append({QString::fromLatin1(sName, strnlen(sName, TASK_NAME_SIZE)), Curve.Pen});
    }
  }
  return aEntry;
}

namespace {

// A small tool window inside the diagram, moved by dragging its caption.
class Legend : public QWidget {
public:
  explicit Legend(QWidget* pParent) : QWidget(pParent) {
    setObjectName(QStringLiteral("Legend"));
    setGeometry(1, 1, TASKLOAD_LEGEND_WIDTH, TASKLOAD_LEGEND_WIDTH);
  }
  int CaptionHeight() const { return fontMetrics().height() + 4; }

protected:
  void paintEvent(QPaintEvent* pEvent) override {
    QPainter p(this);
    int Caption = CaptionHeight();
    p.fillRect(0, 0, width(), Caption, palette().color(QPalette::Highlight));
    p.setPen(palette().color(QPalette::HighlightedText));
    p.drawText(QRect(4, 0, width() - 4, Caption), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Legend"));
    p.translate(0, Caption);
    p.fillRect(0, 0, width(), height() - Caption, Qt::black);
    p.setFont(_LegendFont());
    QList<TASKLOAD_ENTRY> aEntry;
    {
      TASK_READ_LOCK Lock;
      aEntry = ViewTaskLoad_GetEntries(Lock.Snapshot());
    }
    // The legend is as tall as its entries; what lies below the diagram is not drawn. Of a
    // hundred entries, shaping the hidden names cost more than the rest of the diagram.
    int Bottom = pEvent->rect().bottom() - Caption;
    int y = 0;
    for (const TASKLOAD_ENTRY& Entry : aEntry) {
      if (y > Bottom) {
        break;
      }
      p.setPen(_Pen(Entry.Pen));
      p.drawLine(0, y + _LEGEND_LINE_Y, _LEGEND_LINE_LENGTH, y + _LEGEND_LINE_Y);
      p.setPen(Qt::white);
      p.drawText(QRect(_LEGEND_TEXT_X, y, width() - _LEGEND_TEXT_X, TASKLOAD_LEGEND_ENTRY_HEIGHT),
                 Qt::AlignLeft | Qt::AlignVCenter, Entry.Name);
      y += TASKLOAD_LEGEND_ENTRY_HEIGHT;
    }
  }

  void mousePressEvent(QMouseEvent* pEvent) override {
    _Dragging = pEvent->position().y() < CaptionHeight();
    _Grip = pEvent->position().toPoint();
  }
  void mouseMoveEvent(QMouseEvent* pEvent) override {
    if (_Dragging) {
      QPoint To = mapToParent(pEvent->position().toPoint() - _Grip);
      QSize Room = parentWidget()->size() - size();
      move(qBound(0, To.x(), qMax(0, Room.width())), qBound(0, To.y(), qMax(0, Room.height())));
    }
  }
  void mouseReleaseEvent(QMouseEvent*) override { _Dragging = false; }

private:
  bool _Dragging = false;
  QPoint _Grip;
};

class TaskLoadView : public QWidget {
public:
  TaskLoadView() : _pLegend(new Legend(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&_Timer, &QTimer::timeout, this, &TaskLoadView::_Tick);
    _Timer.start(_REFRESH_MS);
  }

protected:
  // Drawn off screen and copied at once, so the diagram never flickers.
  void paintEvent(QPaintEvent*) override {
    QImage Image(size(), QImage::Format_RGB32);
    {
      TASK_READ_LOCK Lock;
      ViewTaskLoad_Paint(&Image, {&Lock.Snapshot(), &Lock.History(0)});
    }
    QPainter(this).drawImage(0, 0, Image);
  }

private:
  void _Tick() {
    uint32_t NumCycles;
    int NumEntries;
    {
      TASK_READ_LOCK Lock;
      NumCycles = Lock.Snapshot().NumCycles;
      NumEntries = qBound(0, int(Lock.Snapshot().NumTasks), TASK_MAX_TASKS);
    }
    NumEntries += Settings.cpuShowTotal ? 1 : 0;
    _pLegend->resize(TASKLOAD_LEGEND_WIDTH,
                     NumEntries * TASKLOAD_LEGEND_ENTRY_HEIGHT + _pLegend->CaptionHeight());
    if (NumCycles != _ShownCycles) {
      _ShownCycles = NumCycles;
      update();
      _pLegend->update();
    }
  }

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
