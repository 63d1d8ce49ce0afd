// The task list window: one row per task of the committed snapshot, refreshed every 20 ms.
#pragma once

class QAbstractItemDelegate;
class QMdiArea;
class QObject;
class ViewWindow;

// Opens the window unless it is open; returns it (nullptr when it cannot be created).
ViewWindow* ViewTaskList_Open(QMdiArea* pArea);
ViewWindow* ViewTaskList_GetWindow(void);

// The task list's cell painter, which paints as the style's own item painter does at a
// fraction of its cost; for other tables of one line of text per cell.
QAbstractItemDelegate* ViewTaskList_CreateCellPainter(QObject* pParent);
