// Serial ports on Windows, through the communications functions of kernel32. Every port is
// opened for overlapped operations, so that the protocol thread's wait, its reads and the
// writes of either thread are separate operations, each with its own event, and a write that
// the driver does not complete can be given up.
#include "SIO.h"
#include "SIO_Backend.h"

#include "OS.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <windows.h>

// A write must be done once its bytes and a full driver queue ahead of them have crossed
// the line; this much more is allowed for the driver and a loaded machine. At 38400 baud a
// one-byte write gives up after 760 ms, at 115200 after 590 ms.
#define _WRITE_MARGIN_MS 500
#define _NUM_WAIT_ATTEMPTS 2 // the remembered event, then the wait for the next
#define _QUEUE_POLL_MS 1     // where the driver has no event wait

enum {
  _WAIT_PENDING, // the port's event wait runs
  _WAIT_READY,   // a byte is queued, or the port fails: the pause is over
  _WAIT_FAILED,  // the driver cannot wait for events
};

static const char _sDeviceNamespace[] = "\\\\.\\";

// The line rate of the open ports (both have the same), for the write deadline.
static std::atomic<int> _Baudrate{SIO_DEFAULT_BAUDRATE};
// Set once a driver failed an event wait; every port's opening tries the event wait again.
static std::atomic<bool> _IsEventWaitUnsupported{false};

static SIO_HANDLE _OpenDevice(const char* sDevice, char* pReason, int SizeOfReason);
static const char* _Configure(SIO_HANDLE h, int Baudrate);
static int _ReadDevice(SIO_HANDLE h, void* pDest, int NumBytesMax);
static int _WriteDevice(SIO_HANDLE h, const void* pData, int NumBytes);
static void _FlushInput(SIO_HANDLE h);
static int _GetNumQueued(SIO_HANDLE h);
static int _CloseDevice(SIO_HANDLE h, char* pErrText, int SizeOfErrText);
static void _GetDeviceId(SIO_HANDLE h, char* pId, int SizeOfId);
static SIO_HANDLE _GetWaitHandle(SIO_HANDLE h);
static int _GetMsUntilReady(SIO_HANDLE h);
static int _Write(HANDLE hPort, const void* pData, DWORD NumBytes);
static DWORD _GetWriteTimeoutMs(DWORD NumBytes);
static bool _WaitForEvent(const SIO_HANDLE* pahOpen, int NumHandles, int Ms);
static int _StartWait(HANDLE hPort, OVERLAPPED* pOverlapped, DWORD* pEventMask);
static bool _IsAnyQueued(const SIO_WAIT* paWait, int NumPorts);
static BOOL _Complete(HANDLE hPort, BOOL IsStarted, OVERLAPPED* pOverlapped, DWORD TimeoutMs,
                      DWORD* pNumBytes);
static int _GetNumBytesQueued(HANDLE hPort);
static void _GetSystemText(DWORD Error, char* pText, int SizeOfText);

const SIO_TRANSPORT SIO__Device = {
    "serial device",  _OpenDevice,  _Configure,   _ReadDevice,    _WriteDevice,     _FlushInput,
    _GetNumQueued,    _CloseDevice, _GetDeviceId, _GetWaitHandle, _GetMsUntilReady,
    SIO_IsNeverPaced, // the comm event ends the wait at the first byte, as it always did
};

static SIO_HANDLE _OpenDevice(const char* sDevice, char* pReason, int SizeOfReason) {
  // COM10 and above exist only in the device namespace; "\\.\COMn" reaches every port.
  char acDevice[SIO_PATH_SIZE + sizeof(_sDeviceNamespace)];
  const char* sNamespace = strchr(sDevice, '\\') ? "" : _sDeviceNamespace;
  snprintf(acDevice, sizeof(acDevice), "%s%s", sNamespace, sDevice);
  HANDLE h = CreateFileA(acDevice, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED, NULL);
  if (h == INVALID_HANDLE_VALUE) {
    _GetSystemText(GetLastError(), pReason, SizeOfReason);
    return SIO_NO_HANDLE;
  }
  return (SIO_HANDLE)h;
}

