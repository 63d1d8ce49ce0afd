// The COM ports that Windows names, from its list of device names; none is opened.
#include "SIO.h"
#include "SIO_Backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <windows.h>

#define _DOS_DEVICES_SIZE 65536 // the list of every device name of the system

static int _GetComNumber(const char* sName);
static int _CompareComNumbers(const void* pA, const void* pB);

// The system's names are used as they are.
void SIO__SetDeviceDirectories(const char*, const char*) {}

int SIO_ListPorts(SIO_PORT_INFO* paPort, int MaxPorts) {
  static char _acNames[_DOS_DEVICES_SIZE];
  DWORD Len = QueryDosDeviceA(NULL, _acNames, sizeof(_acNames));
  int NumPorts = 0;
  for (DWORD Pos = 0; Pos < Len && _acNames[Pos] && NumPorts < MaxPorts;
       Pos += (DWORD)strlen(_acNames + Pos) + 1) {
    if (_GetComNumber(_acNames + Pos) > 0) {
      SIO_PORT_INFO& p = paPort[NumPorts++];
      memset(&p, 0, sizeof(p));
      snprintf(p.acPath, sizeof(p.acPath), "%s", _acNames + Pos);
      snprintf(p.acDevice, sizeof(p.acDevice), "%s", _acNames + Pos);
    }
  }
  qsort(paPort, (size_t)NumPorts, sizeof(*paPort), _CompareComNumbers);
  return NumPorts;
}

// "COM" and a number from 1 on; 0 for any other name.
static int _GetComNumber(const char* sName) {
  if (_strnicmp(sName, "COM", 3) != 0 || !sName[3] ||
      strspn(sName + 3, "0123456789") != strlen(sName + 3)) {
    return 0;
  }
  return atoi(sName + 3);
}

static int _CompareComNumbers(const void* pA, const void* pB) {
  return _GetComNumber(((const SIO_PORT_INFO*)pA)->acPath) -
         _GetComNumber(((const SIO_PORT_INFO*)pB)->acPath);
}
