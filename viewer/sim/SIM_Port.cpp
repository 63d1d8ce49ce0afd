/*
 * Opens the byte channel between the simulated board and the viewer and sets it to raw mode, so
 * that reads and writes do not wait. Both open functions first mark the descriptors as unused,
 * then fill the path, and on failure leave a reason in the caller's buffer. SIM_PortClose undoes
 * whatever part of the opening succeeded, which is why the failure paths can share it.
 */
#include "SIM_Port.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

struct SIM_SPEED {
  uint32_t Baud;
  speed_t Code;
};

static const SIM_SPEED _aSpeeds[] = {
    {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
    {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600},
};

// Reads errno, so it must run before SIM_PortClose, whose close calls may change it.
static bool _Fail(char* pErr, int ErrSize, const char* pWhat) {
  snprintf(pErr, ErrSize, "%s: %s", pWhat, strerror(errno));
  return false;
}

// Raw 8N1 without flow control: every byte passes unchanged in both directions.
static bool _MakeRaw(int Fd, const speed_t* pSpeed) {
  struct termios Tio;
  if (tcgetattr(Fd, &Tio) != 0) {
    return false;
  }
  cfmakeraw(&Tio);
  Tio.c_cflag |= CLOCAL | CREAD;
  Tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | CSTOPB | PARENB);
  Tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // With VMIN and VTIME both 0 a read returns at once, with 0 bytes when nothing has arrived.
  Tio.c_cc[VMIN] = 0;
  Tio.c_cc[VTIME] = 0;
  // A null pSpeed leaves the speed as it is, as for the pseudo-terminal, where no real line sets a
  // pace.
  if (pSpeed != nullptr && cfsetspeed(&Tio, *pSpeed) != 0) {
    return false;
  }
  return tcsetattr(Fd, TCSANOW, &Tio) == 0;
}

bool SIM_PortOpenPty(SIM_PORT* pPort, char* pErr, int ErrSize) {
  pPort->Fd = pPort->HoldFd = -1;
  pPort->Fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (pPort->Fd < 0) {
    return _Fail(pErr, ErrSize, "posix_openpt");
  }
  const char* pName = nullptr;
  if (grantpt(pPort->Fd) != 0 || unlockpt(pPort->Fd) != 0 ||
      (pName = ptsname(pPort->Fd)) == nullptr) {
    _Fail(pErr, ErrSize, "pseudo-terminal set-up");
    SIM_PortClose(pPort);
    return false;
  }
  snprintf(pPort->acPath, sizeof(pPort->acPath), "%s", pName);
  // Holding the far end keeps the master from reporting a hang-up whenever the viewer closes
  // it to reopen, and keeps its line settings raw until the viewer sets its own.
  pPort->HoldFd = open(pPort->acPath, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (pPort->HoldFd < 0 || !_MakeRaw(pPort->HoldFd, nullptr)) {
    _Fail(pErr, ErrSize, pPort->acPath);
    SIM_PortClose(pPort);
    return false;
  }
  return true;
}

bool SIM_PortOpenDevice(SIM_PORT* pPort, const char* pPath, uint32_t Baud, char* pErr,
                        int ErrSize) {
  pPort->Fd = pPort->HoldFd = -1;
  snprintf(pPort->acPath, sizeof(pPort->acPath), "%s", pPath);
  const speed_t* pSpeed = nullptr;
  // The rate must match an entry exactly. Baud 0, which means unpaced output, matches none, so a
  // device refuses it.
  for (const SIM_SPEED& Entry : _aSpeeds) {
    if (Entry.Baud == Baud) {
      pSpeed = &Entry.Code;
    }
  }
  if (pSpeed == nullptr) {
    snprintf(pErr, ErrSize, "%s: a serial device cannot run at %u baud", pPath, Baud);
    return false;
  }
  pPort->Fd = open(pPath, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (pPort->Fd < 0) {
    return _Fail(pErr, ErrSize, pPath);
  }
  if (!_MakeRaw(pPort->Fd, pSpeed)) {
    _Fail(pErr, ErrSize, pPath);
    SIM_PortClose(pPort);
    return false;
  }
  return true;
}

void SIM_PortClose(SIM_PORT* pPort) {
  if (pPort->HoldFd >= 0) {
    close(pPort->HoldFd);
  }
  if (pPort->Fd >= 0) {
    close(pPort->Fd);
  }
  pPort->Fd = pPort->HoldFd = -1;
}
