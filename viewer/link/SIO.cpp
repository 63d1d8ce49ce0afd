// The port table and its one owner. The thread that opens the ports (the protocol thread
// while it runs) is the only one that opens, reads, waits on and closes them; in a debug
// build every such call checks it. Bytes are also written from the user-interface thread
// (terminal characters), so the table changes only under a lock, and a writer holds it
// while it uses a handle.
#include "SIO.h"

#include "LOG.h"
#include "OS.h"
#include "SIO_Backend.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#define _BOTH_PORTS ((1 << SIO_NUM_PORTS) - 1)
#define _LINE_SIZE SIO_REPORT_LINE_SIZE
// A read takes what the driver holds, up to this; a pseudo-terminal never holds more than
// 4096 bytes for its reader. Reading only the free part of the 512-byte receive buffer kept
// the receive path at 28 MB/s over a pseudo-terminal; blocks of 4 KB give 65 to 90 MB/s
// there, and 250 to 300 MB/s when the reads are served from memory (bench_prot_receive).
#define _READ_BLOCK_SIZE 4096
#define _NUM_BUILT_IN_SCHEMES 2      // tcp:// and rfc2217://
#define _LONG_AGO_US (INT64_MIN / 4) // a time before any the wait compares with

static_assert(SIO_NUM_PORTS == 2, "the choice between the ports assumes two of them");
static_assert(_NUM_BUILT_IN_SCHEMES < SIO_MAX_TRANSPORTS, "room for registered schemes");
static_assert(SIO_REPORT_SIZE >= sizeof("None of the selected com ports is available !") +
                                     SIO_NUM_PORTS * (size_t)(_LINE_SIZE + 1),
              "the report holds its first line and a line a port");
static_assert(_LINE_SIZE >= sizeof("COM1 : ") + SIO_PATH_SIZE + SIO_REASON_SIZE + 48,
              "a line holds the port, its path, the reason and the system's detail");

// What the owner last saw of the configuration.
namespace {
struct PORT_WATCH {
  bool HavePair;
  int LastBaudrate;
  int LastPortSelection;
  int LastPathGeneration;
  bool WasLost;
  uint32_t LastTry;
};

// A port whose opening goes on across the owner's steps (a network connection being made).
struct OPENING {
  SIO_HANDLE h;
  const SIO_TRANSPORT* pTransport;
  SIO_PF_FINISH_OPEN pfFinish;
  bool IsReturn;
  char acPath[SIO_PATH_SIZE];
};
} // namespace

static const char _sNoPort[] = "None of the selected com ports is available !";
static const char _sCannotOpen[] = "Can not open com-port";
static const char _sOtherDevice[] = "another device than before, not reopened";
static const char _sOpening[] = "being opened";

static std::atomic<int> _Baudrate{SIO_DEFAULT_BAUDRATE};
static std::atomic<int> _PortSelection{0};

// Changed by the owner under the lock; writers read it under the lock.
static std::mutex _TableMutex;
static SIO_HANDLE _ahPort[SIO_NUM_PORTS] = {SIO_NO_HANDLE, SIO_NO_HANDLE};
static const SIO_TRANSPORT* _apTransport[SIO_NUM_PORTS] = {&SIO__Device, &SIO__Device};
static int _RouteMask; // the open ports that carry the requests and are read
static std::atomic<int> _OpenMask{0};
static std::atomic<int> _LostMask{0};
static std::atomic<int> _WriteFailedMask{0}; // closed by the owner's next read

