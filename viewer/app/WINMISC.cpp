#include "WINMISC.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>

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
  errno = 0;
  QMessageBox::information(nullptr, WINMISC_CAPTION_ERROR, QString::fromLocal8Bit(strerror(Error)));
}

void WINMISC_AssertBox(const char* sText) {
  QMessageBox::warning(nullptr, WINMISC_CAPTION_ASSERT, QString::fromLocal8Bit(sText));
}

QMdiSubWindow* WINMISC_CreateMDIWindow(QMdiArea* pArea, QMdiSubWindow* pWindow) {
  if (!pArea->addSubWindow(pWindow)) {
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
  pRect->right = r.left() + r.width();
  pRect->bottom = r.top() + r.height();
}
