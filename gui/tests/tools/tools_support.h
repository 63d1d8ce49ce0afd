// Test-side helpers for the converters: running a tool, a scratch folder, reading the C
// aggregates the tools emit, and PNG files through libpng.
#ifndef TOOLS_SUPPORT_H
#define TOOLS_SUPPORT_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TOOL_RUN {
  int ExitCode;
  std::string Stderr;
};

// AddressSpace, when not 0, limits the program's memory (RLIMIT_AS) so that a large
// allocation fails at once.
TOOL_RUN TT_Run(const std::string& Exe, const std::vector<std::string>& aArg,
                size_t AddressSpace = 0);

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

// A line of text as intensities 0 (background) to 15 (foreground).
struct TT_CANVAS {
  int Width, Height;
  std::vector<double> aPixel;
  double& At(int x, int y) { return aPixel[static_cast<size_t>(y * Width + x)]; }
};

struct TT_DIFF {
  double MeanAll;  // mean |difference| over the whole line box, in levels of 15
  double MeanInk;  // over pixels inked in either image
  double Mismatch; // share of pixels that differ by more than one level
};

TT_CANVAS TT_NewCanvas(int Width, int Height);
// Keeps the larger value where glyphs overlap.
void TT_Put(TT_CANVAS* pC, int x, int y, double v);
// FreeType's rendering: hinted glyphs (1-bit or grey) on the pen positions of their hinted
// advances, the baseline at row Baseline.
TT_CANVAS TT_DrawFreeType(const std::string& FontPath, int Size, bool Mono, int Baseline,
                          int Height, const std::vector<int>& aText, int Width);
TT_DIFF TT_Compare(const TT_CANVAS& a, const TT_CANVAS& b);
// Both renderings one above the other, dark text on white, for a person to compare.
void TT_WriteComparison(const std::string& Path, const TT_CANVAS& a, const TT_CANVAS& b);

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
// A PNG file put together chunk by chunk, for files that libpng's writer refuses to make:
// indices past the palette, a header promising more pixels than follow. Plte holds the
// palette's bytes (empty: no PLTE chunk), Idat the compressed image data.
std::string TT_PngFile(unsigned Width, unsigned Height, int BitDepth, int ColorType,
                       const std::string& Plte, const std::string& Idat);
// Rows as PNG stores them (a filter byte of 0, then the row), compressed. Every row is Row.
std::string TT_DeflateRows(const std::string& Row, unsigned NumRows);

#endif