// The owner's alone.
static bool _IsInited;
static std::thread::id _Owner;
static bool _RetryFailed; // after one failed reopening the next attempts log nothing
static bool _IsQuiet;
static PORT_WATCH _Watch;
static char _aacDeviceId[SIO_NUM_PORTS][SIO_DEVICE_ID_SIZE]; // of the device a port had
static char _aacIdPath[SIO_NUM_PORTS][SIO_PATH_SIZE];        // and the path it had it at
static int _RefusalLogged;                                   // ports refused since their loss
static char _aacReason[SIO_NUM_PORTS][_LINE_SIZE];           // why each port did not open
static char _acReport[SIO_REPORT_SIZE];
// The oldest generation of the paths that the last _Init opened.
static int _OpenedGeneration;
// With both ports selected: the port that gets the requests while none has answered, the
// port that answered (-1 none), and the port closed because the other one answered.
static int _Probe;
static int _Chosen = -1;
static int _Parked;
// Bytes read from one port and not handed out yet.
static uint8_t _aReadBlock[_READ_BLOCK_SIZE];
static int _ReadBlockPos;
static int _ReadBlockFill;
static int _ReadBlockPort;
// The line as the wait sees it: when the last request has crossed it, the bytes read since,
// and when a read last took bytes and left the port empty.
static int64_t _RequestCrossedUs = _LONG_AGO_US;
static int64_t _NumReadSinceRequest;
static int64_t _LastDrainUs = _LONG_AGO_US;

static OPENING _aOpening[SIO_NUM_PORTS];
static int _OpeningMask;
// The outcome of an opening is told once it is known: when a port opened, or when none is
// left that is still being opened.
static bool _IsReportDue;
static bool _IsReportQuiet;
static int _NumOpened;
static int _ReportSelection;

// The outcome of the openings, for the thread that started the owner.
static std::mutex _OpeningMutex;
static std::condition_variable _OpeningDone;
static int _NumOpenings;
static char _acOpeningReport[SIO_REPORT_SIZE];

static std::mutex _PathMutex;
static char _aacPortPath[SIO_NUM_PORTS][SIO_PATH_SIZE];
// The path schemes and their transports; a path without a scheme goes to the devices. A
// network connection is made across the owner's steps: its scheme names the call that takes
// the outcome (NULL where pfOpen's outcome is final, as for every registered transport, whose
// table stays as it is).
namespace {
struct SCHEME {
  const char* sScheme;
  const SIO_TRANSPORT* pTransport;
  SIO_PF_FINISH_OPEN pfFinishOpen;
};
} // namespace
static const SCHEME _DeviceScheme = {"", &SIO__Device, nullptr};
static SCHEME _aScheme[SIO_MAX_TRANSPORTS] = {
    {SIO__TCP_SCHEME, &SIO__NetRaw, SIO__NetFinishOpen},
    {SIO__RFC2217_SCHEME, &SIO__NetRfc2217, SIO__NetFinishOpen}};
static int _NumSchemes = _NUM_BUILT_IN_SCHEMES;
static std::atomic<int> _PathGeneration{0};
static std::atomic<SIO_PF_SHOW_ERROR> _pfShowError{nullptr};

[[maybe_unused]] static bool _IsOwner(void);
static void _Log(const char* sText);
static void _SetHandle(int Index, const SIO_TRANSPORT* pTransport, SIO_HANDLE h);
static void _SetRoute(void);
static void _SetRouteLocked(void);
static void _ClosePort(int Index);
static void _CloseAll(void);
static void _CloseFailedWriters(void);
static int _IsSelected(int Index, int PortSelection);
static const char* _OpenPort(int Index, bool IsReturn);
static const char* _FinishOpening(int Index, int WaitMs);
static const char* _TakePort(int Index, const SIO_TRANSPORT* pTransport, SIO_HANDLE h,
                             const char* sPath, bool IsReturn);
static void _StepOpenings(int WaitMs);
static void _CloseOpening(int Index);
static SCHEME _GetScheme(const char* sPath);
static void _NoteReason(int Index, const char* sPath, const char* sReason, const char* sDetail);
static void _Init(bool IsRetry);
static int _CopyPortPath(int PortNumber, char* pBuf, int SizeOfBuf);
static void _ReportIfDue(void);
static void _ReportOpening(bool IsOpen, int PortSelection);
static void _FillReadBlock(void);
static int _GetWaits(SIO_WAIT* paWait);
static bool _IsPaced(void);
static void _WaitPaced(int NumBytes, int Ms);
static int64_t _GetNowUs(void);
static int64_t _GetLineUs(int64_t NumBytes);
static int64_t _GetEarliestUs(int NumBytes);

