// Serial ports on Windows, through the communications functions of kernel32. Every port is
// opened for overlapped operations, so that the protocol thread's wait, its reads and the
// writes of either thread are separate operations, each with its own event, and a write that
// the driver does not complete can be given up.
#include "SIO.h"

#include "OS.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <windows.h>

#define _BITS_PER_BYTE 10 // 8N1 on the line
// A write must be done once its bytes and a full driver queue ahead of them have crossed
// the line; this much more is allowed for the driver and a loaded machine. At 38400 baud a
// one-byte write gives up after 760 ms, at 115200 after 590 ms.
#define _WRITE_MARGIN_MS 500

static const char _sDeviceNamespace[] = "\\\\.\\";

// The line rate of the open ports (both have the same), for the write deadline.
static std::atomic<int> _Baudrate{SIO_DEFAULT_BAUDRATE};

static int _Write(HANDLE hPort, const void* pData, DWORD NumBytes);
static DWORD _GetWriteTimeoutMs(DWORD NumBytes);
static BOOL _FinishOverlapped(HANDLE hPort, BOOL IsDone, OVERLAPPED* pOverlapped, DWORD* pNumBytes);

SIO_HANDLE SIO__OpenDevice(const char* sDevice) {
  // COM10 and above exist only in the device namespace; "\\.\COMn" reaches every port.
  char acDevice[SIO_PATH_SIZE + sizeof(_sDeviceNamespace)];
  const char* sNamespace = strchr(sDevice, '\\') ? "" : _sDeviceNamespace;
  snprintf(acDevice, sizeof(acDevice), "%s%s", sNamespace, sDevice);
  HANDLE h = CreateFileA(acDevice, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED, NULL);
  return h == INVALID_HANDLE_VALUE ? SIO_NO_HANDLE : (SIO_HANDLE)h;
}

const char* SIO__Configure(SIO_HANDLE h, int Baudrate) {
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
  _Baudrate.store(Baudrate);
  return NULL;
}

// Only what has arrived is read, so the read completes at once; a port whose device went
// away fails the question.
int SIO__ReadDevice(SIO_HANDLE h, void* pDest, int NumBytesMax) {
  HANDLE hPort = (HANDLE)h;
  DWORD Errors;
  COMSTAT Stat;
  if (!ClearCommError(hPort, &Errors, &Stat)) {
    return -1;
  }
  DWORD NumBytes = Stat.cbInQue < (DWORD)NumBytesMax ? Stat.cbInQue : (DWORD)NumBytesMax;
  if (NumBytes == 0) {
    return 0;
  }
  OVERLAPPED Overlapped = {};
  Overlapped.hEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
  if (Overlapped.hEvent == NULL) {
    return 0;
  }
  BOOL Ok = ReadFile(hPort, pDest, NumBytes, &NumBytes, &Overlapped);
  Ok = _FinishOverlapped(hPort, Ok, &Overlapped, &NumBytes);
  CloseHandle(Overlapped.hEvent);
  return Ok ? (int)NumBytes : -1;
}

int SIO__WriteDevice(SIO_HANDLE h, uint8_t Byte) {
  return _Write((HANDLE)h, &Byte, 1);
}

int SIO__CloseDevice(SIO_HANDLE h, char* pErrText, int SizeOfErrText) {
  if (CloseHandle((HANDLE)h)) {
    return 0;
  }
  DWORD Error = GetLastError();
  if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, Error,
                      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), pErrText, (DWORD)SizeOfErrText,
                      NULL)) {
    snprintf(pErrText, (size_t)SizeOfErrText, "Error %lu", (unsigned long)Error);
  }
  return -1;
}

// Waits for a byte on any open port, as poll does on POSIX. A byte that is already queued
// ends the wait at once; one that arrives after the check completes the port's event wait.
void SIO__Wait(const SIO_HANDLE* pahOpen, int NumHandles, int Ms) {
  OVERLAPPED aOverlapped[SIO_NUM_PORTS] = {};
  HANDLE ahEvent[SIO_NUM_PORTS] = {};
  DWORD aEventMask[SIO_NUM_PORTS];
  int NumWaiting = 0;
  bool IsReady = NumHandles == 0;
  for (int i = 0; i < NumHandles && !IsReady; i++) {
    HANDLE hPort = (HANDLE)pahOpen[i];
    DWORD Errors;
    COMSTAT Stat;
    OVERLAPPED* pOverlapped = &aOverlapped[NumWaiting];
    pOverlapped->hEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    // A failing port ends the wait too: the next read reports it.
    IsReady = pOverlapped->hEvent == NULL || !ClearCommError(hPort, &Errors, &Stat) ||
              Stat.cbInQue > 0 || WaitCommEvent(hPort, &aEventMask[NumWaiting], pOverlapped) ||
              GetLastError() != ERROR_IO_PENDING;
    if (pOverlapped->hEvent != NULL && !IsReady) {
      ahEvent[NumWaiting++] = pOverlapped->hEvent;
    } else if (pOverlapped->hEvent != NULL) {
      CloseHandle(pOverlapped->hEvent);
    }
  }
  if (NumHandles == 0) {
    OS_Sleep(Ms);
  } else if (!IsReady) {
    WaitForMultipleObjects((DWORD)NumWaiting, ahEvent, FALSE, (DWORD)Ms);
  }
  for (int i = 0; i < NumWaiting; i++) {
    DWORD NumBytes;
    CancelIoEx((HANDLE)pahOpen[i], &aOverlapped[i]);
    GetOverlappedResult((HANDLE)pahOpen[i], &aOverlapped[i], &NumBytes, TRUE);
    CloseHandle(ahEvent[i]);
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
  BOOL Ok = WriteFile(hPort, pData, NumBytes, &NumWritten, &Overlapped);
  if (!Ok && GetLastError() == ERROR_IO_PENDING &&
      WaitForSingleObject(Overlapped.hEvent, _GetWriteTimeoutMs(NumBytes)) != WAIT_OBJECT_0) {
    CancelIoEx(hPort, &Overlapped);
    SetLastError(ERROR_IO_PENDING);
  }
  Ok = _FinishOverlapped(hPort, Ok, &Overlapped, &NumWritten);
  CloseHandle(Overlapped.hEvent);
  return Ok && NumWritten == NumBytes ? 0 : -1;
}

static DWORD _GetWriteTimeoutMs(DWORD NumBytes) {
  int Baudrate = _Baudrate.load();
  uint64_t LineBits = (uint64_t)(NumBytes + SIO_QUEUE_SIZE) * _BITS_PER_BYTE;
  return (DWORD)(_WRITE_MARGIN_MS + LineBits * 1000u / (uint64_t)(Baudrate > 0 ? Baudrate : 1));
}

// The operation's buffer and event live on the caller's stack, so a pending operation is
// waited for, a cancelled one too, until the driver has let go of them. IsDone is the result
// of the call that started it: true when it completed at once.
static BOOL _FinishOverlapped(HANDLE hPort, BOOL IsDone, OVERLAPPED* pOverlapped,
                              DWORD* pNumBytes) {
  if (IsDone) {
    return TRUE;
  }
  if (GetLastError() != ERROR_IO_PENDING) {
    return FALSE;
  }
  return GetOverlappedResult(hPort, pOverlapped, pNumBytes, TRUE);
}
