#include "OS.h"

#include <sys/stat.h>
#include <windows.h>

#include <timeapi.h>

// The protocol thread sleeps for the byte times of the rest of a frame. Windows' timer
// ticks every 15.6 ms unless a program asks for more, which would take each reply up late.
#define _TIMER_PERIOD_MS 1

static DWORD WINAPI _ThreadMain(LPVOID pArg);

uint32_t OS__GetMonotonicMs(void) {
  return (uint32_t)GetTickCount();
}

void OS_Sleep(int Ms) {
  Sleep((DWORD)Ms);
}

// The system sleeps in whole milliseconds; a shorter wait still gives up the processor.
void OS_SleepUs(int Us) {
  Sleep((DWORD)((Us + 999) / 1000));
}

// Thread names need a newer system than the program supports; the name is not used.
int OS_CreateThread(OS_PF_THREAD pfThread, const char*) {
  HANDLE hThread = CreateThread(NULL, 0, _ThreadMain, (LPVOID)pfThread, 0, NULL);
  if (hThread == NULL) {
    return -1;
  }
  CloseHandle(hThread);
  return 0;
}

// Opening a device name such as COM1 or CON can block; only a regular file is opened.
FILE* OS_OpenRegularFile(const char* sPath) {
  struct _stat St;
  if (_stat(sPath, &St) != 0 || (St.st_mode & _S_IFMT) != _S_IFREG) {
    return NULL;
  }
  return fopen(sPath, "rb");
}

static DWORD WINAPI _ThreadMain(LPVOID pArg) {
  timeBeginPeriod(_TIMER_PERIOD_MS);
  ((OS_PF_THREAD)pArg)();
  timeEndPeriod(_TIMER_PERIOD_MS);
  return 0;
}
