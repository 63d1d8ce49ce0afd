/*
 * Shows message boxes, adds document windows to the MDI area and converts window rectangles to and
 * from their stored form. A refused window goes through WINMISC_Warn, which also reports and
 * clears errno. WINMISC_SaveWindowRect writes the edges that WINMISC_BoundStoredRect later reads
 * back, limited to the screens then present.
 */
#include "WINMISC.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

#include <cerrno>
#include <cstring>

void WINMISC_Warn(const char* sText) {
  QMessageBox::warning(nullptr, WINMISC_CAPTION_WARN, QString::fromLocal8Bit(sText));
  WINMISC_ShowLastError();
}

void WINMISC_ShowLastError(void) {
  int Error = errno;
  if (Error == 0) {
    return;
  }
  // Cleared before the box opens, so that the next warning does not report the same error again.
  errno = 0;
  QMessageBox::information(nullptr, WINMISC_CAPTION_ERROR, QString::fromLocal8Bit(strerror(Error)));
}

void WINMISC_AssertBox(const char* sText) {
  QMessageBox::warning(nullptr, WINMISC_CAPTION_ASSERT, QString::fromLocal8Bit(sText));
}

QMdiSubWindow* WINMISC_CreateMDIWindow(QMdiArea* pArea, QMdiSubWindow* pWindow) {
  if (!pArea->addSubWindow(pWindow)) {
    // Takes the content widget with it; the caller's pointer is invalid after a nullptr return.
    delete pWindow;
    WINMISC_Warn("CreateMDIWindow failed");
    return nullptr;
  }
  return pWindow;
}

void WINMISC_SaveWindowRect(const QWidget* pWindow, SETTINGS_RECT* pRect) {
  QRect r = pWindow->isWindow() ? QRect(pWindow->pos(), pWindow->size()) : pWindow->geometry();
  pRect->left = r.left();
  pRect->top = r.top();
  // One past QRect::right(), so that right - left gives the width back: left 10 and width 200
  // store 210.
  pRect->right = r.left() + r.width();
  pRect->bottom = r.top() + r.height();
}

static QSize _LargestScreen(void) {
  QSize Largest;
  for (const QScreen* pScreen : QGuiApplication::screens()) {
    // Width and height grow separately: 1920x1080 and 1080x1920 give 1920x1920.
    Largest = Largest.expandedTo(pScreen->availableGeometry().size());
  }
  return Largest.isEmpty() ? QSize(640, 480) : Largest;
}

QRect WINMISC_BoundStoredRect(const SETTINGS_RECT& r, bool IsTopLevel) {
  // 64 bits: the difference of two stored 32-bit values does not always fit in 32.
  int64_t Width = int64_t(r.right) - r.left;
  int64_t Height = int64_t(r.bottom) - r.top;
  if (Width <= 0 || Height <= 0) {
    return QRect();
  }
  QSize Max = _LargestScreen();
  QRect Placed(0, 0, int(std::min<int64_t>(Width, Max.width())),
               int(std::min<int64_t>(Height, Max.height())));
  if (!IsTopLevel) {
    Placed.moveTo(int(std::clamp<int64_t>(r.left, -Max.width(), Max.width())),
                  int(std::clamp<int64_t>(r.top, -Max.height(), Max.height())));
    return Placed;
  }
  Placed.moveTo(r.left, r.top);
  for (const QScreen* pScreen : QGuiApplication::screens()) {
    // Any overlap with a screen is enough to keep the stored position.
    if (pScreen->availableGeometry().intersects(Placed)) {
      return Placed;
    }
  }
  // Off every screen: on the primary one, where it was stored relative to nothing.
  const QScreen* pPrimary = QGuiApplication::primaryScreen();
  Placed.moveTo(pPrimary ? pPrimary->availableGeometry().topLeft() : QPoint());
  return Placed;
}
