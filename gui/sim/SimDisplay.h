// SimDisplay: the library's display on the PC. Shows the frame buffer at a chosen zoom,
// refreshed whenever the library has drawn (the frame buffer's change counter moved), and
// turns the mouse into the touch screen: press, move and release are stored as the
// pointer state that the library's pointer dispatch reads.
#ifndef SIMDISPLAY_H
#define SIMDISPLAY_H

#include <QImage>
#include <QTimer>
#include <QWidget>

class SimDisplay : public QWidget {
  Q_OBJECT

public:
  static constexpr int MinZoom = 1;
  static constexpr int MaxZoom = 8;
  static constexpr int RefreshMs = 15;

  explicit SimDisplay(QWidget* parent = nullptr);

  int zoom() const { return m_zoom; }
  void setZoom(int zoom); // cut to MinZoom .. MaxZoom
  // The picture as last copied from the frame buffer, one pixel a display pixel.
  const QImage& frame() const { return m_frame; }
  // Copies the frame buffer now, whether or not it changed; returns the copy.
  const QImage& refresh();
  // Writes the frame buffer as it is now, at 1:1, as PNG.
  bool saveScreenshot(const QString& path);
  // The display pixel under a point of this widget, cut to the display.
  QPoint toDisplay(const QPoint& widgetPos) const;

  QSize sizeHint() const override;

signals:
  void frameChanged();
  void pointerChanged(QPoint displayPos, bool pressed);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void poll();
  void storePointer(const QPoint& widgetPos, bool pressed);

  QImage m_frame;
  QTimer m_poll;
  unsigned m_lastChange = 0;
  int m_zoom = 1;
  bool m_pressed = false;
};

#endif // SIMDISPLAY_H
