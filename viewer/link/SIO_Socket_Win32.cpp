// Stream sockets of the network serial ports on Windows (Winsock 2): non-blocking from the
// start, so that a connection attempt, a receive and a send never wait longer than they
// are allowed to. The protocol thread's wait looks at their queues (SIO_Win32).
#include "SIO_Backend.h"

#include "OS.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <mstcpip.h>

#define _WINSOCK_VERSION MAKEWORD(2, 2)

static std::once_flag _StartOnce;
static int _StartResult = -1;

static SOCKET _Connect(const struct addrinfo* pAddr, uint32_t Deadline, char* pReason,
                       int SizeOfReason);
static int _Poll(SOCKET s, short Events, int Ms);
static int _GetMsLeft(uint32_t Deadline);
static void _GetSystemText(int Error, char* pText, int SizeOfText);

// Every address of the host is tried in turn, all within the one time limit.
SIO_HANDLE SIO__SocketConnect(const char* sHost, const char* sPort, int TimeoutMs, char* pReason,
                              int SizeOfReason) {
  std::call_once(_StartOnce, [] {
    WSADATA Data;
    _StartResult = WSAStartup(_WINSOCK_VERSION, &Data);
  });
  if (_StartResult != 0) {
    _GetSystemText(_StartResult, pReason, SizeOfReason);
    return SIO_NO_HANDLE;
  }
  struct addrinfo Hints = {};
  Hints.ai_family = AF_UNSPEC;
  Hints.ai_socktype = SOCK_STREAM;
  Hints.ai_flags = AI_NUMERICSERV;
  struct addrinfo* pList = NULL;
  int r = getaddrinfo(sHost, sPort, &Hints, &pList);
  if (r != 0) {
    _GetSystemText(r, pReason, SizeOfReason);
    return SIO_NO_HANDLE;
  }
  uint32_t Deadline = OS_GetTickMs() + (uint32_t)TimeoutMs;
  SOCKET s = INVALID_SOCKET;
  for (const struct addrinfo* p = pList; p && s == INVALID_SOCKET && _GetMsLeft(Deadline) > 0;
       p = p->ai_next) {
    s = _Connect(p, Deadline, pReason, SizeOfReason);
  }
  freeaddrinfo(pList);
  return s == INVALID_SOCKET ? SIO_NO_HANDLE : (SIO_HANDLE)s;
}

int SIO__SocketReceive(SIO_HANDLE s, void* pDest, int NumBytesMax) {
  int n = recv((SOCKET)s, (char*)pDest, NumBytesMax, 0);
  if (n > 0) {
    return n;
  }
  if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) {
    return 0;
  }
  return -1; // the server closed the connection, or it failed
}

int SIO__SocketSendSome(SIO_HANDLE s, const void* pData, int NumBytes) {
  int n = send((SOCKET)s, (const char*)pData, NumBytes, 0);
  if (n >= 0) {
    return n;
  }
  return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
}

int SIO__SocketWaitForRoom(SIO_HANDLE s, int Ms) {
  return _Poll((SOCKET)s, POLLWRNORM, Ms);
}

int SIO__SocketGetNumBytesQueued(SIO_HANDLE s) {
  u_long n = 0;
  return ioctlsocket((SOCKET)s, FIONREAD, &n) == 0 ? (int)n : 0;
}

void SIO__SocketClose(SIO_HANDLE s) {
  closesocket((SOCKET)s);
}

static SOCKET _Connect(const struct addrinfo* pAddr, uint32_t Deadline, char* pReason,
                       int SizeOfReason) {
  SOCKET s = socket(pAddr->ai_family, pAddr->ai_socktype, pAddr->ai_protocol);
  if (s == INVALID_SOCKET) {
    _GetSystemText(WSAGetLastError(), pReason, SizeOfReason);
    return INVALID_SOCKET;
  }
  u_long IsNonBlocking = 1;
  int Error = ioctlsocket(s, FIONBIO, &IsNonBlocking) != 0 ? WSAGetLastError() : 0;
  if (Error == 0 && connect(s, pAddr->ai_addr, (int)pAddr->ai_addrlen) != 0) {
    Error = WSAGetLastError();
  }
  if (Error == WSAEWOULDBLOCK) {
    int r = _Poll(s, POLLWRNORM, _GetMsLeft(Deadline));
    int Len = sizeof(Error);
    if (r == 0) {
      Error = WSAETIMEDOUT;
    } else if (r < 0 || getsockopt(s, SOL_SOCKET, SO_ERROR, (char*)&Error, &Len) != 0) {
      Error = WSAGetLastError();
    }
  }
  if (Error != 0) {
    _GetSystemText(Error, pReason, SizeOfReason);
    closesocket(s);
    return INVALID_SOCKET;
  }
  // A request is a few bytes and its answer is awaited: sent at once, not gathered. A
  // server that vanished without closing is found by the keep-alive probes (the system
  // sends ten of them at the interval).
  BOOL One = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, (const char*)&One, sizeof(One));
  struct tcp_keepalive KeepAlive = {1, SIO_NET_KEEPALIVE_IDLE_S * 1000u,
                                    SIO_NET_KEEPALIVE_INTERVAL_S * 1000u};
  DWORD NumBytes = 0;
  WSAIoctl(s, SIO_KEEPALIVE_VALS, &KeepAlive, sizeof(KeepAlive), NULL, 0, &NumBytes, NULL, NULL);
  return s;
}

// A failed connection attempt shows as an error event, not as writable.
static int _Poll(SOCKET s, short Events, int Ms) {
  WSAPOLLFD Poll = {};
  Poll.fd = s;
  Poll.events = Events;
  int r = WSAPoll(&Poll, 1, Ms);
  return (r > 0 && (Poll.revents & (POLLERR | POLLHUP)) && !(Poll.revents & Events)) ? -1 : r;
}

static int _GetMsLeft(uint32_t Deadline) {
  int32_t Left = (int32_t)(Deadline - OS_GetTickMs());
  return Left > 0 ? (int)Left : 0;
}

static void _GetSystemText(int Error, char* pText, int SizeOfText) {
  if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL,
                      (DWORD)Error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), pText,
                      (DWORD)SizeOfText, NULL)) {
    snprintf(pText, (size_t)SizeOfText, "Error %d", Error);
  }
  pText[strcspn(pText, "\r\n")] = 0; // the system's text ends in a line break
}
