/*
 * Runs programs with their stderr captured, keeps scratch folders, turns C initializers into
 * trees, and makes, reads and compares images. C text passes through _Tokens and the recursive
 * _ParseInit into a map of definitions, whose atoms become numbers only when a caller asks for
 * them. Rendered text goes glyph by glyph through TT_Put into a canvas; two canvases are then
 * reduced to difference figures or stacked into one PNG. Most failures are reported as gtest
 * expectations, after which the function carries on.
 */
#include "tools_support.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

// Stderr goes to a temporary file and not a pipe, so a child that prints a lot cannot block on a
// full pipe while the parent sits in waitpid. ExitCode is -1 when the child did not exit normally,
// for example after a signal, and 127 when execv failed.
TOOL_RUN TT_Run(const std::string& Exe, const std::vector<std::string>& aArg, size_t AddressSpace) {
  char aTemplate[] = "/tmp/tools-stderr-XXXXXX";
  int ErrFd = mkstemp(aTemplate);
  EXPECT_GE(ErrFd, 0);
  pid_t Pid = fork();
  if (Pid == 0) {
    dup2(ErrFd, 2);
    int Null = open("/dev/null", O_WRONLY);
    dup2(Null, 1);
    // Set in the child only, so the test process keeps its own limit; execv passes the limit on to
    // the program.
    if (AddressSpace != 0) {
      struct rlimit Limit = {AddressSpace, AddressSpace};
      setrlimit(RLIMIT_AS, &Limit);
    }
    std::vector<char*> aArgv;
    aArgv.push_back(const_cast<char*>(Exe.c_str()));
    for (const std::string& a : aArg) {
      aArgv.push_back(const_cast<char*>(a.c_str()));
    }
    // execv finds the end of the arguments by this null pointer. The strings themselves still
    // belong to Exe and aArg.
    aArgv.push_back(nullptr);
    execv(Exe.c_str(), aArgv.data());
    // Reached only when execv fails. _exit skips the exit handlers and the buffered output that
    // fork copied from the test process.
    _exit(127);
  }
  int Status = 0;
  // The file is read after the child has ended, so its output is complete by then.
  waitpid(Pid, &Status, 0);
  close(ErrFd);
  TOOL_RUN Run{WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, TT_ReadFile(aTemplate)};
  unlink(aTemplate);
  return Run;
}

TT_TempDir::TT_TempDir() {
  char aTemplate[] = "/tmp/tools-test-XXXXXX";
  Dir = mkdtemp(aTemplate);
}

TT_TempDir::~TT_TempDir() {
  // rmdir takes only an empty folder, so the files go first. List() has finished reading the
  // folder before the first unlink changes it.
  for (const std::string& Name : List()) {
    unlink(Path(Name).c_str());
  }
  rmdir(Dir.c_str());
}

std::vector<std::string> TT_TempDir::List() const {
  std::vector<std::string> aName;
  DIR* d = opendir(Dir.c_str());
  // A folder that cannot be opened gives an empty list.
  while (dirent* e = d ? readdir(d) : nullptr) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      aName.push_back(e->d_name);
    }
  }
  if (d) {
    closedir(d);
  }
  return aName;
}

bool TT_Exists(const std::string& Path) {
  struct stat st;
  return stat(Path.c_str(), &st) == 0;
}

