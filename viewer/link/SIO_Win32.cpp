// Serial ports on Windows, through the communications functions of kernel32.
#include "SIO.h"
#include "SIO_Backend.h"

#include "OS.h"

#include <cstdio>
#include <cstring>
#include <windows.h>

static int _WaitIfPending(SIO_HANDLE h, BOOL Ok, OVERLAPPED* pOverlapped, DWORD* pNumBytes);
static void _GetSystemText(DWORD Error, char* pText, int SizeOfText);

SIO_HANDLE SIO__OpenDevice(const char* sDevice, char* pReason, int SizeOfReason) {
  HANDLE h = CreateFileA(sDevice, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED, NULL);
  if (h == INVALID_HANDLE_VALUE) {
    _GetSystemText(GetLastError(), pReason, SizeOfReason);
    return SIO_NO_HANDLE;
  }
  return (SIO_HANDLE)h;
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
  // Reads return at once with what has arrived; writes have no time-out.
  COMMTIMEOUTS Timeouts;
  GetCommTimeouts(hPort, &Timeouts);
  Timeouts.ReadIntervalTimeout = MAXDWORD;
  Timeouts.ReadTotalTimeoutMultiplier = 0;
  Timeouts.ReadTotalTimeoutConstant = 0;
  Timeouts.WriteTotalTimeoutMultiplier = 0;
  Timeouts.WriteTotalTimeoutConstant = 0;
  SetCommTimeouts(hPort, &Timeouts);
  return NULL;
}

int SIO__ReadDevice(SIO_HANDLE h, void* pDest, int NumBytesMax) {
  OVERLAPPED Overlapped;
  ZeroMemory(&Overlapped, sizeof(Overlapped));
  DWORD NumBytes = 0;
  BOOL Ok = ReadFile((HANDLE)h, pDest, (DWORD)NumBytesMax, &NumBytes, &Overlapped);
  return _WaitIfPending(h, Ok, &Overlapped, &NumBytes) ? (int)NumBytes : -1;
}

int SIO__WriteDevice(SIO_HANDLE h, const void* pData, int NumBytes) {
  OVERLAPPED Overlapped;
  ZeroMemory(&Overlapped, sizeof(Overlapped));
  DWORD NumWritten = 0;
  BOOL Ok = WriteFile((HANDLE)h, pData, (DWORD)NumBytes, &NumWritten, &Overlapped);
  return _WaitIfPending(h, Ok, &Overlapped, &NumWritten) ? 0 : -1;
}

void SIO__FlushInput(SIO_HANDLE h) {
  PurgeComm((HANDLE)h, PURGE_RXCLEAR);
}

int SIO__GetNumBytesQueued(SIO_HANDLE h) {
  DWORD Errors = 0;
  COMSTAT Stat;
  return ClearCommError((HANDLE)h, &Errors, &Stat) ? (int)Stat.cbInQue : 0;
}

int SIO__CloseDevice(SIO_HANDLE h, char* pErrText, int SizeOfErrText) {
  if (CloseHandle((HANDLE)h)) {
    return 0;
  }
  _GetSystemText(GetLastError(), pErrText, SizeOfErrText);
  return -1;
}

// The system names no serial number for a COM port here, so any device behind the name is
// taken back.
void SIO__GetDeviceId(SIO_HANDLE, char* pId, int SizeOfId) {
  if (SizeOfId > 0) {
    pId[0] = 0;
  }
}

void SIO__Wait(const SIO_HANDLE* pahOpen, int NumHandles, int Ms) {
  (void)pahOpen;
  (void)NumHandles;
  OS_Sleep(Ms);
}

void SIO__GetDefaultPath(int PortNumber, char* pBuf, int SizeOfBuf) {
  snprintf(pBuf, (size_t)SizeOfBuf, "COM%d", PortNumber);
}

// On Windows the names are the system's own devices; there is no file to keep them in.
int SIO__WritePortsFile(int, const char*) {
  return -1;
}

static void _GetSystemText(DWORD Error, char* pText, int SizeOfText) {
  if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, Error,
                      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), pText, (DWORD)SizeOfText, NULL)) {
    snprintf(pText, (size_t)SizeOfText, "Error %lu", (unsigned long)Error);
  }
  pText[strcspn(pText, "\r\n")] = 0; // the system's text ends in a line break
}

// The operation's buffer lives on the caller's stack, so a pending operation is waited
// for; with the time-outs set above a read completes at once, a write once it is queued.
static int _WaitIfPending(SIO_HANDLE h, BOOL Ok, OVERLAPPED* pOverlapped, DWORD* pNumBytes) {
  if (Ok) {
    return 1;
  }
  if (GetLastError() != ERROR_IO_PENDING) {
    return 0;
  }
  return GetOverlappedResult((HANDLE)h, pOverlapped, pNumBytes, TRUE) ? 1 : 0;
}
