// The terminal window: shows the terminal text and sends every typed character to the
// target, echoing it at once.
#pragma once

class QMdiArea;
class QPlainTextEdit;
class ViewWindow;

ViewWindow* TERM_Open(QMdiArea* pArea);
ViewWindow* TERM_GetWindow(void);
QPlainTextEdit* TERM_GetEdit(void); // the open window's text control, for tests
