// The About box: program name, build time and legal notice.
#pragma once

#include <QDialog>

class QWidget;

#define APP_NAME "Vondrel-View"
#define APP_VERSION_MAJOR 3
#define APP_VERSION_MINOR 10
#define APP_VERSION_REVISION 'g'

// "Vondrel-View V3.10g"
QString APP_GetTitle();
// "Compile time: hh:mm:ss on Mmm dd yyyy", the time this program was built.
QString APP_GetCompileTime();

// Prints the usage for --help or -h, or the title and build time for --version, and returns
// true; returns false when neither is given. Needs no display, so main calls it before
// the application object exists.
bool APP_PrintInfoOption(int argc, char** argv);

class AboutBox : public QDialog {
  Q_OBJECT

public:
  explicit AboutBox(QWidget* pMainWindow);
};
