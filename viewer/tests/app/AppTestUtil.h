// Helpers of the window tests: a simulated board on a pseudo-terminal, a settings directory
// of the test's own, a watcher that answers the program's message boxes, the program as a
// user starts it, and the ink of rendered text.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <sys/types.h>

// Waits, processing events, until Done() holds or TimeoutMs passed; returns Done().
bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 10000);

// A program started with posix_spawn (a fork of this multi-threaded process would trip
// ThreadSanitizer), its standard input and output on pipes, in this process's environment.
// The destructor ends it, whatever the test did, and a crash of this process ends it too:
// no child outlives a failed test.
class ChildProcess {
public:
  explicit ChildProcess(const QStringList& aArgv);
  ~ChildProcess();
  bool IsRunning() const { return _Pid > 0; }
  pid_t Pid() const { return _Pid; }
  void Write(const QByteArray& Text);
  // The next line of its output without the line end, processing events while it waits;
  // an empty text when none came within TimeoutMs.
  QByteArray ReadLine(int TimeoutMs);
  // Its exit status, or -1 when it did not end normally within TimeoutMs.
  int Wait(int TimeoutMs);

private:
  pid_t _Pid = -1;
  int _In = -1;
  int _Out = -1;
  QByteArray _Buffer;
};

// karvel-sim on a pseudo-terminal; its device path is Path().
class SimBoard {
public:
  explicit SimBoard(const QStringList& aExtraArg = {});
  ~SimBoard();
  QString Path() const { return _Path; }
  bool Command(const QString& Line); // one stdin command, true on its "ok"

private:
  ChildProcess _Process;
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
  QString Home() const { return _Dir.path(); }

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