// A caller of its own (not the protocol thread's steps) waits for the network connections.
const char* SIO_Init(void) {
  _Init(false);
  _StepOpenings(SIO_NET_CONNECT_MS);
  return _acReport[0] ? _acReport : nullptr;
}

void SIO_Exit(void) {
  assert(!_IsInited || _IsOwner());
  _CloseAll();
  _Watch = PORT_WATCH(); // a new owner opens the ports anew
  _Owner = std::thread::id();
}

const char* SIO_OpenPort(int Index) {
  return _OpenPort(Index, (_LostMask.load() & (1 << Index)) != 0);
}

int SIO_Read(void* pDest, int NumBytesMax) {
  assert(!_IsInited || _IsOwner());
  _CloseFailedWriters();
  if (_ReadBlockPos == _ReadBlockFill) {
    _FillReadBlock();
  }
  int n = _ReadBlockFill - _ReadBlockPos;
  n = n < NumBytesMax ? n : NumBytesMax;
  if (n > 0) {
    memcpy(pDest, _aReadBlock + _ReadBlockPos, (size_t)n);
    _ReadBlockPos += n;
  }
  return n;
}

int SIO_GetNumBytesWaiting(void) {
  assert(!_IsInited || _IsOwner());
  int n = _ReadBlockFill - _ReadBlockPos;
  for (int i = 0; i < SIO_NUM_PORTS; i++) {
    if (_ahPort[i] != SIO_NO_HANDLE && (_RouteMask & (1 << i))) {
      n += _apTransport[i]->pfGetNumBytesQueued(_ahPort[i]);
    }
  }
  return n;
}

void SIO_Write(const void* pData, int NumBytes) {
  std::lock_guard<std::mutex> Lock(_TableMutex);
  for (int i = 0; i < SIO_NUM_PORTS; i++) {
    if ((_RouteMask & (1 << i)) && _apTransport[i]->pfWrite(_ahPort[i], pData, NumBytes) < 0) {
      _WriteFailedMask.fetch_or(1 << i);
    }
  }
}

void SIO_WriteRequest(const void* pData, int NumBytes) {
  assert(!_IsInited || _IsOwner());
  _RequestCrossedUs = _GetNowUs() + _GetLineUs(NumBytes);
  _NumReadSinceRequest = 0;
  SIO_Write(pData, NumBytes);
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
  assert(!_IsInited || _IsOwner());
  int Lost = _LostMask.load();
  if (Lost == 0) {
    return;
  }
  if (_OpenMask.load() == 0 && _OpeningMask == 0) {
    _Init(true);
    return;
  }
  int PortSelection = _PortSelection.load();
  for (int i = 0; i < SIO_NUM_PORTS; i++) {
    if (!_IsSelected(i, PortSelection)) {
      Lost &= ~(1 << i);
    } else if ((Lost & (1 << i)) && !(_OpeningMask & (1 << i))) { // a retry would restart it
      _OpenPort(i, true);
    }
  }
  _LostMask.store(Lost & ~_OpenMask.load());
}

// Reopens the ports when the baud rate or the selection changed (and once at the start),
// and tries to bring back a port whose device went away about once a second. A network
// connection being made is looked at without waiting.
void SIO_KeepPortsOpen(void) {
  _StepOpenings(0);
  PORT_WATCH& w = _Watch;
  int Baudrate = _Baudrate.load();
  int PortSelection = _PortSelection.load();
  int PathGeneration = _PathGeneration.load();
  bool IsLost = _LostMask.load() != 0;
  uint32_t Now = OS_GetTickMs();
  if (IsLost && !w.WasLost) {
    w.LastTry = Now; // give the device a moment before the first attempt
  }
  w.WasLost = IsLost;
  if (!w.HavePair || Baudrate != w.LastBaudrate || PortSelection != w.LastPortSelection ||
      PathGeneration != w.LastPathGeneration) {
    _Init(false);
    w.HavePair = true;
    w.LastBaudrate = Baudrate;
    w.LastPortSelection = PortSelection;
    // Not the generation read above: a path set since then may be the one _Init opened,
    // and opening it twice lost a device that went away in between unnoticed.
    w.LastPathGeneration = _OpenedGeneration;
  } else if (IsLost && (int32_t)(Now - w.LastTry) >= SIO_RETRY_PERIOD_MS) {
    w.LastTry = Now;
    SIO_RetryLostPorts();
  }
}

