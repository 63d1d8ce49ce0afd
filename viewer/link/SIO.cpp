#include "SIO.h"

#include "LOG.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

static const char _sNoPort[] = "None of the selected com ports is available !";

static std::atomic<int> _Baudrate{SIO_DEFAULT_BAUDRATE};
static std::atomic<int> _PortSelection{0};

// The protocol thread opens, reads and closes the ports; bytes are also written from the
// user-interface thread (terminal characters), so the table changes only under this lock
// and writers hold it while they use a handle.
static std::mutex _TableMutex;
static SIO_HANDLE _ahPort[SIO_NUM_PORTS] = {SIO_NO_HANDLE, SIO_NO_HANDLE};
static std::atomic<int> _OpenMask{0};
static std::atomic<int> _LostMask{0};
static std::atomic<int> _WriteFailedMask{0}; // closed by the protocol thread's next read

static bool _IsInited;
static bool _RetryFailed; // after one failed reopening the next attempts log nothing
static bool _IsQuiet;

static std::mutex _PathMutex;
static char _aacPortPath[SIO_NUM_PORTS][SIO_PATH_SIZE];
static std::atomic<int> _PathGeneration{0};
static std::atomic<SIO_PF_SHOW_ERROR> _pfShowError{nullptr};

static void _Log(const char* sText);
static void _SetHandle(int Index, SIO_HANDLE h);
static void _ClosePort(int Index);
static void _CloseFailedWriters(void);
static int _IsSelected(int Index, int PortSelection);
static const char* _Init(bool IsRetry);

const char* SIO_Init(void) {
  return _Init(false);
}

void SIO_Exit(void) {
  _CloseFailedWriters();
  for (int i = 0; i < SIO_NUM_PORTS; i++) {
    if (_ahPort[i] != SIO_NO_HANDLE) {
      _ClosePort(i);
    }
  }
  _IsInited = false;
  _Log("All COMPORTS closed");
}

const char* SIO_OpenPort(int Index) {
  char acPath[SIO_PATH_SIZE];
  SIO_GetPortPath(Index + 1, acPath, sizeof(acPath));
  SIO_HANDLE h = SIO__OpenDevice(acPath);
  if (h == SIO_NO_HANDLE) {
    return "Can not open com-port";
  }
  _SetHandle(Index, h);
  int Baudrate = _Baudrate.load();
  LOG_AddLineF("COM%d opened (%d baud, Handle %x)", Index + 1, Baudrate, (unsigned)h);
  return SIO__Configure(h, Baudrate);
}

int SIO_Read(void* pDest, int NumBytesMax) {
  _CloseFailedWriters();
  for (int i = 0; i < SIO_NUM_PORTS; i++) {
    if (_ahPort[i] == SIO_NO_HANDLE) {
      continue;
    }
    int n = SIO__ReadDevice(_ahPort[i], pDest, NumBytesMax);
    if (n < 0) {
      _LostMask.fetch_or(1 << i);
      _ClosePort(i);
    } else if (n > 0) {
      return n;
    }
  }
  return 0;
}

void SIO_WriteByte(uint8_t Byte) {
  std::lock_guard<std::mutex> Lock(_TableMutex);
  for (int i = 0; i < SIO_NUM_PORTS; i++) {
    if (_ahPort[i] != SIO_NO_HANDLE && SIO__WriteDevice(_ahPort[i], Byte) < 0) {
      _WriteFailedMask.fetch_or(1 << i);
    }
  }
}

void SIO_SetConfig(int PortSelection, int Baudrate) {
  SIO_SetPortSelection(PortSelection);
  SIO_SetBaudrate(Baudrate);
}

void SIO_SetBaudrate(int Baudrate) {
  _Baudrate.store(Baudrate);
}
void SIO_SetPortSelection(int PortSelection) {
  _PortSelection.store(PortSelection);
}
int SIO_GetBaudrate(void) {
  return _Baudrate.load();
}
int SIO_GetPortSelection(void) {
  return _PortSelection.load();
}
int SIO_GetOpenPorts(void) {
  return _OpenMask.load();
}
int SIO_GetLostPorts(void) {
  return _LostMask.load();
}

void SIO_RetryLostPorts(void) {
  int Lost = _LostMask.load();
  if (Lost == 0) {
    return;
  }
  if (_OpenMask.load() == 0) {
    _Init(true);
    return;
  }
  int PortSelection = _PortSelection.load();
  for (int i = 0; i < SIO_NUM_PORTS; i++) {
    if (!_IsSelected(i, PortSelection)) {
      Lost &= ~(1 << i);
    } else if (Lost & (1 << i)) {
      SIO_OpenPort(i);
    }
  }
  _LostMask.store(Lost & ~_OpenMask.load());
}

void SIO_Wait(int Ms) {
  SIO_HANDLE ahOpen[SIO_NUM_PORTS];
  int n = 0;
  for (int i = 0; i < SIO_NUM_PORTS; i++) {
    if (_ahPort[i] != SIO_NO_HANDLE) {
      ahOpen[n++] = _ahPort[i];
    }
  }
  SIO__Wait(ahOpen, n, Ms);
}

