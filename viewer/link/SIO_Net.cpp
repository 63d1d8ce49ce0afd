// Network serial ports: "tcp://HOST:PORT", a raw byte stream as a serial-to-network
// server's raw mode gives it, and "rfc2217://HOST:PORT", Telnet with the COM Port Control
// option, through which the remote port gets the link's baud rate and 8N1. A port only
// connects out. Its handle is the index of its connection here; the owner of the port
// table opens, reads and closes it, and a writer sends under the table's lock and the
// connection's own, which keeps the Telnet answers of the reader and the data of the
// writer from interleaving.
//
// A connection is made in steps that do not hold up the owner's thread, which serves the
// other port meanwhile: a host that drops every packet costs its whole connection time-out,
// and a lookup of a name may hang on an unreachable name server. A numeric address needs
// no lookup; a name is looked up by a thread of its own, whose outcome the steps take or,
// past the time-out, abandon to it.
#include "SIO.h"
#include "SIO_Backend.h"
#include "SIO_Telnet.h"

#include "OS.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#define _NUM_CONNECTIONS SIO_NUM_PORTS
#define _HOST_SIZE SIO_PATH_SIZE
#define _PORT_TEXT_SIZE 8    // "65535"
#define _SEND_CHUNK_SIZE 512 // data bytes escaped at a time
#define _DISCARD_BLOCK_SIZE 512
#define _MAX_TCP_PORT 65535

static_assert(SIO_DEVICE_ID_SIZE >= sizeof("rfc2217 ") + _HOST_SIZE + _PORT_TEXT_SIZE,
              "an identity holds the scheme, the host and the port");

namespace {
// The addresses of a host, shared with the thread that looks a name up.
struct LOOKUP {
  std::mutex Mutex;
  std::condition_variable Done;
  bool IsDone = false;
  SIO_ADDRESSES* pList = nullptr;
  char acReason[SIO_REASON_SIZE] = "";
  ~LOOKUP() {
    if (pList) {
      SIO__SocketFreeAddresses(pList);
    }
  }
};

struct CONNECTION {
  bool IsUsed;
  bool IsTelnet;
  bool IsLookedUp;
  uint32_t Deadline; // of the connection being made
  char acHost[_HOST_SIZE];
  std::shared_ptr<LOOKUP> pLookup; // until connected
  int NumAddresses;
  int NextAddress;   // the one to try after the socket's
  SIO_HANDLE Socket; // SIO_NO_HANDLE while none is being connected
  char acId[SIO_DEVICE_ID_SIZE];
  SIO_TELNET Telnet; // the reader's
};
} // namespace

static CONNECTION _aConnection[_NUM_CONNECTIONS];
static std::mutex _aSendMutex[_NUM_CONNECTIONS];

static SIO_HANDLE _Open(const char* sPath, bool IsTelnet, char* pReason, int SizeOfReason);
static int _BeginLookup(CONNECTION& c, const char* sPort, char* pReason, int SizeOfReason);
static int _StepOpen(int Index, int WaitMs, char* pReason, int SizeOfReason);
static int _TakeLookup(CONNECTION& c, int WaitMs, char* pReason, int SizeOfReason);
static int _StepConnect(int Index, int WaitMs, char* pReason, int SizeOfReason);
static int _GetMsLeft(uint32_t Deadline);
static SIO_HANDLE _OpenRaw(const char* sPath, char* pReason, int SizeOfReason);
static SIO_HANDLE _OpenRfc2217(const char* sPath, char* pReason, int SizeOfReason);
static int _ParseAddress(const char* sAddress, char* pHost, char* pPort);
static const char* _Configure(SIO_HANDLE h, int Baudrate);
static int _Read(SIO_HANDLE h, void* pDest, int NumBytesMax);
static int _Write(SIO_HANDLE h, const void* pData, int NumBytes);
static int _SendControl(int Index, const uint8_t* pData, int NumBytes);
static int _Send(SIO_HANDLE Socket, const void* pData, int NumBytes, int TimeoutMs);
static void _FlushInput(SIO_HANDLE h);
static int _GetNumQueued(SIO_HANDLE h);
static int _Close(SIO_HANDLE h, char* pErrText, int SizeOfErrText);
static void _GetDeviceId(SIO_HANDLE h, char* pId, int SizeOfId);
static SIO_HANDLE _GetWaitHandle(SIO_HANDLE h);
static int _GetMsUntilReady(SIO_HANDLE h);

const SIO_TRANSPORT SIO__NetRaw = {
    "tcp",         _OpenRaw, _Configure,   _Read,          _Write,           _FlushInput,
    _GetNumQueued, _Close,   _GetDeviceId, _GetWaitHandle, _GetMsUntilReady, SIO_IsNeverPaced,
};
const SIO_TRANSPORT SIO__NetRfc2217 = {
    "rfc2217",     _OpenRfc2217, _Configure,   _Read,          _Write,           _FlushInput,
    _GetNumQueued, _Close,       _GetDeviceId, _GetWaitHandle, _GetMsUntilReady, SIO_IsNeverPaced,
};

