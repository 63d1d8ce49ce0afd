// The receive path over a long stream of good and broken frames. Bytes per second of the
// whole path: the port read, cutting, checking, the payload reader and the log lines of the
// broken frames.
//
// BM_ProtReceive feeds the stream through a pseudo-terminal as a board would send it; the
// terminal itself tops out at 30 to 90 MB/s on a loaded machine (a plain C reader of 4 KB
// blocks measured so), so it shows the kernel as much as the link. BM_ProtReceiveFromMemory
// serves the port's read() from memory instead, everything above the system call as in
// use: the link's own rate, which must stay the same for every input size.
#include "LOG.h"
#include "PROT.h"
#include "TASK.h"
#include "SIO.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

typedef std::vector<uint8_t> BYTES;

static int _Master = -1;
static dev_t _Line; // the pseudo-terminal's device number

// While a stream is set, reads of the line take it from memory and a wait on the line
// returns at once.
static const uint8_t* _pMemory;
static size_t _MemorySize;
static size_t _MemoryPos;

static bool _IsLineFromMemory(int fd) {
  struct stat St;
  return _pMemory && fstat(fd, &St) == 0 && S_ISCHR(St.st_mode) && St.st_rdev == _Line;
}

extern "C" ssize_t read(int fd, void* pDest, size_t NumBytes) {
  if (!_IsLineFromMemory(fd)) {
    return syscall(SYS_read, fd, pDest, NumBytes);
  }
  size_t n = std::min(NumBytes, _MemorySize - _MemoryPos);
  if (n == 0) {
    errno = EAGAIN;
    return -1;
  }
  memcpy(pDest, _pMemory + _MemoryPos, n);
  _MemoryPos += n;
  return (ssize_t)n;
}

// Named poll for the linker only: the C library declares poll's array write-only, which it
// is not.
extern "C" int _PollLine(struct pollfd* paPoll, nfds_t NumPoll, int TimeoutMs) __asm__("poll");
extern "C" int _PollLine(struct pollfd* paPoll, nfds_t NumPoll, int TimeoutMs) {
  if (NumPoll == 1 && _IsLineFromMemory(paPoll[0].fd)) {
    paPoll[0].revents = POLLIN;
    return 1;
  }
  return (int)syscall(SYS_poll, paPoll, NumPoll, TimeoutMs);
}

static int _ReadPayload(int NumBytes) {
  uint8_t Type = PROT_GetU8();
  uint32_t Sum = Type;
  while (PROT_GetNumBytesLeft() >= 4) {
    Sum += PROT_GetU32();
  }
  while (PROT_GetNumBytesLeft() > 0) {
    Sum += PROT_GetU8();
  }
  benchmark::DoNotOptimize(Sum);
  benchmark::DoNotOptimize(NumBytes);
  return Type == TASK_TYPE_TERMINAL ? RX_CONTINUE : RX_REPLY_DONE;
}

static void _PutFrame(BYTES& Stream, const BYTES& Payload) {
  uint8_t Sum = (uint8_t)Payload.size();
  Stream.insert(Stream.end(), {PROT_RX_START1, PROT_RX_START2, (uint8_t)Payload.size()});
  for (uint8_t b : Payload) {
    Stream.push_back(b);
    Sum = (uint8_t)(Sum + b);
  }
  Stream.push_back(Sum);
  Stream.push_back(0);
}

// Replies and terminal text of every size; one frame in eight is broken in one of the ways a
// noisy line breaks it.
static BYTES _MakeStream(size_t Length) {
  BYTES Stream;
  unsigned Seed = 1;
  for (int i = 0; Stream.size() < Length; i++) {
    Seed = Seed * 1103515245u + 12345u;
    BYTES Payload((Seed >> 16) % 255 + 1);
    for (size_t k = 0; k < Payload.size(); k++) {
      Payload[k] = (uint8_t)(Seed >> (k % 24));
    }
    Payload[0] = (i % 3 == 0) ? TASK_TYPE_TERMINAL : TASK_TYPE_TASKSTATUS;
    size_t Start = Stream.size();
    _PutFrame(Stream, Payload);
    switch (i % 32) {
    case 7:
      Stream[Stream.size() - 2] ^= 0xFF; // checksum
      break;
    case 15:
      Stream[Start + 1] = 0x00; // second start delimiter
      break;
    case 23:
      Stream.insert(Stream.begin() + (long)Start, {0x00, 0x55, 0xED}); // noise in front
      break;
    case 31:
      Stream.insert(Stream.begin() + (long)Start, {0x8C, 0xED, 0x00, 0x00, 0x00}); // empty
      break;
    }
  }
  Stream.resize(Length);
  return Stream;
}

static void _Open(void) {
  if (_Master >= 0) {
    return;
  }
  int Slave;
  char acName[256];
  if (openpty(&_Master, &Slave, acName, nullptr, nullptr) != 0) {
    abort();
  }
  struct stat St;
  if (fstat(Slave, &St) != 0) {
    abort();
  }
  _Line = St.st_rdev;
  close(Slave);
  SIO_SetPortPath(1, acName);
  SIO_SetPortPath(2, "/nonexistent/karvel-bench-port");
  SIO_SetConfig(1, 115200);
  if (SIO_Init() != nullptr) {
    abort();
  }
  PROT_SetEvaRx(_ReadPayload);
}

static void _Write(const BYTES& Stream) {
  size_t Done = 0;
  while (Done < Stream.size()) {
    ssize_t n = write(_Master, Stream.data() + Done, Stream.size() - Done);
    if (n > 0) {
      Done += (size_t)n;
    } else if (errno != EINTR && errno != EAGAIN) {
      abort();
    }
  }
}

static void BM_ProtReceive(benchmark::State& State) {
  _Open();
  const BYTES Stream = _MakeStream((size_t)State.range(0));
  int NumPackets = 0;
  for (auto _ : State) {
    int Target = PROT_GetNumBytesReceived() + (int)Stream.size();
    int Packets = PROT_GetNumPacketsReceived();
    std::thread Board(_Write, std::cref(Stream));
    while (PROT_GetNumBytesReceived() < Target) {
      SIO_Wait(10);
      int r = PROT_Receive();
      if (r == RX_ERROR || r == RX_TOO_MUCH_DATA) {
        PROT_ClearRxBuffer(); // as link supervision does
      }
    }
    Board.join();
    PROT_ClearRxBuffer();
    NumPackets = PROT_GetNumPacketsReceived() - Packets;
  }
  State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)Stream.size());
  State.counters["packets"] = NumPackets;
}
BENCHMARK(BM_ProtReceive)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

static void BM_ProtReceiveFromMemory(benchmark::State& State) {
  _Open();
  const BYTES Stream = _MakeStream((size_t)State.range(0));
  for (auto _ : State) {
    int Target = PROT_GetNumBytesReceived() + (int)Stream.size();
    _MemoryPos = 0;
    _MemorySize = Stream.size();
    _pMemory = Stream.data();
    while (PROT_GetNumBytesReceived() < Target) {
      SIO_Wait(10);
      int r = PROT_Receive();
      if (r == RX_ERROR || r == RX_TOO_MUCH_DATA) {
        PROT_ClearRxBuffer();
      }
    }
    _pMemory = nullptr;
    PROT_ClearRxBuffer();
  }
  State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)Stream.size());
}
BENCHMARK(BM_ProtReceiveFromMemory)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond);
