// The font converter's output read back with a decoder written from the glyph formats and
// compared with FreeType's own rendering of the same text at the same size.
#include "tools_support.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
// The two ranges leave out 0x7F to 0x9F, so a font made from them holds 95 + 96 = 191 characters
// in two separate runs. The range and glyph count checks below depend on that gap.
const std::string kLatin1 = "0x20-0x7E,0xA0-0xFF";
// A bitmap-only face with a single size (Debian package xfonts-base).
const std::string kPcf = "/usr/share/fonts/X11/misc/5x8.pcf.gz";
// An OpenType face with CFF outlines (Debian package fonts-urw-base35).
const std::string kNimbus = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

// Glyph pixels as intensities 0 (background) to 15 (foreground).
struct DGLYPH {
  // Width is the number of pixels stored per row and Advance is how far the pen moves. They differ
  // for most proportional glyphs, and a blank may have Width 0 with an Advance above 0.
  int Width = 0;
  int Advance = 0;
  std::vector<int> aPixel; // Width x YSize
};

struct DFONT {
  std::string Type;
  // Baseline counts rows from the top of the cell: letters standing on it have their lowest ink in
  // row Baseline - 1, and row Baseline is the first one below it.
  int YSize = 0, YDist = 0, Baseline = 0, LHeight = 0, CHeight = 0;
  std::vector<std::pair<int, int>> aRange; // in chain order
  // Keyed by character code. A code without a glyph has no entry, so the lookups with at() throw
  // for it instead of drawing nothing.
  std::map<int, DGLYPH> Glyphs;
};

// Reads n bits, most significant first, at bit offset Bit of a row. With Bit 10 and n 2 it takes
// byte 1 and shifts it right by 8 - 2 - 2 = 4. The field must lie within one byte, which holds
// because n is 1, 2 or 4 and the offsets are multiples of n. Reading past the data throws through
// at().
int Bits(const std::vector<uint8_t>& aData, size_t RowStart, int Bit, int n) {
  int Byte = aData.at(RowStart + static_cast<size_t>(Bit / 8));
  return (Byte >> (8 - n - Bit % 8)) & ((1 << n) - 1);
}

// One glyph of XSize x YSize pixels (subpixels for the high-resolution type), as the
// renderer of Type reads it.
DGLYPH DecodeGlyph(const std::string& Type, int XSize, int XDist, int BytesPerLine, int YSize,
                   const std::vector<uint8_t>& aData) {
  DGLYPH G;
  const bool HiRes = Type == "GUI_FONTTYPE_PROPAA";
  // The high-resolution type gives its sizes in half pixels, so both are halved and rounded up: 7
  // subpixels fill 4 pixels, the last one only in its left half.
  G.Width = HiRes ? (XSize + 1) / 2 : XSize;
  G.Advance = HiRes ? (XDist + 1) / 2 : XDist;
  G.aPixel.assign(static_cast<size_t>(G.Width * YSize), 0);
  for (int y = 0; y < YSize; y++) {
    for (int x = 0; x < G.Width; x++) {
      int v;
      if (HiRes) {
        // Indexed by how many of the pixel's 2 x 2 subpixels are set, 0 to 4. Full coverage is 15
        // and not 16, to stay on the scale shared by the other types.
        static const int aLevel[5] = {0, 4, 8, 12, 15};
        int Count = 0;
        for (int sy = 0; sy < 2; sy++) {
          size_t Row = static_cast<size_t>((2 * y + sy) * BytesPerLine);
          // With an odd XSize the last pixel has no right-hand subpixel. For XSize 7 and x 3 the
          // right column would be 7, so it counts as background and padding bits are not taken for
          // ink.
          Count +=
              Bits(aData, Row, 2 * x, 1) + (2 * x + 1 < XSize ? Bits(aData, Row, 2 * x + 1, 1) : 0);
        }
        v = aLevel[Count];
      } else if (Type == "GUI_FONTTYPE_PROP_AA2") {
        // Spreads the four 2-bit values evenly over 0 to 15, in steps of 5, so that they compare
        // directly with the 4-bit scale.
        static const int aConv[4] = {0, 5, 10, 15};
        v = aConv[Bits(aData, static_cast<size_t>(y * BytesPerLine), 2 * x, 2)];
      } else if (Type == "GUI_FONTTYPE_PROP_AA4") {
        v = Bits(aData, static_cast<size_t>(y * BytesPerLine), 4 * x, 4);
      } else {
        // Both 1-bit types, proportional and monospaced, come here; a set bit becomes full
        // intensity.
        v = Bits(aData, static_cast<size_t>(y * BytesPerLine), x, 1) * 15;
      }
      G.aPixel[static_cast<size_t>(y * G.Width + x)] = v;
    }
  }
  return G;
}

