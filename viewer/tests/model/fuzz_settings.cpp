// Arbitrary stored values of 0 to 2000 bytes, loaded and saved again.
#include "SETTINGS.h"
#include "SIO.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
  if (Size > 2000) {
    return -1;
  }
  _Store(pData, Size);
  SIO_SetConfig(0, SIO_DEFAULT_BAUDRATE);
  SETTINGS_Load();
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
    if (Settings.comPort == SETTINGS_COMPORT_BOTH ||
        SIO_GetPortSelection() != (int)Settings.comPort) {
      abort();
    }
    // Every byte but the corrected ones is the stored one.
    const uint8_t* pRecord = (const uint8_t*)&Settings;
    for (size_t i = 0; i < Size; i++) {
      bool Corrected =
          (i >= offsetof(SETTINGS, taskListColumnWidth) && i < offsetof(SETTINGS, cpuLoadRect)) ||
          (i >= offsetof(SETTINGS, comPort) && i < offsetof(SETTINGS, baudRate));
      if (!Corrected && pRecord[i] != pData[i]) {
        abort();
      }
    }
  }
  if (SETTINGS_Save() != 0) {
    abort();
  }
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
