/*
 * Starts the programs and windows the tests need, drives them and measures what they draw.
 * ChildProcess owns a process and its two pipes; SimBoard builds on it, taking the board's device
 * path from the first output line and then exchanging command and answer lines. Waiting goes
 * through WaitFor, which keeps Qt events running, so windows and timers in this process stay alive
 * meanwhile. RunningApp sets up the program's global state before starting it, and the ink
 * functions turn rendered pixels into rows and boxes to compare.
 */
#include "AppTestUtil.h"

#include "AppStart.h"
#include "LogoMdiArea.h"
#include "MainFrame.h"
#include "SIO.h"
#include "TASK.h"
#include "TERM.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPainter>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#define _SETPRIV_PATH "/usr/bin/setpriv"

// Done is tested before the time, so it runs at least once even with a timeout of 0.
bool WaitFor(const std::function<bool()>& Done, int TimeoutMs) {
  QElapsedTimer Timer;
  Timer.start();
  while (!Done()) {
    if (Timer.elapsed() > TimeoutMs) {
      return false;
    }
    QTest::qWait(10);
  }
  return true;
}

ChildProcess::ChildProcess(const QStringList& aArgv) {
  int aIn[2], aOut[2];
  // Close-on-exec keeps the parent's pipe ends out of the children; a child holding the write end
  // of its own input would never see that input end. The copies made by dup2 as 0 and 1 lack the
  // flag and survive.
  if (pipe2(aIn, O_CLOEXEC) != 0 || pipe2(aOut, O_CLOEXEC) != 0) {
    return;
  }
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, aIn[0], 0);
  posix_spawn_file_actions_adddup2(&Actions, aOut[1], 1);
  // setpriv (util-linux) gives the child a parent-death signal before it runs the program:
  // should this test process crash before its destructors run, the child ends with it.
  QList<QByteArray> aArg = {_SETPRIV_PATH, "--pdeathsig", "KILL", "--"};
  for (const QString& Arg : aArgv) {
    aArg.append(Arg.toLocal8Bit());
  }
  std::vector<char*> apArg;
  // The pointers lead into aArg's own buffers, so aArg must be complete before this loop and stay
  // unchanged until the spawn.
  for (QByteArray& Arg : aArg) {
    apArg.push_back(Arg.data());
  }
  apArg.push_back(nullptr);
  // Only a failure to start setpriv shows here; a missing target program shows later, as the
  // child's early exit.
  if (posix_spawn(&_Pid, apArg[0], &Actions, nullptr, apArg.data(), environ) != 0) {
    _Pid = -1;
  }
  posix_spawn_file_actions_destroy(&Actions);
  close(aIn[0]);
  // While this process held a write end, reading _Out would never report the end of the output.
  close(aOut[1]);
  _In = aIn[1];
  _Out = aOut[0];
  // ReadLine drains the pipe until nothing is left, which would block forever on an ordinary
  // descriptor.
  fcntl(_Out, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
  if (_Pid > 0) {
    kill(_Pid, SIGKILL);
    // Reaps the killed child, so no zombie remains. After a successful Wait, _Pid is -1 and no
    // reused process id can be hit.
    waitpid(_Pid, nullptr, 0);
  }
  close(_In);
  close(_Out);
}

void ChildProcess::Write(const QByteArray& Text) {
  if (write(_In, Text.constData(), size_t(Text.size())) != Text.size()) {
    qWarning("cannot write to the child process");
  }
}

// Bytes beyond the first line stay buffered: after "ok\nab" this returns "ok" and keeps "ab" for
// the next call. An empty line looks the same as a timeout to the caller.
QByteArray ChildProcess::ReadLine(int TimeoutMs) {
  WaitFor(
      [this] {
        char ac[256];
        ssize_t n;
        while ((n = read(_Out, ac, sizeof(ac))) > 0) {
          _Buffer.append(ac, int(n));
        }
        // A read of 0 is the end of the output, so waiting on is pointless; -1 usually means
        // nothing has come yet.
        return _Buffer.contains('\n') || n == 0;
      },
      TimeoutMs);
  int LF = int(_Buffer.indexOf('\n'));
  if (LF < 0) {
    return QByteArray();
  }
  QByteArray Line = _Buffer.left(LF);
  _Buffer.remove(0, LF + 1);
  return Line.trimmed();
}

