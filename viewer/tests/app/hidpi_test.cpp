// At two device pixels per pixel (QT_SCALE_FACTOR=2) the diagram, the legend and the log
// window paint at the device's resolution. A picture painted at one pixel per pixel and
// scaled up is made of uniform 2 x 2 blocks; one painted at the device's resolution has
// blocks whose four pixels differ wherever a glyph's or a curve's edge runs through them.
#include "AppCommands.h"
#include "AppTestUtil.h"
#include "LOG.h"
#include "LogWindow.h"
#include "MainFrame.h"
#include "SETTINGS.h"
#include "TASK.h"
#include "ViewTaskLoad.h"
#include "ViewWindow.h"

#include <QTest>

namespace {

// The 2 x 2 blocks of Area (in device pixels, aligned to even coordinates) whose four
// pixels are not all the same.
int MixedBlocks(const QImage& Image, const QRect& Area) {
  int n = 0;
  QRect r = Area.intersected(Image.rect());
  for (int y = r.top() & ~1; y + 1 <= r.bottom(); y += 2) {
    for (int x = r.left() & ~1; x + 1 <= r.right(); x += 2) {
      QRgb p = Image.pixel(x, y);
      n += Image.pixel(x + 1, y) != p || Image.pixel(x, y + 1) != p ||
           Image.pixel(x + 1, y + 1) != p;
    }
  }
  return n;
}

QImage Grab(QWidget* pWidget) {
  QPixmap Pixmap = pWidget->grab();
  return Pixmap.toImage();
}

} // namespace

class HiDpiTest : public QObject {
  Q_OBJECT

private slots:
  void diagramLegendAndLogPaintAtDeviceResolution();
};

void HiDpiTest::diagramLegendAndLogPaintAtDeviceResolution() {
  TempConfig Config;
  SimBoard Board({QStringLiteral("--tasks"), QStringLiteral("0")});
  RunningApp App(Board.Path());
  QVERIFY(App.pMain);
  QCOMPARE(App.pMain->devicePixelRatioF(), 2.0);
  SETTINGS_SetUpdateDelayMs(0);
  for (int i = 0; i < 4; i++) {
    Board.Command(
        QStringLiteral("add 0x%1 Load_%2 load=%3").arg(0x3000 + i, 0, 16).arg(i).arg(5 + 7 * i));
  }
  App.pMain->Dispatch(CMD_LOG_WINDOW);
  LOG_AddLine("a line of the log with descenders: gjpqy_");
  QVERIFY(WaitFor([] { return TASK_GetNumTasks() == 4; }));
  QTest::qWait(1500);
  QWidget* pView = ViewTaskLoad_GetWindow()->widget();
  QWidget* pLegend = pView->findChild<QWidget*>(QStringLiteral("Legend"));
  QWidget* pLog = LOG_GetWindow()->widget();
  QVERIFY(pLegend && pLog);
  pLegend->move(pView->width() - pLegend->width(), 0);
  QTest::qWait(100);
  const struct {
    QWidget* pWidget;
    const char* sName;
  } aWidget[] = {{pView, "diagram"}, {pLegend, "legend"}, {pLog, "log"}};
  QStringList aBlurred;
  for (const auto& w : aWidget) {
    QImage Image = Grab(w.pWidget);
    Image.save(QStringLiteral(APP_SCREENSHOT_DIR "/hidpi-%1.png").arg(QLatin1String(w.sName)));
    QCOMPARE(Image.size(), w.pWidget->size() * 2);
    QRect Area = Image.rect();
    if (w.pWidget == pView) {
      Area.setRight(2 * pLegend->x() - 1); // the curves, not the legend over them
    }
    if (MixedBlocks(Image, Area) <= 20) {
      aBlurred.append(QLatin1String(w.sName));
    }
  }
  QVERIFY2(aBlurred.isEmpty(), qPrintable(aBlurred.join(QStringLiteral(", "))));
}

QTEST_MAIN(HiDpiTest)
#include "hidpi_test.moc"
