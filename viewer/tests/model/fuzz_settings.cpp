// Arbitrary stored values of 0 to 2000 bytes, loaded and saved again.
#include "SETTINGS.h"
#include "SIO.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Path of the stored record, set once after the first load and then used to plant each input and
// to read the saved record back.
static std::string _File;
static char _acDir[] = "/tmp/karvel-fuzz-settings-XXXXXX";

static void _RemoveDir(void) {
  std::string Cmd = std::string("rm -rf '") + _acDir + "'";
  if (system(Cmd.c_str()) != 0) {
    fprintf(stderr, "could not remove %s\n", _acDir);
  }
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (mkdtemp(_acDir) == nullptr) {
    abort();
  }
  atexit(_RemoveDir);
  setenv("XDG_CONFIG_HOME", _acDir, 1);
  SETTINGS_Load(); // creates the directory
  char acPath[1024];
  if (SETTINGS_GetDirectory(acPath, sizeof(acPath)) != 0) {
    abort();
  }
  _File = std::string(acPath) + "/Settings";
  return 0;
}

static void _Store(const uint8_t* pData, size_t Size) {
  FILE* pFile = fopen(_File.c_str(), "wb");
  if (pFile == nullptr || fwrite(pData, 1, Size, pFile) != Size || fclose(pFile) != 0) {
    abort();
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size) {
  // For libFuzzer, -1 means that the input is not to be added to the corpus.
  if (Size > 2000) {
    return -1;
  }
  _Store(pData, Size);
  // The save takes port and baud rate from the serial module, which is global; without this,
  // values of the previous input would carry over.
  SIO_SetConfig(0, SIO_DEFAULT_BAUDRATE);
  SETTINGS_Load();
  // The first four bytes are the version, little-endian, here 10. A record shorter than
  // SETTINGS_SIZE is still taken; a longer one or one below four bytes is not.
  bool Taken = Size >= 4 && Size <= SETTINGS_SIZE && memcmp(pData, "\x0a\0\0\0", 4) == 0;
  SETTINGS Defaults;
  SETTINGS_InitDefaults(&Defaults);
  if (!Taken && memcmp(&Settings, &Defaults, sizeof(Settings)) != 0) {
    abort();
  }
  if (Taken) {
    for (int32_t w : Settings.taskListColumnWidth) {
      if (w < SETTINGS_COLUMN_WIDTH_MIN || w > SETTINGS_COLUMN_WIDTH_MAX) {
        abort();
      }
    }
    // A stored selection of both ports loads as COM1, so BOTH must not appear after a taken
    // record, and the serial module has to agree with Settings.
    if (Settings.comPort == SETTINGS_COMPORT_BOTH ||
        SIO_GetPortSelection() != (int)Settings.comPort) {
      abort();
    }
    // Reserved bytes and rectangles have no range: they are the stored ones.
    static const struct {
      size_t Offset, Size;
    } _aKept[] = {
        {offsetof(SETTINGS, reserved00C), 4},
        {offsetof(SETTINGS, reserved1A5), 3},
        {offsetof(SETTINGS, reserved1AC), 1 + 80 + 128},
        {offsetof(SETTINGS, mainRect), 16 + 4},
        {offsetof(SETTINGS, sysVarsRect), 16},
        {offsetof(SETTINGS, taskListRect), 16},
        {offsetof(SETTINGS, cpuLoadRect), 16},
        {offsetof(SETTINGS, reserved308), 64 + 4 + 16},
        {offsetof(SETTINGS, logRect), 16},
    };
    const uint8_t* pRecord = (const uint8_t*)&Settings;
    for (const auto& Kept : _aKept) {
      // A short record may end inside or before a field, so only bytes the input really had are
      // compared.
      for (size_t i = Kept.Offset; i < Kept.Offset + Kept.Size && i < Size; i++) {
        if (pRecord[i] != pData[i]) {
          abort();
        }
      }
    }
    if (Settings.updateDelayMs < 0 || Settings.updateDelayMs > SETTINGS_DELAY_MAX_MS) {
      abort();
    }
  } else if (Size >= 4) {
    // A value of another version is kept beside, byte for byte.
    uint32_t Version;
    memcpy(&Version, pData, sizeof(Version));
    std::string Kept = _File + ".v" + std::to_string(Version);
    FILE* pKept = fopen(Kept.c_str(), "rb");
    // One byte more than the largest input: a kept file with extra bytes gives a different count
    // and fails the comparison.
    static uint8_t _abKept[2001];
    size_t NumKept = pKept ? fread(_abKept, 1, sizeof(_abKept), pKept) : 0;
    if (pKept == nullptr || fclose(pKept) != 0 || NumKept != Size || memcmp(_abKept, pData, Size)) {
      abort();
    }
    // Removed so that the next input with the same version has to produce its own copy.
    remove(Kept.c_str());
  }
  if (SETTINGS_Save() != 0) {
    abort();
  }
  // The spare byte reveals a saved file longer than the record, which would otherwise read as a
  // match.
  uint8_t abBack[SETTINGS_SIZE + 1];
  FILE* pFile = fopen(_File.c_str(), "rb");
  size_t n = pFile ? fread(abBack, 1, sizeof(abBack), pFile) : 0;
  if (pFile) {
    fclose(pFile);
  }
  if (n != SETTINGS_SIZE || memcmp(abBack, &Settings, SETTINGS_SIZE) != 0) {
    abort();
  }
  return 0;
}
