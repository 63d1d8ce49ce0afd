// Profiles: two viewers of two boards, each with its own record, ports and link files, in
// folders that the profile's name cannot lead out of.
#include "LINK.h"
#include "PROT.h"
#include "SETTINGS.h"
#include "SIO.h"

#include "LinkTestUtil.h" // the test program's own XDG_CONFIG_HOME

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {
class Profile : public ::testing::Test {
protected:
  // Base is the folder used when no profile is set; each profile's files lie below it in profiles/
  // and the profile's name.
  void SetUp() override { Base = TEST_GetConfigHome() + "/Trelmark/KarvelView_V310d"; }
  std::string Base;
};

bool _Exists(const std::string& Path) {
  struct stat St;
  return stat(Path.c_str(), &St) == 0;
}

// A file that is missing or cannot be opened reads as an empty text, so a search in it finds
// nothing and the caller's check fails.
std::string _Read(const std::string& Path) {
  std::ifstream File(Path);
  std::stringstream Text;
  Text << File.rdbuf();
  return Text.str();
}
} // namespace

TEST_F(Profile, NamesThatCannotLeaveTheirFolderAreTaken) {
  // The accepted names consist of letters, digits, '-', '_' and '.', with no dot in front. The
  // longest has SETTINGS_PROFILE_SIZE - 1 characters, which leaves room for the terminator.
  const struct {
    std::string Name;
    bool IsName;
  } aCase[] = {
      {"lab-a", true},
      {"Rack_3.slot.1", true},
      {"0", true},
      {std::string(SETTINGS_PROFILE_SIZE - 1, 'x'), true},
      {std::string(SETTINGS_PROFILE_SIZE, 'x'), false},
      {"", false},
      {".", false},
      {"..", false},
      {".hidden", false},
      {"../other", false},
      {"a/b", false},
      {"a\\b", false},
      {"a b", false},
      {"tab\t", false},
      {"caf\xC3\xA9", false},
      {"a:b", false},
  };
  // A known profile to fall back on: a refused name must leave this one selected, not an empty or
  // half-copied one.
  ASSERT_EQ(SETTINGS_SetProfile("before"), 0);
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(SETTINGS_IsProfileName(c.Name.c_str()), c.IsName);
    EXPECT_EQ(SETTINGS_SetProfile(c.Name.c_str()), c.IsName ? 0 : -1);
    EXPECT_STREQ(SETTINGS_GetProfile(), c.IsName ? c.Name.c_str() : "before");
    ASSERT_EQ(SETTINGS_SetProfile("before"), 0);
  }
}

TEST_F(Profile, TwoProfilesNeitherShareNorOverwriteTheirFiles) {
  ASSERT_EQ(SETTINGS_SetProfile("board-a"), 0);
  SETTINGS_Load();
  SETTINGS_SetUpdateDelayMs(400);
  ASSERT_EQ(SETTINGS_Save(), 0);
  ASSERT_EQ(SIO_SavePortPath(1, "/dev/serial/by-id/board-a"), 0);
  PROT_SetReplyTimeout(1500);
  ASSERT_EQ(LINK_SaveReplyTimeout(), 0);

  ASSERT_EQ(SETTINGS_SetProfile("board-b"), 0);
  SETTINGS_Load();
  // board-b has no record yet, so its load must give the default of 200 and not the 400 saved for
  // board-a.
  EXPECT_EQ(SETTINGS_GetUpdateDelayMs(), 200) << "board-a's record was read";
  SETTINGS_SetUpdateDelayMs(1000);
  ASSERT_EQ(SETTINGS_Save(), 0);
  ASSERT_EQ(SIO_SavePortPath(1, "/dev/serial/by-id/board-b"), 0);
  PROT_SetReplyTimeout(300);
  ASSERT_EQ(LINK_SaveReplyTimeout(), 0);

  ASSERT_EQ(SETTINGS_SetProfile("board-a"), 0);
  SETTINGS_Load();
  EXPECT_EQ(SETTINGS_GetUpdateDelayMs(), 400);
  LINK_LoadReplyTimeout();
  // The value last set in memory was 300 for board-b, so 1500 can only come from board-a's link
  // file.
  EXPECT_EQ(PROT_GetReplyTimeout(), 1500);

  for (const char* sProfile : {"board-a", "board-b"}) {
    std::string Folder = Base + "/profiles/" + sProfile;
    SCOPED_TRACE(Folder);
    EXPECT_TRUE(_Exists(Folder + "/Settings"));
    EXPECT_NE(_Read(Folder + "/ports").find(std::string("COM1=/dev/serial/by-id/") + sProfile),
              std::string::npos);
    EXPECT_TRUE(_Exists(Folder + "/link"));
  }
  // These two checks hold only as long as nothing else saves into the same configuration home
  // without a profile.
  EXPECT_FALSE(_Exists(Base + "/Settings")) << "the record without a profile was written";
  EXPECT_FALSE(_Exists(Base + "/ports"));
}
