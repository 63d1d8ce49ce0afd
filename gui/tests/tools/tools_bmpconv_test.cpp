// The bitmap converter's output read back with decoders written from the bitmap formats
// and compared pixel for pixel with the source PNG quantised to the format.
#include "tools_rle.h"
#include "tools_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <random>
#include <set>

namespace {

struct RGB {
  int r, g, b;
  bool operator==(const RGB& o) const { return r == o.r && g == o.g && b == o.b; }
};

RGB FromColor(uint32_t c) { // 0x00BBGGRR
  return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
          static_cast<int>((c >> 16) & 0xFF)};
}

std::ostream& operator<<(std::ostream& os, const RGB& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// What a bitmap decodes to: per pixel a colour, or transparent.
struct DECODED {
  unsigned Width = 0, Height = 0;
  std::vector<RGB> aColor;
  std::vector<bool> aTrans;
  std::vector<uint32_t> aPalette;
  bool HasTrans = false;
  size_t StreamBytes = 0; // RLE only
};

DECODED ReadBitmapSource(const std::string& Path, const std::string& Name) {
  std::map<std::string, CDEF> Defs = TT_ParseC(TT_ReadFile(Path));
  const CNODE& Bm = Defs.at(Name).Init;
  // XSize, YSize, BytesPerLine, BitsPerPixel, pData, pPal, pMethods
  DECODED D;
  D.Width = static_cast<unsigned>(Bm.aItem.at(0).Int());
  D.Height = static_cast<unsigned>(Bm.aItem.at(1).Int());
  std::string Methods = Bm.aItem.at(6).Ref();
  const CDEF& Data = Defs.at(Bm.aItem.at(4).Atom);
  size_t n = static_cast<size_t>(D.Width) * D.Height;
  if (Methods == "GUI_BitmapMethods565" || Methods == "GUI_BitmapMethodsM565") {
    const bool Swap = Methods == "GUI_BitmapMethodsM565";
    EXPECT_EQ(Data.Type, "U16");
    EXPECT_EQ(Bm.aItem.at(3).Int(), 16);
    EXPECT_EQ(Bm.aItem.at(5).Atom, "0");
    std::vector<uint32_t> aWord = Data.Init.Words();
    EXPECT_EQ(aWord.size(), n);
    for (uint32_t v : aWord) {
      // 5 bits of one end, 6 of green, 5 of the other, expanded by x 255 / max.
      int Lo = static_cast<int>(v & 0x1F) * 255 / 31,
          g = static_cast<int>((v >> 5) & 0x3F) * 255 / 63;
      int Hi = static_cast<int>(v >> 11) * 255 / 31;
      D.aColor.push_back(Swap ? RGB{Hi, g, Lo} : RGB{Lo, g, Hi});
      D.aTrans.push_back(false);
    }
    return D;
  }
  const int Bits = Methods == "GUI_BitmapMethodsRLE4" ? 4 : 8;
  EXPECT_EQ(Methods, Bits == 4 ? "GUI_BitmapMethodsRLE4" : "GUI_BitmapMethodsRLE8");
  EXPECT_EQ(Bm.aItem.at(3).Int(), Bits);
  const CNODE& Pal = Defs.at(Bm.aItem.at(5).Ref()).Init; // NumEntries, HasTrans, pPalEntries
  D.aPalette = Defs.at(Pal.aItem.at(2).Atom).Init.Words();
  EXPECT_EQ(Pal.aItem.at(0).Int(), static_cast<long>(D.aPalette.size()));
  EXPECT_LE(D.aPalette.size(), Bits == 4 ? 16u : 256u);
  D.HasTrans = Pal.aItem.at(1).Int() != 0;
  std::vector<uint8_t> aStream = Data.Init.Bytes();
  D.StreamBytes = aStream.size();
  std::vector<int> aIndex;
  std::string Error;
  EXPECT_TRUE(TT_DecodeRle(aStream, n, Bits, &aIndex, &Error)) << Error;
  for (int Index : aIndex) {
    EXPECT_LT(static_cast<size_t>(Index), D.aPalette.size());
    D.aColor.push_back(FromColor(D.aPalette.at(static_cast<size_t>(Index))));
    D.aTrans.push_back(D.HasTrans && Index == 0);
  }
  return D;
}

unsigned Get16(const std::string& s, size_t At) {
  return static_cast<unsigned char>(s.at(At)) | (static_cast<unsigned char>(s.at(At + 1)) << 8);
}

DECODED ReadStream(const std::string& Path, unsigned* pBpp) {
  std::string s = TT_ReadFile(Path);
  DECODED D;
  D.Width = Get16(s, 4);
  D.Height = Get16(s, 6);
  unsigned Bpl = Get16(s, 8), Bpp = Get16(s, 10), NumColors = Get16(s, 12);
  D.HasTrans = (Get16(s, 14) & 0xFF) != 0;
  *pBpp = Bpp;
  EXPECT_EQ(Bpl, (D.Width * Bpp + 7) / 8);
  EXPECT_LE(NumColors, 1u << Bpp);
  EXPECT_EQ(s.size(), 16 + 4 * NumColors + static_cast<size_t>(Bpl) * D.Height);
  for (unsigned k = 0; k < NumColors; k++) {
    D.aPalette.push_back(Get16(s, 16 + 4 * k) | (Get16(s, 18 + 4 * k) << 16));
  }
  size_t Data = 16 + 4 * NumColors;
  for (unsigned y = 0; y < D.Height; y++) {
    for (unsigned x = 0; x < D.Width; x++) {
      unsigned Bit = x * Bpp;
      unsigned Byte = static_cast<unsigned char>(s.at(Data + y * Bpl + Bit / 8));
      unsigned Index = (Byte >> (8 - Bpp - Bit % 8)) & ((1u << Bpp) - 1);
      EXPECT_LT(Index, NumColors);
      D.aColor.push_back(FromColor(D.aPalette.at(Index)));
      D.aTrans.push_back(D.HasTrans && Index == 0);
    }
  }
  return D;
}

RGB Pixel(const TT_IMAGE& Image, size_t i) {
  return {Image.aRGBA[4 * i], Image.aRGBA[4 * i + 1], Image.aRGBA[4 * i + 2]};
}
bool Transparent(const TT_IMAGE& Image, size_t i) {
  return Image.aRGBA[4 * i + 3] < 128;
}

// The source as the 565 formats hold it: each channel cut to its top bits, expanded back.
RGB Quantise565(RGB c) {
  return {(c.r >> 3) * 255 / 31, (c.g >> 2) * 255 / 63, (c.b >> 3) * 255 / 31};
}

std::vector<int> IndicesOfSource(const TT_IMAGE& Image) {
  std::map<std::tuple<int, int, int, bool>, int> Seen;
  std::vector<int> a;
  for (size_t i = 0; i < Image.aRGBA.size() / 4; i++) {
    RGB c = Pixel(Image, i);
    bool t = Transparent(Image, i);
    auto Key = t ? std::make_tuple(0, 0, 0, true) : std::make_tuple(c.r, c.g, c.b, false);
    a.push_back(Seen.emplace(Key, static_cast<int>(Seen.size())).first->second);
  }
  return a;
}

class BitmapConvert : public ::testing::Test {
protected:
  void SetUp() override {
    // 37 x 23, hundreds of colours.
    std::vector<uint8_t> a;
    for (unsigned y = 0; y < 23; y++) {
      for (unsigned x = 0; x < 37; x++) {
        a.insert(a.end(), {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11),
                           static_cast<uint8_t>((x * y * 5) % 256), 255});
      }
    }
    TT_WritePng(Tmp.Path("gradient.png"), 37, 23, a);
    // 29 x 17 palette image: bands, a block, lone pixels, and a transparent entry that is
    // not the first of the file's palette.
    std::vector<uint8_t> Map = {200, 30, 30, 255, 30,  200, 30,  255, 30, 30, 200, 255,
                                0,   0,  0,  0,   250, 250, 250, 255, 10, 10, 10,  255};
    std::vector<uint8_t> Idx;
    for (unsigned y = 0; y < 17; y++) {
      for (unsigned x = 0; x < 29; x++) {
        uint8_t v = static_cast<uint8_t>((y / 3) % 3);
        if (x >= 5 && x < 20 && y >= 4 && y < 12) {
          v = 3;
        }
        if ((x * 13 + y * 7) % 23 == 0) {
          v = static_cast<uint8_t>(4 + (x % 2));
        }
        Idx.push_back(v);
      }
    }
    TT_WritePng(Tmp.Path("icon.png"), 29, 17, Idx, Map);
    // 31 x 9 of exactly 16 colours in random order: literal groups of every length.
    std::mt19937 Rng(7);
    std::vector<uint8_t> n;
    for (int i = 0; i < 31 * 9; i++) {
      unsigned k = Rng() % 16;
      unsigned Repeat = Rng() % 4 == 0 ? 1 + Rng() % 5 : 1;
      for (unsigned r = 0; r < Repeat && n.size() < 4u * 31 * 9; r++) {
        n.insert(n.end(), {static_cast<uint8_t>(k * 16), static_cast<uint8_t>(255 - k * 9),
                           static_cast<uint8_t>(k * k), 255});
      }
      if (n.size() >= 4u * 31 * 9) {
        break;
      }
    }
    n.resize(4u * 31 * 9, 255);
    TT_WritePng(Tmp.Path("noise16.png"), 31, 9, n);
  }

  TOOL_RUN Convert(const std::string& Png, std::vector<std::string> aArg) {
    aArg.insert(aArg.end(), {"--name", "bmTest", "--out-c", Tmp.Path("bm.c"), "--out-h",
                             Tmp.Path("bm.h"), Png});
    return TT_Run(BMPCONV_EXE, aArg);
  }
  DECODED Read() { return ReadBitmapSource(Tmp.Path("bm.c"), "bmTest"); }
  TT_TempDir Tmp;
};