// A data pointer written as 0 means a glyph without bitmap and gives an empty vector. Any other
// name must be defined in the parsed source, or at() throws.
std::vector<uint8_t> DataOf(const std::map<std::string, CDEF>& Defs, const std::string& Name) {
  if (Name == "0") {
    return {};
  }
  return Defs.at(Name).Init.Bytes();
}

// Parses the generated C source and follows its initializers by name from the GUI_FONT to the
// glyph data. Values are copied into the result because the parsed definitions end with this
// function. The checks in here are EXPECTs since the ASSERT macros need a function that returns
// void.
DFONT ReadFont(const std::string& Path, const std::string& Name) {
  std::map<std::string, CDEF> Defs = TT_ParseC(TT_ReadFile(Path));
  DFONT F;
  const CNODE& Font = Defs.at(Name).Init;
  // GUI_FONT: 5 renderer slots (one macro here), YSize, YDist, XMag, YMag, p, metrics.
  F.Type = Font.aItem.at(0).Atom;
  F.YSize = static_cast<int>(Font.aItem.at(1).Int());
  F.YDist = static_cast<int>(Font.aItem.at(2).Int());
  EXPECT_EQ(Font.aItem.at(3).Int(), 1);
  EXPECT_EQ(Font.aItem.at(4).Int(), 1);
  // The name of the font's first table, used as the key for finding its definition: a single
  // monospaced table or the head of a chain of proportional ranges.
  std::string Root = Font.aItem.at(5).aItem.at(0).Ref();
  F.Baseline = static_cast<int>(Font.aItem.at(6).Int());
  F.LHeight = static_cast<int>(Font.aItem.at(7).Int());
  F.CHeight = static_cast<int>(Font.aItem.at(8).Int());
  if (F.Type == "GUI_FONTTYPE_MONO") {
    // pData, pTransData, pTrans, FirstChar, LastChar, XSize, XDist, BytesPerLine
    const CNODE& M = Defs.at(Root).Init;
    int XSize = static_cast<int>(M.aItem[5].Int()), XDist = static_cast<int>(M.aItem[6].Int());
    int Bpl = static_cast<int>(M.aItem[7].Int());
    // Monospaced glyphs lie back to back without an index, so glyph n takes bytes n * PerChar up
    // to (n + 1) * PerChar. With 2 bytes per line and 14 rows, glyph 3 starts at byte 84.
    size_t PerChar = static_cast<size_t>(Bpl * F.YSize);
    auto Glyph = [&](const std::vector<uint8_t>& aTable, size_t n) {
      std::vector<uint8_t> a(aTable.begin() + static_cast<long>(n * PerChar),
                             aTable.begin() + static_cast<long>((n + 1) * PerChar));
      return DecodeGlyph(F.Type, XSize, XDist, Bpl, F.YSize, a);
    };
    std::vector<uint8_t> aMain = DataOf(Defs, M.aItem[0].Atom);
    int First = static_cast<int>(M.aItem[3].Int()), Last = static_cast<int>(M.aItem[4].Int());
    F.aRange.push_back({First, Last});
    for (int c = First; c <= Last; c++) {
      // The main table has one cell for each code from First to Last, so the position follows from
      // the code: with First 0x20, 'A' (0x41) is cell 33.
      F.Glyphs[c] = Glyph(aMain, static_cast<size_t>(c - First));
    }
    // Without a translation table the font is just the main run. Otherwise the second run has its
    // own bitmap data, reached through a list of indexes.
    if (M.aItem[2].Atom != "0") {
      const CNODE& T = Defs.at(M.aItem[2].Ref()).Init;
      std::vector<uint8_t> aTrans = DataOf(Defs, M.aItem[1].Atom);
      const CNODE& List = Defs.at(T.aItem[2].Atom).Init;
      int TFirst = static_cast<int>(T.aItem[0].Int());
      F.aRange.push_back({TFirst, static_cast<int>(T.aItem[1].Int())});
      for (size_t k = 0; k < List.aItem.size(); k++) {
        long c0 = List.aItem[k].aItem[0].Int();
        // An entry is a pair of glyph indexes. The second one is expected to be -1, so a character
        // is made of a single glyph.
        EXPECT_EQ(List.aItem[k].aItem[1].Int(), -1);
        // A negative first index marks a code without a glyph, which then gets no entry. Otherwise
        // the list position gives the code, entry 5 after TFirst 0xA0 being 0xA5, while c0 picks
        // the bitmap.
        if (c0 >= 0) {
          F.Glyphs[TFirst + static_cast<int>(k)] = Glyph(aTrans, static_cast<size_t>(c0));
        }
      }
    }
    return F;
  }
  // Follows the linked ranges until the next pointer is 0. aRange therefore keeps the order of the
  // chain, which the range tests compare as it stands.
  for (std::string Prop = Root; Prop != "0";) {
    // First, Last, paCharInfo, pNext
    const CNODE& P = Defs.at(Prop).Init;
    int First = static_cast<int>(P.aItem[0].Int()), Last = static_cast<int>(P.aItem[1].Int());
    F.aRange.push_back({First, Last});
    const CNODE& Infos = Defs.at(P.aItem[2].Atom).Init;
    // The character table is indexed by code - First, so a missing or extra entry would shift the
    // glyphs after it to wrong codes.
    EXPECT_EQ(Infos.aItem.size(), static_cast<size_t>(Last - First + 1));
    for (size_t k = 0; k < Infos.aItem.size(); k++) {
      // XSize, XDist, BytesPerLine, pData
      const CNODE& Ci = Infos.aItem[k];
      int XSize = static_cast<int>(Ci.aItem[0].Int()), Bpl = static_cast<int>(Ci.aItem[2].Int());
      std::vector<uint8_t> aData = DataOf(Defs, Ci.aItem[3].Atom);
      // The high-resolution type stores two bit rows per pixel row, so a font of YSize 16 has 32
      // rows of data per glyph.
      int Rows = F.YSize * (F.Type == "GUI_FONTTYPE_PROPAA" ? 2 : 1);
      // Also covers blanks: a null data pointer gives size 0, so BytesPerLine must be 0 as well,
      // and the next check then allows no XSize above 0.
      EXPECT_EQ(aData.size(), static_cast<size_t>(Bpl * Rows));
      // A row must have room for all its pixels at the type's depth. Five pixels at 4 bits are 20
      // bits and need 3 bytes.
      EXPECT_GE(Bpl * 8, XSize * (F.Type == "GUI_FONTTYPE_PROP_AA4"   ? 4
                                  : F.Type == "GUI_FONTTYPE_PROP_AA2" ? 2
                                                                      : 1));
      F.Glyphs[First + static_cast<int>(k)] =
          DecodeGlyph(F.Type, XSize, static_cast<int>(Ci.aItem[1].Int()), Bpl, F.YSize, aData);
    }
    Prop = P.aItem[3].Ref();
  }
  return F;
}

