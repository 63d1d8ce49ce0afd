// SimWindow: the simulation's main window. The display in the middle, a File menu with
// "Save screenshot" (the frame buffer as PNG at 1:1), a View menu with the zoom, and the
// pointer's display position in the status bar.
#ifndef SIMWINDOW_H
#define SIMWINDOW_H

#include <QMainWindow>

class QActionGroup;
class QLabel;
class SimDisplay;

class SimWindow : public QMainWindow {
  Q_OBJECT

public:
  explicit SimWindow(int zoom = 1, QWidget* parent = nullptr);

  SimDisplay* display() const { return m_display; }

public slots:
  void saveScreenshotAs();
  void setZoom(int zoom);

private:
  void showPointer(QPoint displayPos, bool pressed);

  SimDisplay* m_display;
  QLabel* m_pointer;
  QActionGroup* m_zoomGroup;
};

#endif // SIMWINDOW_H
