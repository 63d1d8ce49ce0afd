// The POSIX call that the link's tests use and mingw-w64 lacks, forced into those tests'
// sources in the Windows build, so that they stay as they are.
#pragma once

#include <cerrno>

// Windows programs get no symbolic links here: the tests that unplug a device through one
// are left out of the Windows run.
inline int symlink(const char*, const char*) {
  errno = ENOSYS;
  return -1;
}