// Lays the glyphs side by side as the library's pen would. A glyph starts exactly at the pen, with
// no separate left offset, so any left margin has to be part of its bitmap. A code missing from
// the font throws.
TT_CANVAS DrawConverted(const DFONT& F, const std::vector<int>& aText, int Width) {
  TT_CANVAS C = TT_NewCanvas(Width, F.YSize);
  int Pen = 0;
  for (int c : aText) {
    const DGLYPH& G = F.Glyphs.at(c);
    for (int y = 0; y < F.YSize; y++) {
      for (int x = 0; x < G.Width; x++) {
        TT_Put(&C, Pen + x, y, G.aPixel[static_cast<size_t>(y * G.Width + x)]);
      }
    }
    Pen += G.Advance;
  }
  return C;
}

// One code per UTF-16 unit. That suits the test text, whose characters all lie below 0x100; a
// character beyond 0xFFFF would come out as two codes.
std::vector<int> Codes(const std::u16string& s) {
  return std::vector<int>(s.begin(), s.end());
}

// Uses only characters within kLatin1, the default set of Convert, because the drawing looks
// glyphs up with at().
const std::u16string kText =
    u"Hamburgefonstiv 0123456789 gjpqy \u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF \u00C5\u00E9!";

// Each test gets a fresh fixture and so its own directory. Within a test, a later Convert writes
// to the same font.c and font.h, so Read gives the font of the latest successful run.
class FontConvert : public ::testing::Test {
protected:
  // The default of aExtra supplies the character set. A caller that passes its own aExtra replaces
  // it completely and has to name the characters itself.
  TOOL_RUN Convert(const std::string& Font, int Size, const std::string& Type,
                   std::vector<std::string> aExtra = {"--chars", kLatin1}) {
    std::vector<std::string> a = {
        "--font", Font,           "--size",  std::to_string(Size), "--type",  Type,
        "--name", "GUI_FontTest", "--out-c", Tmp.Path("font.c"),   "--out-h", Tmp.Path("font.h")};
    a.insert(a.end(), aExtra.begin(), aExtra.end());
    return TT_Run(FONTCONV_EXE, a);
  }
  DFONT Read() { return ReadFont(Tmp.Path("font.c"), "GUI_FontTest"); }
  TT_TempDir Tmp;
};

