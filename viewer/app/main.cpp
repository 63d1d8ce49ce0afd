/*
 * Exits early for an information option; otherwise runs the viewer application.
 */
#include "AboutBox.h"
#include "AppSignals.h"
#include "AppStart.h"

int main(int argc, char** argv) {
  if (APP_PrintInfoOption(argc, argv)) {
    return 0;
  }
  APP_CatchEndSignals();
  return APP_Run(argc, argv);
}
