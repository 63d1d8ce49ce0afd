// Stream sockets of the network serial ports on POSIX: non-blocking from the start, so that
// a connection attempt, a receive and a send never wait longer than they are allowed to.
#include "SIO_Backend.h"

#include "OS.h"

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

static int _Connect(const struct addrinfo* pAddr, uint32_t Deadline, char* pReason,
                    int SizeOfReason);
static int _GetMsLeft(uint32_t Deadline);

// Every address of the host is tried in turn, all within the one time limit.
SIO_HANDLE SIO__SocketConnect(const char* sHost, const char* sPort, int TimeoutMs, char* pReason,
                              int SizeOfReason) {
  struct addrinfo Hints = {};
  Hints.ai_family = AF_UNSPEC;
  Hints.ai_socktype = SOCK_STREAM;
  Hints.ai_flags = AI_NUMERICSERV;
  struct addrinfo* pList = nullptr;
  int r = getaddrinfo(sHost, sPort, &Hints, &pList);
  if (r != 0) {
    snprintf(pReason, (size_t)SizeOfReason, "%s", gai_strerror(r));
    return SIO_NO_HANDLE;
  }
  uint32_t Deadline = OS_GetTickMs() + (uint32_t)TimeoutMs;
  int fd = -1;
  for (const struct addrinfo* p = pList; p && fd < 0 && _GetMsLeft(Deadline) > 0; p = p->ai_next) {
    fd = _Connect(p, Deadline, pReason, SizeOfReason);
  }
  freeaddrinfo(pList);
  return fd < 0 ? SIO_NO_HANDLE : fd;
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

static int _Connect(const struct addrinfo* pAddr, uint32_t Deadline, char* pReason,
                    int SizeOfReason) {
  int fd = socket(pAddr->ai_family, pAddr->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                  pAddr->ai_protocol);
  if (fd < 0) {
    snprintf(pReason, (size_t)SizeOfReason, "%s", strerror(errno));
    return -1;
  }
  int Error = 0;
  if (connect(fd, pAddr->ai_addr, pAddr->ai_addrlen) != 0) {
    Error = errno;
  }
  if (Error == EINPROGRESS) {
    struct pollfd Poll = {fd, POLLOUT, 0};
    int r = poll(&Poll, 1, _GetMsLeft(Deadline));
    socklen_t Len = sizeof(Error);
    if (r == 0) {
      Error = ETIMEDOUT;
    } else if (r < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &Error, &Len) != 0) {
      Error = errno;
    }
  }
  if (Error != 0) {
    snprintf(pReason, (size_t)SizeOfReason, "%s", strerror(Error));
    close(fd);
    return -1;
  }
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
  return fd;
}

static int _GetMsLeft(uint32_t Deadline) {
  int32_t Left = (int32_t)(Deadline - OS_GetTickMs());
  return Left > 0 ? (int)Left : 0;
}
