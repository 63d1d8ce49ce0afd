// Arbitrary contents of Karvel.ini, read by INI_Read from the working directory.
#include "INI.h"
#include "TRACE.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// mkdtemp overwrites the six X in place, so the array must be writable; _RemoveDir reads the
// finished name at exit.
static char _acDir[] = "/tmp/karvel-fuzz-ini-XXXXXX";

static void _RemoveDir(void) {
  unlink(INI_FILE_NAME);
  rmdir(_acDir);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (mkdtemp(_acDir) == nullptr || chdir(_acDir) != 0) {
    abort();
  }
  atexit(_RemoveDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size) {
  FILE* pFile = fopen(INI_FILE_NAME, "wb");
  if (pFile == nullptr || fwrite(pData, 1, Size, pFile) != Size || fclose(pFile) != 0) {
    abort();
  }
  // Restores the built-in event table, so that names entered by one input cannot reach the checks
  // of the next.
  TRACE_Init();
  char acError[INI_ERROR_SIZE + 1];
  memset(acError, 0x55, sizeof(acError));
  // Only the first byte becomes zero: text written without its terminator runs into the 0x55
  // filling and is caught by the strnlen check below.
  acError[0] = 0;
  int r = INI_Read(acError);
  if (acError[INI_ERROR_SIZE] != 0x55 || strnlen(acError, INI_ERROR_SIZE) == INI_ERROR_SIZE) {
    abort(); // written behind the caller's text, or not terminated
  }
  if (r != 0 && strncmp(acError, "Error in line # ", 16) != 0) {
    abort();
  }
  for (int i = 0; i < TRACE_NUM_EVENTS; i++) {
    if (strnlen(TRACE_GetName(i), TRACE_NAME_SIZE) >= TRACE_NAME_SIZE) {
      abort();
    }
  }
  return 0;
}