void SIO_NoteReply(void) {
  assert(!_IsInited || _IsOwner());
  if (_Chosen >= 0 || _OpenMask.load() != _BOTH_PORTS) {
    return;
  }
  _Chosen = _Probe;
  int Other = 1 - _Chosen;
  LOG_AddLineF("COM%d answers, COM%d closed until its link is lost", _Chosen + 1, Other + 1);
  _Parked = 1 << Other;
  _ClosePort(Other);
}

// An unanswered request on the port that answered before ends its claim: the closed port
// is opened again and gets the next request. While none has answered the two take turns.
void SIO_NoteTimeout(void) {
  assert(!_IsInited || _IsOwner());
  if (_Chosen >= 0) {
    int Other = 1 - _Chosen;
    _Chosen = -1;
    if (_Parked & (1 << Other)) {
      _Parked = 0;
      _Probe = Other;
      _OpenPort(Other, true);
      if (_ahPort[Other] == SIO_NO_HANDLE) {
        _LostMask.fetch_or(1 << Other); // tried again with the lost ports
      }
    }
    _SetRoute();
  } else if (_OpenMask.load() == _BOTH_PORTS) {
    _Probe = 1 - _Probe;
    _apTransport[_Probe]->pfFlushInput(_ahPort[_Probe]); // what came while unread is stale
    _SetRoute();
  }
}

int SIO_GetNumOpenings(void) {
  std::lock_guard<std::mutex> Lock(_OpeningMutex);
  return _NumOpenings;
}

int SIO_WaitForOpening(int NumOpeningsBefore, int TimeoutMs, char* pReport, int SizeOfReport) {
  std::unique_lock<std::mutex> Lock(_OpeningMutex);
  if (!_OpeningDone.wait_for(Lock, std::chrono::milliseconds(TimeoutMs),
                             [&] { return _NumOpenings > NumOpeningsBefore; })) {
    snprintf(pReport, (size_t)SizeOfReport, "%s\nThe ports were not opened within %d ms.", _sNoPort,
             TimeoutMs);
    return -1;
  }
  snprintf(pReport, (size_t)SizeOfReport, "%s", _acOpeningReport);
  return _acOpeningReport[0] ? -1 : 0;
}

void SIO_Wait(int Ms) {
  SIO_WaitForBytes(1, Ms);
}

void SIO_WaitForBytes(int NumBytes, int Ms) {
  assert(!_IsInited || _IsOwner());
  if (_IsPaced()) {
    _WaitPaced(NumBytes, Ms);
    return;
  }
  if (_ReadBlockPos < _ReadBlockFill) {
    return;
  }
  SIO_WAIT aWait[SIO_NUM_PORTS];
  int n = _GetWaits(aWait);
  for (int i = 0; i < n; i++) {
    int MsUntilReady = aWait[i].pTransport->pfGetMsUntilReady(aWait[i].h);
    Ms = (MsUntilReady >= 0 && MsUntilReady < Ms) ? MsUntilReady : Ms;
  }
  if (Ms > 0) {
    SIO__Wait(aWait, n, Ms);
  }
}

bool SIO_IsNeverPaced(SIO_HANDLE) {
  return false;
}

int SIO_RegisterTransport(const char* sScheme, const SIO_TRANSPORT* pTransport) {
  std::lock_guard<std::mutex> Lock(_PathMutex);
  int i = 0;
  while (i < _NumSchemes && strcmp(_aScheme[i].sScheme, sScheme) != 0) {
    i++;
  }
  if (i == SIO_MAX_TRANSPORTS) {
    return -1;
  }
  _aScheme[i] = {sScheme, pTransport, nullptr};
  _NumSchemes += i == _NumSchemes;
  return 0;
}

const SIO_TRANSPORT* SIO_GetTransport(const char* sPath) {
  return _GetScheme(sPath).pTransport;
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
  _CopyPortPath(PortNumber, pBuf, SizeOfBuf);
}

