/*
 * Ties menus, status bar and display together. Zoom requests from the constructor and the View
 * menu meet in setZoom, where the display bounds the value and the menu ticks follow what it
 * settled on. Pointer signals from the display end as text in the status bar.
 */
#include "SimWindow.h"

#include <QActionGroup>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

#include "SimDisplay.h"

SimWindow::SimWindow(int zoom, QWidget* parent)
    : QMainWindow(parent), m_display(new SimDisplay(this)), m_pointer(new QLabel(this)),
      m_zoomGroup(new QActionGroup(this)) {
  setWindowTitle(tr("guilib simulation - 320 x 240"));
  setCentralWidget(m_display);

  QMenu* file = menuBar()->addMenu(tr("&File"));
  QAction* save = file->addAction(tr("&Save screenshot..."), this, &SimWindow::saveScreenshotAs);
  save->setShortcut(QKeySequence::Save);
  QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
  quit->setShortcut(QKeySequence::Quit);

  QMenu* view = menuBar()->addMenu(tr("&View"));
  for (int z = SimDisplay::MinZoom; z <= 4; z++) {
    QAction* a = view->addAction(tr("Zoom %1:1").arg(z), this, [this, z] { setZoom(z); });
    a->setCheckable(true);
    a->setData(z);
    a->setShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(z)));
    m_zoomGroup->addAction(a);
  }

  statusBar()->addWidget(m_pointer);
  connect(m_display, &SimDisplay::pointerChanged, this, &SimWindow::showPointer);
  showPointer(QPoint(0, 0), false);
  // Comes last because it ticks the menu entries made above; a zoom of 0 is raised to 1.
  setZoom(zoom);
}

void SimWindow::setZoom(int zoom) {
  m_display->setZoom(zoom);
  // Compares with the bounded zoom, not the argument: 20 becomes 8, which matches none of the
  // entries 1 to 4.
  for (QAction* a : m_zoomGroup->actions()) {
    a->setChecked(a->data().toInt() == m_display->zoom());
  }
  // The display fixes its own size, so the window is refitted around it, also when the zoom
  // shrinks.
  adjustSize();
}

void SimWindow::saveScreenshotAs() {
  const QString path = QFileDialog::getSaveFileName(
      this, tr("Save screenshot"), QStringLiteral("screenshot.png"), tr("PNG images (*.png)"));
  // A cancelled dialog gives an empty path, which ends here without a file or a warning.
  if (!path.isEmpty() && !m_display->saveScreenshot(path)) {
    QMessageBox::warning(this, tr("Save screenshot"), tr("Cannot write %1.").arg(path));
  }
}

void SimWindow::showPointer(QPoint displayPos, bool pressed) {
  m_pointer->setText(tr("x %1  y %2  %3")
                         .arg(displayPos.x())
                         .arg(displayPos.y())
                         .arg(pressed ? tr("pressed") : tr("released")));
}