static const char* _Configure(SIO_HANDLE h, int Baudrate) {
  HANDLE hPort = (HANDLE)h;
  if (!SetupComm(hPort, SIO_QUEUE_SIZE, SIO_QUEUE_SIZE)) {
    return "SetupComm failed !";
  }
  DCB Dcb;
  ZeroMemory(&Dcb, sizeof(Dcb));
  Dcb.DCBlength = sizeof(Dcb);
  if (!GetCommState(hPort, &Dcb)) {
    return "Com-port problem";
  }
  Dcb.BaudRate = (DWORD)Baudrate;
  Dcb.fBinary = 1;
  Dcb.fParity = 0;
  Dcb.fOutxCtsFlow = 0;
  Dcb.fOutxDsrFlow = 0;
  Dcb.fOutX = 0;
  Dcb.fInX = 0;
  Dcb.ByteSize = 8;
  Dcb.Parity = NOPARITY;
  Dcb.StopBits = ONESTOPBIT;
  if (!SetCommState(hPort, &Dcb)) {
    return "SIO_Init: Com-port problem";
  }
  // Reads return at once with what has arrived. Writes have no time-out of the driver's:
  // their deadline is kept here, where a write that misses it is cancelled.
  COMMTIMEOUTS Timeouts;
  GetCommTimeouts(hPort, &Timeouts);
  Timeouts.ReadIntervalTimeout = MAXDWORD;
  Timeouts.ReadTotalTimeoutMultiplier = 0;
  Timeouts.ReadTotalTimeoutConstant = 0;
  Timeouts.WriteTotalTimeoutMultiplier = 0;
  Timeouts.WriteTotalTimeoutConstant = 0;
  SetCommTimeouts(hPort, &Timeouts);
  // The protocol thread's pause ends on the first byte that arrives.
  SetCommMask(hPort, EV_RXCHAR);
  _IsEventWaitUnsupported.store(false);
  _Baudrate.store(Baudrate);
  return NULL;
}

// Only what has arrived is read, so the read completes at once; a port whose device went
// away fails the question.
static int _ReadDevice(SIO_HANDLE h, void* pDest, int NumBytesMax) {
  HANDLE hPort = (HANDLE)h;
  int NumQueued = _GetNumBytesQueued(hPort);
  if (NumQueued <= 0) {
    return NumQueued;
  }
  DWORD NumBytes = (DWORD)(NumQueued < NumBytesMax ? NumQueued : NumBytesMax);
  OVERLAPPED Overlapped = {};
  Overlapped.hEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
  if (Overlapped.hEvent == NULL) {
    return 0;
  }
  BOOL Ok = ReadFile(hPort, pDest, NumBytes, NULL, &Overlapped);
  Ok = _Complete(hPort, Ok, &Overlapped, INFINITE, &NumBytes);
  CloseHandle(Overlapped.hEvent);
  return Ok ? (int)NumBytes : -1;
}

static int _WriteDevice(SIO_HANDLE h, const void* pData, int NumBytes) {
  return _Write((HANDLE)h, pData, (DWORD)NumBytes);
}

static void _FlushInput(SIO_HANDLE h) {
  PurgeComm((HANDLE)h, PURGE_RXCLEAR);
}

static int _GetNumQueued(SIO_HANDLE h) {
  int NumQueued = _GetNumBytesQueued((HANDLE)h);
  return NumQueued > 0 ? NumQueued : 0;
}

static int _CloseDevice(SIO_HANDLE h, char* pErrText, int SizeOfErrText) {
  if (CloseHandle((HANDLE)h)) {
    return 0;
  }
  _GetSystemText(GetLastError(), pErrText, SizeOfErrText);
  return -1;
}

