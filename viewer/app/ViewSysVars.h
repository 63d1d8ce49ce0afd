// The system variables window: the target's system values of the committed snapshot, each
// rewritten only when it changed, every 20 ms.
#pragma once

class QMdiArea;
class ViewWindow;

#define SYSVARS_NUM_ROWS 6
#define SYSVARS_COLUMN_WIDTH_MIN 10
#define SYSVARS_COLUMN_WIDTH_MAX 200

ViewWindow* ViewSysVars_Open(QMdiArea* pArea);
ViewWindow* ViewSysVars_GetWindow(void);