// Returns the generation the path belongs to: both are read under one lock.
static int _CopyPortPath(int PortNumber, char* pBuf, int SizeOfBuf) {
  std::unique_lock<std::mutex> Lock(_PathMutex);
  int Generation = _PathGeneration.load();
  if (SizeOfBuf <= 0) {
    return Generation;
  }
  pBuf[0] = 0;
  if (PortNumber < 1 || PortNumber > SIO_NUM_PORTS) {
    return Generation;
  }
  if (_aacPortPath[PortNumber - 1][0]) {
    snprintf(pBuf, (size_t)SizeOfBuf, "%s", _aacPortPath[PortNumber - 1]);
  } else {
    Lock.unlock();
    SIO__GetDefaultPath(PortNumber, pBuf, SizeOfBuf);
  }
  return Generation;
}

void SIO_SetShowErrorFunc(SIO_PF_SHOW_ERROR pfShowError) {
  _pfShowError.store(pfShowError);
}

static bool _IsOwner(void) {
  return _Owner == std::this_thread::get_id();
}

static void _Log(const char* sText) {
  if (!_IsQuiet) {
    LOG_AddLine(sText);
  }
}

// Other threads read the open and the lost ports one after the other, so a port is never
// shown both: a lost one is marked only once it is closed, and one that opened is no longer
// lost before it shows as open.
static void _SetHandle(int Index, const SIO_TRANSPORT* pTransport, SIO_HANDLE h) {
  std::lock_guard<std::mutex> Lock(_TableMutex);
  _ahPort[Index] = h;
  _apTransport[Index] = pTransport;
  if (h == SIO_NO_HANDLE) {
    _OpenMask.fetch_and(~(1 << Index));
  } else {
    _LostMask.fetch_and(~(1 << Index));
    _OpenMask.fetch_or(1 << Index);
  }
  _SetRouteLocked();
}

static void _SetRoute(void) {
  std::lock_guard<std::mutex> Lock(_TableMutex);
  _SetRouteLocked();
}

// Two open ports of which none has answered carry the requests by turns.
static void _SetRouteLocked(void) {
  int Open = _OpenMask.load();
  _RouteMask = (Open == _BOTH_PORTS && _Chosen < 0) ? 1 << _Probe : Open;
  if (!(_RouteMask & (1 << _ReadBlockPort))) {
    _ReadBlockPos = _ReadBlockFill = 0; // the bytes of a port no longer read are stale
    _LastDrainUs = _LONG_AGO_US;
  }
}

static void _ClosePort(int Index) {
  SIO_HANDLE h = _ahPort[Index];
  const SIO_TRANSPORT* pTransport = _apTransport[Index];
  _SetHandle(Index, pTransport, SIO_NO_HANDLE);
  _WriteFailedMask.fetch_and(~(1 << Index));
  char acError[256];
  if (pTransport->pfClose(h, acError, sizeof(acError)) != 0) {
    SIO_PF_SHOW_ERROR pfShowError = _pfShowError.load();
    if (pfShowError) {
      pfShowError(acError);
    }
  }
  char acLine[32];
  snprintf(acLine, sizeof(acLine), "COM%d closed", Index + 1);
  _Log(acLine);
}

static void _CloseAll(void) {
  _CloseFailedWriters();
  for (int i = 0; i < SIO_NUM_PORTS; i++) {
    if (_ahPort[i] != SIO_NO_HANDLE) {
      _ClosePort(i);
    }
    if (_OpeningMask & (1 << i)) {
      _CloseOpening(i);
    }
  }
  _Chosen = -1;
  _Parked = 0;
  _IsReportDue = false; // an opening given up is not told
  _IsInited = false;
  _Log("All COMPORTS closed");
}

static void _CloseFailedWriters(void) {
  int Failed = _WriteFailedMask.exchange(0);
  for (int i = 0; i < SIO_NUM_PORTS; i++) {
    if ((Failed & (1 << i)) && _ahPort[i] != SIO_NO_HANDLE) {
      _ClosePort(i);
      _LostMask.fetch_or(1 << i);
    }
  }
}