TEST_F(BitmapConvert, SixteenBitFormatsHoldTheTruncatedColours) {
  for (const char* pFormat : {"565", "m565"}) {
    SCOPED_TRACE(pFormat);
    ASSERT_EQ(Convert(Tmp.Path("gradient.png"), {"--format", pFormat}).ExitCode, 0);
    DECODED D = Read();
    TT_IMAGE Src = TT_ReadPng(Tmp.Path("gradient.png"));
    ASSERT_EQ(D.Width, Src.Width);
    ASSERT_EQ(D.Height, Src.Height);
    for (size_t i = 0; i < D.aColor.size(); i++) {
      ASSERT_EQ(D.aColor[i], Quantise565(Pixel(Src, i))) << "pixel " << i;
    }
  }
  // Alpha has no place in 565: clear pixels take the background colour.
  std::vector<uint8_t> a = {255, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 255, 9, 9, 9, 0};
  TT_WritePng(Tmp.Path("alpha.png"), 2, 2, a);
  ASSERT_EQ(Convert(Tmp.Path("alpha.png"), {"--format", "565", "--background", "00FF00"}).ExitCode,
            0);
  std::vector<RGB> aExpect = {{255, 0, 0}, {0, 255, 0}, {0, 255, 0}, {0, 255, 0}};
  EXPECT_EQ(Read().aColor, aExpect);
}