static SIO_HANDLE _OpenRaw(const char* sPath, char* pReason, int SizeOfReason) {
  return _Open(sPath + strlen(SIO__TCP_SCHEME), false, pReason, SizeOfReason);
}

static SIO_HANDLE _OpenRfc2217(const char* sPath, char* pReason, int SizeOfReason) {
  return _Open(sPath + strlen(SIO__RFC2217_SCHEME), true, pReason, SizeOfReason);
}

static SIO_HANDLE _Open(const char* sAddress, bool IsTelnet, char* pReason, int SizeOfReason) {
  char acHost[_HOST_SIZE];
  char acPort[_PORT_TEXT_SIZE];
  if (_ParseAddress(sAddress, acHost, acPort) != 0) {
    snprintf(pReason, (size_t)SizeOfReason, "not HOST:PORT");
    return SIO_NO_HANDLE;
  }
  int Index = 0;
  while (Index < _NUM_CONNECTIONS && _aConnection[Index].IsUsed) {
    Index++;
  }
  if (Index == _NUM_CONNECTIONS) {
    snprintf(pReason, (size_t)SizeOfReason, "no free connection");
    return SIO_NO_HANDLE;
  }
  CONNECTION& c = _aConnection[Index];
  c.IsTelnet = IsTelnet;
  c.IsLookedUp = false;
  c.Deadline = OS_GetTickMs() + SIO_NET_CONNECT_MS;
  c.Socket = SIO_NO_HANDLE;
  c.NextAddress = 0;
  snprintf(c.acHost, sizeof(c.acHost), "%s", acHost);
  snprintf(c.acId, sizeof(c.acId), "%s %s:%s", IsTelnet ? "rfc2217" : "tcp", acHost, acPort);
  if (_BeginLookup(c, acPort, pReason, SizeOfReason) != 0) {
    c.pLookup.reset();
    return SIO_NO_HANDLE;
  }
  c.IsUsed = true;
  return Index;
}

// The steps of a connection go on until it is made, it failed or its time is up.
int SIO__NetFinishOpen(SIO_HANDLE h, int WaitMs, char* pReason, int SizeOfReason) {
  CONNECTION& c = _aConnection[h];
  uint32_t WaitEnd = OS_GetTickMs() + (uint32_t)(WaitMs > 0 ? WaitMs : 0);
  int r = 1;
  while (r > 0) {
    int MsLeft = _GetMsLeft(c.Deadline);
    int Ms = _GetMsLeft(WaitEnd) < MsLeft ? _GetMsLeft(WaitEnd) : MsLeft;
    r = _StepOpen((int)h, Ms, pReason, SizeOfReason);
    if (r > 0 && _GetMsLeft(c.Deadline) == 0) {
      if (c.IsLookedUp) {
        snprintf(pReason, (size_t)SizeOfReason, "Connection timed out");
      } else {
        snprintf(pReason, (size_t)SizeOfReason, "lookup of %s timed out", c.acHost);
      }
      return -1;
    }
    if (r > 0 && _GetMsLeft(WaitEnd) == 0) {
      return 1;
    }
  }
  return r;
}

// A numeric address is taken at once; a name goes to a thread of its own.
static int _BeginLookup(CONNECTION& c, const char* sPort, char* pReason, int SizeOfReason) {
  c.pLookup = std::make_shared<LOOKUP>();
  LOOKUP& l = *c.pLookup;
  int r = SIO__SocketLookup(c.acHost, sPort, false, &l.pList, pReason, SizeOfReason);
  if (r <= 0) {
    l.IsDone = r == 0;
    return r;
  }
  std::string Host = c.acHost;
  std::string Port = sPort;
  try {
    std::thread([pLookup = c.pLookup, Host, Port] {
      SIO_ADDRESSES* pList = nullptr;
      char acReason[SIO_REASON_SIZE] = "";
      SIO__SocketLookup(Host.c_str(), Port.c_str(), true, &pList, acReason, sizeof(acReason));
      std::lock_guard<std::mutex> Lock(pLookup->Mutex);
      pLookup->pList = pList;
      snprintf(pLookup->acReason, sizeof(pLookup->acReason), "%s", acReason);
      pLookup->IsDone = true;
      pLookup->Done.notify_all();
    }).detach();
  } catch (const std::system_error& e) {
    snprintf(pReason, (size_t)SizeOfReason, "no thread for the lookup: %s", e.what());
    return -1;
  }
  return 0;
}