std::string TT_ReadFile(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void TT_WriteFile(const std::string& Path, const std::string& Data) {
  std::ofstream f(Path, std::ios::binary);
  f << Data;
}

/*********************************************************************
 *
 *       Reading the emitted C
 */
long CNODE::Int() const {
  EXPECT_FALSE(IsList);
  char* pEnd = nullptr;
  // Base 0 accepts decimal, hexadecimal and octal: "0x1F" is 31 and "010" is 8. The whole atom
  // must be used up, so a suffix as in "12U" fails the expectation.
  long v = std::strtol(Atom.c_str(), &pEnd, 0);
  EXPECT_TRUE(pEnd && *pEnd == '\0') << "not a number: " << Atom;
  return v;
}

std::string CNODE::Ref() const {
  return !Atom.empty() && Atom[0] == '&' ? Atom.substr(1) : Atom;
}

std::vector<uint8_t> CNODE::Bytes() const {
  std::vector<uint8_t> a;
  for (const CNODE& n : aItem) {
    // Keeps the low 8 bits, so -1 becomes 255. An atom has no items and gives an empty vector.
    a.push_back(static_cast<uint8_t>(n.Int()));
  }
  return a;
}

std::vector<uint32_t> CNODE::Words() const {
  std::vector<uint32_t> a;
  for (const CNODE& n : aItem) {
    a.push_back(static_cast<uint32_t>(n.Int()));
  }
  return a;
}

// Words may start with '-' or '&'; other punctuation becomes one token a character. "{-1, &x}"
// gives "{", "-1", ",", "&x", "}". Comments, directives and parenthesized text leave no token.
static std::vector<std::string> _Tokens(const std::string& s) {
  std::vector<std::string> aTok;
  size_t i = 0;
  // Stays true across indentation and comments, so an indented '#' still starts a directive.
  bool LineStart = true;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\n') {
      LineStart = true, i++;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      i++;
    } else if (LineStart && c == '#') {
      // Stops on the newline and not after it, so that the next pass sets LineStart again.
      i = s.find('\n', i);
      i = i == std::string::npos ? s.size() : i;
    } else if (s.compare(i, 2, "/*") == 0) {
      i = s.find("*/", i + 2) + 2;
    } else if (s.compare(i, 2, "//") == 0) {
      i = s.find('\n', i);
    } else if (c == '(') { // a cast: the emitted sources use them only on pointers
      i = s.find(')', i) + 1;
      LineStart = false;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '&') {
      size_t j = i + 1;
      while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) {
        j++;
      }
      aTok.push_back(s.substr(i, j - i));
      i = j, LineStart = false;
    } else {
      aTok.push_back(std::string(1, c));
      i++, LineStart = false;
    }
  }
  return aTok;
}

// Reads one initializer from *pPos and leaves *pPos on the token after it, which is how the
// recursion walks nested lists. The tokens must hold a complete initializer. A comma before the
// closing brace is accepted: "{1, 2,}" has two items.
static CNODE _ParseInit(const std::vector<std::string>& aTok, size_t* pPos) {
  CNODE Node;
  if (aTok[*pPos] != "{") {
    Node.Atom = aTok[(*pPos)++];
    return Node;
  }
  Node.IsList = true;
  (*pPos)++;
  while (aTok[*pPos] != "}") {
    Node.aItem.push_back(_ParseInit(aTok, pPos));
    if (aTok[*pPos] == ",") {
      (*pPos)++;
    }
  }
  (*pPos)++;
  return Node;
}

std::map<std::string, CDEF> TT_ParseC(const std::string& Text) {
  std::vector<std::string> aTok = _Tokens(Text);
  std::map<std::string, CDEF> Defs;
  size_t i = 0;
  while (i < aTok.size()) {
    size_t Start = i;
    while (i < aTok.size() && aTok[i] != "=" && aTok[i] != ";") {
      i++;
    }
    if (i >= aTok.size()) {
      break;
    }
    // A declaration without an initializer, such as a prototype, is passed over.
    if (aTok[i] == ";") {
      i++;
      continue;
    }
    size_t NameAt = i - 1;
    // For "const U8 acData[4] =" the token before "=" is "]"; walking back past "[" reaches
    // acData, and the token before that, U8, becomes the type.
    if (aTok[NameAt] == "]") {
      while (aTok[NameAt] != "[") {
        NameAt--;
      }
      NameAt--;
    }
    CDEF Def;
    Def.Type = NameAt > Start ? aTok[NameAt - 1] : "";
    i++;
    Def.Init = _ParseInit(aTok, &i);
    EXPECT_EQ(aTok[i], ";");
    i++;
    // A later definition of the same name replaces the earlier one.
    Defs[aTok[NameAt]] = Def;
  }
  return Defs;
}

/*********************************************************************
 *
 *       PNG
 */
