// The log window: the log text with the newest line at the bottom edge.
#pragma once

class QMdiArea;
class ViewWindow;

ViewWindow* LOG_OpenWindow(QMdiArea* pArea);
ViewWindow* LOG_GetWindow(void);
