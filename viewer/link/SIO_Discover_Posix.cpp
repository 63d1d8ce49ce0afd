// The serial devices of a Linux system, found by their names alone: the links of the
// serial-id directory, the ttyUSB* and ttyACM* nodes, and the USB device above each in
// sysfs. No device is opened, so listing disturbs no line and no console.
#include "SIO.h"
#include "SIO_Backend.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>

#define _DEV_DIR "/dev"
#define _SYS_TTY_DIR "/sys/class/tty"
#define _USB_SEARCH_DEPTH 8 // from a tty's device up to the USB device that has the ids
#define _NAME_SIZE 256

static const char* const _asListedPrefix[] = {"ttyUSB", "ttyACM"};
static const char* const _asConsolePrefix[] = {"ttyS", "console"};

static std::mutex _DirMutex;
static char _acDevDir[SIO_PATH_SIZE] = _DEV_DIR;
static char _acSysTtyDir[SIO_PATH_SIZE] = _SYS_TTY_DIR;

static int _ReadNames(const char* sDir, bool (*pfIsWanted)(const char* sName),
                      char (*paacName)[_NAME_SIZE], int MaxNames);
static bool _IsAnyName(const char* sName);
static bool _IsDeviceName(const char* sName);
static bool _JoinPath(char (&acPath)[SIO_PATH_SIZE], const char* sDir, const char* sName);
static bool _IsNumberedDevice(const char* sName, const char* sPrefix);
static bool _IsConsole(const char* sName);
static bool _IsListed(const SIO_PORT_INFO* paPort, int NumPorts, const char* sDevice);
static int _CompareNames(const void* pA, const void* pB);
static void _AddPort(SIO_PORT_INFO* pPort, const char* sPath, const char* sDevice);
static void _ReadUsbInfo(SIO_PORT_INFO* pPort, const char* sName);
static void _ReadAttribute(const char* sDir, const char* sName, char* pBuf, int SizeOfBuf);

void SIO__SetDeviceDirectories(const char* sDevDir, const char* sSysTtyDir) {
  std::lock_guard<std::mutex> Lock(_DirMutex);
  snprintf(_acDevDir, sizeof(_acDevDir), "%s", sDevDir ? sDevDir : _DEV_DIR);
  snprintf(_acSysTtyDir, sizeof(_acSysTtyDir), "%s", sSysTtyDir ? sSysTtyDir : _SYS_TTY_DIR);
}

int SIO_ListPorts(SIO_PORT_INFO* paPort, int MaxPorts) {
  static char _aacName[SIO_MAX_LISTED_PORTS][_NAME_SIZE]; // too big for a thread's stack
  static std::mutex _NameMutex;
  std::lock_guard<std::mutex> NameLock(_NameMutex);
  char acIdDir[SIO_PATH_SIZE];
  char acDevDir[SIO_PATH_SIZE];
  SIO__GetSerialIdDirectory(acIdDir, sizeof(acIdDir));
  {
    std::lock_guard<std::mutex> Lock(_DirMutex);
    snprintf(acDevDir, sizeof(acDevDir), "%s", _acDevDir);
  }
  int NumPorts = 0;
  char acPath[SIO_PATH_SIZE];
  char acDevice[PATH_MAX];
  int NumNames = _ReadNames(acIdDir, _IsAnyName, _aacName, SIO_MAX_LISTED_PORTS);
  for (int i = 0; i < NumNames && NumPorts < MaxPorts; i++) {
    bool IsFound = _JoinPath(acPath, acIdDir, _aacName[i]) && realpath(acPath, acDevice);
    const char* sBase = IsFound ? strrchr(acDevice, '/') + 1 : nullptr;
    if (sBase && !_IsConsole(sBase) && !_IsListed(paPort, NumPorts, acDevice)) {
      _AddPort(&paPort[NumPorts++], acPath, acDevice);
    }
  }
  NumNames = _ReadNames(acDevDir, _IsDeviceName, _aacName, SIO_MAX_LISTED_PORTS);
  for (const char* sPrefix : _asListedPrefix) {
    for (int i = 0; i < NumNames && NumPorts < MaxPorts; i++) {
      if (_IsNumberedDevice(_aacName[i], sPrefix) && _JoinPath(acPath, acDevDir, _aacName[i]) &&
          realpath(acPath, acDevice) && !_IsListed(paPort, NumPorts, acDevice)) {
        _AddPort(&paPort[NumPorts++], acPath, acPath);
      }
    }
  }
  return NumPorts;
}

// The wanted names of a directory, in the order a user expects.
static int _ReadNames(const char* sDir, bool (*pfIsWanted)(const char* sName),
                      char (*paacName)[_NAME_SIZE], int MaxNames) {
  DIR* pDir = opendir(sDir);
  if (!pDir) {
    return 0;
  }
  int n = 0;
  while (struct dirent* pEntry = readdir(pDir)) {
    if (pEntry->d_name[0] != '.' && pfIsWanted(pEntry->d_name) && n < MaxNames &&
        strlen(pEntry->d_name) < _NAME_SIZE) {
      snprintf(paacName[n++], _NAME_SIZE, "%s", pEntry->d_name);
    }
  }
  closedir(pDir);
  qsort(paacName, (size_t)n, _NAME_SIZE, _CompareNames);
  return n;
}