// MaxMeanAll is a limit on the 0 to 15 intensity scale, while MaxMismatch is a fraction of the
// pixels: 0.006 allows 0.6%.
struct RENDER_CASE {
  const std::string* pFace;
  const char* pType;
  const char* pMacro;
  int Size;
  bool MonoReference; // compared with FreeType's 1-bit rendering
  double MaxMeanAll;
  double MaxMismatch;
};

// Every type against FreeType at the same size. The 1-bit types match FreeType's own
// monochrome rendering; the antialiased types are measured against its grey rendering.
TEST_F(FontConvert, DrawsTheTextAsFreeTypeDoes) {
  const RENDER_CASE aCase[] = {
      {&kDejaVu, "prop", "GUI_FONTTYPE_PROP", 16, true, 0.1, 0.006},
      {&kDejaVu, "aa4", "GUI_FONTTYPE_PROP_AA4", 16, false, 0.15, 0.01},
      {&kDejaVu, "aa4", "GUI_FONTTYPE_PROP_AA4", 13, false, 0.15, 0.01},
      {&kDejaVu, "aa2", "GUI_FONTTYPE_PROP_AA2", 16, false, 0.45, 0.2},
      {&kDejaVu, "propaa", "GUI_FONTTYPE_PROPAA", 16, false, 1.1, 0.25},
      {&kNimbus, "aa4", "GUI_FONTTYPE_PROP_AA4", 15, false, 0.15, 0.01},
  };
  const std::vector<int> aText = Codes(kText);
  for (const RENDER_CASE& c : aCase) {
    const std::string Face = c.pFace->substr(c.pFace->find_last_of('/') + 1);
    SCOPED_TRACE(Face + " " + c.pType + " " + std::to_string(c.Size));
    // The case is passed over when its face is not installed, so the test does not depend on the
    // optional font packages.
    if (!TT_Exists(*c.pFace)) {
      continue;
    }
    TOOL_RUN Run = Convert(*c.pFace, c.Size, c.pType);
    ASSERT_EQ(Run.ExitCode, 0) << Run.Stderr;
    DFONT F = Read();
    EXPECT_EQ(F.Type, c.pMacro);
    // Both canvases get the width of the converted font's advances, so they cover the same area
    // and can be compared pixel by pixel.
    int Width = 0; // as far as the pen goes
    for (int Code : aText) {
      Width += F.Glyphs.at(Code).Advance;
    }
    TT_CANVAS Ours = DrawConverted(F, aText, Width);
    // The reference is placed with the converted font's own Baseline and YSize. A Baseline that
    // disagrees with the glyph bitmaps shows up as a vertical shift between the two pictures.
    TT_CANVAS Ref =
        TT_DrawFreeType(*c.pFace, c.Size, c.MonoReference, F.Baseline, F.YSize, aText, Width);
    TT_DIFF d = TT_Compare(Ours, Ref);
    std::printf("[ font ] %-22s %-6s %2d px: mean |difference| %.4f of 15 over the line, %.3f "
                "over inked pixels, %.2f%% pixels off by more than one level\n",
                Face.c_str(), c.pType, c.Size, d.MeanAll, d.MeanInk, 100 * d.Mismatch);
    // With the variable set, both renderings go to an image for looking at. This comes before the
    // limits are checked and happens for passing cases too.
    if (const char* pOut = std::getenv("GUILIB_TEST_OUTPUT")) {
      TT_WriteComparison(std::string(pOut) + "/fontconv-" + Face.substr(0, Face.find('.')) + "-" +
                             c.pType + std::to_string(c.Size) + ".png",
                         Ours, Ref);
    }
    EXPECT_LE(d.MeanAll, c.MaxMeanAll);
    EXPECT_LE(d.Mismatch, c.MaxMismatch);
  }
}

