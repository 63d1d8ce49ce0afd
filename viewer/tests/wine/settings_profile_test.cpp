// A profile's record on Windows: a key of its own below the record's key, read back from
// the registry itself; the record without a profile stays as it was.
#include "SETTINGS.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace {
#define _KEY "Software\\Trelmark\\KarvelView_V310d"

// The bytes of the value "Settings" under Key, empty when there is none.
std::vector<uint8_t> _ReadValue(const char* sKey) {
  std::vector<uint8_t> Data(SETTINGS_MAX_STORED_SIZE);
  DWORD Size = (DWORD)Data.size();
  if (RegGetValueA(HKEY_CURRENT_USER, sKey, "Settings", RRF_RT_REG_BINARY, nullptr, Data.data(),
                   &Size) != ERROR_SUCCESS) {
    return {};
  }
  Data.resize(Size);
  return Data;
}
} // namespace

TEST(SettingsProfile, EachProfileHasAKeyOfItsOwn) {
  std::vector<uint8_t> Plain = _ReadValue(_KEY);
  ASSERT_EQ(SETTINGS_SetProfile("bench-1"), 0);
  SETTINGS_Load();
  SETTINGS_SetUpdateDelayMs(1400);
  ASSERT_EQ(SETTINGS_Save(), 0);
  ASSERT_EQ(SETTINGS_SetProfile("bench-2"), 0);
  SETTINGS_Load();
  EXPECT_EQ(SETTINGS_GetUpdateDelayMs(), 200);
  SETTINGS_SetUpdateDelayMs(600);
  ASSERT_EQ(SETTINGS_Save(), 0);

  const struct {
    const char* sKey;
    int32_t DelayMs;
  } aCase[] = {{_KEY "\\Profiles\\bench-1", 1400}, {_KEY "\\Profiles\\bench-2", 600}};
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.sKey);
    std::vector<uint8_t> Stored = _ReadValue(c.sKey);
    ASSERT_EQ(Stored.size(), (size_t)SETTINGS_SIZE);
    int32_t DelayMs;
    memcpy(&DelayMs, &Stored[offsetof(SETTINGS, updateDelayMs)], sizeof(DelayMs));
    EXPECT_EQ(DelayMs, c.DelayMs);
  }
  EXPECT_EQ(_ReadValue(_KEY), Plain) << "the record without a profile was written";
}
