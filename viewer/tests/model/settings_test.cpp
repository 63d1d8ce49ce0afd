/*
 * Checks how the settings record is loaded, corrected and saved. Each test plants raw bytes as the
 * Settings file in a temporary configuration directory, calls SETTINGS_Load, and compares the
 * global Settings, the serial module and the log with what the bytes should give; saving is
 * checked by reading the file back. Port and baud rate live twice, in Settings and in the serial
 * module: a load passes accepted values on to the module, and a save takes them back from it. A
 * load normally has to come before a save, because it creates the directory.
 */
#include "LOG.h"
#include "SETTINGS.h"
#include "SIO.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// Reads four bytes, lowest first: 00 96 00 00 gives 0x9600, which is 38400. The top byte is
// widened to unsigned before the shift, since it could otherwise reach the sign bit of an int.
uint32_t GetU32(const Bytes& b, size_t Off) {
  return b[Off] | b[Off + 1] << 8 | b[Off + 2] << 16 | (uint32_t)b[Off + 3] << 24;
}

void PutU32(Bytes& b, size_t Off, uint32_t v) {
  for (int i = 0; i < 4; i++) {
    b[Off + i] = (uint8_t)(v >> (8 * i));
  }
}

// The file holds the bytes of the structure as they lie in memory, so this result can be compared
// directly with a stored file.
Bytes RecordBytes(const SETTINGS& s) {
  const uint8_t* p = (const uint8_t*)&s;
  return Bytes(p, p + sizeof(s));
}

