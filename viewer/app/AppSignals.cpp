#include "AppSignals.h"

#include "LOG.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

static const int _aSignal[] = {SIGTERM, SIGHUP, SIGINT};

// The handler may only write to a pipe; the user-interface thread reads it in its loop.
static int _aPipe[2] = {-1, -1};
static bool _IsEndedBySignal;

static void _OnSignal(int Signal);
static void _WatchPipe(void);

void APP_CatchEndSignals(void) {
  if (pipe2(_aPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    return; // the signals keep their default: the program ends without saving
  }
  struct sigaction Action = {};
  Action.sa_handler = _OnSignal;
  Action.sa_flags = SA_RESTART;
  sigemptyset(&Action.sa_mask);
  for (int Signal : _aSignal) {
    sigaction(Signal, &Action, nullptr);
  }
  qAddPreRoutine(_WatchPipe);
}

bool APP_IsEndedBySignal(void) {
  return _IsEndedBySignal;
}

static void _OnSignal(int Signal) {
  unsigned char Byte = (unsigned char)Signal;
  (void)!write(_aPipe[1], &Byte, 1);
}

// Runs when the application object is made: from then on the loop notices the pipe.
static void _WatchPipe(void) {
  auto* pNotifier = new QSocketNotifier(_aPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(pNotifier, &QSocketNotifier::activated, qApp, [] {
    unsigned char Byte;
    while (read(_aPipe[0], &Byte, 1) == 1) {
      LOG_AddLineF("Signal %d received, ending", (int)Byte);
      _IsEndedBySignal = true;
    }
    QCoreApplication::quit();
  });
}