struct RLE_CASE {
  const char* pImage;
  std::vector<std::string> aArg;
  bool ExpectTrans;
};

// The palette formats keep every colour exactly and map transparency to index 0; their
// streams are never longer than a simple encoder's.
TEST_F(BitmapConvert, RunLengthFormatsKeepThePixelsAndBeatANaiveEncoder) {
  const RLE_CASE aCase[] = {
      {"icon.png", {"--format", "rle4"}, true},
      {"icon.png", {"--format", "rle8"}, true},
      {"noise16.png", {"--format", "rle4"}, false},
      {"noise16.png", {"--format", "rle8"}, false},
      {"gradient-real", {"--format", "rle8", "--reduce"}, false},
  };
  for (const RLE_CASE& c : aCase) {
    std::string Png = Tmp.Path(c.pImage);
    if (std::string(c.pImage) == "gradient-real") {
      // A real picture from a Debian package when one is at hand, else the gradient.
      Png = TT_Exists("/usr/share/gitweb/static/git-logo.png")
                ? "/usr/share/gitweb/static/git-logo.png"
                : Tmp.Path("gradient.png");
    }
    SCOPED_TRACE(Png + " " + c.aArg[1]);
    TOOL_RUN Run = Convert(Png, c.aArg);
    ASSERT_EQ(Run.ExitCode, 0) << Run.Stderr;
    DECODED D = Read();
    TT_IMAGE Src = TT_ReadPng(Png);
    ASSERT_EQ(D.aColor.size(), Src.aRGBA.size() / 4);
    EXPECT_EQ(D.HasTrans, c.ExpectTrans);
    for (size_t i = 0; i < D.aColor.size(); i++) {
      ASSERT_EQ(D.aTrans[i], Transparent(Src, i)) << "pixel " << i;
      if (!D.aTrans[i]) {
        ASSERT_EQ(D.aColor[i], Pixel(Src, i)) << "pixel " << i;
      }
    }
    const int Bits = c.aArg[1] == "rle4" ? 4 : 8;
    size_t Naive = TT_NaiveRleLength(IndicesOfSource(Src), Bits);
    std::printf("[ rle  ] %-14s %s: %zu bytes, naive encoder %zu bytes, %u x %u pixels\n",
                TT_Exists(Png) ? Png.substr(Png.find_last_of('/') + 1).c_str() : "",
                c.aArg[1].c_str(), D.StreamBytes, Naive, D.Width, D.Height);
    EXPECT_LE(D.StreamBytes, Naive);
  }
}

