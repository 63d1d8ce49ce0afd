// The settings record in the registry, driven by run_wine_tests.py: it loads the stored
// record, prints what it found, changes the baud rate to the one given and saves. The
// runner writes and reads the value with reg.exe, so the bytes are checked by a program
// that shares no code with the link.
#include "SETTINGS.h"
#include "SIO.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: settings_registry_test BAUDRATE\n");
    return 2;
  }
  SETTINGS_Load();
  const SETTINGS_RECT& r = Settings.mainRect;
  printf("version=%u com=%d baud=%d filter=%s main=%d,%d,%d,%d delay=%d\n",
         (unsigned)Settings.version, SIO_GetPortSelection(), SIO_GetBaudrate(),
         Settings.cpuFilterTask[0], (int)r.left, (int)r.top, (int)r.right, (int)r.bottom,
         (int)Settings.updateDelayMs);
  SIO_SetBaudrate(atoi(argv[1]));
  if (SETTINGS_Save() != 0) {
    fprintf(stderr, "SETTINGS_Save failed\n");
    return 1;
  }
  return 0;
}
