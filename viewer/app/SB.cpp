#include "SB.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QMainWindow>
#include <QPointer>
#include <QRawFont>
#include <QStatusBar>

#include <cstring>

static QPointer<QStatusBar> _pStatusBar;

namespace {

// A part's line drawn from its font's glyphs without a text layout: the traffic figures
// change at every refresh, and laying out and shaping the line anew each time was most of
// a refresh's cost. The advances are kerned as the layout kerns them, so the pixels are
// the same. A character the font has no glyph for is left to QPainter::drawText, which
// finds it in another font.
class GlyphLine {
public:
  // Draws Text at the left of Area, centred in its height; false when it drew nothing.
  bool Draw(QPainter& p, const QRect& Area, const QString& Text) {
    if (!_HasFont || p.font() != _Font) {
      _Font = p.font();
      _Raw = QRawFont::fromFont(_Font);
      _HasFont = true;
    }
    QList<quint32> aGlyph = _Raw.glyphIndexesForString(Text);
    if (!_Raw.isValid() || aGlyph.size() != Text.size() || aGlyph.contains(0)) {
      return false;
    }
    QList<QPointF> aAdvance = _Raw.advancesForGlyphIndexes(aGlyph, QRawFont::KernedAdvances);
    QFontMetrics Metrics(_Font);
    QRectF Line(Area.left(), Area.top() + (Area.height() - Metrics.height()) / 2.0, 0,
                Metrics.height());
    QPointF Pen(Line.left(), Line.top() + Metrics.ascent());
    QList<QPointF> aPosition;
    aPosition.reserve(aAdvance.size());
    for (const QPointF& Advance : aAdvance) {
      aPosition.append(Pen);
      Pen += Advance;
    }
    Line.setRight(Pen.x());
    QGlyphRun Run;
    Run.setRawFont(_Raw);
    Run.setGlyphIndexes(aGlyph);
    Run.setPositions(aPosition);
    // Clipped, as drawText clips, only where the line is larger than the area: a clip makes
    // the raster engine prepare every line of the window, a good part of a refresh.
    if (QRectF(Area).contains(Line)) {
      p.drawGlyphRun(QPointF(), Run);
      return true;
    }
    p.save();
    p.setClipRect(Area, Qt::IntersectClip);
    p.drawGlyphRun(QPointF(), Run);
    p.restore();
    return true;
  }

private:
  bool _HasFont = false;
  QFont _Font;
  QRawFont _Raw; // of _Font; invalid where the font cannot give one
};

// One part: a sunken panel with a line of text. The text changes up to fifty times a
// second, so the part never asks the bar for a new layout, as a label would, and repaints
// only its inside: it fills that itself, so neither its frame nor the bar and the window
// beneath are painted again for a new text.
class Part : public QFrame {
public:
  explicit Part(QWidget* pParent) : QFrame(pParent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void SetText(const QString& Text) {
    _Text = Text;
    update(contentsRect());
  }
  const QString& Text() const { return _Text; }
  void SetColor(const QColor& Color) {
    if (Color != _Color) {
      _Color = Color;
      update();
    }
  }
  const QColor& Color() const { return _Color; }

protected:
  void paintEvent(QPaintEvent* pEvent) override {
    if (!contentsRect().contains(pEvent->rect())) {
      QPainter(this).fillRect(rect(), palette().window());
      QFrame::paintEvent(pEvent);
    }
    QPainter p(this);
    p.fillRect(contentsRect(), palette().window());
    if (_Color.isValid()) {
      p.setPen(_Color);
    }
    QRect Area = contentsRect().adjusted(2, 0, -2, 0);
    if (!_Line.Draw(p, Area, _Text)) {
      p.drawText(Area, Qt::AlignLeft | Qt::AlignVCenter, _Text);
    }
  }

private:
  GlyphLine _Line;
  QString _Text;
  QColor _Color;
};

// The parts are placed by their widths alone, not by what their texts would like, so that
// a long text never widens the main window; they follow every change of the bar's size.
class PartPlacer : public QObject {
public:
  explicit PartPlacer(QObject* pParent) : QObject(pParent) {}

protected:
  bool eventFilter(QObject* pObject, QEvent* pEvent) override {
    if (pEvent->type() == QEvent::Resize) {
      SB_Layout();
    }
    return QObject::eventFilter(pObject, pEvent);
  }
};

} // namespace

static Part* _apPart[SB_MAX_PARTS];
static int _aWidth[SB_MAX_PARTS];
static int _NumParts;
static char _aText[SB_MAX_PARTS][SB_TEXT_SIZE];

void SB_Create(QMainWindow* pParent, const int* paWidth, int NumParts) {
  _NumParts = NumParts < SB_MAX_PARTS ? NumParts : SB_MAX_PARTS;
  _pStatusBar = new QStatusBar(pParent);
  _pStatusBar->setSizeGripEnabled(true);
  for (int i = 0; i < _NumParts; i++) {
    _aWidth[i] = paWidth[i];
    _aText[i][0] = 0;
    _apPart[i] = new Part(_pStatusBar);
  }
  _pStatusBar->setMinimumHeight(_pStatusBar->fontMetrics().height() + 8);
  _pStatusBar->installEventFilter(new PartPlacer(_pStatusBar));
  _apPart[0]->SetText(QStringLiteral("Ready"));
  pParent->setStatusBar(_pStatusBar);
  SB_Layout();
}

// The fixed parts keep their widths; the stretching part gets what is left of the client
// width, so the last part always ends at the right edge.
void SB_Layout(void) {
  if (!_pStatusBar) {
    return;
  }
  int Sum = 0;
  for (int i = 0; i < _NumParts; i++) {
    Sum += _aWidth[i];
  }
  int ClientWidth = _pStatusBar->parentWidget()->width();
  int Left = 0;
  for (int i = 0; i < _NumParts; i++) {
    int Width = _aWidth[i] == SB_STRETCH ? ClientWidth - Sum : _aWidth[i];
    Width = Width > 0 ? Width : 0;
    _apPart[i]->setGeometry(Left, 0, Width, _pStatusBar->height());
    Left += Width;
  }
}

void SB_SetText(int Part, const char* sText) {
  if (!_pStatusBar || Part < 0 || Part >= _NumParts || !strcmp(_aText[Part], sText)) {
    return;
  }
  strncpy(_aText[Part], sText, SB_TEXT_SIZE - 1);
  _aText[Part][SB_TEXT_SIZE - 1] = 0;
  _apPart[Part]->SetText(QString::fromLatin1(_aText[Part]));
}

void SB_SetTextColor(int Part, const QColor& Color) {
  if (_pStatusBar && Part >= 0 && Part < _NumParts) {
    _apPart[Part]->SetColor(Color);
  }
}

QString SB_GetText(int Part) {
  return (_pStatusBar && Part >= 0 && Part < _NumParts) ? _apPart[Part]->Text() : QString();
}

int SB_GetPartWidth(int Part) {
  return (_pStatusBar && Part >= 0 && Part < _NumParts) ? _apPart[Part]->width() : 0;
}

QColor SB_GetTextColor(int Part) {
  return (_pStatusBar && Part >= 0 && Part < _NumParts) ? _apPart[Part]->Color() : QColor();
}