void TT_WritePng(const std::string& Path, unsigned Width, unsigned Height,
                 const std::vector<uint8_t>& aPixels, const std::vector<uint8_t>& aColormap) {
  png_image Png;
  // libpng's simplified API expects a zeroed structure with the version filled in.
  std::memset(&Png, 0, sizeof(Png));
  Png.version = PNG_IMAGE_VERSION;
  Png.width = Width;
  Png.height = Height;
  Png.format = aColormap.empty() ? PNG_FORMAT_RGBA : PNG_FORMAT_RGBA_COLORMAP;
  Png.colormap_entries = static_cast<png_uint_32>(aColormap.size() / 4);
  ASSERT_TRUE(png_image_write_to_file(&Png, Path.c_str(), 0, aPixels.data(), 0,
                                      aColormap.empty() ? nullptr : aColormap.data()))
      << Png.message;
}

static void _PutBE32(std::string* p, uint32_t v) {
  for (int Shift = 24; Shift >= 0; Shift -= 8) {
    p->push_back(static_cast<char>((v >> Shift) & 0xFF));
  }
}

static void _PutChunk(std::string* pFile, const char* pType, const std::string& Data) {
  _PutBE32(pFile, static_cast<uint32_t>(Data.size()));
  // A chunk's CRC covers its type and data but not the length in front of them.
  std::string Body = std::string(pType, 4) + Data;
  *pFile += Body;
  _PutBE32(pFile, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(Body.data()),
                                              static_cast<uInt>(Body.size()))));
}

std::string TT_PngFile(unsigned Width, unsigned Height, int BitDepth, int ColorType,
                       const std::string& Plte, const std::string& Idat) {
  std::string File = "\x89PNG\r\n\x1a\n";
  std::string Ihdr;
  _PutBE32(&Ihdr, Width);
  _PutBE32(&Ihdr, Height);
  // The three zeros are the compression, filter and interlace methods: deflate, the standard
  // filters, no interlacing.
  Ihdr += {static_cast<char>(BitDepth), static_cast<char>(ColorType), 0, 0, 0};
  _PutChunk(&File, "IHDR", Ihdr);
  if (!Plte.empty()) {
    _PutChunk(&File, "PLTE", Plte);
  }
  _PutChunk(&File, "IDAT", Idat);
  _PutChunk(&File, "IEND", "");
  return File;
}

std::string TT_DeflateRows(const std::string& Row, unsigned NumRows) {
  z_stream z;
  std::memset(&z, 0, sizeof(z));
  EXPECT_EQ(deflateInit(&z, Z_BEST_COMPRESSION), Z_OK);
  std::string Line = std::string(1, '\0') + Row, Out;
  std::vector<Bytef> aBuf(1 << 16);
  // One pass more than there are rows: the last one has no input and only finishes the stream, so
  // NumRows = 0 still gives a complete, empty stream.
  for (unsigned y = 0; y <= NumRows; y++) {
    const bool Last = y == NumRows;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Line.data()));
    z.avail_in = Last ? 0 : static_cast<uInt>(Line.size());
    int Result;
    // A full buffer may mean that more output is waiting, so deflate runs again; the last pass
    // goes on until the stream end is reported.
    do {
      z.next_out = aBuf.data();
      z.avail_out = static_cast<uInt>(aBuf.size());
      Result = deflate(&z, Last ? Z_FINISH : Z_NO_FLUSH);
      Out.append(reinterpret_cast<char*>(aBuf.data()), aBuf.size() - z.avail_out);
    } while (z.avail_out == 0 || (Last && Result != Z_STREAM_END));
  }
  deflateEnd(&z);
  return Out;
}

TT_IMAGE TT_ReadPng(const std::string& Path) {
  TT_IMAGE Image;
  png_image Png;
  std::memset(&Png, 0, sizeof(Png));
  Png.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_file(&Png, Path.c_str())) << Png.message;
  // Asks libpng to convert any source format to RGBA. It must be set before PNG_IMAGE_SIZE, which
  // computes the size from it.
  Png.format = PNG_FORMAT_RGBA;
  Image.aRGBA.resize(PNG_IMAGE_SIZE(Png));
  EXPECT_TRUE(png_image_finish_read(&Png, nullptr, Image.aRGBA.data(), 0, nullptr)) << Png.message;
  Image.Width = Png.width;
  Image.Height = Png.height;
  return Image;
}

/*********************************************************************
 *
 *       Text images
 */