// Ink measured in the converted glyphs themselves: a letter's top and bottom rows.
std::pair<int, int> InkRows(const DFONT& F, int c) {
  const DGLYPH& G = F.Glyphs.at(c);
  // Both stay -1 for a glyph without ink.
  int Top = -1, Bottom = -1;
  for (int y = 0; y < F.YSize; y++) {
    for (int x = 0; x < G.Width; x++) {
      // Half intensity or more counts as ink, so the faint edge rows of an antialiased glyph do
      // not make the letter look taller. The 1-bit type has just 0 and 15 and is not affected.
      if (G.aPixel[static_cast<size_t>(y * G.Width + x)] >= 8) {
        Top = Top < 0 ? y : Top;
        Bottom = y;
      }
    }
  }
  return {Top, Bottom};
}

// Opens the face directly with FreeType to get the expected line metrics, then checks the letter
// heights against the ink of the decoded glyphs. It runs for a 1-bit and an antialiased type
// because their bitmaps differ.
TEST_F(FontConvert, MetricsComeFromTheFaceAndMatchTheGlyphs) {
  for (const char* pType : {"prop", "aa4"}) {
    SCOPED_TRACE(pType);
    ASSERT_EQ(Convert(kDejaVu, 16, pType, {"--chars", "0x20-0x7E"}).ExitCode, 0);
    DFONT F = Read();
    FT_Library Lib;
    FT_Face Face;
    ASSERT_EQ(FT_Init_FreeType(&Lib), 0);
    ASSERT_EQ(FT_New_Face(Lib, kDejaVu.c_str(), 0, &Face), 0);
    // A width of 0 tells FreeType to use the height for both, giving 16 pixels per em.
    FT_Set_Pixel_Sizes(Face, 0, 16);
    const FT_Size_Metrics& M = Face->size->metrics;
    // No printable ASCII glyph of DejaVu Sans reaches beyond its ascender or descender.
    EXPECT_EQ(F.Baseline, (M.ascender + 63) >> 6);
    // FreeType's metrics are in 1/64 pixel. The descender is negative, so it is negated and then
    // rounded up to whole rows: -242 gives (242 + 63) >> 6 = 4.
    EXPECT_EQ(F.YSize - F.Baseline, (-M.descender + 63) >> 6);
    // The line distance is rounded to the nearest pixel, 1192 giving (1192 + 32) >> 6 = 19, but
    // may not fall below YSize, or lines would overlap.
    EXPECT_EQ(F.YDist, std::max<long>(F.YSize, (M.height + 32) >> 6));
    // M refers into the face, so the face may be released only after the last use of M, and before
    // the library that owns it.
    FT_Done_Face(Face);
    FT_Done_FreeType(Lib);
    // Capitals and the x stand on the baseline; their heights are what LHeight and
    // CHeight say; descenders go below it.
    EXPECT_EQ(InkRows(F, 'H'), std::make_pair(F.Baseline - F.CHeight, F.Baseline - 1));
    // With Baseline 15 and LHeight 9, for example, the x would have to fill rows 6 to 14.
    EXPECT_EQ(InkRows(F, 'x'), std::make_pair(F.Baseline - F.LHeight, F.Baseline - 1));
    EXPECT_GT(F.CHeight, F.LHeight);
    // Row Baseline is already below the line, so this asks for at least two rows of descender. The
    // top of the g must still be level with the x.
    EXPECT_GE(InkRows(F, 'g').second, F.Baseline + 1);
    EXPECT_EQ(InkRows(F, 'g').first, F.Baseline - F.LHeight);
  }
}