// Every test gets its own configuration directory, and the serial module's program-start
// values.
class SettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    char acTemplate[] = "/tmp/karvel-settings-XXXXXX";
    ASSERT_NE(mkdtemp(acTemplate), nullptr);
    _Home = acTemplate;
    // Must be set before any call that looks for the settings directory, or the test would work on
    // the user's own files.
    setenv("XDG_CONFIG_HOME", _Home.c_str(), 1);
    _Dir = _Home + "/Trelmark/KarvelView_V310d";
    _File = _Dir + "/Settings";
    SIO_SetBaudrate(SIO_DEFAULT_BAUDRATE);
    SIO_SetPortSelection(0);
  }
  void TearDown() override {
    std::string Cmd = "rm -rf '" + _Home + "'";
    ASSERT_EQ(system(Cmd.c_str()), 0);
    unsetenv("XDG_CONFIG_HOME");
  }
  // Creates the directory itself, because a test plants its record before the first load.
  void Store(const Bytes& b) {
    std::string Cmd = "mkdir -p '" + _Dir + "'";
    ASSERT_EQ(system(Cmd.c_str()), 0);
    std::ofstream f(_File, std::ios::binary);
    f.write((const char*)b.data(), (std::streamsize)b.size());
  }
  // Gives no bytes when the file does not exist, so a size or content check fails instead of the
  // read.
  Bytes Stored() {
    std::ifstream f(_File, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // Shows whether a save or load left more than the record behind, such as a temporary or kept
  // file. readdir promises no order, so compare the result directly only when one name is
  // expected.
  std::vector<std::string> DirEntries() {
    std::vector<std::string> v;
    DIR* d = opendir(_Dir.c_str());
    if (d == nullptr) {
      return v;
    }
    while (dirent* e = readdir(d)) {
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) {
        v.push_back(e->d_name);
      }
    }
    closedir(d);
    return v;
  }
  // A valid record whose every byte differs from the defaults where the format allows.
  Bytes PatternRecord() {
    Bytes b(SETTINGS_SIZE);
    for (size_t i = 0; i < b.size(); i++) {
      // Seven is odd, so no value repeats within 256 neighbouring bytes: offset 0 holds 1, offset
      // 1 holds 8, offset 37 holds 4 after wrapping. A field read from a nearby wrong offset
      // therefore shows.
      b[i] = (uint8_t)(i * 7 + 1);
    }
    PutU32(b, offsetof(SETTINGS, version), SETTINGS_VERSION);
    PutU32(b, offsetof(SETTINGS, comPort), 2);
    PutU32(b, offsetof(SETTINGS, baudRate), 115200);
    // The fields with a range hold values the Setup dialog and the windows can set.
    PutU32(b, offsetof(SETTINGS, updateDelayMs), 1400);
    // One-byte flags accept only 0 and 1. The lowest bit of the offset picks the value, so
    // neighbours differ: 0x010 gets 0 and 0x011 gets 1.
    for (size_t Off : {0x010, 0x011, 0x012, 0x013, 0x014, 0x27D, 0x27E, 0x27F}) {
      b[Off] = Off & 1;
    }
    for (size_t Off : {0x2A4, 0x2C0, 0x304, 0x35C, 0x370}) {
      // The same for the four-byte flags, chosen by bit 2 of the offset: 0x2A4, 0x304 and 0x35C
      // get 1, 0x2C0 and 0x370 get 0.
      PutU32(b, Off, Off & 4 ? 1 : 0);
    }
    PutU32(b, offsetof(SETTINGS, sysVarsColumnWidth), 77);
    PutU32(b, offsetof(SETTINGS, sysVarsColumnWidth) + 4, 199);
    for (int i = 0; i < SETTINGS_NUM_FILTER_TASKS; i++) {
      // The last byte of each filter name has to be zero, because a load empties a name that has
      // no end.
      b[offsetof(SETTINGS, cpuFilterTask) + SETTINGS_FILTER_TASK_SIZE * (i + 1) - 1] = 0;
    }
    for (int i = 0; i < SETTINGS_NUM_TASKLIST_COLUMNS; i++) {
      // Gives 5, 22, 39 and so on, all different and inside the accepted widths, so none is
      // corrected.
      PutU32(b, offsetof(SETTINGS, taskListColumnWidth) + 4 * i, 5 + 17 * i);
    }
    return b;
  }
  std::string Log() {
    static char acLog[LOG_TEXT_SIZE + 1];
    LOG_CopyText(acLog, sizeof(acLog));
    return acLog;
  }
  Bytes Kept(const char* sSuffix) {
    std::ifstream f(_File + sSuffix, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  std::string _Home, _Dir, _File;
};

TEST_F(SettingsTest, FirstStartUsesDefaultsAndStoresThemWithBothPorts) {
  // Settings is global and may still hold a record from an earlier test; the 0 makes sure the
  // version seen below was set by this load.
  Settings.version = 0;
  SETTINGS_Load();
  struct stat St;
  ASSERT_EQ(stat(_Dir.c_str(), &St), 0) << "the store's directory is created at load";
  EXPECT_EQ(Settings.version, 10u);
  EXPECT_EQ(Settings.comPort, 0u);
  EXPECT_EQ(Settings.baudRate, 38400u);
  EXPECT_EQ(Settings.updateDelayMs, 200);
  EXPECT_EQ(SIO_GetPortSelection(), 0);
  EXPECT_EQ(SIO_GetBaudrate(), 38400);

  ASSERT_EQ(SETTINGS_Save(), 0);
  Bytes b = Stored();
  // The offsets below are written as numbers and not with offsetof, so that a field moved inside
  // the structure fails here instead of silently changing the file format.
  ASSERT_EQ(b.size(), 884u);
  EXPECT_EQ(GetU32(b, 0x004), 0u);
  EXPECT_EQ(GetU32(b, 0x008), 38400u);
  EXPECT_EQ(GetU32(b, 0x1A8), 200u);
  EXPECT_EQ(b[0x1AC], 3);
  for (size_t i = 0x1FD; i < 0x27D; i++) {
    ASSERT_EQ(b[i], 3) << "offset " << i;
  }
  // Each row is an offset followed by four coordinates stored one after another: the first is read
  // at 0x280, 0x284, 0x288 and 0x28C as 0, 0, 640, 480.
  const uint32_t aRects[][5] = {{0x280, 0, 0, 640, 480},   {0x294, 0, 110, 220, 310},
                                {0x2B0, 0, 0, 630, 110},   {0x2F4, 220, 110, 630, 310},
                                {0x34C, 0, 310, 630, 470}, {0x360, 0, 0, 0, 0}};
  for (const auto& r : aRects) {
    for (int i = 0; i < 4; i++) {
      EXPECT_EQ((int32_t)GetU32(b, r[0] + 4 * i), (int32_t)r[1 + i]) << "rect at " << r[0];
    }
  }
  const uint32_t aFlags[][2] = {{0x2A4, 1}, {0x2C0, 1}, {0x304, 1}, {0x35C, 1}, {0x370, 0}};
  for (const auto& f : aFlags) {
    EXPECT_EQ(GetU32(b, f[0]), f[1]) << "open flag at " << f[0];
  }
  const int32_t aWidths[12] = {30, 40, 90, 60, 40, 80, 100, 60, 60, 60, 60, 60};
  for (int i = 0; i < 12; i++) {
    EXPECT_EQ((int32_t)GetU32(b, 0x2C4 + 4 * i), aWidths[i]);
  }
  EXPECT_EQ(GetU32(b, 0x2A8), 100u);
  EXPECT_EQ(GetU32(b, 0x2AC), 100u);
}

TEST_F(SettingsTest, EveryByteSurvivesLoadAndSave) {
  Bytes b = PatternRecord();
  Store(b);
  SETTINGS_Load();
  EXPECT_EQ(RecordBytes(Settings), b);
  EXPECT_EQ(SIO_GetPortSelection(), 2);
  EXPECT_EQ(SIO_GetBaudrate(), 115200);
  EXPECT_EQ(Settings.logShowCommInfo, b[0x27D]);
  EXPECT_EQ(Settings.terminalRect.bottom, (int32_t)GetU32(b, 0x358));

  ASSERT_EQ(SETTINGS_Save(), 0);
  EXPECT_EQ(Stored(), b);
  // A load of a good record keeps no copy, and the save removes or renames whatever it used on the
  // way.
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"Settings"});
}