// Four pixels A B B C: a simple encoder spends 8 bytes in RLE4 (literal, run, literal), the
// shortest stream is one literal group of 4 bytes; in RLE8 three runs and one literal group
// both take 6.
TEST_F(BitmapConvert, PicksTheShortestSplitIntoRunsAndLiterals) {
  std::vector<uint8_t> a = {255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
  TT_WritePng(Tmp.Path("abbc.png"), 4, 1, a);
  for (const auto& c : {std::make_pair("rle4", 4u), std::make_pair("rle8", 6u)}) {
    SCOPED_TRACE(c.first);
    ASSERT_EQ(Convert(Tmp.Path("abbc.png"), {"--format", c.first}).ExitCode, 0);
    DECODED D = Read();
    EXPECT_EQ(D.StreamBytes, c.second);
    EXPECT_EQ(D.aColor, (std::vector<RGB>{{255, 0, 0}, {0, 255, 0}, {0, 255, 0}, {0, 0, 255}}));
  }
}

// Reduction picks at most as many colours as the format holds, and every pixel takes the
// palette colour nearest to its own.
TEST_F(BitmapConvert, ReductionMapsEachPixelToItsNearestPaletteColour) {
  for (const char* pFormat : {"rle4", "rle8"}) {
    SCOPED_TRACE(pFormat);
    ASSERT_EQ(Convert(Tmp.Path("gradient.png"), {"--format", pFormat, "--reduce"}).ExitCode, 0);
    DECODED D = Read();
    TT_IMAGE Src = TT_ReadPng(Tmp.Path("gradient.png"));
    EXPECT_EQ(D.aPalette.size(), std::string(pFormat) == "rle4" ? 16u : 256u);
    double Error = 0;
    for (size_t i = 0; i < D.aColor.size(); i++) {
      RGB s = Pixel(Src, i);
      auto Dist = [&](RGB p) {
        return (p.r - s.r) * (p.r - s.r) + (p.g - s.g) * (p.g - s.g) + (p.b - s.b) * (p.b - s.b);
      };
      int Best = 1 << 30;
      for (uint32_t p : D.aPalette) {
        Best = std::min(Best, Dist(FromColor(p)));
      }
      ASSERT_EQ(Dist(D.aColor[i]), Best) << "pixel " << i;
      Error += std::sqrt(static_cast<double>(Best));
    }
    std::printf("[ rle  ] reduced to %zu colours: mean colour distance %.1f\n", D.aPalette.size(),
                Error / static_cast<double>(D.aColor.size()));
  }
}

TEST_F(BitmapConvert, TransparentColourBecomesIndexZero) {
  // Colour 0 of the noise is pure green; keyed transparent, its pixels take index 0.
  ASSERT_EQ(
      Convert(Tmp.Path("noise16.png"), {"--format", "rle8", "--transparent", "00FF00"}).ExitCode,
      0);
  DECODED D = Read();
  TT_IMAGE Src = TT_ReadPng(Tmp.Path("noise16.png"));
  size_t NumTrans = 0;
  for (size_t i = 0; i < D.aColor.size(); i++) {
    bool Key = Pixel(Src, i) == RGB{0, 255, 0};
    ASSERT_EQ(D.aTrans[i], Key);
    NumTrans += Key ? 1 : 0;
  }
  EXPECT_TRUE(D.HasTrans);
  EXPECT_GT(NumTrans, 0u);
  EXPECT_EQ(D.aPalette.size(), 16u); // the key and the 15 others
}

TEST_F(BitmapConvert, StreamedBlockHoldsHeaderPaletteAndPackedRows) {
  struct {
    std::vector<std::string> aArg;
    unsigned Bpp;
  } aCase[] = {{{}, 4}, {{"--bpp", "8"}, 8}};
  for (const auto& c : aCase) {
    std::vector<std::string> a = {"--format", "stream", "--out", Tmp.Path("icon.bin"),
                                  Tmp.Path("icon.png")};
    a.insert(a.end(), c.aArg.begin(), c.aArg.end());
    TOOL_RUN Run = TT_Run(BMPCONV_EXE, a);
    ASSERT_EQ(Run.ExitCode, 0) << Run.Stderr;
    unsigned Bpp = 0;
    DECODED D = ReadStream(Tmp.Path("icon.bin"), &Bpp);
    EXPECT_EQ(Bpp, c.Bpp);
    TT_IMAGE Src = TT_ReadPng(Tmp.Path("icon.png"));
    EXPECT_TRUE(D.HasTrans);
    EXPECT_EQ(D.aPalette.size(), 6u);
    ASSERT_EQ(D.aColor.size(), Src.aRGBA.size() / 4);
    for (size_t i = 0; i < D.aColor.size(); i++) {
      ASSERT_EQ(D.aTrans[i], Transparent(Src, i)) << "pixel " << i;
      if (!D.aTrans[i]) {
        ASSERT_EQ(D.aColor[i], Pixel(Src, i)) << "pixel " << i;
      }
    }
  }
}

struct BAD_CASE {
  const char* pWhat;
  std::vector<std::string> aArg;
  const char* pMessage;
};

TEST_F(BitmapConvert, RejectsBadInputWithoutWritingAnything) {
  TT_WriteFile(Tmp.Path("text.png"), "not a PNG\n");
  TT_WritePng(Tmp.Path("wide.png"), 65536, 1, std::vector<uint8_t>(4 * 65536, 255));
  TT_WritePng(Tmp.Path("wide565.png"), 40000, 1, std::vector<uint8_t>(4 * 40000, 255));
  const std::string Out = Tmp.Path("bm.c"), OutH = Tmp.Path("bm.h"), Bin = Tmp.Path("bm.bin");
  const BAD_CASE aCase[] = {
      {"missing file", {"--format", "rle8", Tmp.Path("none.png")}, "cannot read PNG"},
      {"not a PNG", {"--format", "rle8", Tmp.Path("text.png")}, "cannot read PNG"},
      {"wider than 16-bit sizes", {"--format", "rle8", Tmp.Path("wide.png")}, "65535"},
      {"565 row beyond 16-bit BytesPerLine",
       {"--format", "565", Tmp.Path("wide565.png")},
       "BytesPerLine"},
      {"too many colours for RLE8", {"--format", "rle8", Tmp.Path("gradient.png")}, "--reduce"},
      {"too many colours for RLE4", {"--format", "rle4", Tmp.Path("icon.png")}, "--reduce"},
      {"too many colours for 1 bpp",
       {"--format", "stream", "--bpp", "1", Tmp.Path("icon.png")},
       "--reduce"},
      {"unknown format", {"--format", "rle2", Tmp.Path("icon.png")}, "unknown format"},
      {"bad colour", {"--format", "rle8", "--transparent", "red", Tmp.Path("icon.png")}, "RRGGBB"},
      {"transparent colour for 565",
       {"--format", "565", "--transparent", "000000", Tmp.Path("icon.png")},
       "no transparent index"},
  };
  TT_WriteFile(OutH, "keep me\n");
  // icon.png has 5 colours and a transparent one: 6 fit RLE4; add 11 more to overflow it.
  std::vector<uint8_t> Idx(17 * 3), Map;
  for (size_t k = 0; k < Idx.size(); k++) {
    Idx[k] = static_cast<uint8_t>(k % 17);
  }
  for (int k = 0; k < 17; k++) {
    Map.insert(Map.end(), {static_cast<uint8_t>(k * 15), 0, 0, static_cast<uint8_t>(k ? 255 : 0)});
  }
  TT_WritePng(Tmp.Path("icon.png"), 17, 3, Idx, Map);
  const size_t NumFiles = Tmp.List().size();
  for (const BAD_CASE& c : aCase) {
    SCOPED_TRACE(c.pWhat);
    std::vector<std::string> a = c.aArg;
    a.insert(a.begin(), {"--name", "bmX", "--out-c", Out, "--out-h", OutH, "--out", Bin});
    if (c.aArg[1] != "stream") {
      a.erase(a.begin() + 6, a.begin() + 8); // --out belongs to streamed blocks only
    }
    TOOL_RUN Run = TT_Run(BMPCONV_EXE, a);
    EXPECT_NE(Run.ExitCode, 0);
    EXPECT_NE(Run.Stderr.find(c.pMessage), std::string::npos) << Run.Stderr;
    EXPECT_FALSE(TT_Exists(Out));
    EXPECT_FALSE(TT_Exists(Bin));
    EXPECT_EQ(TT_ReadFile(OutH), "keep me\n");
    EXPECT_EQ(Tmp.List().size(), NumFiles) << "temporary files left behind";
  }
}

// Files from anywhere: a palette index past the palette, a header promising far more
// pixels than the file holds, and a real image beyond the pixel limit. Each is refused
// with a message and an ordinary exit code, and nothing is written.
struct HOSTILE_CASE {
  const char* pWhat;
  std::string Png;
  size_t ExpectBytes; // 0: any size
  const char* pMessage;
};

std::string PaletteOf4() {
  return std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
}

// 30000 x 30000 pixels of 1 bit, all zero: valid, and about 110 kB compressed.
std::string Huge1Bit() {
  return TT_PngFile(30000, 30000, 1, 0, "", TT_DeflateRows(std::string(30000 / 8, '\0'), 30000));
}

TEST_F(BitmapConvert, RefusesHostileImagesWithAClearMessage) {
  const HOSTILE_CASE aCase[] = {
      {"palette index 200 of 4 entries",
       TT_PngFile(1, 1, 8, 3, PaletteOf4(), TT_DeflateRows("\xC8", 1)), 91,
       "palette index 200, past the 4 entries"},
      {"header of 30000 x 30000 with no pixels behind it",
       TT_PngFile(30000, 30000, 8, 6, "",
                  TT_DeflateRows(std::string(4 * 30000, '\0'), 2).substr(0, 12)),
       69, "--max-pixels"},
      {"valid 30000 x 30000 image of 1 bit", Huge1Bit(), 0, "--max-pixels"},
  };
  for (const HOSTILE_CASE& c : aCase) {
    SCOPED_TRACE(c.pWhat);
    if (c.ExpectBytes != 0) {
      ASSERT_EQ(c.Png.size(), c.ExpectBytes);
    }
    TT_WriteFile(Tmp.Path("hostile.png"), c.Png);
    for (const char* pFormat : {"rle8", "stream"}) {
      SCOPED_TRACE(pFormat);
      TOOL_RUN Run = std::string(pFormat) == "stream"
                         ? TT_Run(BMPCONV_EXE, {"--format", "stream", "--out", Tmp.Path("bm.bin"),
                                                Tmp.Path("hostile.png")})
                         : Convert(Tmp.Path("hostile.png"), {"--format", "rle8"});
      EXPECT_EQ(Run.ExitCode, 1);
      EXPECT_NE(Run.Stderr.find(c.pMessage), std::string::npos) << Run.Stderr;
      EXPECT_EQ(Tmp.List().size(), 4u) << "an output or a temporary file was written";
    }
  }
}

// Where memory runs out, the converter says so and exits as it does for any other error,
// instead of dying of an uncaught exception.
TEST_F(BitmapConvert, ReportsRunningOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's operator new aborts instead of throwing";
#endif
  TT_WriteFile(Tmp.Path("huge.png"), Huge1Bit());
  const size_t OneGigabyte = size_t(1) << 30;
  TOOL_RUN Run = TT_Run(BMPCONV_EXE,
                        {"--format", "stream", "--max-pixels", "900000000", "--out",
                         Tmp.Path("bm.bin"), Tmp.Path("huge.png")},
                        OneGigabyte);
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_NE(Run.Stderr.find("out of memory"), std::string::npos) << Run.Stderr;
  EXPECT_FALSE(TT_Exists(Tmp.Path("bm.bin")));
}

// The pixel limit is an option; an image within it converts.
TEST_F(BitmapConvert, PixelLimitIsAnOption) {
  const std::string Icon = Tmp.Path("icon.png"); // 29 x 17 = 493 pixels
  EXPECT_EQ(Convert(Icon, {"--format", "rle8", "--max-pixels", "493"}).ExitCode, 0);
  TOOL_RUN Run = Convert(Icon, {"--format", "rle8", "--max-pixels", "492"});
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_NE(Run.Stderr.find("29 x 17 = 493 pixels, more than the limit of 492"), std::string::npos)
      << Run.Stderr;
  for (const char* pBad : {"0", "-5", "many", ""}) {
    SCOPED_TRACE(pBad);
    EXPECT_NE(Convert(Icon, {"--format", "rle8", "--max-pixels", pBad}).Stderr.find("pixel limit"),
              std::string::npos);
  }
}

// The source and the header are one set: when the header cannot take the place of the old
// one (here a folder stands there), the source stays as it was, or absent as it was.
TEST_F(BitmapConvert, KeepsTheOldSourceWhenTheHeaderCannotBeReplaced) {
  ASSERT_EQ(mkdir(Tmp.Path("bm.h").c_str(), 0755), 0);
  for (bool OldSource : {true, false}) {
    SCOPED_TRACE(OldSource ? "an older source" : "no source yet");
    if (OldSource) {
      TT_WriteFile(Tmp.Path("bm.c"), "old source\n");
    }
    TOOL_RUN Run = Convert(Tmp.Path("icon.png"), {"--format", "rle8"});
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_NE(Run.Stderr.find("cannot replace"), std::string::npos) << Run.Stderr;
    if (OldSource) {
      EXPECT_EQ(TT_ReadFile(Tmp.Path("bm.c")), "old source\n");
    } else {
      EXPECT_FALSE(TT_Exists(Tmp.Path("bm.c")));
    }
    EXPECT_EQ(Tmp.List().size(), OldSource ? 5u : 4u) << "temporary files left behind";
    unlink(Tmp.Path("bm.c").c_str());
  }
  rmdir(Tmp.Path("bm.h").c_str());
}

} // namespace
