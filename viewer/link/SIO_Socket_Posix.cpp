// Stream sockets of the network serial ports on POSIX: non-blocking from the start, so that
// a connection attempt, a receive and a send never wait longer than they are allowed to.
// Only a lookup of a host name may wait: its caller runs it apart.
#include "SIO_Backend.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

static void _SetOptions(int fd);

int SIO__SocketLookup(const char* sHost, const char* sPort, bool AllowNames, SIO_ADDRESSES** ppList,
                      char* pReason, int SizeOfReason) {
  struct addrinfo Hints = {};
  Hints.ai_family = AF_UNSPEC;
  Hints.ai_socktype = SOCK_STREAM;
  Hints.ai_flags = AI_NUMERICSERV | (AllowNames ? 0 : AI_NUMERICHOST);
  struct addrinfo* pList = nullptr;
  int r = getaddrinfo(sHost, sPort, &Hints, &pList);
  if (r == EAI_NONAME && !AllowNames) {
    return 1;
  }
  if (r != 0) {
    snprintf(pReason, (size_t)SizeOfReason, "%s", gai_strerror(r));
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
  int fd = socket(p->ai_family, p->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, p->ai_protocol);
  int Error = fd < 0 ? errno : (connect(fd, p->ai_addr, p->ai_addrlen) != 0 ? errno : 0);
  if (Error != 0 && Error != EINPROGRESS) {
    snprintf(pReason, (size_t)SizeOfReason, "%s", strerror(Error));
    if (fd >= 0) {
      close(fd);
    }
    return SIO_NO_HANDLE;
  }
  return fd;
}

int SIO__SocketEndConnect(SIO_HANDLE s, int Ms, char* pReason, int SizeOfReason) {
  int fd = (int)s;
  struct pollfd Poll = {fd, POLLOUT, 0};
  int r = poll(&Poll, 1, Ms);
  if (r == 0 || (r < 0 && errno == EINTR)) {
    return 1;
  }
  int Error = 0;
  socklen_t Len = sizeof(Error);
  if (r < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &Error, &Len) != 0) {
    Error = errno;
  }
  if (Error != 0) {
    snprintf(pReason, (size_t)SizeOfReason, "%s", strerror(Error));
    return -1;
  }
  _SetOptions(fd);
  return 0;
}

int SIO__SocketReceive(SIO_HANDLE s, void* pDest, int NumBytesMax) {
  ssize_t n = recv((int)s, pDest, (size_t)NumBytesMax, MSG_DONTWAIT);
  if (n > 0) {
    return (int)n;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
    return 0;
  }
  return -1; // the server closed the connection, or it failed
}

int SIO__SocketSendSome(SIO_HANDLE s, const void* pData, int NumBytes) {
  ssize_t n = send((int)s, pData, (size_t)NumBytes, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (n >= 0) {
    return (int)n;
  }
  return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
}

int SIO__SocketWaitForRoom(SIO_HANDLE s, int Ms) {
  struct pollfd Poll = {(int)s, POLLOUT, 0};
  int r = poll(&Poll, 1, Ms);
  return (r < 0 && errno == EINTR) ? 0 : r;
}

int SIO__SocketGetNumBytesQueued(SIO_HANDLE s) {
  int n = 0;
  return ioctl((int)s, FIONREAD, &n) == 0 ? n : 0;
}

void SIO__SocketClose(SIO_HANDLE s) {
  close((int)s);
}

static void _SetOptions(int fd) {
  // A request is a few bytes and its answer is awaited: sent at once, not gathered. A
  // server that vanished without closing (its cable pulled) is found by the keep-alive
  // probes while the link is quiet, and by the time unacknowledged requests may stay so
  // while it is not; the port is then lost like an unplugged adapter.
  int One = 1;
  unsigned UserTimeout = SIO_NET_UNACKED_MS;
  int Idle = SIO_NET_KEEPALIVE_IDLE_S;
  int Interval = SIO_NET_KEEPALIVE_INTERVAL_S;
  int Count = SIO_NET_KEEPALIVE_COUNT;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &One, sizeof(One));
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &One, sizeof(One));
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &Idle, sizeof(Idle));
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &Interval, sizeof(Interval));
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &Count, sizeof(Count));
  setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &UserTimeout, sizeof(UserTimeout));
}
