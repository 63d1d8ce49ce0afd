/*
 * Both macros add to one program-wide counter and let the test carry on after a failure, so a
 * single run reports each failed check it reaches. TARGET_Result reads that counter at the end.
 */
#ifndef TARGET_CHECK_H
#define TARGET_CHECK_H

// Minimal checks for on-target test programs: each failed check prints its place and
// counts; main returns TARGET_Result(), which the runner turns into the exit status.

#include "TARGET_Semihost.h"

// Zero before main as static data, so a test needs no set-up call.
extern int TARGET_NumFailed;

#define TARGET_CHECK(cond)                                                                         \
  do {                                                                                             \
    if (!(cond)) {                                                                                 \
      ++TARGET_NumFailed;                                                                          \
      TARGET_Printf("%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);                       \
    }                                                                                              \
  } while (0)

// Each argument is evaluated once and converted to long, so a sizeof result and an int16_t both
// compare and print through the same %ld.
#define TARGET_CHECK_EQ_INT(actual, expected)                                                      \
  do {                                                                                             \
    long _a = (long)(actual), _e = (long)(expected);                                               \
    if (_a != _e) {                                                                                \
      ++TARGET_NumFailed;                                                                          \
      TARGET_Printf("%s:%d: %s is %ld, expected %ld\n", __FILE__, __LINE__, #actual, _a, _e);      \
    }                                                                                              \
  } while (0)

// Call it after the last check: three failures return 1, not 3.
int TARGET_Result(const char* name);

#endif
