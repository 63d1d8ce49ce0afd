// Opens COM1 through the link at the baud rate given and holds it open until standard
// input ends, so that run_wine_tests.py can read the line settings of the pseudo-terminal
// behind it: what SetCommState made of the link's configuration, seen from outside Wine.
#include "SIO.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: sio_line_probe PORT BAUDRATE\n");
    return 2;
  }
  SIO_SetPortPath(1, argv[1]);
  SIO_SetPortPath(2, "COM99");
  SIO_SetConfig(1, atoi(argv[2]));
  const char* sReport = SIO_Init();
  printf("%s\n", sReport ? sReport : "open");
  fflush(stdout);
  while (getchar() != EOF) {
  }
  SIO_Exit();
  return sReport ? 1 : 0;
}