static int _IsSelected(int Index, int PortSelection) {
  return PortSelection == 0 || PortSelection == Index + 1;
}

// A port coming back after a loss (IsReturn) is opened only on the device it had, as long
// as its path is the one it had it at; a new path takes whatever device is there.
static const char* _OpenPort(int Index, bool IsReturn) {
  char acPath[SIO_PATH_SIZE];
  char acDetail[SIO_REASON_SIZE];
  int Generation = _CopyPortPath(Index + 1, acPath, sizeof(acPath));
  _OpenedGeneration = std::min(_OpenedGeneration, Generation);
  SCHEME Scheme = _GetScheme(acPath);
  const SIO_TRANSPORT* pTransport = Scheme.pTransport;
  acDetail[0] = 0;
  SIO_HANDLE h = pTransport->pfOpen(acPath, acDetail, sizeof(acDetail));
  if (h == SIO_NO_HANDLE) {
    _NoteReason(Index, acPath, _sCannotOpen, acDetail);
    return _sCannotOpen;
  }
  if (!Scheme.pfFinishOpen) {
    return _TakePort(Index, pTransport, h, acPath, IsReturn);
  }
  OPENING& o = _aOpening[Index];
  o = {h, pTransport, Scheme.pfFinishOpen, IsReturn, {}};
  snprintf(o.acPath, sizeof(o.acPath), "%s", acPath);
  _OpeningMask |= 1 << Index;
  return _FinishOpening(Index, 0);
}

// NULL when the port opened, _sOpening while it is still being opened, else the reason.
static const char* _FinishOpening(int Index, int WaitMs) {
  OPENING& o = _aOpening[Index];
  char acDetail[SIO_REASON_SIZE];
  acDetail[0] = 0;
  int r = o.pfFinish(o.h, WaitMs, acDetail, sizeof(acDetail));
  if (r > 0) {
    return _sOpening;
  }
  _OpeningMask &= ~(1 << Index);
  if (r == 0) {
    return _TakePort(Index, o.pTransport, o.h, o.acPath, o.IsReturn);
  }
  char acError[SIO_REASON_SIZE];
  o.pTransport->pfClose(o.h, acError, sizeof(acError));
  _NoteReason(Index, o.acPath, _sCannotOpen, acDetail);
  return _sCannotOpen;
}

// Each port still being opened is looked at; one that opened is no longer lost.
static void _StepOpenings(int WaitMs) {
  for (int i = 0; i < SIO_NUM_PORTS; i++) {
    if ((_OpeningMask & (1 << i)) && _FinishOpening(i, WaitMs) == nullptr) {
      _NumOpened++;
      _LostMask.fetch_and(~(1 << i));
    }
  }
  _ReportIfDue();
}

static void _CloseOpening(int Index) {
  char acError[SIO_REASON_SIZE];
  _aOpening[Index].pTransport->pfClose(_aOpening[Index].h, acError, sizeof(acError));
  _OpeningMask &= ~(1 << Index);
}

static SCHEME _GetScheme(const char* sPath) {
  std::lock_guard<std::mutex> Lock(_PathMutex);
  for (int i = 0; i < _NumSchemes; i++) {
    if (strncmp(sPath, _aScheme[i].sScheme, strlen(_aScheme[i].sScheme)) == 0) {
      return _aScheme[i];
    }
  }
  return _DeviceScheme;
}