TEST_F(FontConvert, GroupsConsecutiveCodesIntoRanges) {
  ASSERT_EQ(Convert(kDejaVu, 13, "aa2").ExitCode, 0);
  EXPECT_EQ(Read().aRange, (std::vector<std::pair<int, int>>{{0x20, 0x7E}, {0xA0, 0xFF}}));

  // A text file's characters, in any order and repeated: "Grüße 1–2 €a" and a line end.
  TT_WriteFile(Tmp.Path("chars.txt"), "Gr\xC3\xBC\xC3\x9F"
                                      "e 1\xE2\x80\x93"
                                      "2 \xE2\x82\xAC"
                                      "a\nGG\n");
  TOOL_RUN Run = Convert(kDejaVu, 13, "prop", {"--chars-file", Tmp.Path("chars.txt")});
  ASSERT_EQ(Run.ExitCode, 0) << Run.Stderr;
  DFONT F = Read();
  // The codes come out sorted and without repeats: the three G's make one entry, and '1' and '2'
  // join into 0x31-0x32 although a dash stands between them. The line ends (0x0A) are not taken as
  // characters.
  EXPECT_EQ(F.aRange, (std::vector<std::pair<int, int>>{{0x20, 0x20},
                                                        {0x31, 0x32},
                                                        {0x47, 0x47},
                                                        {0x61, 0x61},
                                                        {0x65, 0x65},
                                                        {0x72, 0x72},
                                                        {0xDF, 0xDF},
                                                        {0xFC, 0xFC},
                                                        {0x2013, 0x2013},
                                                        {0x20AC, 0x20AC}}));
  // A single range in decimal.
  ASSERT_EQ(Convert(kDejaVu, 13, "aa4", {"--chars", "65-70"}).ExitCode, 0);
  EXPECT_EQ(Read().aRange, (std::vector<std::pair<int, int>>{{65, 70}}));
}

// A monospaced font keeps its first run of codes in the main table and reaches the rest
// through the translation list; every glyph is FreeType's 1-bit glyph in the cell.
TEST_F(FontConvert, MonospacedFontUsesOneCellAndTheTranslationList) {
  ASSERT_EQ(Convert(kDejaVuMono, 14, "mono").ExitCode, 0);
  DFONT F = Read();
  EXPECT_EQ(F.Type, "GUI_FONTTYPE_MONO");
  EXPECT_EQ(F.aRange, (std::vector<std::pair<int, int>>{{0x20, 0x7E}, {0xA0, 0xFF}}));
  EXPECT_EQ(F.Glyphs.size(), 95u + 96u); // the gap 0x7F..0x9F has no glyphs
  std::set<int> aAdvance;
  for (const auto& g : F.Glyphs) {
    aAdvance.insert(g.second.Advance);
  }
  EXPECT_EQ(aAdvance.size(), 1u);
  const std::vector<int> aText = Codes(kText);
  // One advance fits all characters here, so the width is simply the text length times that of
  // 'a'.
  const int Width = static_cast<int>(aText.size()) * F.Glyphs.at('a').Advance;
  TT_CANVAS Ours = DrawConverted(F, aText, Width);
  TT_CANVAS Ref = TT_DrawFreeType(kDejaVuMono, 14, true, F.Baseline, F.YSize, aText, Width);
  TT_DIFF d = TT_Compare(Ours, Ref);
  std::printf("[ font ] mono   14 px: %.2f%% pixels differ from FreeType\n", 100 * d.Mismatch);
  EXPECT_LE(d.Mismatch, 0.002);
}