TEST_F(SettingsTest, SaveTakesPortAndBaudRateFromTheSerialModule) {
  SETTINGS_Load();
  // Only the serial module is changed, not Settings, so the new numbers can reach the file only
  // through the save.
  SIO_SetConfig(2, 9600);
  ASSERT_EQ(SETTINGS_Save(), 0);
  Bytes b = Stored();
  EXPECT_EQ(GetU32(b, 0x004), 2u);
  EXPECT_EQ(GetU32(b, 0x008), 9600u);
}

struct STORED_CASE {
  const char* pName;
  std::function<Bytes(Bytes)> Make; // from a valid record of the pattern
  std::function<void(const Bytes& Stored)> Check;
};

// A refused record fills Settings with defaults, whose baud rate is 38400, but must not pass them
// on. The caller sets the module to port 0 and 9600 beforehand, so a rate passed on by mistake
// would show.
void ExpectDefaultsAndSerialUntouched(const Bytes&) {
  SETTINGS Defaults;
  SETTINGS_InitDefaults(&Defaults);
  EXPECT_EQ(RecordBytes(Settings), RecordBytes(Defaults));
  EXPECT_EQ(SIO_GetPortSelection(), 0);
  EXPECT_EQ(SIO_GetBaudrate(), 9600);
}

TEST_F(SettingsTest, StoredVariants) {
  // A record is refused whole when its version differs, when it is too short to hold one, or when
  // it is longer than 884 bytes. One that is merely short is taken, with zeros for the missing
  // part. Make changes a copy of the pattern record, and Check gets the bytes that were stored.
  const STORED_CASE aCase[] = {
      {"version 9", [](Bytes b) { return PutU32(b, 0, 9), b; }, ExpectDefaultsAndSerialUntouched},
      {"version 11", [](Bytes b) { return PutU32(b, 0, 11), b; }, ExpectDefaultsAndSerialUntouched},
      {"too short for the version",
       [](Bytes) {
         return Bytes{10, 0, 0};
       },
       ExpectDefaultsAndSerialUntouched},
      {"empty value", [](Bytes) { return Bytes{}; }, ExpectDefaultsAndSerialUntouched},
      {"one byte too long", [](Bytes b) { return b.push_back(0), b; },
       ExpectDefaultsAndSerialUntouched},
      {"100 bytes",
       [](Bytes b) {
         b.resize(100);
         PutU32(b, 4, 1);
         return b;
       },
       [](const Bytes& s) {
         Bytes Expected(s);
         // The expected record is the 100 stored bytes plus 784 zeros; then the fields for which
         // zero is out of range get their defaults. A delay of 0 and closed windows are valid and
         // stay.
         Expected.resize(884, 0);
         for (int i = 0; i < 12; i++) {
           PutU32(Expected, 0x2C4 + 4 * i, 50);
         }
         // A column of width 0 is out of range: the two system variables columns take
         // their defaults.
         PutU32(Expected, 0x2A8, 100);
         PutU32(Expected, 0x2AC, 100);
         EXPECT_EQ(RecordBytes(Settings), Expected);
         EXPECT_EQ(Settings.updateDelayMs, 0);
         EXPECT_EQ(Settings.taskListOpen, 0u);
         EXPECT_EQ(SIO_GetPortSelection(), 1);
         EXPECT_EQ(SIO_GetBaudrate(), (int)GetU32(s, 8));
       }},
      {"comPort 0 becomes COM1", [](Bytes b) { return PutU32(b, 4, 0), b; },
       [](const Bytes&) {
         EXPECT_EQ(Settings.comPort, 1u);
         EXPECT_EQ(SIO_GetPortSelection(), 1);
       }},
      {"baudRate 0 leaves the serial rate", [](Bytes b) { return PutU32(b, 8, 0), b; },
       [](const Bytes&) {
         EXPECT_EQ(Settings.baudRate, 0u);
         EXPECT_EQ(SIO_GetBaudrate(), 9600);
         EXPECT_EQ(SIO_GetPortSelection(), 2);
       }},
      {"column widths at and beyond the limits",
       [](Bytes b) {
         // The limits are 5 and 1000. Below 5, negative numbers included, a column gets the
         // default of 50, while above 1000 it is cut to 1000: 4 becomes 50, 1001 becomes 1000.
         const int32_t aw[12] = {4, 5, 200, 201, 0, -1, 100, INT32_MIN, INT32_MAX, 6, 1001, 1000};
         for (int i = 0; i < 12; i++) {
           PutU32(b, 0x2C4 + 4 * i, (uint32_t)aw[i]);
         }
         return b;
       },
       [](const Bytes& s) {
         // Wider than 200 is kept (a long name or a 32-bit stack text needs it), up to 1000.
         const int32_t aw[12] = {50, 5, 200, 201, 50, 50, 100, 50, 1000, 6, 1000, 1000};
         for (int i = 0; i < 12; i++) {
           EXPECT_EQ(Settings.taskListColumnWidth[i], aw[i]) << "column " << i;
         }
         EXPECT_EQ(Settings.sysVarsColumnWidth[0], (int32_t)GetU32(s, 0x2A8))
             << "only the task list widths are corrected";
       }},
  };
  for (const STORED_CASE& c : aCase) {
    SCOPED_TRACE(c.pName);
    // Set again for each case, because an accepted record before it has changed the serial module.
    SIO_SetBaudrate(9600);
    SIO_SetPortSelection(0);
    Bytes b = c.Make(PatternRecord());
    Store(b);
    SETTINGS_Load();
    c.Check(b);
  }
}

