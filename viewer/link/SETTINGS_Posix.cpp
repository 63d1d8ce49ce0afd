// The settings store of POSIX systems: the record as a file in the user's configuration
// directory, replaced as a whole on every save.
#include "SETTINGS.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#define SETTINGS_SUBDIRECTORY "Trelmark/KarvelView_V310d"
#define SETTINGS_FILE_NAME "Settings"
#define SETTINGS_PATH_SIZE 4096

static int _GetFilePath(char* pBuf, size_t size, const char* pSuffix);
static int _WriteFile(const char* sSuffix, const uint8_t* pData, size_t size);
static int _MakeDirectories(char* pPath);
static int _ReadAll(int fd, uint8_t* pBuf, size_t size);
static int _WriteAll(int fd, const uint8_t* pData, size_t size);
static int _SyncDirectory(const char* pDir);

int SETTINGS_GetDirectory(char* pBuf, size_t size) {
  const char* pBase = getenv("XDG_CONFIG_HOME");
  const char* pSub = "/" SETTINGS_SUBDIRECTORY;
  // A relative or empty value is not a configuration directory and is ignored.
  if (pBase == nullptr || pBase[0] != '/') {
    pBase = getenv("HOME");
    pSub = "/.config/" SETTINGS_SUBDIRECTORY;
  }
  // Both threads ask for the directory, so the user database is read reentrantly.
  char acPwBuf[SETTINGS_PATH_SIZE];
  struct passwd Pw;
  struct passwd* pPw = nullptr;
  if (pBase == nullptr || pBase[0] != '/') {
    getpwuid_r(getuid(), &Pw, acPwBuf, sizeof(acPwBuf), &pPw);
    pBase = pPw ? pPw->pw_dir : nullptr;
  }
  if (pBase == nullptr || pBase[0] != '/') {
    return -1;
  }
  // A profile's folder is one level further down, so that no profile name can be that of
  // a file of the record's own folder ("ports", "Settings").
  const char* sProfile = SETTINGS_GetProfile();
  int n = sProfile[0]
              ? snprintf(pBuf, size, "%s%s/" SETTINGS_PROFILES_FOLDER "/%s", pBase, pSub, sProfile)
              : snprintf(pBuf, size, "%s%s", pBase, pSub);
  return (n < 0 || (size_t)n >= size) ? -1 : 0;
}

int SETTINGS_ReadStore(uint8_t* pBuf, size_t size) {
  char acPath[SETTINGS_PATH_SIZE];
  if (SETTINGS_GetDirectory(acPath, sizeof(acPath)) != 0 || _MakeDirectories(acPath) != 0) {
    return -1;
  }
  if (_GetFilePath(acPath, sizeof(acPath), "") != 0) {
    return -1;
  }
  // Non-blocking, so that something other than a file under that name cannot hang start-up.
  int fd = open(acPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    return -1;
  }
  struct stat St;
  int NumBytes = -1;
  if (fstat(fd, &St) == 0 && S_ISREG(St.st_mode)) {
    NumBytes = _ReadAll(fd, pBuf, size);
    uint8_t Extra;
    // A value longer than the record is not the record: it is not read at all.
    if (NumBytes == (int)size && _ReadAll(fd, &Extra, 1) != 0) {
      NumBytes = -1;
    }
  }
  close(fd);
  return NumBytes;
}

int SETTINGS_WriteStore(const uint8_t* pData, size_t size) {
  return _WriteFile("", pData, size);
}

int SETTINGS_WriteStoreBeside(const char* sSuffix, const uint8_t* pData, size_t size) {
  return _WriteFile(sSuffix, pData, size);
}

// Writes the file of the record's name followed by sSuffix. On failure errno tells why.
static int _WriteFile(const char* sSuffix, const uint8_t* pData, size_t size) {
  char acDir[SETTINGS_PATH_SIZE];
  char acFinal[SETTINGS_PATH_SIZE];
  char acTemp[SETTINGS_PATH_SIZE];
  char acTempSuffix[SETTINGS_PATH_SIZE];
  snprintf(acTempSuffix, sizeof(acTempSuffix), "%s.XXXXXX", sSuffix);
  if (SETTINGS_GetDirectory(acDir, sizeof(acDir)) != 0 ||
      _GetFilePath(acFinal, sizeof(acFinal), sSuffix) != 0 ||
      _GetFilePath(acTemp, sizeof(acTemp), acTempSuffix) != 0) {
    errno = ENAMETOOLONG;
    return -1;
  }
  // The new value goes to a file of its own and replaces the old one only once it is
  // whole on disk, so a crash or a full disk leaves the previous value as it was.
  int fd = mkstemp(acTemp);
  if (fd < 0) {
    return -1;
  }
  int r = _WriteAll(fd, pData, size);
  if (r == 0) {
    r = fsync(fd);
  }
  int Error = errno;
  if (close(fd) != 0 && r == 0) {
    Error = errno;
    r = -1;
  }
  if (r == 0) {
    r = rename(acTemp, acFinal);
    Error = errno;
  }
  if (r != 0) {
    unlink(acTemp);
    errno = Error;
    return -1;
  }
  _SyncDirectory(acDir);
  return 0;
}

static int _GetFilePath(char* pBuf, size_t size, const char* pSuffix) {
  char acDir[SETTINGS_PATH_SIZE];
  if (SETTINGS_GetDirectory(acDir, sizeof(acDir)) != 0) {
    return -1;
  }
  int n = snprintf(pBuf, size, "%s/" SETTINGS_FILE_NAME "%s", acDir, pSuffix);
  return (n < 0 || (size_t)n >= size) ? -1 : 0;
}

// Creates every missing directory of the absolute path pPath, which it changes and restores.
static int _MakeDirectories(char* pPath) {
  for (char* p = pPath + 1;; p++) {
    if (*p == '/' || *p == 0) {
      char c = *p;
      *p = 0;
      int r = mkdir(pPath, 0700);
      *p = c;
      if (r != 0 && errno != EEXIST) {
        return -1;
      }
      if (c == 0) {
        return 0;
      }
    }
  }
}

static int _ReadAll(int fd, uint8_t* pBuf, size_t size) {
  size_t Done = 0;
  while (Done < size) {
    ssize_t n = read(fd, pBuf + Done, size - Done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return -1;
    }
    if (n == 0) {
      break;
    }
    Done += (size_t)n;
  }
  return (int)Done;
}

static int _WriteAll(int fd, const uint8_t* pData, size_t size) {
  size_t Done = 0;
  while (Done < size) {
    ssize_t n = write(fd, pData + Done, size - Done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      errno = n == 0 ? ENOSPC : errno;
      return -1;
    }
    Done += (size_t)n;
  }
  return 0;
}

// Makes the rename itself durable. A failure here leaves either record whole, so it is
// not reported.
static int _SyncDirectory(const char* pDir) {
  int fd = open(pDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return -1;
  }
  int r = fsync(fd);
  close(fd);
  return r;
}
