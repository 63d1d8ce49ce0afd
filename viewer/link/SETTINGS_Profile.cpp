// The profile whose record and files the viewer uses. Its name is chosen from the command
// line and becomes a folder (a registry key on Windows), so only names that cannot leave
// that folder or name a hidden one are taken.
#include "SETTINGS.h"

#include <cstdio>
#include <cstring>

// Written once at start, before the protocol thread exists; read by both threads then.
static char _acProfile[SETTINGS_PROFILE_SIZE];

bool SETTINGS_IsProfileName(const char* sName) {
  size_t Len = strnlen(sName, SETTINGS_PROFILE_SIZE);
  if (Len == 0 || Len >= SETTINGS_PROFILE_SIZE || sName[0] == '.') {
    return false;
  }
  for (size_t i = 0; i < Len; i++) {
    char c = sName[i];
    bool IsLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool IsDigit = c >= '0' && c <= '9';
    if (!IsLetter && !IsDigit && c != '-' && c != '_' && c != '.') {
      return false;
    }
  }
  return true;
}

int SETTINGS_SetProfile(const char* sName) {
  if (!SETTINGS_IsProfileName(sName)) {
    return -1;
  }
  snprintf(_acProfile, sizeof(_acProfile), "%s", sName);
  return 0;
}

const char* SETTINGS_GetProfile(void) {
  return _acProfile;
}
