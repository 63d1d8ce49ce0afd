// The few POSIX calls that the platform-neutral tests use and mingw-w64 lacks. Forced into
// those tests' sources in the Windows build, so that they stay as they are.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <direct.h>
#include <io.h>

// A template such as "/tmp/name-XXXXXX": the path is on the current drive, whose /tmp is
// made first (a new Wine prefix has none).
inline char* mkdtemp(char* sTemplate) {
  const char* pSlash = strrchr(sTemplate, '/');
  if (pSlash && pSlash != sTemplate) {
    char acParent[260];
    snprintf(acParent, sizeof(acParent), "%.*s", (int)(pSlash - sTemplate), sTemplate);
    _mkdir(acParent);
  }
  if (_mktemp_s(sTemplate, strlen(sTemplate) + 1) != 0 || _mkdir(sTemplate) != 0) {
    return nullptr;
  }
  return sTemplate;
}

inline int setenv(const char* sName, const char* sValue, int) {
  return _putenv_s(sName, sValue);
}

inline int unsetenv(const char* sName) {
  return _putenv_s(sName, "");
}

// Windows programs get no symbolic links here: a test that needs one fails at that step.
inline int symlink(const char*, const char*) {
  errno = ENOSYS;
  return -1;
}
