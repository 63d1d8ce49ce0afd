#include "AboutBox.h"
#include "AppStart.h"

int main(int argc, char** argv) {
  if (APP_PrintInfoOption(argc, argv)) {
    return 0;
  }
  return APP_Run(argc, argv);
}
