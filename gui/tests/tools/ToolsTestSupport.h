// Test-side helpers for the converters: running a tool, a scratch folder, reading the C
// aggregates the tools emit, and PNG files through libpng.
#ifndef TOOLS_TEST_SUPPORT_H
#define TOOLS_TEST_SUPPORT_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TOOL_RUN {
  int ExitCode;
  std::string Stderr;
};

TOOL_RUN TT_Run(const std::string& Exe, const std::vector<std::string>& aArg);

// A fresh folder, removed with everything in it when the object goes.
class TT_TempDir {
public:
  TT_TempDir();
  ~TT_TempDir();
  TT_TempDir(const TT_TempDir&) = delete;
  TT_TempDir& operator=(const TT_TempDir&) = delete;
  std::string Path(const std::string& Name) const { return Dir + "/" + Name; }
  std::vector<std::string> List() const;
  std::string Dir;
};

bool TT_Exists(const std::string& Path);
std::string TT_ReadFile(const std::string& Path);
void TT_WriteFile(const std::string& Path, const std::string& Data);

// One initializer of a C definition: an atom (number, name, &name) or a braced list.
struct CNODE {
  std::string Atom;
  std::vector<CNODE> aItem;
  bool IsList = false;
  long Int() const;
  std::string Ref() const; // the name without a leading '&'
  std::vector<uint8_t> Bytes() const;
  std::vector<uint32_t> Words() const;
};

// Every "TYPE NAME[...] = INITIALIZER;" of a source, by name, with the type's last word.
struct CDEF {
  std::string Type;
  CNODE Init;
};
std::map<std::string, CDEF> TT_ParseC(const std::string& Text);

struct TT_IMAGE {
  unsigned Width = 0;
  unsigned Height = 0;
  std::vector<uint8_t> aRGBA; // 4 bytes a pixel
};

// Writes an 8-bit RGBA image, or a palette PNG when aColormap (RGBA entries) is given and
// aRGBA holds one index a pixel.
void TT_WritePng(const std::string& Path, unsigned Width, unsigned Height,
                 const std::vector<uint8_t>& aPixels, const std::vector<uint8_t>& aColormap = {});
TT_IMAGE TT_ReadPng(const std::string& Path);

#endif
