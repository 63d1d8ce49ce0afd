// The COM ports that Windows names: each name is asked for the device it stands for, which
// opens nothing.
#include "SIO.h"
#include "SIO_Backend.h"

#include <cstdio>
#include <cstring>
#include <windows.h>

#define _MAX_COM_NUMBER 256
#define _TARGET_SIZE 1024 // the device a name stands for

// The system's names are used as they are.
void SIO__SetDeviceDirectories(const char*, const char*) {}

int SIO_ListPorts(SIO_PORT_INFO* paPort, int MaxPorts) {
  int NumPorts = 0;
  for (int Number = 1; Number <= _MAX_COM_NUMBER && NumPorts < MaxPorts; Number++) {
    char acName[16];
    char acTarget[_TARGET_SIZE];
    snprintf(acName, sizeof(acName), "COM%d", Number);
    if (QueryDosDeviceA(acName, acTarget, sizeof(acTarget)) != 0) {
      SIO_PORT_INFO& p = paPort[NumPorts++];
      memset(&p, 0, sizeof(p));
      snprintf(p.acPath, sizeof(p.acPath), "%s", acName);
      snprintf(p.acDevice, sizeof(p.acDevice), "%s", acName);
    }
  }
  return NumPorts;
}