// The system names no serial number for a COM port here, so any device behind the name is
// taken back.
static void _GetDeviceId(SIO_HANDLE, char* pId, int SizeOfId) {
  if (SizeOfId > 0) {
    pId[0] = 0;
  }
}

// The wait on comm events knows the device transport by its table.
static SIO_HANDLE _GetWaitHandle(SIO_HANDLE h) {
  return h;
}

static int _GetMsUntilReady(SIO_HANDLE) {
  return -1; // the comm event tells
}

// Adapters are not told apart by their serials on Windows.
void SIO__SetSerialIdDirectory(const char*) {}

// Waits for a byte on any open port, as poll does on POSIX: the ports' event waits end the
// pause as soon as one arrives. A driver that cannot wait for events (Wine's on a
// pseudo-terminal), and a port that is no serial device, have their queues looked at every
// millisecond instead.
void SIO__Wait(const SIO_WAIT* paWait, int NumPorts, int Ms) {
  DWORD Start = GetTickCount();
  if (NumPorts == 0) {
    OS_Sleep(Ms);
    return;
  }
  SIO_HANDLE ahDevice[SIO_NUM_PORTS];
  int NumDevices = 0;
  for (int i = 0; i < NumPorts; i++) {
    if (paWait[i].pTransport == &SIO__Device) {
      ahDevice[NumDevices++] = paWait[i].h;
    }
  }
  if (NumDevices == NumPorts && !_IsEventWaitUnsupported.load()) {
    if (_WaitForEvent(ahDevice, NumDevices, Ms)) {
      return;
    }
    _IsEventWaitUnsupported.store(true);
  }
  while ((int)(GetTickCount() - Start) < Ms && !_IsAnyQueued(paWait, NumPorts)) {
    Sleep(_QUEUE_POLL_MS);
  }
}

void SIO__GetDefaultPath(int PortNumber, char* pBuf, int SizeOfBuf) {
  snprintf(pBuf, (size_t)SizeOfBuf, "COM%d", PortNumber);
}

// On Windows the names are the system's own devices; there is no file to keep them in.
int SIO__WritePortsFile(int, const char*) {
  return -1;
}

// A write that misses its deadline is cancelled and fails like a port that went away, so the
// link closes the port, goes on with the other one, and reopens it as a lost port.
static int _Write(HANDLE hPort, const void* pData, DWORD NumBytes) {
  OVERLAPPED Overlapped = {};
  Overlapped.hEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
  if (Overlapped.hEvent == NULL) {
    return -1;
  }
  DWORD NumWritten = 0;
  BOOL Ok = WriteFile(hPort, pData, NumBytes, NULL, &Overlapped);
  Ok = _Complete(hPort, Ok, &Overlapped, _GetWriteTimeoutMs(NumBytes), &NumWritten);
  CloseHandle(Overlapped.hEvent);
  return Ok && NumWritten == NumBytes ? 0 : -1;
}

static DWORD _GetWriteTimeoutMs(DWORD NumBytes) {
  int Baudrate = _Baudrate.load();
  uint64_t LineBits = (uint64_t)(NumBytes + SIO_QUEUE_SIZE) * SIO_BITS_PER_BYTE;
  return (DWORD)(_WRITE_MARGIN_MS + LineBits * 1000u / (uint64_t)(Baudrate > 0 ? Baudrate : 1));
}

