// Checked window helpers that every window of the viewer uses: warnings with the program's
// captions, child-window creation and the saving of window rectangles into the settings.
#pragma once

#include "SETTINGS.h"

#include <QRect>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

#define WINMISC_CAPTION_WARN "Trelmark Internal ... WINMISC"
#define WINMISC_CAPTION_ERROR "Error"
#define WINMISC_CAPTION_ASSERT "Assertion failed..."

// A warning box without owner; afterwards the last system error, if any, in its own box.
void WINMISC_Warn(const char* sText);
void WINMISC_ShowLastError(void);
// The "Assertion failed..." box of a view whose stored placement is unusable.
void WINMISC_AssertBox(const char* sText);

// Adds the document window to the MDI area. Warns and returns nullptr when the area
// refuses it.
QMdiSubWindow* WINMISC_CreateMDIWindow(QMdiArea* pArea, QMdiSubWindow* pWindow);

// Stores the window's rectangle: a document window's in the coordinates of its MDI area, a
// top-level window's in screen coordinates (its frame's position and its size, the two
// things that place it again).
void WINMISC_SaveWindowRect(const QWidget* pWindow, SETTINGS_RECT* pRect);

// A stored rectangle as a placement that can be shown: width and height (computed without
// overflow) at most those of the largest screen and, for a top-level window (IsTopLevel),
// a position on the available screens; a view's position stays within a screen's size of
// its area's origin. An empty QRect when the stored one has no area.
QRect WINMISC_BoundStoredRect(const SETTINGS_RECT& r, bool IsTopLevel);
