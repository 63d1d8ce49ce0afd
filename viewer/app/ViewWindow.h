// A document window of the main window's MDI area that keeps its placement and open flag in
// the settings: placed from the stored rectangle when it opens, its rectangle stored when it
// goes away, its open flag cleared only when the user closes it.
#pragma once

#include "SETTINGS.h"

#include <QColor>
#include <QMdiSubWindow>

class QMdiArea;
class QTimer;

#define VIEW_REFRESH_MS 20

// The one refresh beat of the views and the status bar, every VIEW_REFRESH_MS: the
// user-interface thread wakes once a beat instead of once for each window, and what every
// window changed on that beat is painted in one pass. Created on first use, on the
// user-interface thread, and running from then on.
const QTimer* VIEW_GetRefreshTimer(void);

// Text colour of values that may no longer be true: no cycle committed for a while, or a
// task the last cycle did not report.
inline QColor VIEW_GetStaleColor(void) {
  return QColor(128, 128, 128);
}

struct VIEW_DESC {
  const char* sTitle;
  SETTINGS_RECT* pRect;
  uint32_t* pOpen;
  int DefaultWidth; // size where the stored rectangle has no area
  int DefaultHeight;
  const char* sIllegalText; // warning shown when that rectangle is not all zero
};

class ViewWindow : public QMdiSubWindow {
  Q_OBJECT

public:
  // Creates the window around pContent, shows it and sets its open flag. Returns nullptr
  // (and deletes pContent) when the window cannot be created.
  static ViewWindow* Open(QMdiArea* pArea, const VIEW_DESC& Desc, QWidget* pContent);
  ~ViewWindow() override;
  // Writes the window's rectangle into the settings (a window the area refused never stood
  // anywhere and leaves it alone).
  void StoreRect();

protected:
  void closeEvent(QCloseEvent* pEvent) override;

private:
  explicit ViewWindow(const VIEW_DESC& Desc);
  VIEW_DESC _Desc;
  bool _IsPlaced = false;
};
