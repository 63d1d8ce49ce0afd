#include "TARGET_Semihost.h"

#include <stdarg.h>
#include <stdio.h>

namespace {

constexpr int SYS_WRITE0 = 0x04;
constexpr int SYS_EXIT = 0x18;
constexpr int ADP_STOPPED_APPLICATION_EXIT = 0x20026;
constexpr int ADP_STOPPED_RUNTIME_ERROR = 0x20023;
constexpr int PRINTF_BUFFER_SIZE = 256;

int _Call(int op, const void* arg) {
  register int r0 __asm__("r0") = op;
  register const void* r1 __asm__("r1") = arg;
  __asm__ volatile("bkpt 0xAB" : "+r"(r0) : "r"(r1) : "memory");
  return r0;
}

} // namespace

extern "C" void TARGET_Write(const char* s) {
  _Call(SYS_WRITE0, s);
}

extern "C" void TARGET_Printf(const char* fmt, ...) {
  char buffer[PRINTF_BUFFER_SIZE];
  va_list args;
  va_start(args, fmt);
  vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  TARGET_Write(buffer);
}

// On 32-bit ARM the exit call carries no status: QEMU ends with 0 for an application
// exit and with 1 for any other reason, which is all a test runner needs.
extern "C" void TARGET_Exit(int status) {
  _Call(SYS_EXIT, reinterpret_cast<const void*>(status == 0 ? ADP_STOPPED_APPLICATION_EXIT
                                                            : ADP_STOPPED_RUNTIME_ERROR));
  for (;;) {
  }
}
