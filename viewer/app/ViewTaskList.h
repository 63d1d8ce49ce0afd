// The task list window: one row per task of the committed snapshot, refreshed every 20 ms.
#pragma once

class QMdiArea;
class ViewWindow;

// Opens the window unless it is open; returns it (nullptr when it cannot be created).
ViewWindow* ViewTaskList_Open(QMdiArea* pArea);
ViewWindow* ViewTaskList_GetWindow(void);
