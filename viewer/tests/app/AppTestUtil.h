// Helpers of the window tests: a simulated board on a pseudo-terminal, a settings directory
// of the test's own, a watcher that answers the program's message boxes, the program as a
// user starts it, and the ink of rendered text.
#pragma once

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

// Waits, processing events, until Done() holds or TimeoutMs passed; returns Done().
bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 10000);

// karvel-sim on a pseudo-terminal; its device path is Path().
class SimBoard {
public:
  explicit SimBoard(const QStringList& aExtraArg = {});
  ~SimBoard();
  QString Path() const { return _Path; }
  bool Command(const QString& Line); // one stdin command, true on its "ok"

private:
  QProcess _Process;
  QString _Path;
};

// Closes every message box that opens and keeps what it said.
class BoxWatcher {
public:
  BoxWatcher();
  struct BOX {
    QString Caption;
    QString Text;
  };
  QList<BOX> aBox;

private:
  QTimer _Timer;
};

// A settings directory (XDG_CONFIG_HOME) that lives as long as the object.
class TempConfig {
public:
  TempConfig();
  QString SettingsFile() const;

private:
  QTemporaryDir _Dir;
};

class MainFrame;

// The program as a user starts it, with COM1 and COM2 behind the given paths.
struct RunningApp {
  explicit RunningApp(const QString& Com1, const QString& Com2 = QString());
  ~RunningApp();
  QStringList Titles() const; // of the open views, sorted
  MainFrame* pMain;
};

// The rows of Area that hold pixels for which IsInk holds, as runs of rows (top, bottom).
QList<QPair<int, int>> InkBands(const QImage& Image, const QRect& Area,
                                const std::function<bool(QColor)>& IsInk);
// The bounding box of those pixels; empty when there are none.
QRect InkBox(const QImage& Image, const QRect& Area, const std::function<bool(QColor)>& IsInk);
// Light grey to white: antialiased white text on black.
bool IsWhiteInk(QColor c);
// The ink of Text drawn alone in Font, white on black, at one device pixel per pixel: what
// the glyphs really cover, from the top of the highest to the bottom of the lowest.
QRect TextInk(const QFont& Font, const QString& Text);
