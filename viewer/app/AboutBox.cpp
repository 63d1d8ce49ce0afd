/*
 * Supplies the program's name, version and build time, both as text on the console and in a
 * dialog. The title and compile time are built by two functions that the command line option
 * handler shares with the dialog. The dialog does all its work in its constructor: it stacks a
 * logo, text lines and an OK button, then centres itself over its parent.
 */
#include "AboutBox.h"

#include "LogoMdiArea.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>

static const char _sLegalNotice[] =
    "Copyright (c) Trelmark.\n"
    "This program is provided as is, without warranty of any kind.\n"
    "Use it at your own risk; it may be copied and shared freely.";

QString APP_GetTitle() {
  // The minor number is padded to two digits: 1, 5 and 'a' would give "V1.05a".
  return QString::asprintf("%s V%d.%.2d%c", APP_NAME, APP_VERSION_MAJOR, APP_VERSION_MINOR,
                           APP_VERSION_REVISION);
}

// The first matching argument decides what is printed. True means that a text was printed, false
// that none of these options was found.
bool APP_PrintInfoOption(int argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    if (!strcmp(argv[i], "--version")) {
      printf("%s\n%s\n", qPrintable(APP_GetTitle()), qPrintable(APP_GetCompileTime()));
      return true;
    }
    if (!strcmp(argv[i], "--help") || !strcmp(argv[i], "-h")) {
      printf(
          "usage: KarvelView [--port COMn=PATH]... [--reply-timeout MS] [--profile NAME]\n"
          "                  [--record FILE] [--replay FILE] [--help] [--version]\n"
          "  --port COMn=PATH    the device behind COM1 or COM2: a device path, tcp://HOST:PORT\n"
          "                      or rfc2217://HOST:PORT (also --port=COMn=PATH, and the file\n"
          "                      'ports' beside the settings, lines COM1=PATH)\n"
          "  --reply-timeout MS  the deadline of each reply for this run, over the stored\n"
          "                      setting\n"
          "  --profile NAME      keeps the settings and 'ports' in a folder of that name, apart\n"
          "                      from other profiles' (also --profile=NAME)\n"
          "  --record FILE       keeps the session in a new recording (File > Record...)\n"
          "  --replay FILE       replays a recording instead of the board (File > Open\n"
          "                      recording...)\n"
          "  --help, -h          this text\n"
          "  --version           the program's name, version and build time\n");
      return true;
    }
  }
  return false;
}

QString APP_GetCompileTime() {
  // Both macros are fixed when this source file is compiled, so a build that doesn't recompile it
  // keeps the earlier time.
  return QString::asprintf("Compile time: %s on %s", __TIME__, __DATE__);
}

AboutBox::AboutBox(QWidget* pMainWindow) : QDialog(pMainWindow) {
  QString Caption = QString::asprintf("About %s", APP_NAME);
  setWindowTitle(Caption);
  auto* pLayout = new QVBoxLayout(this);
  auto* pPicture = new QLabel(this);
  pPicture->setPixmap(APP_MakeLogo(160, 80));
  pLayout->addWidget(pPicture, 0, Qt::AlignHCenter);
  for (const QString& Text : {Caption, APP_GetCompileTime(), QString::fromLatin1(_sLegalNotice),
                              QStringLiteral(APP_NAME)}) {
    // The dialog is the parent of the labels and deletes them with itself.
    pLayout->addWidget(new QLabel(Text, this));
  }
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  pLayout->addWidget(pButtons);
  // Settles the size first, since the centring below uses width() and height().
  adjustSize();
  if (pMainWindow) {
    QRect Main = pMainWindow->frameGeometry();
    // Half the difference in size goes on each side: a main window at 100, 800 wide, puts a dialog
    // 300 wide at 350.
    move(Main.left() + (Main.width() - width()) / 2, Main.top() + (Main.height() - height()) / 2);
  }
}
