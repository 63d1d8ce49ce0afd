#include "AppSignals.h"
#include "AppStart.h"

int main(int argc, char** argv) {
  APP_CatchEndSignals();
  return APP_Run(argc, argv);
}