// A path too long to be stored is left out.
static bool _JoinPath(char (&acPath)[SIO_PATH_SIZE], const char* sDir, const char* sName) {
  return strlen(sDir) + 1 + strlen(sName) < sizeof(acPath) &&
         snprintf(acPath, sizeof(acPath), "%s/%s", sDir, sName) > 0;
}

static bool _IsAnyName(const char*) {
  return true;
}

static bool _IsDeviceName(const char* sName) {
  for (const char* sPrefix : _asListedPrefix) {
    if (_IsNumberedDevice(sName, sPrefix)) {
      return true;
    }
  }
  return false;
}

// The prefix and a number.
static bool _IsNumberedDevice(const char* sName, const char* sPrefix) {
  size_t Len = strlen(sPrefix);
  return strncmp(sName, sPrefix, Len) == 0 && sName[Len] &&
         strspn(sName + Len, "0123456789") == strlen(sName + Len);
}

static bool _IsConsole(const char* sName) {
  for (const char* sPrefix : _asConsolePrefix) {
    if (strncmp(sName, sPrefix, strlen(sPrefix)) == 0) {
      return true;
    }
  }
  return false;
}

static bool _IsListed(const SIO_PORT_INFO* paPort, int NumPorts, const char* sDevice) {
  for (int i = 0; i < NumPorts; i++) {
    if (strcmp(paPort[i].acDevice, sDevice) == 0) {
      return true;
    }
  }
  return false;
}

// Names in byte order, but a number in them by its value: ttyUSB2 before ttyUSB10.
static int _CompareNames(const void* pA, const void* pB) {
  const char* sA = (const char*)pA;
  const char* sB = (const char*)pB;
  while (*sA && *sB) {
    if (isdigit((unsigned char)*sA) && isdigit((unsigned char)*sB)) {
      char* pEndA;
      char* pEndB;
      unsigned long long a = strtoull(sA, &pEndA, 10);
      unsigned long long b = strtoull(sB, &pEndB, 10);
      if (a != b) {
        return a < b ? -1 : 1;
      }
      sA = pEndA;
      sB = pEndB;
    } else if (*sA != *sB) {
      return (unsigned char)*sA < (unsigned char)*sB ? -1 : 1;
    } else {
      sA++;
      sB++;
    }
  }
  return (unsigned char)*sA - (unsigned char)*sB;
}

static void _AddPort(SIO_PORT_INFO* pPort, const char* sPath, const char* sDevice) {
  memset(pPort, 0, sizeof(*pPort));
  snprintf(pPort->acPath, sizeof(pPort->acPath), "%s", sPath);
  snprintf(pPort->acDevice, sizeof(pPort->acDevice), "%s", sDevice);
  _ReadUsbInfo(pPort, strrchr(sDevice, '/') + 1);
}

// The tty's device in sysfs is an interface of the USB device, or a port below one; the
// ids are in the first directory above it that has them.
static void _ReadUsbInfo(SIO_PORT_INFO* pPort, const char* sName) {
  char acLink[SIO_PATH_SIZE + _NAME_SIZE];
  char acDir[PATH_MAX];
  {
    std::lock_guard<std::mutex> Lock(_DirMutex);
    snprintf(acLink, sizeof(acLink), "%s/%s/device", _acSysTtyDir, sName);
  }
  if (!realpath(acLink, acDir)) {
    return;
  }
  for (int Depth = 0; Depth < _USB_SEARCH_DEPTH; Depth++) {
    char acFile[PATH_MAX + 16];
    struct stat St;
    snprintf(acFile, sizeof(acFile), "%s/idVendor", acDir);
    if (stat(acFile, &St) == 0) {
      _ReadAttribute(acDir, "idVendor", pPort->acVendorId, sizeof(pPort->acVendorId));
      _ReadAttribute(acDir, "idProduct", pPort->acProductId, sizeof(pPort->acProductId));
      _ReadAttribute(acDir, "manufacturer", pPort->acManufacturer, sizeof(pPort->acManufacturer));
      _ReadAttribute(acDir, "product", pPort->acProduct, sizeof(pPort->acProduct));
      _ReadAttribute(acDir, "serial", pPort->acSerial, sizeof(pPort->acSerial));
      return;
    }
    char* pSlash = strrchr(acDir, '/');
    if (!pSlash || pSlash == acDir) {
      return;
    }
    *pSlash = 0;
  }
}

// The first line of the file; what the device reported is shown, so anything but
// printable ASCII becomes '?'.
static void _ReadAttribute(const char* sDir, const char* sName, char* pBuf, int SizeOfBuf) {
  char acFile[PATH_MAX + _NAME_SIZE];
  snprintf(acFile, sizeof(acFile), "%s/%s", sDir, sName);
  pBuf[0] = 0;
  FILE* pFile = fopen(acFile, "r");
  if (!pFile) {
    return;
  }
  if (fgets(pBuf, SizeOfBuf, pFile)) {
    pBuf[strcspn(pBuf, "\r\n")] = 0;
    for (char* p = pBuf; *p; p++) {
      *p = (*p >= ' ' && *p <= '~') ? *p : '?';
    }
  }
  fclose(pFile);
}