void SIO_SetPortPath(int PortNumber, const char* sPath) {
  if (PortNumber < 1 || PortNumber > SIO_NUM_PORTS) {
    return;
  }
  std::lock_guard<std::mutex> Lock(_PathMutex);
  snprintf(_aacPortPath[PortNumber - 1], SIO_PATH_SIZE, "%s", sPath ? sPath : "");
  _PathGeneration++;
}

int SIO_SavePortPath(int PortNumber, const char* sPath) {
  if (PortNumber < 1 || PortNumber > SIO_NUM_PORTS) {
    return -1;
  }
  int r = SIO__WritePortsFile(PortNumber, sPath);
  SIO_SetPortPath(PortNumber, sPath);
  return r;
}

int SIO_GetPathGeneration(void) {
  return _PathGeneration.load();
}

int SIO_ParsePortOption(const char* sOption) {
  if (strncmp(sOption, "COM", 3) != 0 || sOption[3] < '1' || sOption[3] > '0' + SIO_NUM_PORTS ||
      sOption[4] != '=') {
    return -1;
  }
  const char* sPath = sOption + 5;
  size_t Len = strlen(sPath);
  if (Len == 0 || Len >= SIO_PATH_SIZE) {
    return -1;
  }
  SIO_SetPortPath(sOption[3] - '0', sPath);
  return 0;
}

void SIO_GetPortPath(int PortNumber, char* pBuf, int SizeOfBuf) {
  if (SizeOfBuf <= 0) {
    return;
  }
  pBuf[0] = 0;
  if (PortNumber < 1 || PortNumber > SIO_NUM_PORTS) {
    return;
  }
  {
    std::lock_guard<std::mutex> Lock(_PathMutex);
    if (_aacPortPath[PortNumber - 1][0]) {
      snprintf(pBuf, (size_t)SizeOfBuf, "%s", _aacPortPath[PortNumber - 1]);
      return;
    }
  }
  SIO__GetDefaultPath(PortNumber, pBuf, SizeOfBuf);
}

void SIO_SetShowErrorFunc(SIO_PF_SHOW_ERROR pfShowError) {
  _pfShowError.store(pfShowError);
}

static void _Log(const char* sText) {
  if (!_IsQuiet) {
    LOG_AddLine(sText);
  }
}

static void _SetHandle(int Index, SIO_HANDLE h) {
  std::lock_guard<std::mutex> Lock(_TableMutex);
  _ahPort[Index] = h;
  if (h == SIO_NO_HANDLE) {
    _OpenMask.fetch_and(~(1 << Index));
  } else {
    _OpenMask.fetch_or(1 << Index);
  }
}

static void _ClosePort(int Index) {
  SIO_HANDLE h = _ahPort[Index];
  _SetHandle(Index, SIO_NO_HANDLE);
  _WriteFailedMask.fetch_and(~(1 << Index));
  char acError[256];
  if (SIO__CloseDevice(h, acError, sizeof(acError)) != 0) {
    SIO_PF_SHOW_ERROR pfShowError = _pfShowError.load();
    if (pfShowError) {
      pfShowError(acError);
    }
  }
  char acLine[32];
  snprintf(acLine, sizeof(acLine), "COM%d closed", Index + 1);
  _Log(acLine);
}

static void _CloseFailedWriters(void) {
  int Failed = _WriteFailedMask.exchange(0);
  for (int i = 0; i < SIO_NUM_PORTS; i++) {
    if ((Failed & (1 << i)) && _ahPort[i] != SIO_NO_HANDLE) {
      _LostMask.fetch_or(1 << i);
      _ClosePort(i);
    }
  }
}

static int _IsSelected(int Index, int PortSelection) {
  return PortSelection == 0 || PortSelection == Index + 1;
}

// Only the retries of a lost port keep quiet after a failed one, so that an unplugged
// adapter does not fill the log; a reopening the program asked for is always logged.
static const char* _Init(bool IsRetry) {
  // A port whose last write failed is lost as well, before the selection is looked at.
  _CloseFailedWriters();
  int Lost = _LostMask.load();
  _IsQuiet = IsRetry && Lost && _RetryFailed;
  if (_IsInited) {
    SIO_Exit();
  }
  _IsInited = true;
  _Log("SIO_Init");
  int PortSelection = _PortSelection.load();
  int NumOpened = 0;
  for (int i = 0; i < SIO_NUM_PORTS; i++) {
    _SetHandle(i, SIO_NO_HANDLE);
    if (_IsSelected(i, PortSelection)) {
      NumOpened += SIO_OpenPort(i) == nullptr;
    } else {
      Lost &= ~(1 << i);
    }
  }
  Lost &= ~_OpenMask.load();
  _LostMask.store(Lost);
  _RetryFailed = Lost != 0;
  if (NumOpened == 0 && !_IsQuiet) {
    LOG_AddText(_sNoPort);
  }
  _IsQuiet = false;
  return NumOpened ? nullptr : _sNoPort;
}
