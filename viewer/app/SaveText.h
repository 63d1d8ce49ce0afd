// "Save as...": asks for a file and writes a window's text into it as UTF-8.
#pragma once

#include <QString>

class QWidget;

// Returns true when the text was written; a failure is shown in a box, a cancel is not.
bool APP_SaveTextAs(QWidget* pParent, const QString& Text);