// One step: the lookup's outcome taken, and the connection to an address waited for.
static int _StepOpen(int Index, int WaitMs, char* pReason, int SizeOfReason) {
  CONNECTION& c = _aConnection[Index];
  int r = c.IsLookedUp ? 1 : _TakeLookup(c, WaitMs, pReason, SizeOfReason);
  return r > 0 && c.IsLookedUp ? _StepConnect(Index, WaitMs, pReason, SizeOfReason) : r;
}

static int _TakeLookup(CONNECTION& c, int WaitMs, char* pReason, int SizeOfReason) {
  LOOKUP& l = *c.pLookup;
  std::unique_lock<std::mutex> Lock(l.Mutex);
  if (!l.Done.wait_for(Lock, std::chrono::milliseconds(WaitMs), [&] { return l.IsDone; })) {
    return 1;
  }
  if (!l.pList) {
    snprintf(pReason, (size_t)SizeOfReason, "%s", l.acReason);
    return -1;
  }
  c.IsLookedUp = true;
  c.NumAddresses = SIO__SocketGetNumAddresses(l.pList);
  return 1;
}

// Every address of the host is tried in turn, all within the one time-out. The reason of
// the last one that failed is the connection's.
static int _StepConnect(int Index, int WaitMs, char* pReason, int SizeOfReason) {
  CONNECTION& c = _aConnection[Index];
  while (c.Socket == SIO_NO_HANDLE) {
    if (c.NextAddress >= c.NumAddresses) {
      return -1;
    }
    c.Socket = SIO__SocketBeginConnect(c.pLookup->pList, c.NextAddress++, pReason, SizeOfReason);
  }
  int r = SIO__SocketEndConnect(c.Socket, WaitMs, pReason, SizeOfReason);
  if (r < 0) {
    SIO__SocketClose(c.Socket);
    c.Socket = SIO_NO_HANDLE;
    return c.NextAddress < c.NumAddresses ? 1 : -1;
  }
  if (r > 0) {
    return 1;
  }
  c.pLookup.reset();
  if (c.IsTelnet) {
    uint8_t aStart[SIO_TELNET_START_SIZE];
    int n = SIO_TelnetStart(&c.Telnet, aStart);
    if (_SendControl(Index, aStart, n) != 0) {
      snprintf(pReason, (size_t)SizeOfReason, "the Telnet negotiation could not be sent");
      return -1;
    }
  }
  return 0;
}

static int _GetMsLeft(uint32_t Deadline) {
  int32_t Left = (int32_t)(Deadline - OS_GetTickMs());
  return Left > 0 ? (int)Left : 0;
}

// "HOST:PORT" or "[IPv6]:PORT", the port a number from 1 to 65535.
static int _ParseAddress(const char* sAddress, char* pHost, char* pPort) {
  const char* pColon = strrchr(sAddress, ':');
  if (!pColon || pColon == sAddress) {
    return -1;
  }
  const char* sPort = pColon + 1;
  size_t PortLen = strspn(sPort, "0123456789");
  long Port = strtol(sPort, nullptr, 10);
  if (PortLen == 0 || PortLen >= _PORT_TEXT_SIZE || sPort[PortLen] || Port < 1 ||
      Port > _MAX_TCP_PORT) {
    return -1;
  }
  const char* pHostStart = sAddress;
  size_t HostLen = (size_t)(pColon - sAddress);
  if (sAddress[0] == '[') {
    if (HostLen < 3 || pColon[-1] != ']') {
      return -1;
    }
    pHostStart++;
    HostLen -= 2;
  } else if (memchr(sAddress, ':', HostLen)) {
    return -1; // an IPv6 address needs its brackets
  }
  if (HostLen >= _HOST_SIZE) {
    return -1;
  }
  memcpy(pHost, pHostStart, HostLen);
  pHost[HostLen] = 0;
  snprintf(pPort, _PORT_TEXT_SIZE, "%ld", Port);
  return 0;
}

// A raw stream carries no line settings: the server's own are in force.
static const char* _Configure(SIO_HANDLE h, int Baudrate) {
  if (!_aConnection[h].IsTelnet) {
    return nullptr;
  }
  uint8_t aLine[SIO_TELNET_LINE_SIZE];
  int n = SIO_TelnetSetLine((uint32_t)Baudrate, aLine);
  return Baudrate > 0 && _SendControl((int)h, aLine, n) == 0 ? nullptr
                                                             : "SIO_Init: Com-port problem";
}

