#include "OS.h"

#include <cerrno>
#include <ctime>
#include <pthread.h>
#include <sys/prctl.h>

// The protocol thread times its waits to the byte times of the line (87 us at 115200 baud);
// the system's default slack of 50 us on every timed wait made each reply be taken up late.
#define _TIMER_SLACK_NS 1000

static void* _ThreadMain(void* pArg);

uint32_t OS__GetMonotonicMs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint32_t)((uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u);
}

void OS_Sleep(int Ms) {
  OS_SleepUs(Ms * 1000);
}

void OS_SleepUs(int Us) {
  struct timespec ts;
  ts.tv_sec = Us / 1000000;
  ts.tv_nsec = (long)(Us % 1000000) * 1000L;
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

int OS_CreateThread(OS_PF_THREAD pfThread, const char* sName) {
  pthread_attr_t Attr;
  pthread_attr_init(&Attr);
  pthread_attr_setdetachstate(&Attr, PTHREAD_CREATE_DETACHED);
  pthread_t Thread;
  int r = pthread_create(&Thread, &Attr, _ThreadMain, (void*)pfThread);
  pthread_attr_destroy(&Attr);
  if (r != 0) {
    return -1;
  }
  pthread_setname_np(Thread, sName); // a name too long is refused and the thread unnamed
  return 0;
}

static void* _ThreadMain(void* pArg) {
  prctl(PR_SET_TIMERSLACK, (unsigned long)_TIMER_SLACK_NS);
  ((OS_PF_THREAD)pArg)();
  return nullptr;
}