int ChildProcess::Wait(int TimeoutMs) {
  int Status = 0;
  bool Ended =
      WaitFor([&] { return _Pid <= 0 || waitpid(_Pid, &Status, WNOHANG) == _Pid; }, TimeoutMs);
  if (!Ended || _Pid <= 0) {
    return -1;
  }
  _Pid = -1;
  // A child ended by a signal has no exit status and gives -1.
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

SimBoard::SimBoard(const QStringList& aExtraArg)
    : _Process(QStringList({QStringLiteral(KARVEL_SIM_PATH), QStringLiteral("--pty"),
                            QStringLiteral("--baud"), QStringLiteral("115200"),
                            QStringLiteral("--quiet")}) +
               aExtraArg) {
  if (_Process.IsRunning()) {
    _Path = QString::fromLocal8Bit(_Process.ReadLine(5000));
  }
}

SimBoard::~SimBoard() {
  _Process.Write("quit\n");
  _Process.Wait(2000); // else the process's destructor ends it
}

bool SimBoard::Command(const QString& Line) {
  _Process.Write((Line + QLatin1Char('\n')).toLocal8Bit());
  // Other lines before the final "ok", such as a status text, are skipped; silence for 5 seconds
  // counts as failure.
  for (;;) {
    QByteArray Answer = _Process.ReadLine(5000);
    if (Answer.isEmpty() || Answer.startsWith("error")) {
      return false;
    }
    if (Answer == "ok") {
      return true;
    }
  }
}

BoxWatcher::BoxWatcher() {
  // A modal box blocks the code that opened it but runs an event loop, in which this timer still
  // fires and can close the box.
  QObject::connect(&_Timer, &QTimer::timeout, [this] {
    auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (pBox) {
      aBox.append({pBox->windowTitle(), pBox->text()});
      pBox->done(QMessageBox::Ok);
    }
  });
  _Timer.start(20);
}

TempConfig::TempConfig() {
  // Must happen before the program loads its settings; children started later inherit the
  // variable.
  qputenv("XDG_CONFIG_HOME", _Dir.path().toLocal8Bit());
}

QString TempConfig::SettingsFile() const {
  return _Dir.path() + QStringLiteral("/Trelmark/KarvelView_V310d/Settings");
}

static const char _sNoDevice[] = "/nonexistent/karvel-test-port";

RunningApp::RunningApp(const QString& Com1, const QString& Com2) {
  // These settings are global to the process and outlive each RunningApp, so they are set anew
  // before APP_Start uses them.
  SIO_SetPortPath(1, Com1.toLocal8Bit().constData());
  SIO_SetPortPath(2, Com2.isEmpty() ? _sNoDevice : Com2.toLocal8Bit().constData());
  SIO_SetConfig(0, 38400); // the serial module as a new process has it
  TERM_Clear();            // and the terminal: an earlier board's text must not show here
  TASK_Init();
  pMain = APP_Start();
}

RunningApp::~RunningApp() {
  // A failed start leaves pMain null, with nothing to shut down.
  if (pMain) {
    APP_Shutdown(pMain);
  }
}

QStringList RunningApp::Titles() const {
  QStringList aTitle;
  for (QMdiSubWindow* pWindow : pMain->MdiArea()->subWindowList()) {
    aTitle.append(pWindow->windowTitle());
  }
  aTitle.sort();
  return aTitle;
}

QList<QPair<int, int>> InkBands(const QImage& Image, const QRect& Area,
                                const std::function<bool(QColor)>& IsInk) {
  QList<QPair<int, int>> aBand;
  // Clipping keeps the pixel reads inside the image.
  QRect r = Area.intersected(Image.rect());
  for (int y = r.top(); y <= r.bottom(); y++) {
    bool Ink = false;
    for (int x = r.left(); x <= r.right() && !Ink; x++) {
      Ink = IsInk(Image.pixelColor(x, y));
    }
    // A row directly below the last band extends it: ink in rows 3, 4, 5 and 8 gives (3, 5) and
    // (8, 8).
    if (Ink && !aBand.isEmpty() && aBand.last().second == y - 1) {
      aBand.last().second = y;
    } else if (Ink) {
      aBand.append({y, y});
    }
  }
  return aBand;
}

QRect InkBox(const QImage& Image, const QRect& Area, const std::function<bool(QColor)>& IsInk) {
  QRect Box;
  QRect r = Area.intersected(Image.rect());
  for (int y = r.top(); y <= r.bottom(); y++) {
    for (int x = r.left(); x <= r.right(); x++) {
      if (IsInk(Image.pixelColor(x, y))) {
        // Uniting with the null rectangle yields the pixel itself, so the first hit starts the
        // box.
        Box |= QRect(x, y, 1, 1);
      }
    }
  }
  return Box;
}

bool IsWhiteInk(QColor c) {
  // Green and blue must lie within 30 of red, which rules out coloured pixels: (200, 190, 185)
  // passes, (200, 100, 100) does not.
  return c.red() > 60 && qAbs(c.red() - c.green()) < 30 && qAbs(c.red() - c.blue()) < 30;
}

QRect TextInk(const QFont& Font, const QString& Text) {
  QImage Image(1000, 200, QImage::Format_RGB32);
  Image.fill(Qt::black);
  QPainter p(&Image);
  p.setFont(Font);
  p.setPen(Qt::white);
  // The point is the start of the baseline; the margins leave room for ink to its left and above
  // it. Text wider than about 950 pixels would be cut off.
  p.drawText(50, 100, Text);
  p.end();
  return InkBox(Image, Image.rect(), IsWhiteInk);
}