// The Telnet commands are taken out in place, the data left at the front.
static int _Read(SIO_HANDLE h, void* pDest, int NumBytesMax) {
  CONNECTION& c = _aConnection[h];
  int n = SIO__SocketReceive(c.Socket, pDest, NumBytesMax);
  if (n <= 0 || !c.IsTelnet) {
    return n;
  }
  uint8_t aReply[_DISCARD_BLOCK_SIZE + SIO_TELNET_REPLY_EXTRA];
  int NumData = 0;
  for (int Pos = 0; Pos < n; Pos += _DISCARD_BLOCK_SIZE) {
    int Len = n - Pos < _DISCARD_BLOCK_SIZE ? n - Pos : _DISCARD_BLOCK_SIZE;
    uint8_t* pBlock = (uint8_t*)pDest + Pos;
    int NumReply = 0;
    int NumBlockData = SIO_TelnetDecode(&c.Telnet, pBlock, Len, aReply, &NumReply);
    memmove((uint8_t*)pDest + NumData, pBlock, (size_t)NumBlockData);
    NumData += NumBlockData;
    if (NumReply > 0 && _SendControl((int)h, aReply, NumReply) != 0) {
      return -1;
    }
  }
  return NumData;
}

static int _Write(SIO_HANDLE h, const void* pData, int NumBytes) {
  CONNECTION& c = _aConnection[h];
  std::lock_guard<std::mutex> Lock(_aSendMutex[h]);
  if (!c.IsTelnet) {
    return _Send(c.Socket, pData, NumBytes, SIO_NET_SEND_MS);
  }
  uint8_t aEscaped[2 * _SEND_CHUNK_SIZE];
  const uint8_t* pIn = (const uint8_t*)pData;
  for (int Pos = 0; Pos < NumBytes; Pos += _SEND_CHUNK_SIZE) {
    int Len = NumBytes - Pos < _SEND_CHUNK_SIZE ? NumBytes - Pos : _SEND_CHUNK_SIZE;
    int n = SIO_TelnetEscape(pIn + Pos, Len, aEscaped);
    if (_Send(c.Socket, aEscaped, n, SIO_NET_SEND_MS) != 0) {
      return -1;
    }
  }
  return 0;
}

static int _SendControl(int Index, const uint8_t* pData, int NumBytes) {
  std::lock_guard<std::mutex> Lock(_aSendMutex[Index]);
  return _Send(_aConnection[Index].Socket, pData, NumBytes, SIO_NET_SEND_MS);
}

// All the bytes or none: a connection that has no room for them in time is given up, as a
// part of a frame (or of an escaped IAC) would garble what follows.
static int _Send(SIO_HANDLE Socket, const void* pData, int NumBytes, int TimeoutMs) {
  uint32_t Deadline = OS_GetTickMs() + (uint32_t)TimeoutMs;
  const uint8_t* p = (const uint8_t*)pData;
  int NumLeft = NumBytes;
  while (NumLeft > 0) {
    int n = SIO__SocketSendSome(Socket, p, NumLeft);
    int32_t MsLeft = (int32_t)(Deadline - OS_GetTickMs());
    if (n < 0 || (n == 0 && (MsLeft <= 0 || SIO__SocketWaitForRoom(Socket, (int)MsLeft) < 0))) {
      return -1;
    }
    p += n;
    NumLeft -= n;
  }
  return 0;
}

// What arrived is read and dropped (its Telnet commands still answered); the server of an
// RFC 2217 port drops what it holds as well.
static void _FlushInput(SIO_HANDLE h) {
  if (_aConnection[h].IsTelnet) {
    uint8_t aPurge[SIO_TELNET_LINE_SIZE];
    _SendControl((int)h, aPurge, SIO_TelnetPurgeInput(aPurge));
  }
  uint8_t aDiscard[_DISCARD_BLOCK_SIZE];
  int NumLeft = _GetNumQueued(h);
  while (NumLeft > 0 && _Read(h, aDiscard, sizeof(aDiscard)) > 0) {
    NumLeft -= (int)sizeof(aDiscard);
  }
}

// Telnet commands count as bytes here; the estimate is high by them at most.
static int _GetNumQueued(SIO_HANDLE h) {
  return SIO__SocketGetNumBytesQueued(_aConnection[h].Socket);
}

static int _Close(SIO_HANDLE h, char*, int) {
  CONNECTION& c = _aConnection[h];
  if (c.Socket != SIO_NO_HANDLE) {
    SIO__SocketClose(c.Socket);
  }
  c.pLookup.reset(); // a lookup still going on ends on its own
  c.IsUsed = false;
  c.Socket = SIO_NO_HANDLE;
  return 0;
}

// The same host and port are the same remote port.
static void _GetDeviceId(SIO_HANDLE h, char* pId, int SizeOfId) {
  snprintf(pId, (size_t)SizeOfId, "%s", _aConnection[h].acId);
}

static SIO_HANDLE _GetWaitHandle(SIO_HANDLE h) {
  return _aConnection[h].Socket;
}

static int _GetMsUntilReady(SIO_HANDLE) {
  return -1; // the socket tells
}
