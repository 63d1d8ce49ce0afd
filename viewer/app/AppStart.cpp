#include "AppStart.h"

#include "AppSignals.h"

#include "INI.h"
#include "LINK.h"
#include "LOG.h"
#include "MainFrame.h"
#include "PROT.h"
#include "SB.h"
#include "SETTINGS.h"
#include "SIO.h"
#include "WINMISC.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define _INI_CAPTION "PixoraView"

static int _ReplyTimeoutOptionMs; // 0: none given

// Help, traffic, baud rate and ports, the link's state, the trace state.
static const int _aStatusPartWidth[] = {SB_STRETCH, 300, 150, 170, 120};

// Closing a port may fail on the protocol thread; the box belongs to the user-interface
// thread, so it is shown there.
static void _ShowSystemError(const char* sSystemText) {
  QString Text = QString::fromLocal8Bit(sSystemText);
  QMetaObject::invokeMethod(
      qApp, [Text] { QMessageBox::information(nullptr, WINMISC_CAPTION_ERROR, Text); },
      Qt::QueuedConnection);
}

// The protocol thread opens the ports; the start waits for its first opening and, when no
// port opened, says in one box which paths were tried and why each failed. The reasons are
// in the box, so no second box with a system error follows.
static void _WarnIfNoPort(int NumOpeningsBefore) {
  char acReport[SIO_REPORT_SIZE];
  if (SIO_WaitForOpening(NumOpeningsBefore, SIO_OPENING_WAIT_MS, acReport, sizeof(acReport))) {
    QMessageBox::warning(nullptr, WINMISC_CAPTION_WARN, QString::fromLocal8Bit(acReport));
  }
}

static void _ReadTargetDescription(void) {
  char Error[INI_ERROR_SIZE] = "";
  if (INI_Read(Error)) {
    char acBox[INI_BOX_TEXT_SIZE];
    INI_GetBoxText(Error, acBox, sizeof(acBox));
    QMessageBox::information(nullptr, _INI_CAPTION, QString::fromLatin1(acBox), QMessageBox::Ok);
  }
  if (Error[0]) {
    LOG_AddText(Error);
  }
}

MainFrame* APP_Start(void) {
  SETTINGS_Load();
  LINK_LoadReplyTimeout();
  if (_ReplyTimeoutOptionMs) {
    PROT_SetReplyTimeout(_ReplyTimeoutOptionMs);
  }
  _ReadTargetDescription();
  auto* pMain = new MainFrame;
  const char* sFatal = LOG_Init();
  if (!sFatal) {
    SIO_SetShowErrorFunc(_ShowSystemError);
    int NumOpenings = SIO_GetNumOpenings();
    sFatal = PROT_Init();
    if (!sFatal) {
      _WarnIfNoPort(NumOpenings);
    }
  }
  if (sFatal) {
    WINMISC_Warn(sFatal);
    delete pMain;
    return nullptr;
  }
  SB_Create(pMain, _aStatusPartWidth,
            int(sizeof(_aStatusPartWidth) / sizeof(_aStatusPartWidth[0])));
  pMain->show();
  return pMain;
}

void APP_Shutdown(MainFrame* pMain) {
  delete pMain;
  PROT_Exit(); // the protocol thread closes the ports as it ends
  if (SETTINGS_Save() != 0 && !APP_IsEndedBySignal()) {
    QMessageBox::warning(nullptr, WINMISC_CAPTION_ERROR,
                         QString::fromLocal8Bit(SETTINGS_GetSaveError()));
  }
}

// "--reply-timeout MS": the deadline of each reply for this run, over the stored setting.
static int _ParseReplyTimeout(const char* sArg) {
  char* pEnd = nullptr;
  long Ms = strtol(sArg, &pEnd, 10);
  if (pEnd == sArg || *pEnd != 0 || Ms < PROT_MIN_REPLY_TIMEOUT_MS ||
      Ms > PROT_MAX_REPLY_TIMEOUT_MS) {
    fprintf(stderr, "KarvelView: --reply-timeout: '%s' is not a number from %d to %d\n", sArg,
            PROT_MIN_REPLY_TIMEOUT_MS, PROT_MAX_REPLY_TIMEOUT_MS);
    return -1;
  }
  _ReplyTimeoutOptionMs = (int)Ms;
  return 0;
}

static int _ParseOptions(int argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    const char* sArg = argv[i];
    if (!strcmp(sArg, "--reply-timeout") && i + 1 < argc) {
      if (_ParseReplyTimeout(argv[++i])) {
        return -1;
      }
      continue;
    }
    bool IsProfile = !strncmp(sArg, "--profile=", 10);
    if ((!strcmp(sArg, "--profile") && i + 1 < argc) || IsProfile) {
      const char* sName = IsProfile ? sArg + 10 : argv[++i];
      if (SETTINGS_SetProfile(sName)) {
        fprintf(stderr, "KarvelView: --profile: '%s' is not a profile name\n", sName);
        return -1;
      }
      continue;
    }
    if (!strcmp(sArg, "--port") && i + 1 < argc) {
      sArg = argv[++i];
    } else if (!strncmp(sArg, "--port=", 7)) {
      sArg += 7;
    } else {
      fprintf(stderr,
              "KarvelView: unknown option '%s'\n"
              "usage: KarvelView [--port COMn=PATH]... [--reply-timeout MS] [--profile NAME]\n",
              sArg);
      return -1;
    }
    if (SIO_ParsePortOption(sArg)) {
      fprintf(stderr, "KarvelView: '%s' is not COM1=PATH or COM2=PATH\n", sArg);
      return -1;
    }
  }
  return 0;
}

int APP_Run(int argc, char** argv) {
  QApplication App(argc, argv);
  if (_ParseOptions(argc, argv)) {
    return 2;
  }
  MainFrame* pMain = APP_Start();
  if (!pMain) {
    return 0;
  }
  pMain->setAttribute(Qt::WA_QuitOnClose);
  // The session's end may come without a signal and without time to close the windows:
  // the settings are stored as they stand.
  QObject::connect(&App, &QGuiApplication::commitDataRequest, pMain, [pMain] {
    pMain->StoreWindowRects();
    SETTINGS_Save();
  });
  // A signal during start-up (a box's loop noticed it) ends the run before the loop.
  if (!APP_IsEndedBySignal()) {
    App.exec();
  }
  APP_Shutdown(pMain);
  return 0;
}
