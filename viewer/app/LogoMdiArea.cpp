/*
 * Draws the program's logo in code and shows it behind the document windows. One routine paints
 * plate, curve and name in proportion to the rectangle it gets, so the same drawing serves the
 * icon sizes and the background. The MDI area renders its pixmap once when constructed, and each
 * paint only copies it to the centre.
 */
#include "LogoMdiArea.h"

#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

static const int _LOGO_WIDTH = 240;
static const int _LOGO_HEIGHT = 120;

// A load curve over a rounded plate with the program's name: what the program shows, as a
// picture.
static void _PaintLogo(QPainter& p, const QRectF& r) {
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient Plate(r.topLeft(), r.bottomLeft());
  Plate.setColorAt(0, QColor(0x2b, 0x4f, 0x81));
  Plate.setColorAt(1, QColor(0x12, 0x24, 0x3d));
  p.setPen(Qt::NoPen);
  p.setBrush(Plate);
  qreal Radius = r.height() / 8;
  p.drawRoundedRect(r, Radius, Radius);

  QPainterPath Curve;
  // Heights as shares of the plate measured from its top, so 0.30 is the curve's peak.
  const qreal aY[] = {0.70, 0.62, 0.66, 0.40, 0.48, 0.30, 0.52, 0.45, 0.58, 0.36};
  const int NumPoints = sizeof(aY) / sizeof(aY[0]);
  for (int i = 0; i < NumPoints; i++) {
    // Leaves 8% free on either side: at width 240 the points run from 19.2 to 220.8.
    QPointF Pt(r.left() + r.width() * (0.08 + 0.84 * i / (NumPoints - 1)),
               r.top() + r.height() * aY[i]);
    i ? Curve.lineTo(Pt) : Curve.moveTo(Pt);
  }
  p.setPen(QPen(QColor(0x7f, 0xe0, 0x8a), r.height() / 30, Qt::SolidLine, Qt::RoundCap));
  // Without this the plate's gradient brush would fill the area under the open curve.
  p.setBrush(Qt::NoBrush);
  p.drawPath(Curve);

  QFont Font(QStringLiteral("Sans Serif"));
  // The floor of 6 matters for small icons: height 16 would give 3 pixels, height 120 gives 24.
  Font.setPixelSize(qMax(6, int(r.height() / 5)));
  Font.setBold(true);
  p.setFont(Font);
  p.setPen(QColor(0xf0, 0xf4, 0xfa));
  p.drawText(r.adjusted(0, r.height() * 0.70, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
             QStringLiteral("Vondrel-View"));
}

QPixmap APP_MakeLogo(int Width, int Height) {
  QPixmap Logo(Width, Height);
  // A new pixmap's content is undefined, and the corners outside the rounded plate are not
  // painted.
  Logo.fill(Qt::transparent);
  QPainter p(&Logo);
  _PaintLogo(p, QRectF(0, 0, Width, Height));
  return Logo;
}

QIcon APP_MakeIcon() {
  QIcon Icon;
  for (int Size : {16, 32, 64}) {
    Icon.addPixmap(APP_MakeLogo(Size, Size));
  }
  return Icon;
}

LogoMdiArea::LogoMdiArea(QWidget* pParent)
    : QMdiArea(pParent), _Logo(APP_MakeLogo(_LOGO_WIDTH, _LOGO_HEIGHT)) {}

QPoint LogoMdiArea::LogoPosition() const {
  QSize Client = viewport()->size();
  // Goes negative when the viewport is smaller than the logo, which then loses the same amount on
  // both sides.
  return QPoint((Client.width() - _Logo.width()) / 2, (Client.height() - _Logo.height()) / 2);
}

void LogoMdiArea::paintEvent(QPaintEvent* pEvent) {
  QMdiArea::paintEvent(pEvent);
  QPainter p(viewport());
  p.drawPixmap(LogoPosition(), _Logo);
}

// The logo is centred, so a new size moves it: the whole area is painted again.
void LogoMdiArea::resizeEvent(QResizeEvent* pEvent) {
  viewport()->update();
  QMdiArea::resizeEvent(pEvent);
}