// A record of another version of the program stays in the store: this version's save
// must not destroy what that version will read again.
TEST_F(SettingsTest, AValueOfAnotherVersionIsKeptBeside) {
  // The copy is named after the version found in the value, printed as unsigned: 4294967295 must
  // not turn into -1. A record of version 10 that is too long is kept in the same way, since it
  // cannot be taken.
  const struct {
    const char* sWhat;
    uint32_t Version;
    size_t Size;
    const char* sSuffix;
  } aCase[] = {
      {"older", 9, 884, ".v9"},
      {"newer and longer", 11, 1200, ".v11"},
      {"this version but too long", 10, 885, ".v10"},
      {"wrapped number", 4294967295u, 884, ".v4294967295"},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.sWhat);
    Bytes Old = PatternRecord();
    // Lengthens the pattern with 0x5A bytes, 316 of them for the size of 1200, so that a copy cut
    // to the record size is noticed.
    Old.resize(c.Size, 0x5A);
    PutU32(Old, 0, c.Version);
    Store(Old);
    SETTINGS_Load();
    SETTINGS Defaults;
    SETTINGS_InitDefaults(&Defaults);
    EXPECT_EQ(RecordBytes(Settings), RecordBytes(Defaults));
    EXPECT_EQ(Kept(c.sSuffix), Old);
    EXPECT_NE(Log().find(std::string("kept as Settings") + c.sSuffix), std::string::npos) << Log();
    ASSERT_EQ(SETTINGS_Save(), 0);
    EXPECT_EQ(GetU32(Stored(), 0), 10u);
    EXPECT_EQ(Kept(c.sSuffix), Old) << "the save leaves the kept value alone";
  }

  // When the value cannot be kept, nothing overwrites it.
  Bytes Old = PatternRecord();
  PutU32(Old, 0, 9);
  Store(Old);
  ASSERT_EQ(unlink((_File + ".v9").c_str()), 0);
  // A directory under the name of the copy makes keeping fail. The file from the first case must
  // be removed before it can be put there.
  ASSERT_EQ(mkdir((_File + ".v9").c_str(), 0700), 0);
  SETTINGS_Load();
  // After a failed keep the save has to refuse, because the file still holds the only copy of the
  // other version's record.
  EXPECT_NE(SETTINGS_Save(), 0);
  EXPECT_EQ(Stored(), Old);
  EXPECT_NE(std::string(SETTINGS_GetSaveError()).find("could not be kept"), std::string::npos);
}

