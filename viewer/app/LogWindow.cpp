#include "LogWindow.h"

#include "LOG.h"
#include "ViewWindow.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#define _REFRESH_MS 500
#define _DEFAULT_WIDTH 200
#define _DEFAULT_HEIGHT 100

static QPointer<ViewWindow> _pWindow;

namespace {

class LogView : public QWidget {
public:
  LogView() {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    _ShownCount = LOG_GetChangeCount();
    connect(&_Timer, &QTimer::timeout, this, &LogView::_Refresh);
    _Timer.start(_REFRESH_MS);
  }

protected:
  // Bottom up: the last line ends at the bottom edge; lines that do not fit lie above the
  // top and are cut off.
  void paintEvent(QPaintEvent*) override {
    char Text[LOG_TEXT_SIZE + 1];
    int Len = LOG_CopyText(Text, sizeof(Text));
    QByteArray Log(Text, Len);
    if (Log.startsWith('\n')) {
      Log.remove(0, 1);
    }
    QList<QByteArray> aLine = Log.split('\n');
    QPainter p(this);
    int LineHeight = p.fontMetrics().boundingRect(QLatin1Char('@')).height();
    int Top = height() - int(aLine.size()) * LineHeight;
    for (QByteArray& Line : aLine) {
      bool Highlight = Line.startsWith(char(LOG_HIGHLIGHT));
      if (Highlight) {
        Line.remove(0, 1);
      }
      p.setPen(Highlight ? Qt::red : Qt::black);
      p.drawText(QRect(0, Top, width(), height() - Top), Qt::AlignLeft | Qt::AlignTop,
                 QString::fromLatin1(Line));
      Top += LineHeight;
    }
  }

private:
  void _Refresh() {
    int Count = LOG_GetChangeCount();
    if (Count != _ShownCount) {
      _ShownCount = Count;
      update();
    }
  }

  int _ShownCount;
  QTimer _Timer;
};

} // namespace

ViewWindow* LOG_OpenWindow(QMdiArea* pArea) {
  if (_pWindow) {
    return _pWindow;
  }
  LOG_Init();
  static const VIEW_DESC Desc = {
      "Log",          &Settings.logRect, &Settings.logOpen,
      _DEFAULT_WIDTH, _DEFAULT_HEIGHT,   "Settings for Log window illegal..."};
  _pWindow = ViewWindow::Open(pArea, Desc, new LogView);
  return _pWindow;
}

ViewWindow* LOG_GetWindow(void) {
  return _pWindow;
}
