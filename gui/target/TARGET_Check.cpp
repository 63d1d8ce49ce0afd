/*
 * Turns the shared failure count into one summary line and a 0 or 1 result.
 */
#include "TARGET_Check.h"

int TARGET_NumFailed;

int TARGET_Result(const char* name) {
  if (TARGET_NumFailed) {
    TARGET_Printf("%s: %d checks failed\n", name, TARGET_NumFailed);
    return 1;
  }
  TARGET_Printf("%s: all checks passed\n", name);
  return 0;
}
