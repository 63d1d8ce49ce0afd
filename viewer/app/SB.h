// The main window's status bar: parts laid out by fixed widths, each part's text changed
// only when it differs from the last text given to it.
#pragma once

#include <QColor>
#include <QString>

class QMainWindow;

#define SB_MAX_PARTS 5
#define SB_TEXT_SIZE 84 // 83 characters and the terminating zero
#define SB_STRETCH -1   // the width of the part that takes what the others leave

// Creates the status bar with the initial text "Ready" in part 0 and lays it out.
void SB_Create(QMainWindow* pParent, const int* paWidth, int NumParts);
void SB_Layout(void);
void SB_SetText(int Part, const char* sText);
// An invalid colour gives the part the palette's text colour again.
void SB_SetTextColor(int Part, const QColor& Color);

// What a part shows, for the main window's tests and the help line rules.
QString SB_GetText(int Part);
int SB_GetPartWidth(int Part);
QColor SB_GetTextColor(int Part);
