// Stream sockets of the network serial ports on Windows (Winsock 2): non-blocking from the
// start, so that a connection attempt, a receive and a send never wait longer than they
// are allowed to; only a lookup of a host name may wait, and its caller runs it apart. The
// protocol thread's wait looks at their queues (SIO_Win32).
#include "SIO_Backend.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <mstcpip.h>

#define _WINSOCK_VERSION MAKEWORD(2, 2)

static std::once_flag _StartOnce;
static int _StartResult = -1;

static void _SetOptions(SOCKET s);
static int _Poll(SOCKET s, short Events, int Ms);
static void _GetSystemText(int Error, char* pText, int SizeOfText);

int SIO__SocketLookup(const char* sHost, const char* sPort, bool AllowNames, SIO_ADDRESSES** ppList,
                      char* pReason, int SizeOfReason) {
  std::call_once(_StartOnce, [] {
    WSADATA Data;
    _StartResult = WSAStartup(_WINSOCK_VERSION, &Data);
  });
  if (_StartResult != 0) {
    _GetSystemText(_StartResult, pReason, SizeOfReason);
    return -1;
  }
  struct addrinfo Hints = {};
  Hints.ai_family = AF_UNSPEC;
  Hints.ai_socktype = SOCK_STREAM;
  Hints.ai_flags = AI_NUMERICSERV | (AllowNames ? 0 : AI_NUMERICHOST);
  struct addrinfo* pList = NULL;
  int r = getaddrinfo(sHost, sPort, &Hints, &pList);
  if (r == EAI_NONAME && !AllowNames) {
    return 1;
  }
  if (r != 0) {
    _GetSystemText(r, pReason, SizeOfReason);
    return -1;
  }
  *ppList = (SIO_ADDRESSES*)pList;
  return 0;
}

void SIO__SocketFreeAddresses(SIO_ADDRESSES* pList) {
  freeaddrinfo((struct addrinfo*)pList);
}

int SIO__SocketGetNumAddresses(const SIO_ADDRESSES* pList) {
  int n = 0;
  for (const struct addrinfo* p = (const struct addrinfo*)pList; p; p = p->ai_next) {
    n++;
  }
  return n;
}

SIO_HANDLE SIO__SocketBeginConnect(const SIO_ADDRESSES* pList, int Index, char* pReason,
                                   int SizeOfReason) {
  const struct addrinfo* p = (const struct addrinfo*)pList;
  for (int i = 0; i < Index && p; i++) {
    p = p->ai_next;
  }
  if (!p) {
    snprintf(pReason, (size_t)SizeOfReason, "no address left");
    return SIO_NO_HANDLE;
  }
  SOCKET s = socket(p->ai_family, p->ai_socktype, p->ai_protocol);
  u_long IsNonBlocking = 1;
  int Error = s == INVALID_SOCKET ? WSAGetLastError() : 0;
  if (Error == 0 && ioctlsocket(s, FIONBIO, &IsNonBlocking) != 0) {
    Error = WSAGetLastError();
  }
  if (Error == 0 && connect(s, p->ai_addr, (int)p->ai_addrlen) != 0) {
    Error = WSAGetLastError();
  }
  if (Error != 0 && Error != WSAEWOULDBLOCK) {
    _GetSystemText(Error, pReason, SizeOfReason);
    if (s != INVALID_SOCKET) {
      closesocket(s);
    }
    return SIO_NO_HANDLE;
  }
  return (SIO_HANDLE)s;
}

int SIO__SocketEndConnect(SIO_HANDLE s, int Ms, char* pReason, int SizeOfReason) {
  int r = _Poll((SOCKET)s, POLLWRNORM, Ms);
  if (r == 0) {
    return 1;
  }
  int Error = 0;
  int Len = sizeof(Error);
  if (getsockopt((SOCKET)s, SOL_SOCKET, SO_ERROR, (char*)&Error, &Len) != 0) {
    Error = WSAGetLastError();
  }
  if (r < 0 || Error != 0) {
    _GetSystemText(Error != 0 ? Error : WSAECONNREFUSED, pReason, SizeOfReason);
    return -1;
  }
  _SetOptions((SOCKET)s);
  return 0;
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

static void _SetOptions(SOCKET s) {
  // A request is a few bytes and its answer is awaited: sent at once, not gathered. A
  // server that vanished without closing is found by the keep-alive probes (the system
  // sends ten of them at the interval).
  BOOL One = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, (const char*)&One, sizeof(One));
  struct tcp_keepalive KeepAlive = {1, SIO_NET_KEEPALIVE_IDLE_S * 1000u,
                                    SIO_NET_KEEPALIVE_INTERVAL_S * 1000u};
  DWORD NumBytes = 0;
  WSAIoctl(s, SIO_KEEPALIVE_VALS, &KeepAlive, sizeof(KeepAlive), NULL, 0, &NumBytes, NULL, NULL);
}

// A failed connection attempt shows as an error event, not as writable.
static int _Poll(SOCKET s, short Events, int Ms) {
  WSAPOLLFD Poll = {};
  Poll.fd = s;
  Poll.events = Events;
  int r = WSAPoll(&Poll, 1, Ms);
  return (r > 0 && (Poll.revents & (POLLERR | POLLHUP)) && !(Poll.revents & Events)) ? -1 : r;
}

static void _GetSystemText(int Error, char* pText, int SizeOfText) {
  if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL,
                      (DWORD)Error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), pText,
                      (DWORD)SizeOfText, NULL)) {
    snprintf(pText, (size_t)SizeOfText, "Error %d", Error);
  }
  pText[strcspn(pText, "\r\n")] = 0; // the system's text ends in a line break
}
