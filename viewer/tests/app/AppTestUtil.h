// Helpers of the window tests: a simulated board on a pseudo-terminal, a settings directory
// of the test's own, and a watcher that answers the program's message boxes.
#pragma once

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