// A stored field outside what the Setup dialog and the windows can set takes its default;
// the log names it.
TEST_F(SettingsTest, OutOfRangeFieldsTakeTheirDefaults) {
  // Each case spoils one field of a valid record. The range is not the only rule: a delay of 300
  // lies between the accepted 200 and 400 but is replaced all the same.
  const struct {
    const char* sField;
    size_t Offset;
    int Size;
    uint32_t Stored;
    uint32_t Loaded;
  } aCase[] = {
      {"updateDelayMs", 0x1A8, 4, (uint32_t)-200, 200},
      {"updateDelayMs", 0x1A8, 4, 2200, 200},
      {"updateDelayMs", 0x1A8, 4, 0x7FFFFFFF, 200},
      {"updateDelayMs", 0x1A8, 4, 300, 200},
      {"comPort", 0x004, 4, 3, 1}, // the default, both ports, then loads as COM1
      {"baudRate", 0x008, 4, 12345, 38400},
      {"mainMaximized", 0x010, 1, 2, 0},
      {"alwaysOnTop", 0x011, 1, 255, 0},
      {"cpuUseFilter", 0x012, 1, 7, 0},
      {"cpuShowTotal", 0x013, 1, 2, 0},
      {"cpuIgnoreLowestPrio", 0x014, 1, 2, 0},
      {"logShowCommInfo", 0x27D, 1, 2, 0},
      {"logShowAppLog", 0x27E, 1, 2, 0},
      {"doNotCommunicate", 0x27F, 1, 2, 0},
      {"sysVarsOpen", 0x2A4, 4, 2, 1},
      {"sysVarsColumnWidth", 0x2A8, 4, 0x80000000u, 100},
      {"sysVarsColumnWidth", 0x2AC, 4, SETTINGS_COLUMN_WIDTH_MAX + 1, 100},
      {"taskListOpen", 0x2C0, 4, 0xFFFFFFFF, 1},
      {"cpuLoadOpen", 0x304, 4, 5, 1},
      {"terminalOpen", 0x35C, 4, 2, 1},
      {"logOpen", 0x370, 4, 2, 0},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(std::string(c.sField) + " " + std::to_string(c.Stored));
    Bytes b = PatternRecord();
    if (c.Size == 1) {
      b[c.Offset] = (uint8_t)c.Stored;
    } else {
      PutU32(b, c.Offset, c.Stored);
    }
    Store(b);
    SETTINGS_Load();
    Bytes Loaded = RecordBytes(Settings);
    EXPECT_EQ(c.Size == 1 ? Loaded[c.Offset] : GetU32(Loaded, c.Offset), c.Loaded);
    EXPECT_NE(Log().rfind(std::string("Stored setting ") + c.sField), std::string::npos) << Log();
    // Every other field is as stored.
    for (size_t i = 0; i < Loaded.size(); i++) {
      // Skips just the bytes of the spoiled field. One bad value must cost only itself and not
      // lead to the whole record being refused.
      if (i >= c.Offset && i < c.Offset + (size_t)c.Size) {
        continue;
      }
      ASSERT_EQ(Loaded[i], b[i]) << "offset " << i;
    }
  }
  Bytes b = PatternRecord();
  // Fills the second filter name up to its last byte, overwriting the terminator that the pattern
  // put there.
  memset(&b[offsetof(SETTINGS, cpuFilterTask) + SETTINGS_FILTER_TASK_SIZE], 'A',
         SETTINGS_FILTER_TASK_SIZE);
  Store(b);
  SETTINGS_Load();
  EXPECT_EQ(Settings.cpuFilterTask[1][0], 0) << "a name without its end is emptied";
  EXPECT_EQ(Settings.cpuFilterTask[0][0], (char)b[offsetof(SETTINGS, cpuFilterTask)]);
}