// Returns false when a port's driver failed its event wait, true when the pause is over.
static bool _WaitForEvent(const SIO_HANDLE* pahOpen, int NumHandles, int Ms) {
  OVERLAPPED aOverlapped[SIO_NUM_PORTS] = {};
  HANDLE ahEvent[SIO_NUM_PORTS] = {};
  DWORD aEventMask[SIO_NUM_PORTS];
  int NumWaiting = 0;
  int r = _WAIT_PENDING;
  while (NumWaiting < NumHandles && r == _WAIT_PENDING) {
    HANDLE hEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    aOverlapped[NumWaiting].hEvent = hEvent;
    r = hEvent == NULL ? _WAIT_FAILED
                       : _StartWait((HANDLE)pahOpen[NumWaiting], &aOverlapped[NumWaiting],
                                    &aEventMask[NumWaiting]);
    if (r == _WAIT_PENDING) {
      ahEvent[NumWaiting++] = hEvent;
    } else if (hEvent != NULL) {
      CloseHandle(hEvent);
    }
  }
  DWORD Signalled = WAIT_TIMEOUT;
  if (r == _WAIT_PENDING) {
    Signalled = WaitForMultipleObjects((DWORD)NumWaiting, ahEvent, FALSE, (DWORD)Ms);
  }
  for (int i = 0; i < NumWaiting; i++) {
    HANDLE hPort = (HANDLE)pahOpen[i];
    DWORD NumBytes;
    if (Signalled != WAIT_OBJECT_0 + (DWORD)i) {
      CancelIoEx(hPort, &aOverlapped[i]);
      GetOverlappedResult(hPort, &aOverlapped[i], &NumBytes, TRUE);
    } else if (!GetOverlappedResult(hPort, &aOverlapped[i], &NumBytes, TRUE)) {
      r = _WAIT_FAILED;
    }
    CloseHandle(ahEvent[i]);
  }
  return r != _WAIT_FAILED;
}

// Starts the wait for the next byte. The driver remembers a byte that came since the last
// wait even when it has been read, so an event that completes at once is looked at again:
// only a byte in the queue ends the pause. A port that fails to tell its queue ends it too,
// and the next read reports the port.
static int _StartWait(HANDLE hPort, OVERLAPPED* pOverlapped, DWORD* pEventMask) {
  for (int Attempt = 0; Attempt < _NUM_WAIT_ATTEMPTS; Attempt++) {
    if (_GetNumBytesQueued(hPort) != 0) {
      return _WAIT_READY;
    }
    if (!WaitCommEvent(hPort, pEventMask, pOverlapped)) {
      return GetLastError() == ERROR_IO_PENDING ? _WAIT_PENDING : _WAIT_FAILED;
    }
  }
  return _WAIT_READY;
}

static bool _IsAnyQueued(const SIO_WAIT* paWait, int NumPorts) {
  for (int i = 0; i < NumPorts; i++) {
    const SIO_TRANSPORT* pTransport = paWait[i].pTransport;
    if (pTransport->pfGetNumBytesQueued(paWait[i].h) != 0 ||
        pTransport->pfGetMsUntilReady(paWait[i].h) == 0) {
      return true;
    }
  }
  return false;
}

// Waits for an operation that started (IsStarted: the call that started it succeeded or
// left it pending) and gives it up after TimeoutMs. Its buffer and event live on the caller's
// stack, so a cancelled operation too is waited for until the driver has let go of them.
static BOOL _Complete(HANDLE hPort, BOOL IsStarted, OVERLAPPED* pOverlapped, DWORD TimeoutMs,
                      DWORD* pNumBytes) {
  if (!IsStarted && GetLastError() != ERROR_IO_PENDING) {
    return FALSE;
  }
  if (WaitForSingleObject(pOverlapped->hEvent, TimeoutMs) != WAIT_OBJECT_0) {
    CancelIoEx(hPort, pOverlapped);
  }
  return GetOverlappedResult(hPort, pOverlapped, pNumBytes, TRUE);
}

// What has arrived and was not read yet; -1 when the port fails the question.
static int _GetNumBytesQueued(HANDLE hPort) {
  DWORD Errors;
  COMSTAT Stat;
  return ClearCommError(hPort, &Errors, &Stat) ? (int)Stat.cbInQue : -1;
}

static void _GetSystemText(DWORD Error, char* pText, int SizeOfText) {
  if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, Error,
                      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), pText, (DWORD)SizeOfText, NULL)) {
    snprintf(pText, (size_t)SizeOfText, "Error %lu", (unsigned long)Error);
  }
  pText[strcspn(pText, "\r\n")] = 0; // the system's text ends in a line break
}