// One faulty command line: pMessage must occur somewhere in stderr, and pWhat names the case in
// the failure trace.
struct BAD_CASE {
  const char* pWhat;
  std::vector<std::string> aArg; // options and values that replace the defaults
  const char* pMessage;
};

TEST_F(FontConvert, RejectsBadInputWithoutWritingAnything) {
  TT_WriteFile(Tmp.Path("notafont.ttf"), "this is not a font\n");
  // In UTF-8 the byte 0xE9 opens a three-byte sequence, but a line end follows it, so the file
  // cannot be decoded.
  TT_WriteFile(Tmp.Path("latin1.txt"), "caf\xE9\n"); // Latin-1, not UTF-8
  const BAD_CASE aCase[] = {
      {"missing font file", {"--font", Tmp.Path("nothere.ttf")}, "cannot read font"},
      {"not a font", {"--font", Tmp.Path("notafont.ttf")}, "cannot read font"},
      {"size zero", {"--size", "0"}, "size 0"},
      {"size too large for U8 rows", {"--size", "256"}, "size 256"},
      {"size not a number", {"--size", "big"}, "not a pixel count"},
      {"character missing from the face", {"--chars", "0x41-0x43,0x4E00"}, "U+4E00"},
      {"range backwards", {"--chars", "0x7E-0x20"}, "bad character range"},
      {"range not numbers", {"--chars", "a-z"}, "bad character range"},
      {"code beyond 16 bits", {"--chars", "0x1F600"}, "16-bit"},
      {"character file missing", {"--chars-file", Tmp.Path("none.txt")}, "cannot open"},
      {"character file not UTF-8", {"--chars-file", Tmp.Path("latin1.txt")}, "UTF-8"},
      {"name not a C identifier", {"--name", "1font"}, "not a C identifier"},
      {"unknown type", {"--type", "aa3"}, "unknown font type"},
      {"bitmap face without that size", {"--font", kPcf}, "cannot give 16 pixels"},
      {"glyph wider than a U8 size", {"--type", "propaa", "--size", "140"}, "subpixels wide"},
      {"glyph with a size but no bitmap",
       {"--font", std::string(TOOLS_SEEDS) + "/font/glyph-without-bitmap.bdf", "--size", "8",
        "--chars", "0"},
       "no bitmap data"},
  };
  TT_WriteFile(Tmp.Path("font.h"), "keep me\n"); // an older output stays as it was
  for (const BAD_CASE& c : aCase) {
    SCOPED_TRACE(c.pWhat);
    // The case that needs the bitmap-only face is left out where that face is not installed.
    if (c.aArg[1] == kPcf && !TT_Exists(kPcf)) {
      continue;
    }
    // A map lets a case replace a default, so no option is passed twice. That is why the command
    // is built here and not by Convert, which appends its extra options after the fixed ones.
    std::map<std::string, std::string> Arg = {{"--font", kDejaVu},
                                              {"--size", "16"},
                                              {"--type", "prop"},
                                              {"--name", "GUI_FontX"},
                                              {"--out-c", Tmp.Path("font.c")},
                                              {"--out-h", Tmp.Path("font.h")}};
    // When the characters are to come from a file, --chars is left out so that the file is their
    // only source.
    bool CharsFile = c.aArg[0] == "--chars-file";
    if (!CharsFile) {
      Arg["--chars"] = "0x20-0x7E";
    }
    for (size_t k = 0; k + 1 < c.aArg.size(); k += 2) {
      Arg[c.aArg[k]] = c.aArg[k + 1];
    }
    std::vector<std::string> a;
    for (const auto& kv : Arg) {
      a.push_back(kv.first);
      a.push_back(kv.second);
    }
    TOOL_RUN Run = TT_Run(FONTCONV_EXE, a);
    EXPECT_NE(Run.ExitCode, 0);
    EXPECT_NE(Run.Stderr.find(c.pMessage), std::string::npos) << Run.Stderr;
    EXPECT_FALSE(TT_Exists(Tmp.Path("font.c")));
    EXPECT_EQ(TT_ReadFile(Tmp.Path("font.h")), "keep me\n");
    // The three are notafont.ttf, latin1.txt and the older font.h; a temporary output that was not
    // removed would raise the count.
    EXPECT_EQ(Tmp.List().size(), 3u) << "temporary files left behind";
  }
}

