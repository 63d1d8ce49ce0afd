// The Windows build follows one board a process: it has no child processes to merge.
#include "CLI_Fleet.h"

#include <cstdio>

int CLI_RunFleet(const CLI_OPTIONS&, volatile sig_atomic_t*) {
  fputs("karvelview-cli: --board: one board a process in the Windows build\n", stderr);
  return 1;
}
