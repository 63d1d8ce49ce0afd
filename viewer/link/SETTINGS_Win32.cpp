// The settings store of Windows: one binary value under the current user's key.
#include "SETTINGS.h"

#include <cstdio>
#include <windows.h>

#define SETTINGS_KEY "Software\\Trelmark\\KarvelView_V310d"
#define SETTINGS_VALUE "Settings"
#define SETTINGS_VALUE_NAME_SIZE 64
#define SETTINGS_KEY_SIZE 160
#define SETTINGS_PROFILES_KEY "Profiles"

static_assert(sizeof(SETTINGS_KEY "\\" SETTINGS_PROFILES_KEY "\\") + SETTINGS_PROFILE_SIZE <=
                  SETTINGS_KEY_SIZE,
              "a profile's key fits");

// The record's key, or the key of the chosen profile below it.
static void _GetKey(char* pKey) {
  const char* sProfile = SETTINGS_GetProfile();
  snprintf(pKey, SETTINGS_KEY_SIZE, "%s%s%s", SETTINGS_KEY,
           sProfile[0] ? "\\" SETTINGS_PROFILES_KEY "\\" : "", sProfile);
}

int SETTINGS_ReadStore(uint8_t* pBuf, size_t size) {
  HKEY hKey;
  DWORD Disposition;
  char acKey[SETTINGS_KEY_SIZE];
  _GetKey(acKey);
  if (RegCreateKeyExA(HKEY_CURRENT_USER, acKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &hKey,
                      &Disposition) != ERROR_SUCCESS) {
    return -1;
  }
  DWORD Type;
  DWORD NumBytes = (DWORD)size;
  // A value longer than the buffer fails with ERROR_MORE_DATA and is not used at all.
  LONG r = RegQueryValueExA(hKey, SETTINGS_VALUE, nullptr, &Type, pBuf, &NumBytes);
  RegCloseKey(hKey);
  if (r != ERROR_SUCCESS || NumBytes > size) {
    return -1;
  }
  return (int)NumBytes;
}

static int _WriteValue(const char* sName, const uint8_t* pData, size_t size) {
  HKEY hKey;
  char acKey[SETTINGS_KEY_SIZE];
  _GetKey(acKey);
  if (RegOpenKeyExA(HKEY_CURRENT_USER, acKey, 0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS) {
    return -1;
  }
  LONG r = RegSetValueExA(hKey, sName, 0, REG_BINARY, pData, (DWORD)size);
  RegCloseKey(hKey);
  return r == ERROR_SUCCESS ? 0 : -1;
}

int SETTINGS_WriteStore(const uint8_t* pData, size_t size) {
  return _WriteValue(SETTINGS_VALUE, pData, size);
}

// A value of another version goes beside the record, under the record's name and sSuffix.
int SETTINGS_WriteStoreBeside(const char* sSuffix, const uint8_t* pData, size_t size) {
  char acName[SETTINGS_VALUE_NAME_SIZE];
  snprintf(acName, sizeof(acName), SETTINGS_VALUE "%s", sSuffix);
  return _WriteValue(acName, pData, size);
}