TEST_F(SettingsTest, SomethingOtherThanAFileIsNoRecord) {
  std::string Cmd = "mkdir -p '" + _Dir + "'";
  ASSERT_EQ(system(Cmd.c_str()), 0);
  // Opening a FIFO for reading normally waits until a writer comes, so a load that does not check
  // the file type would hang here.
  ASSERT_EQ(mkfifo(_File.c_str(), 0600), 0);
  SIO_SetBaudrate(9600);
  SETTINGS_Load(); // must not wait for a writer
  ExpectDefaultsAndSerialUntouched(Bytes());
}

// A save that cannot be completed must leave the stored record whole.
TEST_F(SettingsTest, FailedSaveKeepsThePreviousRecord) {
  Bytes Old = PatternRecord();
  Store(Old);
  SETTINGS_Load();
  // Makes the record in memory differ from the stored one, so the file shows which of the two it
  // holds.
  Settings.updateDelayMs = 1234;

  struct rlimit Saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Saved), 0);
  struct rlimit Small = Saved;
  // Only the soft limit is lowered; the hard one stays, so the process may raise the limit again.
  // At 100 bytes a record of 884 fails partway.
  Small.rlim_cur = 100; // the disk is "full" after 100 bytes
  // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG, the "File too
  // large" of the message.
  void (*pfOld)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
  int r = SETTINGS_Save();
  // Put back before the checks, so that later writes of the test program are not limited.
  setrlimit(RLIMIT_FSIZE, &Saved);
  signal(SIGXFSZ, pfOld);

  EXPECT_NE(r, 0);
  EXPECT_EQ(std::string(SETTINGS_GetSaveError()), "Settings not saved: File too large");
  EXPECT_NE(Log().find("Settings not saved: File too large"), std::string::npos) << Log();
  EXPECT_EQ(Stored(), Old);
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"Settings"}) << "no temporary file is left";

  // The failed save must not have changed Settings or blocked later saves: a second attempt writes
  // the 1234.
  ASSERT_EQ(SETTINGS_Save(), 0);
  EXPECT_EQ(GetU32(Stored(), 0x1A8), 1234u);
}

TEST_F(SettingsTest, SaveWithoutTheStoreWritesNothing) {
  // No load has run, so the directory does not exist; the save has to report this and must not
  // create it.
  EXPECT_NE(SETTINGS_Save(), 0);
  struct stat St;
  EXPECT_NE(stat(_Dir.c_str(), &St), 0);
}

TEST_F(SettingsTest, DirectoryFollowsTheEnvironment) {
  char acDir[512];
  ASSERT_EQ(SETTINGS_GetDirectory(acDir, sizeof(acDir)), 0);
  EXPECT_EQ(std::string(acDir), _Dir);

  std::string OldHome = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", "/home/someone", 1);
  // nullptr stands for an unset variable. Unset, empty and relative values all lead to .config
  // below HOME; only an absolute path is used.
  const char* apIgnored[] = {nullptr, "", "relative/dir"};
  for (const char* p : apIgnored) {
    if (p) {
      setenv("XDG_CONFIG_HOME", p, 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    ASSERT_EQ(SETTINGS_GetDirectory(acDir, sizeof(acDir)), 0);
    EXPECT_STREQ(acDir, "/home/someone/.config/Trelmark/KarvelView_V310d") << (p ? p : "unset");
  }
  setenv("HOME", OldHome.c_str(), 1);
  EXPECT_EQ(SETTINGS_GetDirectory(acDir, 10), -1) << "a path that does not fit";
}

} // namespace
