#include "SimDisplay.h"

#include <QMouseEvent>
#include <QPainter>

#include "Driver/LCD_FrameBuffer.h"
#include "GUI_Private.h"

SimDisplay::SimDisplay(QWidget* parent)
    : QWidget(parent), m_frame(LCD_FB_XSIZE, LCD_FB_YSIZE, QImage::Format_RGB32) {
  m_frame.fill(Qt::black);
  setFixedSize(sizeHint());
  setCursor(Qt::CrossCursor);
  connect(&m_poll, &QTimer::timeout, this, &SimDisplay::poll);
  m_poll.start(RefreshMs);
}

void SimDisplay::setZoom(int zoom) {
  m_zoom = qBound(MinZoom, zoom, MaxZoom);
  setFixedSize(sizeHint());
  update();
}

QSize SimDisplay::sizeHint() const {
  return QSize(LCD_FB_XSIZE * m_zoom, LCD_FB_YSIZE * m_zoom);
}

// The copy is made under the library lock: the application's task draws only while it
// holds the lock, so the picture is never caught half drawn.
const QImage& SimDisplay::refresh() {
  GUI_Lock();
  m_lastChange = LCD_FB_ChangeCount;
  for (int y = 0; y < LCD_FB_YSIZE; y++) {
    auto* pLine = reinterpret_cast<QRgb*>(m_frame.scanLine(y));
    for (int x = 0; x < LCD_FB_XSIZE; x++) {
      LCD_COLOR c = LCD_L0_Index2Color(LCD_FrameBuffer.aPixel[y][x]);
      pLine[x] = qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    }
  }
  GUI_Unlock();
  update();
  emit frameChanged();
  return m_frame;
}

bool SimDisplay::saveScreenshot(const QString& path) {
  return refresh().save(path, "PNG");
}

QPoint SimDisplay::toDisplay(const QPoint& widgetPos) const {
  return QPoint(qBound(0, widgetPos.x() / m_zoom, LCD_FB_XSIZE - 1),
                qBound(0, widgetPos.y() / m_zoom, LCD_FB_YSIZE - 1));
}

void SimDisplay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(rect(), m_frame);
}

void SimDisplay::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    storePointer(event->position().toPoint(), true);
  }
}

// Qt keeps sending moves to the widget while the button is down, also outside it: a
// finger dragged off the panel stays at its edge.
void SimDisplay::mouseMoveEvent(QMouseEvent* event) {
  if (m_pressed) {
    storePointer(event->position().toPoint(), true);
  }
}

void SimDisplay::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    storePointer(event->position().toPoint(), false);
  }
}

// The counter is read under the lock as well: the task writes it while drawing.
void SimDisplay::poll() {
  GUI_Lock();
  const bool changed = LCD_FB_ChangeCount != m_lastChange;
  GUI_Unlock();
  if (changed) {
    refresh();
  }
}

void SimDisplay::storePointer(const QPoint& widgetPos, bool pressed) {
  const QPoint p = toDisplay(widgetPos);
  GUI_PID_STATE state = {p.x(), p.y(), U8(pressed ? 1 : 0)};
  GUI_PID_StoreState(&state);
  m_pressed = pressed;
  emit pointerChanged(p, pressed);
}