TT_CANVAS TT_NewCanvas(int Width, int Height) {
  return {Width, Height, std::vector<double>(static_cast<size_t>(Width * Height), 0.0)};
}

void TT_Put(TT_CANVAS* pC, int x, int y, double v) {
  // Pixels outside the canvas are dropped, so glyphs may stick out over its edges.
  if (x >= 0 && y >= 0 && x < pC->Width && y < pC->Height) {
    pC->At(x, y) = std::max(pC->At(x, y), v);
  }
}

TT_CANVAS TT_DrawFreeType(const std::string& FontPath, int Size, bool Mono, int Baseline,
                          int Height, const std::vector<int>& aText, int Width) {
  FT_Library Lib;
  FT_Face Face;
  EXPECT_EQ(FT_Init_FreeType(&Lib), 0);
  EXPECT_EQ(FT_New_Face(Lib, FontPath.c_str(), 0, &Face), 0);
  EXPECT_EQ(FT_Set_Pixel_Sizes(Face, 0, static_cast<FT_UInt>(Size)), 0);
  TT_CANVAS C = TT_NewCanvas(Width, Height);
  int Pen = 0;
  for (int c : aText) {
    FT_Load_Char(Face, static_cast<FT_ULong>(c),
                 FT_LOAD_RENDER | (Mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL));
    const FT_Bitmap& Bm = Face->glyph->bitmap;
    for (unsigned y = 0; y < Bm.rows; y++) {
      for (unsigned x = 0; x < Bm.width; x++) {
        // The pitch is the signed distance between rows in bytes and can exceed the visible width,
        // so it cannot be replaced by Bm.width.
        const unsigned char* pRow = Bm.buffer + static_cast<long>(y) * Bm.pitch;
        // Mono rows hold 8 pixels a byte, leftmost in the top bit: x = 10 is bit 5 of byte 1. Both
        // modes are scaled to 0 to 15.
        double v = Mono ? ((pRow[x / 8] >> (7 - x % 8)) & 1) * 15.0 : pRow[x] * 15.0 / 255.0;
        // bitmap_top counts upwards from the baseline while canvas rows count downwards: baseline
        // 12 and top 9 put the first row at 3.
        TT_Put(&C, Pen + Face->glyph->bitmap_left + static_cast<int>(x),
               Baseline - Face->glyph->bitmap_top + static_cast<int>(y), v);
      }
    }
    // Advances are in 1/64 pixel; adding 32 rounds to the nearest pixel, so 480 (7.5) gives 8.
    Pen += static_cast<int>((Face->glyph->advance.x + 32) >> 6);
  }
  FT_Done_Face(Face);
  FT_Done_FreeType(Lib);
  return C;
}

// Both canvases must have the same size, as b is indexed by a's pixel count. Without ink in
// either, MeanInk is 0.
TT_DIFF TT_Compare(const TT_CANVAS& a, const TT_CANVAS& b) {
  double Sum = 0, SumInk = 0;
  size_t Ink = 0, Mismatch = 0;
  for (size_t i = 0; i < a.aPixel.size(); i++) {
    double d = std::fabs(a.aPixel[i] - b.aPixel[i]);
    Sum += d;
    if (a.aPixel[i] > 0 || b.aPixel[i] > 0) {
      SumInk += d, Ink++;
    }
    Mismatch += d > 1.0 ? 1 : 0;
  }
  return {Sum / static_cast<double>(a.aPixel.size()), Ink ? SumInk / static_cast<double>(Ink) : 0,
          static_cast<double>(Mismatch) / static_cast<double>(a.aPixel.size())};
}

void TT_WriteComparison(const std::string& Path, const TT_CANVAS& a, const TT_CANVAS& b) {
  std::vector<uint8_t> aPixel;
  for (const TT_CANVAS* p : {&a, &b}) {
    for (double v : p->aPixel) {
      // 15 * 17 = 255, so full intensity becomes black (0) and background white (255).
      uint8_t Grey = static_cast<uint8_t>(255 - std::lround(v * 17));
      aPixel.insert(aPixel.end(), {Grey, Grey, Grey, 255});
    }
  }
  TT_WritePng(Path, static_cast<unsigned>(a.Width), static_cast<unsigned>(2 * a.Height), aPixel);
}