// A face of fixed sizes has no units per em to scale the OS/2 heights with; one without
// the letters x and H gets heights of 0, said on stderr, and its glyphs as drawn in it.
TEST_F(FontConvert, BitmapFaceWithoutReferenceLettersHasUnknownHeights) {
  const std::string Bdf = std::string(TOOLS_SEEDS) + "/font/digits-no-x-no-H.bdf";
  TOOL_RUN Run = Convert(Bdf, 8, "prop", {"--chars", "0x31,0x41"});
  // The unknown heights are just a warning: the run still succeeds and writes the font.
  ASSERT_EQ(Run.ExitCode, 0) << Run.Stderr;
  EXPECT_NE(Run.Stderr.find("LHeight is 0"), std::string::npos) << Run.Stderr;
  EXPECT_NE(Run.Stderr.find("CHeight is 0"), std::string::npos) << Run.Stderr;
  DFONT F = Read();
  EXPECT_EQ(F.LHeight, 0);
  EXPECT_EQ(F.CHeight, 0);
  EXPECT_EQ(F.Baseline, 7);
  // The 'A' of the file: rows 20 50 88 88 F8 88 88, five columns of its byte's top bits.
  const DGLYPH& A = F.Glyphs.at('A');
  const int aRow[] = {0x20, 0x50, 0x88, 0x88, 0xF8, 0x88, 0x88};
  // With Baseline 7, the seven rows of the 'A' are rows 0 to 6 of the cell, so the bitmap can be
  // compared from the top without an offset.
  for (int y = 0; y < 7; y++) {
    for (int x = 0; x < 5; x++) {
      // The leftmost column is the highest bit. In the first row 0x20 sets bit 5 only, so x = 2 is
      // expected as 15 and the other four columns as 0.
      int Expect = (aRow[y] >> (7 - x)) & 1 ? 15 : 0;
      ASSERT_EQ(A.aPixel.at(static_cast<size_t>(y * A.Width + x)), Expect) << x << "," << y;
    }
  }
}

// The source and the header are one set: a header that cannot be replaced leaves the
// older source as it was.
TEST_F(FontConvert, KeepsTheOldSourceWhenTheHeaderCannotBeReplaced) {
  // A directory in the header's place makes the replacement fail, since a file cannot be renamed
  // over a directory.
  ASSERT_EQ(mkdir(Tmp.Path("font.h").c_str(), 0755), 0);
  TT_WriteFile(Tmp.Path("font.c"), "old source\n");
  TOOL_RUN Run = Convert(kDejaVu, 12, "prop", {"--chars", "0x41-0x43"});
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_NE(Run.Stderr.find("cannot replace"), std::string::npos) << Run.Stderr;
  EXPECT_EQ(TT_ReadFile(Tmp.Path("font.c")), "old source\n");
  // The two are font.c and the directory font.h, so the new source and header must not remain
  // under temporary names.
  EXPECT_EQ(Tmp.List().size(), 2u) << "temporary files left behind";
  // font.h is a directory here and needs rmdir, which works because nothing was put into it.
  rmdir(Tmp.Path("font.h").c_str());
}

} // namespace
