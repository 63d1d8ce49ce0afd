// The status bar draws its lines from glyphs without a text layout. What it shows must be
// what QPainter::drawText shows for the same text, font, colour and place: kerning, the
// vertical centring, a text too long for its part, a character the font cannot draw.
#include "SB.h"

#include <QFrame>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QStatusBar>
#include <QTest>

#include <algorithm>

class StatusBarTest : public QObject {
  Q_OBJECT

private slots:
  void partsDrawWhatDrawTextDraws_data();
  void partsDrawWhatDrawTextDraws();
};

namespace {

enum { _NUM_PARTS = 3 };
const int _aWidth[_NUM_PARTS] = {SB_STRETCH, 300, 150};

// The parts from left to right.
QList<QFrame*> Parts(QMainWindow* pMain) {
  QList<QFrame*> aPart =
      pMain->statusBar()->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly);
  std::sort(aPart.begin(), aPart.end(),
            [](const QFrame* a, const QFrame* b) { return a->x() < b->x(); });
  return aPart;
}

// The part as the layout would draw it: its inside filled with the window colour and the
// text placed by QPainter::drawText.
QImage Reference(QFrame* pPart, const QString& Text, const QColor& Color) {
  QImage Image = pPart->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QPainter p(&Image);
  p.setFont(pPart->font());
  p.fillRect(pPart->contentsRect(), pPart->palette().window());
  p.setPen(Color.isValid() ? Color : pPart->palette().color(QPalette::WindowText));
  p.drawText(pPart->contentsRect().adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, Text);
  return Image;
}

} // namespace

void StatusBarTest::partsDrawWhatDrawTextDraws_data() {
  QTest::addColumn<int>("Part");
  QTest::addColumn<QByteArray>("Text");
  QTest::addColumn<QColor>("Color");
  QTest::newRow("traffic") << 1 << QByteArray("Bytes: 123456 / 7890123  Packets: 2467 / 2460")
                           << QColor();
  QTest::newRow("kerned pairs") << 0 << QByteArray("AVAWAY To Ty Wa P. Yo LT") << QColor();
  QTest::newRow("coloured") << 2 << QByteArray("No reply") << QColor(200, 0, 0);
  QTest::newRow("Latin-1") << 0
                           << QByteArray("Gr\xfc\xdf"
                                         "e, \xe9t\xe9 \xb5s \xb0"
                                         "C")
                           << QColor();
  QTest::newRow("too long") << 2
                            << QByteArray("Bytes: 4294967295 / 4294967295  Packets: 4294967295")
                            << QColor();
  QTest::newRow("no glyph") << 1 << QByteArray("bell \x07 here") << QColor();
  QTest::newRow("empty") << 1 << QByteArray() << QColor();
}

void StatusBarTest::partsDrawWhatDrawTextDraws() {
  QFETCH(int, Part);
  QFETCH(QByteArray, Text);
  QFETCH(QColor, Color);
  QMainWindow Main;
  Main.resize(900, 300);
  SB_Create(&Main, _aWidth, _NUM_PARTS);
  Main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&Main));
  SB_SetText(Part, Text.constData());
  SB_SetTextColor(Part, Color);
  QFrame* pPart = Parts(&Main).value(Part);
  QVERIFY(pPart);
  QCOMPARE(pPart->width(), SB_GetPartWidth(Part));
  QString Shown = QString::fromLatin1(Text);
  QCOMPARE(SB_GetText(Part), Shown);
  QImage Drawn = pPart->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage Expected = Reference(pPart, Shown, Color);
  if (Drawn != Expected) {
    Drawn.save(QStringLiteral("statusbar-drawn.png"));
    Expected.save(QStringLiteral("statusbar-expected.png"));
  }
  QVERIFY2(Drawn == Expected, "the part differs from drawText (statusbar-*.png)");
  // Not a blank part that matches a blank reference.
  if (!Shown.trimmed().isEmpty()) {
    QImage Blank = Drawn.copy();
    QPainter(&Blank).fillRect(pPart->contentsRect(), pPart->palette().window());
    QVERIFY(Drawn != Blank);
  }
}

QTEST_MAIN(StatusBarTest)
#include "statusbar_test.moc"