// A port coming back after a loss (IsReturn) is taken only on the device it had, as long
// as its path is the one it had it at; a new path takes whatever device is there.
static const char* _TakePort(int Index, const SIO_TRANSPORT* pTransport, SIO_HANDLE h,
                             const char* sPath, bool IsReturn) {
  char acId[SIO_DEVICE_ID_SIZE];
  char acError[SIO_REASON_SIZE];
  pTransport->pfGetDeviceId(h, acId, sizeof(acId));
  if (IsReturn && _aacDeviceId[Index][0] && strcmp(sPath, _aacIdPath[Index]) == 0 &&
      strcmp(acId, _aacDeviceId[Index]) != 0) {
    pTransport->pfClose(h, acError, sizeof(acError));
    _NoteReason(Index, sPath, _sOtherDevice, nullptr);
    if (!(_RefusalLogged & (1 << Index))) {
      _RefusalLogged |= 1 << Index;
      LOG_AddLineF("COM%d: %s is %s", Index + 1, sPath, _sOtherDevice);
    }
    return _sOtherDevice;
  }
  _RefusalLogged &= ~(1 << Index);
  snprintf(_aacDeviceId[Index], SIO_DEVICE_ID_SIZE, "%s", acId);
  snprintf(_aacIdPath[Index], SIO_PATH_SIZE, "%s", sPath);
  _SetHandle(Index, pTransport, h);
  int Baudrate = _Baudrate.load();
  LOG_AddLineF("COM%d opened (%d baud, Handle %x)", Index + 1, Baudrate, (unsigned)h);
  const char* sReason = pTransport->pfConfigure(h, Baudrate);
  if (sReason) {
    _NoteReason(Index, sPath, sReason, nullptr);
  }
  return sReason;
}

static void _NoteReason(int Index, const char* sPath, const char* sReason, const char* sDetail) {
  if (sDetail && sDetail[0]) {
    snprintf(_aacReason[Index], _LINE_SIZE, "COM%d %s: %s (%s)", Index + 1, sPath, sReason,
             sDetail);
  } else {
    snprintf(_aacReason[Index], _LINE_SIZE, "COM%d %s: %s", Index + 1, sPath, sReason);
  }
}

// Only the retries of a lost port keep quiet after a failed one, so that an unplugged
// adapter does not fill the log; a reopening the program asked for is always logged.
static void _Init(bool IsRetry) {
  assert(!_IsInited || _IsOwner());
  // A port whose last write failed is lost as well, before the selection is looked at.
  _CloseFailedWriters();
  int Lost = _LostMask.load();
  int Returning = Lost | _Parked; // closed on their own, not by a new configuration
  _IsQuiet = IsRetry && Lost && _RetryFailed;
  if (_IsInited) {
    _CloseAll();
  }
  _IsInited = true;
  _Owner = std::this_thread::get_id();
  _Log("SIO_Init");
  int PortSelection = _PortSelection.load();
  int NumOpened = 0;
  _Probe = 0;
  _OpenedGeneration = INT_MAX;
  for (int i = 0; i < SIO_NUM_PORTS; i++) {
    _SetHandle(i, _apTransport[i], SIO_NO_HANDLE);
    if (_IsSelected(i, PortSelection)) {
      NumOpened += _OpenPort(i, (Returning & (1 << i)) != 0) == nullptr;
    } else {
      Lost &= ~(1 << i);
    }
  }
  _OpenedGeneration = std::min(_OpenedGeneration, _PathGeneration.load()); // none was opened
  Lost &= ~_OpenMask.load();
  _LostMask.store(Lost);
  _RetryFailed = Lost != 0;
  _IsReportDue = true;
  _IsReportQuiet = _IsQuiet;
  _NumOpened = NumOpened;
  _ReportSelection = PortSelection;
  _IsQuiet = false;
  _ReportIfDue();
}

static void _ReportIfDue(void) {
  if (!_IsReportDue || (_NumOpened == 0 && _OpeningMask != 0)) {
    return;
  }
  _IsReportDue = false;
  if (_NumOpened == 0 && !_IsReportQuiet) {
    LOG_AddText(_sNoPort);
  }
  _ReportOpening(_NumOpened != 0, _ReportSelection);
}

static void _ReportOpening(bool IsOpen, int PortSelection) {
  _acReport[0] = 0;
  if (!IsOpen) {
    int Len = snprintf(_acReport, sizeof(_acReport), "%s", _sNoPort);
    for (int i = 0; i < SIO_NUM_PORTS; i++) {
      if (_IsSelected(i, PortSelection) && Len < (int)sizeof(_acReport)) {
        Len += snprintf(_acReport + Len, sizeof(_acReport) - (size_t)Len, "\n%s", _aacReason[i]);
      }
    }
  }
  std::lock_guard<std::mutex> Lock(_OpeningMutex);
  _NumOpenings++;
  snprintf(_acOpeningReport, sizeof(_acOpeningReport), "%s", _acReport);
  _OpeningDone.notify_all();
}

