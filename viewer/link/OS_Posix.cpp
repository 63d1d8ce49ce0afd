#include "OS.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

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

int OS_CreateThread(OS_PF_THREAD pfThread) {
  pthread_attr_t Attr;
  pthread_attr_init(&Attr);
  pthread_attr_setdetachstate(&Attr, PTHREAD_CREATE_DETACHED);
  pthread_t Thread;
  int r = pthread_create(&Thread, &Attr, _ThreadMain, (void*)pfThread);
  pthread_attr_destroy(&Attr);
  return r == 0 ? 0 : -1;
}

// The open itself does not block, whatever the name stands for.
FILE* OS_OpenRegularFile(const char* sPath) {
  int fd = open(sPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return nullptr;
  }
  struct stat St;
  FILE* pFile = nullptr;
  if (fstat(fd, &St) == 0 && S_ISREG(St.st_mode)) {
    pFile = fdopen(fd, "rb");
  }
  if (pFile == nullptr) {
    close(fd);
  }
  return pFile;
}

static void* _ThreadMain(void* pArg) {
  ((OS_PF_THREAD)pArg)();
  return nullptr;
}
