/*
 * Shows the log text in a scrolling view and keeps it current by polling. A timer compares the
 * log's change count with the one last shown, and only a difference makes the view read the whole
 * text again, split it into lines, fit the scroll bar and repaint. Painting and saving both work
 * from that list of lines, so a saved file holds what the view last read. One window exists at a
 * time, and opening it again returns the same one.
 */
#include "LogWindow.h"

#include "LOG.h"
#include "SaveText.h"
#include "ViewWindow.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#define _REFRESH_MS 500
#define _DEFAULT_WIDTH 200
#define _DEFAULT_HEIGHT 100
#define _TEXT_X 2

// Becomes null by itself when the window is destroyed, so the next open builds a new one.
static QPointer<ViewWindow> _pWindow;

namespace {

// The log text as lines, without the leading line feed and with each highlighted line's
// mark taken off (its flag kept beside it).
struct _LINE {
  QString Text;
  bool Highlight;
};

QList<_LINE> _ReadLines() {
  char Text[LOG_TEXT_SIZE + 1];
  QByteArray Log(Text, LOG_CopyText(Text, sizeof(Text)));
  if (Log.startsWith('\n')) {
    Log.remove(0, 1);
  }
  QList<_LINE> aLine;
  // An empty log still gives one empty line, because splitting an empty array returns a single
  // element.
  for (QByteArray& Line : Log.split('\n')) {
    bool Highlight = Line.startsWith(char(LOG_HIGHLIGHT));
    aLine.append({QString::fromLatin1(Line.mid(Highlight ? 1 : 0)), Highlight});
  }
  return aLine;
}

// Lines a full line spacing apart, the newest at the bottom edge. When they are more than
// the window shows, the scroll bar moves through them; at its end the view follows new
// lines, elsewhere it stays where the user put it.
class LogView : public QAbstractScrollArea {
public:
  LogView() : _pMenu(new QMenu(this)) {
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The count is taken before the text: a change between the two calls is then read again at the
    // next tick instead of being missed.
    _ShownCount = LOG_GetChangeCount();
    _aLine = _ReadLines();
    _pMenu->setObjectName(QStringLiteral("LogMenu"));
    _pMenu->addAction(QStringLiteral("Save as..."), this, &LogView::_SaveAs);
    connect(&_Timer, &QTimer::timeout, this, &LogView::_Refresh);
    _Timer.start(_REFRESH_MS);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(viewport());
    QFontMetrics Metrics = fontMetrics();
    int LineHeight = Metrics.lineSpacing();
    int Content = int(_aLine.size()) * LineHeight;
    // With 15-pixel lines in a 100-pixel viewport, 3 lines start at 55 and end at the bottom edge;
    // 10 lines need 150, so at the scroll bar's end (50) they start at -50.
    int Top = Content <= viewport()->height() ? viewport()->height() - Content
                                              : -verticalScrollBar()->value();
    for (const _LINE& Line : _aLine) {
      if (Top + LineHeight > 0 && Top < viewport()->height()) {
        p.setPen(Line.Highlight ? QColor(Qt::red) : palette().color(QPalette::Text));
        p.drawText(_TEXT_X, Top + Metrics.ascent(), Line.Text);
      }
      Top += LineHeight;
    }
  }

  void resizeEvent(QResizeEvent* pEvent) override {
    QAbstractScrollArea::resizeEvent(pEvent);
    // The range depends on the viewport's height; the constructor sets none and leaves it to the
    // first resize.
    _SetRange(true);
  }

  void contextMenuEvent(QContextMenuEvent* pEvent) override { _pMenu->exec(pEvent->globalPos()); }

private:
  void _Refresh() {
    int Count = LOG_GetChangeCount();
    if (Count != _ShownCount) {
      _ShownCount = Count;
      QScrollBar* pBar = verticalScrollBar();
      // Must be asked before _SetRange moves the maximum. While all lines fit, value and maximum
      // are both 0, which counts as the end.
      bool AtEnd = pBar->value() >= pBar->maximum();
      _aLine = _ReadLines();
      _SetRange(AtEnd);
      viewport()->update();
    }
  }

  void _SetRange(bool ToEnd) {
    QScrollBar* pBar = verticalScrollBar();
    int LineHeight = fontMetrics().lineSpacing();
    pBar->setRange(0, qMax(0, int(_aLine.size()) * LineHeight - viewport()->height()));
    pBar->setSingleStep(LineHeight);
    pBar->setPageStep(viewport()->height());
    if (ToEnd) {
      pBar->setValue(pBar->maximum());
    }
  }

  void _SaveAs() {
    QStringList aText;
    for (const _LINE& Line : _aLine) {
      aText.append(Line.Text);
    }
    APP_SaveTextAs(this, aText.join(QLatin1Char('\n')) + QLatin1Char('\n'));
  }

  QMenu* _pMenu;
  QList<_LINE> _aLine;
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