// Reads what a port that carries the requests holds into the read block, behind the bytes
// the block holds already, which are all from one port. The time is taken before the read:
// what the port did not hand over arrived later than that.
static void _FillReadBlock(void) {
  if (_ReadBlockPos > 0) {
    memmove(_aReadBlock, _aReadBlock + _ReadBlockPos, (size_t)(_ReadBlockFill - _ReadBlockPos));
    _ReadBlockFill -= _ReadBlockPos;
    _ReadBlockPos = 0;
  }
  int Room = _READ_BLOCK_SIZE - _ReadBlockFill;
  for (int i = 0; i < SIO_NUM_PORTS && Room > 0; i++) {
    if (_ahPort[i] == SIO_NO_HANDLE || !(_RouteMask & (1 << i)) ||
        (_ReadBlockFill > 0 && i != _ReadBlockPort)) {
      continue;
    }
    int64_t Now = _GetNowUs();
    int n = _apTransport[i]->pfRead(_ahPort[i], _aReadBlock + _ReadBlockFill, Room);
    if (n < 0) {
      _ClosePort(i);
      _LostMask.fetch_or(1 << i);
    } else if (n > 0) {
      _ReadBlockFill += n;
      _ReadBlockPort = i;
      _NumReadSinceRequest += n;
      _LastDrainUs = n < Room ? Now : _LastDrainUs;
      return;
    }
  }
}

// The open ports that carry the requests.
static int _GetWaits(SIO_WAIT* paWait) {
  int n = 0;
  for (int i = 0; i < SIO_NUM_PORTS; i++) {
    if (_ahPort[i] != SIO_NO_HANDLE && (_RouteMask & (1 << i))) {
      paWait[n++] = {_apTransport[i], _ahPort[i]};
    }
  }
  return n;
}

static bool _IsPaced(void) {
  SIO_WAIT aWait[SIO_NUM_PORTS];
  int n = _GetWaits(aWait);
  bool IsPaced = n > 0 && _Baudrate.load() > 0;
  for (int i = 0; i < n; i++) {
    IsPaced = IsPaced && aWait[i].pTransport->pfIsPaced(aWait[i].h);
  }
  return IsPaced;
}

// Sleeps while the line cannot have carried the bytes, reads what came, and waits for the
// next byte while they are late. A port that goes away ends the wait.
static void _WaitPaced(int NumBytes, int Ms) {
  int64_t Deadline = _GetNowUs() + (int64_t)Ms * 1000;
  int Open = _OpenMask.load();
  for (;;) {
    int Missing = NumBytes - (_ReadBlockFill - _ReadBlockPos);
    int64_t Now = _GetNowUs();
    if (Missing <= 0 || Now >= Deadline || _OpenMask.load() != Open) {
      return;
    }
    int64_t Earliest = _GetEarliestUs(Missing);
    if (Earliest > Now) {
      OS_SleepUs((int)(std::min(Earliest, Deadline) - Now));
    } else {
      SIO_WAIT aWait[SIO_NUM_PORTS];
      SIO__Wait(aWait, _GetWaits(aWait), (int)((Deadline - Now + 999) / 1000));
    }
    _FillReadBlock();
  }
}

static int64_t _GetNowUs(void) {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// What the bytes take on the line at the baud rate set.
static int64_t _GetLineUs(int64_t NumBytes) {
  int Baudrate = _Baudrate.load();
  return Baudrate > 0 ? NumBytes * SIO_BITS_PER_BYTE * 1000000 / Baudrate : 0;
}

// The earliest moment at which NumBytes more can have arrived: the answer to the request
// begins once the request has crossed, and bytes follow one another a byte time apart, so
// the first after a read that emptied the port may come at once and each other one later.
static int64_t _GetEarliestUs(int NumBytes) {
  int64_t BehindRequest = _RequestCrossedUs + _GetLineUs(_NumReadSinceRequest + NumBytes);
  int64_t BehindRead = _LastDrainUs + _GetLineUs(NumBytes - 1);
  return std::max(BehindRequest, BehindRead);
}
