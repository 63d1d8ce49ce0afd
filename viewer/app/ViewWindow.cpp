/*
 * Opens document windows from a stored placement and writes that placement back. Open bounds the
 * rectangle, builds the window, hands it to the area and sets the open flag. Closing clears the
 * flag, and the destructor saves the rectangle.
 */
#include "ViewWindow.h"

#include "LogoMdiArea.h"
#include "WINMISC.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

// The application owns the beat, so that it ends before the application does.
const QTimer* VIEW_GetRefreshTimer(void) {
  static QPointer<QTimer> _pTimer;
  // The QPointer turns null once the application has deleted the timer, so a later call makes a
  // new one.
  if (!_pTimer) {
    _pTimer = new QTimer(QCoreApplication::instance());
    _pTimer->start(VIEW_REFRESH_MS);
  }
  return _pTimer;
}

ViewWindow::ViewWindow(const VIEW_DESC& Desc) : _Desc(Desc) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromLatin1(Desc.sTitle));
  setWindowIcon(APP_MakeIcon());
}

ViewWindow::~ViewWindow() {
  StoreRect();
}

void ViewWindow::StoreRect() {
  if (_IsPlaced) {
    WINMISC_SaveWindowRect(this, _Desc.pRect);
  }
}

void ViewWindow::closeEvent(QCloseEvent* pEvent) {
  *_Desc.pOpen = 0;
  QMdiSubWindow::closeEvent(pEvent);
}

ViewWindow* ViewWindow::Open(QMdiArea* pArea, const VIEW_DESC& Desc, QWidget* pContent) {
  const SETTINGS_RECT& r = *Desc.pRect;
  QRect Stored = WINMISC_BoundStoredRect(r, false);
  bool Usable = !Stored.isEmpty();
  if (!Usable && (r.left || r.top || r.right || r.bottom)) {
    WINMISC_AssertBox(Desc.sIllegalText);
  }
  auto* pWindow = new ViewWindow(Desc);
  pWindow->setWidget(pContent);
  if (!WINMISC_CreateMDIWindow(pArea, pWindow)) {
    return nullptr;
  }
  // Set only after the area took the window: a refused one is already deleted, and its destructor
  // must not overwrite the stored rectangle.
  pWindow->_IsPlaced = true;
  if (Usable) {
    pWindow->setGeometry(Stored);
  } else {
    pWindow->resize(Desc.DefaultWidth, Desc.DefaultHeight);
  }
  *Desc.pOpen = 1;
  pWindow->show();
  return pWindow;
}
