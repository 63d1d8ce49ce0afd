// Serial ports on Linux: termios2, so that any baud rate can be set.
#include "SIO.h"
#include "SIO_Backend.h"

#include "OS.h"
#include "SETTINGS.h"

#include <asm/termbits.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

// The pseudo-terminals' device numbers (Unix 98 slaves): a number is handed out again as
// soon as its terminal is closed, so only the node's creation tells two of them apart.
#define _PTY_SLAVE_MAJOR_FIRST 136
#define _PTY_SLAVE_MAJOR_COUNT 8
#define _SERIAL_ID_DIR "/dev/serial/by-id"
// The longest a close waits for the time stamps' clock to pass a terminal's creation: a few
// of its steps (one is 1 to 10 ms), in case the clock was set back meanwhile.
#define _STAMP_WAIT_MAX_MS 30

static const char* const _asDefaultPath[SIO_NUM_PORTS] = {"/dev/ttyUSB0", "/dev/ttyACM0"};

static std::mutex _SerialIdDirMutex;
static char _acSerialIdDir[SIO_PATH_SIZE] = _SERIAL_ID_DIR;

namespace {
struct BAUD_CODE {
  int Baudrate;
  unsigned Code;
};
} // namespace

static const BAUD_CODE _aBaudCode[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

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
static bool _IsPaced(SIO_HANDLE h);
static int _GetPortsFileName(char* pBuf, int SizeOfBuf);
static int _ReadPortsFile(int PortNumber, char* pBuf, int SizeOfBuf);
static unsigned _GetBaudCode(int Baudrate);
static int _FindSerialId(dev_t Device, char* pName, int SizeOfName);
static bool _IsPtySlave(dev_t Device);
static void _WaitPastCreation(int fd);

const SIO_TRANSPORT SIO__Device = {
    "serial device", _OpenDevice,  _Configure,   _ReadDevice,    _WriteDevice,     _FlushInput,
    _GetNumQueued,   _CloseDevice, _GetDeviceId, _GetWaitHandle, _GetMsUntilReady, _IsPaced,
};

static SIO_HANDLE _OpenDevice(const char* sDevice, char* pReason, int SizeOfReason) {
  int fd = open(sDevice, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    snprintf(pReason, (size_t)SizeOfReason, "%s", strerror(errno));
    return SIO_NO_HANDLE;
  }
  // Not shared: a second open of the line, by us or anyone else, is refused.
  if (!isatty(fd)) {
    snprintf(pReason, (size_t)SizeOfReason, "not a serial line");
    close(fd);
    return SIO_NO_HANDLE;
  }
  if (ioctl(fd, TIOCEXCL) != 0) {
    snprintf(pReason, (size_t)SizeOfReason, "%s", strerror(errno));
    close(fd);
    return SIO_NO_HANDLE;
  }
  return fd;
}

static const char* _Configure(SIO_HANDLE h, int Baudrate) {
  struct termios2 t;
  if (ioctl((int)h, TCGETS2, &t) != 0) {
    return "Com-port problem";
  }
  t.c_iflag &= ~(tcflag_t)(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                           IXOFF | IXANY | INPCK);
  t.c_oflag &= ~(tcflag_t)OPOST;
  t.c_lflag &= ~(tcflag_t)(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~(tcflag_t)(CSIZE | PARENB | CSTOPB | CRTSCTS | CBAUD | CIBAUD);
  t.c_cflag |= CS8 | CREAD | CLOCAL | _GetBaudCode(Baudrate);
  t.c_ispeed = (speed_t)Baudrate;
  t.c_ospeed = (speed_t)Baudrate;
  // Reads return at once with what has arrived (the descriptor does not block); with a
  // minimum of one byte an empty line reads as EAGAIN and only a hung-up one as empty, so
  // telling the two apart needs no poll after every read.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (Baudrate <= 0 || ioctl((int)h, TCSETS2, &t) != 0) {
    return "SIO_Init: Com-port problem";
  }
  return nullptr;
}

static int _ReadDevice(SIO_HANDLE h, void* pDest, int NumBytesMax) {
  ssize_t n = read((int)h, pDest, (size_t)NumBytesMax);
  if (n > 0) {
    return (int)n;
  }
  if (n < 0) {
    return (errno == EAGAIN || errno == EINTR) ? 0 : -1;
  }
  // A line that was hung up reads as empty; a line whose settings were refused may read as
  // empty while it is only idle, and poll tells the two apart.
  struct pollfd Poll = {(int)h, POLLIN, 0};
  if (poll(&Poll, 1, 0) > 0 && (Poll.revents & (POLLHUP | POLLERR | POLLNVAL))) {
    return -1;
  }
  return 0;
}

static int _WriteDevice(SIO_HANDLE h, const void* pData, int NumBytes) {
  if (write((int)h, pData, (size_t)NumBytes) < 0 && errno != EAGAIN && errno != EINTR) {
    return -1;
  }
  return 0;
}

static void _FlushInput(SIO_HANDLE h) {
  ioctl((int)h, TCFLSH, TCIFLUSH);
}

static int _GetNumQueued(SIO_HANDLE h) {
  int n = 0;
  return ioctl((int)h, TIOCINQ, &n) == 0 ? n : 0;
}

// The exclusive flag of a pseudo-terminal outlives the descriptor while the other end stays
// open, so it is released first; otherwise the next open of the same line fails.
static int _CloseDevice(SIO_HANDLE h, char* pErrText, int SizeOfErrText) {
  _WaitPastCreation((int)h);
  ioctl((int)h, TIOCNXCL);
  if (close((int)h) == 0) {
    return 0;
  }
  snprintf(pErrText, (size_t)SizeOfErrText, "%s", strerror(errno));
  return -1;
}

// Ports without a descriptor have told the serial module how long they have no bytes;
// the wait is shortened to that already.
void SIO__Wait(const SIO_WAIT* paWait, int NumPorts, int Ms) {
  struct pollfd aPoll[SIO_NUM_PORTS];
  nfds_t NumPoll = 0;
  for (int i = 0; i < NumPorts; i++) {
    SIO_HANDLE h = paWait[i].pTransport->pfGetWaitHandle(paWait[i].h);
    if (h != SIO_NO_HANDLE) {
      aPoll[NumPoll++] = {(int)h, POLLIN, 0};
    }
  }
  if (NumPoll == 0) {
    OS_Sleep(Ms);
    return;
  }
  poll(aPoll, NumPoll, Ms);
}

static void _GetDeviceId(SIO_HANDLE h, char* pId, int SizeOfId) {
  struct stat St;
  if (fstat((int)h, &St) != 0) {
    snprintf(pId, (size_t)SizeOfId, "unknown");
    return;
  }
  unsigned Major = major(St.st_rdev);
  unsigned Minor = minor(St.st_rdev);
  char acSerial[SIO_DEVICE_ID_SIZE - 8]; // behind "usb "
  if (_FindSerialId(St.st_rdev, acSerial, sizeof(acSerial)) == 0) {
    snprintf(pId, (size_t)SizeOfId, "usb %s", acSerial);
  } else if (_IsPtySlave(St.st_rdev)) {
    snprintf(pId, (size_t)SizeOfId, "pty %u:%u created %lld.%09ld", Major, Minor,
             (long long)St.st_ctim.tv_sec, St.st_ctim.tv_nsec);
  } else {
    snprintf(pId, (size_t)SizeOfId, "device %u:%u", Major, Minor);
  }
}

static bool _IsPtySlave(dev_t Device) {
  unsigned Major = major(Device);
  return Major >= _PTY_SLAVE_MAJOR_FIRST && Major < _PTY_SLAVE_MAJOR_FIRST + _PTY_SLAVE_MAJOR_COUNT;
}

// A terminal's number is free again once its last user closes it, and its node's time
// stamp is taken from a clock that ticks in steps of milliseconds: a terminal made, lost and
// closed within one step had the same identity as the one that takes its number next. While
// we keep it open nobody gets the number, so it is closed only once the clock has passed
// its creation; whatever takes the number then is stamped later.
static void _WaitPastCreation(int fd) {
  struct stat St;
  if (fstat(fd, &St) != 0 || !_IsPtySlave(St.st_rdev)) {
    return;
  }
  for (int Ms = 0; Ms < _STAMP_WAIT_MAX_MS; Ms++) {
    struct timespec Now;
    clock_gettime(CLOCK_REALTIME_COARSE, &Now);
    if (Now.tv_sec > St.st_ctim.tv_sec ||
        (Now.tv_sec == St.st_ctim.tv_sec && Now.tv_nsec > St.st_ctim.tv_nsec)) {
      return;
    }
    OS_Sleep(1);
  }
}

static SIO_HANDLE _GetWaitHandle(SIO_HANDLE h) {
  return h;
}

static int _GetMsUntilReady(SIO_HANDLE) {
  return -1; // poll tells
}

static bool _IsPaced(SIO_HANDLE) {
  return true;
}

void SIO__SetSerialIdDirectory(const char* sDir) {
  std::lock_guard<std::mutex> Lock(_SerialIdDirMutex);
  snprintf(_acSerialIdDir, sizeof(_acSerialIdDir), "%s", sDir ? sDir : _SERIAL_ID_DIR);
}

void SIO__GetSerialIdDirectory(char* pBuf, int SizeOfBuf) {
  std::lock_guard<std::mutex> Lock(_SerialIdDirMutex);
  snprintf(pBuf, (size_t)SizeOfBuf, "%s", _acSerialIdDir);
}

void SIO__GetDefaultPath(int PortNumber, char* pBuf, int SizeOfBuf) {
  if (_ReadPortsFile(PortNumber, pBuf, SizeOfBuf) != 0) {
    snprintf(pBuf, (size_t)SizeOfBuf, "%s", _asDefaultPath[PortNumber - 1]);
  }
}

// Both lines are written anew, the other port's as it stands now, into a temporary file
// that replaces the old one, so a failed write leaves the previous file whole.
int SIO__WritePortsFile(int PortNumber, const char* sPath) {
  char acFile[SIO_PATH_SIZE];
  char acTemp[SIO_PATH_SIZE + 8];
  char aacPath[SIO_NUM_PORTS][SIO_PATH_SIZE];
  if (_GetPortsFileName(acFile, sizeof(acFile)) != 0) {
    return -1;
  }
  for (int Port = 1; Port <= SIO_NUM_PORTS; Port++) {
    if (Port == PortNumber) {
      snprintf(aacPath[Port - 1], SIO_PATH_SIZE, "%s", sPath);
    } else {
      SIO_GetPortPath(Port, aacPath[Port - 1], SIO_PATH_SIZE);
    }
  }
  snprintf(acTemp, sizeof(acTemp), "%s.new", acFile);
  FILE* pFile = fopen(acTemp, "w");
  if (!pFile) {
    return -1;
  }
  int Failed = 0;
  for (int Port = 1; Port <= SIO_NUM_PORTS; Port++) {
    Failed |= fprintf(pFile, "COM%d=%s\n", Port, aacPath[Port - 1]) < 0;
  }
  Failed |= fflush(pFile) != 0 || fsync(fileno(pFile)) != 0;
  Failed |= fclose(pFile) != 0;
  if (Failed || rename(acTemp, acFile) != 0) {
    unlink(acTemp);
    return -1;
  }
  return 0;
}

static int _GetPortsFileName(char* pBuf, int SizeOfBuf) {
  if (SETTINGS_GetDirectory(pBuf, (size_t)SizeOfBuf) != 0 ||
      strlen(pBuf) + sizeof("/ports") > (size_t)SizeOfBuf) {
    return -1;
  }
  strcat(pBuf, "/ports");
  return 0;
}

// The file "ports" beside the stored settings, lines "COM1=/dev/ttyUSB3".
static int _ReadPortsFile(int PortNumber, char* pBuf, int SizeOfBuf) {
  char acFile[SIO_PATH_SIZE];
  if (_GetPortsFileName(acFile, sizeof(acFile)) != 0) {
    return -1;
  }
  FILE* pFile = fopen(acFile, "r");
  if (!pFile) {
    return -1;
  }
  char acLine[SIO_PATH_SIZE + 8];
  char acKey[8];
  snprintf(acKey, sizeof(acKey), "COM%d=", PortNumber);
  int r = -1;
  while (fgets(acLine, sizeof(acLine), pFile)) {
    acLine[strcspn(acLine, "\r\n")] = 0;
    if (strncmp(acLine, acKey, strlen(acKey)) == 0 && acLine[strlen(acKey)]) {
      snprintf(pBuf, (size_t)SizeOfBuf, "%s", acLine + strlen(acKey));
      r = 0;
    }
  }
  fclose(pFile);
  return r;
}

// The name of the link in the serial-id directory that leads to the device: the adapter's
// vendor, product and serial. Of several links the first in name order counts.
static int _FindSerialId(dev_t Device, char* pName, int SizeOfName) {
  char acDir[SIO_PATH_SIZE];
  SIO__GetSerialIdDirectory(acDir, sizeof(acDir));
  DIR* pDir = opendir(acDir);
  if (!pDir) {
    return -1;
  }
  int r = -1;
  while (struct dirent* pEntry = readdir(pDir)) {
    struct stat St;
    if (pEntry->d_name[0] == '.' || fstatat(dirfd(pDir), pEntry->d_name, &St, 0) != 0 ||
        !S_ISCHR(St.st_mode) || St.st_rdev != Device) {
      continue;
    }
    if (r != 0 || strcmp(pEntry->d_name, pName) < 0) {
      snprintf(pName, (size_t)SizeOfName, "%s", pEntry->d_name);
      r = 0;
    }
  }
  closedir(pDir);
  return r;
}

static unsigned _GetBaudCode(int Baudrate) {
  for (const BAUD_CODE& Entry : _aBaudCode) {
    if (Entry.Baudrate == Baudrate) {
      return Entry.Code;
    }
  }
  return BOTHER;
}
