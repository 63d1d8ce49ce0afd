/*
 * FONTCONV_Convert: glyphs rendered by FreeType, measured, packed into the library's font
 * types and written out as C text. Everything is built in memory; nothing here writes a
 * file.
 */
#include "FONTCONV_Convert.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using OPTIONS = FONTCONV_OPTIONS;
using FONTTYPE = FONTCONV_TYPE;

/* Glyph tables hold sizes in U8 fields; the codes are U16. */
static const int FONTCONV_MAX_U8 = 255;
/* High-resolution glyphs are rendered at twice the size, 2 x 2 subpixels a pixel. */
static const int FONTCONV_HIRES = 2;

/* One glyph rendered by FreeType: coverage 0..255 per pixel. */
struct RENDERED {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Rows = 0;
  int Advance = 0;
  std::vector<uint8_t> aCoverage;
};

struct GLYPH {
  uint16_t Code = 0;
  int XSize = 0;
  int XDist = 0;
  int BytesPerLine = 0;
  std::vector<uint8_t> aData;
};

struct METRICS {
  int YSize = 0;
  int YDist = 0;
  int Baseline = 0;
  int LHeight = 0;
  int CHeight = 0;
};

struct RANGE {
  size_t First; /* index into the glyph list */
  size_t Count;
};

struct FONTTYPEINFO {
  FONTTYPE Type;
  const char* pOption;
  const char* pMacro;
  const char* pDescription;
};

static const FONTTYPEINFO _aTypeInfo[] = {
    {FONTTYPE::Prop, "prop", "GUI_FONTTYPE_PROP", "proportional, 1 bpp"},
    {FONTTYPE::Mono, "mono", "GUI_FONTTYPE_MONO", "monospaced, 1 bpp"},
    {FONTTYPE::AA2, "aa2", "GUI_FONTTYPE_PROP_AA2", "proportional, 2 bpp antialiased"},
    {FONTTYPE::AA4, "aa4", "GUI_FONTTYPE_PROP_AA4", "proportional, 4 bpp antialiased"},
    {FONTTYPE::PropAA, "propaa", "GUI_FONTTYPE_PROPAA", "proportional, 2 x 2 antialiased"},
};

static const FONTTYPEINFO& _TypeInfo(FONTTYPE Type) {
  for (const FONTTYPEINFO& Info : _aTypeInfo) {
    if (Info.Type == Type) {
      return Info;
    }
  }
  return _aTypeInfo[0];
}

bool FONTCONV_Fail(const std::string& Message) {
  std::fprintf(stderr, "guilib-fontconv: %s\n", Message.c_str());
  return false;
}

bool FONTCONV_ParseType(const std::string& Name, FONTCONV_TYPE* pType) {
  for (const FONTTYPEINFO& Info : _aTypeInfo) {
    if (Name == Info.pOption) {
      *pType = Info.Type;
      return true;
    }
  }
  return false;
}

static std::string _FtError(FT_Error Error) {
  switch (Error) {
  case FT_Err_Cannot_Open_Resource:
    return "cannot open the file";
  case FT_Err_Unknown_File_Format:
  case FT_Err_Invalid_File_Format:
    return "not a font file that FreeType reads";
  case FT_Err_Invalid_Pixel_Size:
    return "no such pixel size";
  default:
    break;
  }
  const char* s = FT_Error_String(Error);
  return s ? s : "FreeType error " + std::to_string(Error);
}

/* Mono targets use FreeType's monochrome hinting, so 1-bit glyphs are as FreeType draws
 * them without antialiasing; grey glyphs use the normal hinting. */
static bool _Render(FT_Face Face, FT_UInt Index, bool Mono, RENDERED* pOut) {
  FT_Int32 Flags = FT_LOAD_RENDER | (Mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  FT_Error Error = FT_Load_Glyph(Face, Index, Flags);
  if (Error) {
    return FONTCONV_Fail("cannot render glyph " + std::to_string(Index) + ": " + _FtError(Error));
  }
  const FT_GlyphSlot Slot = Face->glyph;
  const FT_Bitmap& Bm = Slot->bitmap;
  if (Bm.buffer == nullptr && Bm.width != 0 && Bm.rows != 0) {
    return FONTCONV_Fail("glyph " + std::to_string(Index) + " has a size but no bitmap data");
  }
  pOut->Left = Slot->bitmap_left;
  pOut->Top = Slot->bitmap_top;
  pOut->Width = static_cast<int>(Bm.width);
  pOut->Rows = static_cast<int>(Bm.rows);
  pOut->Advance = static_cast<int>((Slot->advance.x + 32) >> 6);
  pOut->aCoverage.assign(static_cast<size_t>(pOut->Width) * static_cast<size_t>(pOut->Rows), 0);
  for (int y = 0; y < pOut->Rows; y++) {
    /* A negative pitch stores the rows from the bottom up. */
    const long Row = Bm.pitch >= 0 ? y : pOut->Rows - 1 - y;
    const unsigned char* pRow = Bm.buffer + Row * std::abs(static_cast<long>(Bm.pitch));
    for (int x = 0; x < pOut->Width; x++) {
      uint8_t v = Bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((pRow[x >> 3] >> (7 - (x & 7))) & 1) * 255
                  : Bm.pixel_mode == FT_PIXEL_MODE_GRAY
                      ? static_cast<uint8_t>(pRow[x] * 255 / (Bm.num_grays - 1))
                      : 0;
      pOut->aCoverage[static_cast<size_t>(y * pOut->Width + x)] = v;
    }
  }
  return true;
}

/* The subpixel glyphs come from twice the size, but their advances from the size itself:
 * hinted advances at double size do not add up to those of the font at its size, and
 * text would drift against the same text drawn at that size. */
static bool _HiResAdvance(FT_Face Face, FT_UInt Index, RENDERED* pGlyph) {
  FT_Error Error = FT_Load_Glyph(Face, Index, FT_LOAD_TARGET_NORMAL);
  if (Error) {
    return FONTCONV_Fail("cannot load glyph " + std::to_string(Index) + ": " + _FtError(Error));
  }
  pGlyph->Advance = FONTCONV_HIRES * static_cast<int>((Face->glyph->advance.x + 32) >> 6);
  return true;
}

static bool _SetSize(FT_Face Face, int Size, const std::string& Path) {
  FT_Error Error = FT_Set_Pixel_Sizes(Face, 0, static_cast<FT_UInt>(Size));
  if (Error == 0) {
    return true;
  }
  std::string Sizes;
  for (int i = 0; !FT_IS_SCALABLE(Face) && i < Face->num_fixed_sizes; i++) {
    Sizes += (i ? ", " : " (it has ") + std::to_string(Face->available_sizes[i].height);
  }
  Sizes += Sizes.empty() ? "" : " pixels)";
  return FONTCONV_Fail("'" + Path + "' cannot give " + std::to_string(Size) +
                       " pixels: " + _FtError(Error) + Sizes);
}

/* Ink height above the baseline of a reference letter ('x' or 'H'); the face's OS/2
 * figures stand in when it lacks the letter. A face of fixed sizes (a BDF or PCF font) has
 * no units to scale a figure from: without the letter its height is unknown, and 0. */
static int _LetterHeight(FT_Face Face, FT_ULong Letter, int Os2Value, const char* pMetric) {
  FT_UInt Index = FT_Get_Char_Index(Face, Letter);
  RENDERED Glyph;
  if (Index != 0 && _Render(Face, Index, true, &Glyph)) {
    return Glyph.Top;
  }
  if (Os2Value == 0 || Face->units_per_EM == 0) {
    std::fprintf(stderr,
                 "guilib-fontconv: note: the face has no '%c' and no figure for it; %s is 0\n",
                 static_cast<char>(Letter), pMetric);
    return 0;
  }
  return static_cast<int>(
      (static_cast<long>(Os2Value) * Face->size->metrics.y_ppem + Face->units_per_EM / 2) /
      Face->units_per_EM);
}

static uint8_t _Quantise(uint8_t Coverage, int Levels) {
  return static_cast<uint8_t>((Coverage * (Levels - 1) + 127) / 255);
}

/* Packs a cell of Rows x Cols values of Bits bits, leftmost pixel in the high bits, each
 * row on a fresh byte. Cell(x, y) gives the value. */
template <typename CELL> static void _Pack(GLYPH* pGlyph, int Cols, int Rows, int Bits, CELL Cell) {
  pGlyph->BytesPerLine = (Cols * Bits + 7) / 8;
  pGlyph->aData.assign(static_cast<size_t>(pGlyph->BytesPerLine * Rows), 0);
  for (int y = 0; y < Rows; y++) {
    for (int x = 0; x < Cols; x++) {
      unsigned v = Cell(x, y);
      int Bit = x * Bits;
      pGlyph->aData[static_cast<size_t>(y * pGlyph->BytesPerLine + Bit / 8)] |=
          static_cast<uint8_t>(v << (8 - Bits - Bit % 8));
    }
  }
}

/* Coverage at cell column x, row y of a glyph whose bitmap starts at column Col0 and
 * whose top row lies at cell row Row0. */
static uint8_t _CoverageAt(const RENDERED& R, int Col0, int Row0, int x, int y) {
  int gx = x - Col0, gy = y - Row0;
  if (gx < 0 || gy < 0 || gx >= R.Width || gy >= R.Rows) {
    return 0;
  }
  return R.aCoverage[static_cast<size_t>(gy * R.Width + gx)];
}

/* Ink left of the pen cannot be stored (a glyph starts at the pen), so it is moved right. */
static int _Col0(const RENDERED& R) {
  return std::max(R.Left, 0);
}

struct FONT {
  FONTTYPE Type;
  METRICS Metrics;
  std::vector<RENDERED> aRendered;
  std::vector<GLYPH> aGlyph;
  int MonoXSize = 0;
  int MonoXDist = 0;
};

static bool _BuildGlyphs(const std::vector<uint32_t>& aCode, FONT* pFont) {
  const METRICS& M = pFont->Metrics;
  const int Scale = pFont->Type == FONTTYPE::PropAA ? FONTCONV_HIRES : 1;
  if (pFont->Type == FONTTYPE::Mono) {
    for (const RENDERED& R : pFont->aRendered) {
      pFont->MonoXDist = std::max(pFont->MonoXDist, R.Advance);
      pFont->MonoXSize = std::max(pFont->MonoXSize, R.Width);
    }
    pFont->MonoXSize = std::max(pFont->MonoXSize, pFont->MonoXDist);
    if (pFont->MonoXSize > FONTCONV_MAX_U8) {
      return FONTCONV_Fail("glyphs are " + std::to_string(pFont->MonoXSize) +
                           " pixels wide, at most " + std::to_string(FONTCONV_MAX_U8) + " fit");
    }
  }
  for (size_t i = 0; i < aCode.size(); i++) {
    const RENDERED& R = pFont->aRendered[i];
    GLYPH G;
    G.Code = static_cast<uint16_t>(aCode[i]);
    int Row0 = M.Baseline * Scale - R.Top;
    int Col0 = _Col0(R);
    if (pFont->Type == FONTTYPE::Mono) {
      /* A glyph narrower than the cell is centred on its advance, then kept inside. */
      Col0 = R.Left + (pFont->MonoXDist - R.Advance) / 2;
      Col0 = std::min(std::max(Col0, 0), pFont->MonoXSize - R.Width);
      G.XSize = pFont->MonoXSize;
      G.XDist = pFont->MonoXDist;
    } else {
      /* Covering the whole advance lets opaque text paint the gaps between glyphs. */
      G.XSize = std::max(R.Advance, Col0 + R.Width);
      G.XDist = R.Advance;
    }
    if (G.XSize > FONTCONV_MAX_U8 || G.XDist > FONTCONV_MAX_U8) {
      char aBuf[96];
      std::snprintf(aBuf, sizeof(aBuf), "glyph U+%04X is %d %s wide, at most %d fit", G.Code,
                    G.XSize, Scale > 1 ? "subpixels" : "pixels", FONTCONV_MAX_U8);
      return FONTCONV_Fail(aBuf);
    }
    switch (pFont->Type) {
    case FONTTYPE::Prop:
    case FONTTYPE::Mono:
    case FONTTYPE::PropAA:
      _Pack(&G, G.XSize, M.YSize * Scale, 1,
            [&](int x, int y) { return _CoverageAt(R, Col0, Row0, x, y) >= 128 ? 1u : 0u; });
      break;
    case FONTTYPE::AA2:
      _Pack(&G, G.XSize, M.YSize, 2,
            [&](int x, int y) { return _Quantise(_CoverageAt(R, Col0, Row0, x, y), 4); });
      break;
    case FONTTYPE::AA4:
      _Pack(&G, G.XSize, M.YSize, 4,
            [&](int x, int y) { return _Quantise(_CoverageAt(R, Col0, Row0, x, y), 16); });
      break;
    }
    pFont->aGlyph.push_back(std::move(G));
  }
  return true;
}

/* Cell height from the face's ascender and descender at this size, grown where a glyph of
 * the set reaches beyond them so that no ink is cut. */
static bool _Measure(FT_Face Face, int Size, FONT* pFont) {
  const int Scale = pFont->Type == FONTTYPE::PropAA ? FONTCONV_HIRES : 1;
  const FT_Size_Metrics& SM = Face->size->metrics;
  // A damaged face may put its ascender below the baseline or its descender above it; the
  // cell never reaches less than the baseline, so its height is never negative.
  int Ascent = std::max(0, static_cast<int>((SM.ascender + 63) >> 6));
  int Descent = std::max(0, static_cast<int>((-SM.descender + 63) >> 6));
  int Height = static_cast<int>((SM.height + 32) >> 6);
  for (const RENDERED& R : pFont->aRendered) {
    if (R.Rows == 0) {
      continue;
    }
    Ascent = std::max(Ascent, (R.Top + Scale - 1) / Scale);
    Descent = std::max(Descent, (R.Rows - R.Top + Scale - 1) / Scale);
  }
  METRICS& M = pFont->Metrics;
  M.Baseline = Ascent;
  M.YSize = Ascent + Descent;
  M.YDist = std::max(M.YSize, Height);
  TT_OS2* pOs2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(Face, FT_SFNT_OS2));
  bool HasOs2Heights = pOs2 && pOs2->version >= 2;
  M.LHeight = _LetterHeight(Face, 'x', HasOs2Heights ? pOs2->sxHeight : 0, "LHeight");
  M.CHeight = _LetterHeight(Face, 'H', HasOs2Heights ? pOs2->sCapHeight : 0, "CHeight");
  if (M.YDist > FONTCONV_MAX_U8) {
    return FONTCONV_Fail("a size of " + std::to_string(Size) + " pixels gives rows of " +
                         std::to_string(M.YDist) + " pixels, at most " +
                         std::to_string(FONTCONV_MAX_U8) + " fit");
  }
  return true;
}

static bool _LoadFont(const OPTIONS& Opt, const std::vector<uint32_t>& aCode,
                      const std::string* pFontData, FONT* pFont) {
  FT_Library Lib;
  if (FT_Init_FreeType(&Lib)) {
    return FONTCONV_Fail("cannot start FreeType");
  }
  FT_Face Face;
  FT_Error Error =
      pFontData ? FT_New_Memory_Face(Lib, reinterpret_cast<const FT_Byte*>(pFontData->data()),
                                     static_cast<FT_Long>(pFontData->size()), 0, &Face)
                : FT_New_Face(Lib, Opt.FontPath.c_str(), 0, &Face);
  bool Ok = Error == 0;
  if (!Ok) {
    FONTCONV_Fail("cannot read font '" + Opt.FontPath + "': " + _FtError(Error));
  }
  if (Ok && FT_Select_Charmap(Face, FT_ENCODING_UNICODE) != 0) {
    Ok = FONTCONV_Fail("'" + Opt.FontPath + "' has no Unicode character map");
  }
  if (Ok && (Opt.Size < 1 || Opt.Size > FONTCONV_MAX_U8)) {
    Ok = FONTCONV_Fail("size " + std::to_string(Opt.Size) + " is outside 1 to " +
                       std::to_string(FONTCONV_MAX_U8) + " pixels");
  }
  Ok = Ok && _SetSize(Face, Opt.Size, Opt.FontPath);
  std::vector<FT_UInt> aIndex;
  if (Ok) {
    std::string Missing;
    int NumMissing = 0;
    for (uint32_t Code : aCode) {
      FT_UInt Index = FT_Get_Char_Index(Face, Code);
      aIndex.push_back(Index);
      if (Index == 0 && ++NumMissing <= 8) {
        char aBuf[16];
        std::snprintf(aBuf, sizeof(aBuf), " U+%04X", static_cast<unsigned>(Code));
        Missing += aBuf;
      }
    }
    if (NumMissing > 0) {
      Ok = FONTCONV_Fail("'" + Opt.FontPath + "' has no glyph for " + std::to_string(NumMissing) +
                         " character(s):" + Missing + (NumMissing > 8 ? " ..." : ""));
    }
  }
  if (Ok) {
    pFont->Type = Opt.Type;
    const bool HiRes = Opt.Type == FONTTYPE::PropAA;
    const bool Mono = Opt.Type == FONTTYPE::Prop || Opt.Type == FONTTYPE::Mono || HiRes;
    Ok = !HiRes || _SetSize(Face, Opt.Size * FONTCONV_HIRES, Opt.FontPath);
    for (size_t i = 0; Ok && i < aIndex.size(); i++) {
      RENDERED R;
      Ok = _Render(Face, aIndex[i], Mono, &R);
      pFont->aRendered.push_back(std::move(R));
    }
    Ok = Ok && _SetSize(Face, Opt.Size, Opt.FontPath);
    for (size_t i = 0; Ok && HiRes && i < aIndex.size(); i++) {
      Ok = _HiResAdvance(Face, aIndex[i], &pFont->aRendered[i]);
    }
    Ok = Ok && _Measure(Face, Opt.Size, pFont);
  }
  if (Error == 0) {
    FT_Done_Face(Face);
  }
  FT_Done_FreeType(Lib);
  return Ok;
}

static std::vector<RANGE> _Ranges(const std::vector<GLYPH>& aGlyph) {
  std::vector<RANGE> aRange;
  for (size_t i = 0; i < aGlyph.size(); i++) {
    if (!aRange.empty() && aGlyph[i - 1].Code + 1 == aGlyph[i].Code) {
      aRange.back().Count++;
    } else {
      aRange.push_back({i, 1});
    }
  }
  return aRange;
}

static std::string _Hex4(unsigned v) {
  char aBuf[16];
  std::snprintf(aBuf, sizeof(aBuf), "%04X", v);
  return aBuf;
}

static std::string _GlyphArray(const std::string& Name, const GLYPH& G) {
  if (G.aData.empty()) {
    return "";
  }
  return "static const U8 " + Name + "[" + std::to_string(G.aData.size()) + "] = {\n" +
         TOOL_FormatBytes(G.aData.data(), G.aData.size()) + "};\n\n";
}

static std::string _EmitProp(const FONT& Font) {
  std::string s;
  for (const GLYPH& G : Font.aGlyph) {
    s += _GlyphArray("_acGlyph_" + _Hex4(G.Code), G);
  }
  std::vector<RANGE> aRange = _Ranges(Font.aGlyph);
  for (const RANGE& R : aRange) {
    std::string First = _Hex4(Font.aGlyph[R.First].Code);
    s +=
        "static const GUI_CHARINFO _aCharInfo_" + First + "[" + std::to_string(R.Count) + "] = {\n";
    for (size_t i = R.First; i < R.First + R.Count; i++) {
      const GLYPH& G = Font.aGlyph[i];
      std::string Data = G.aData.empty() ? "0" : "_acGlyph_" + _Hex4(G.Code);
      s += "  { " + std::to_string(G.XSize) + ", " + std::to_string(G.XDist) + ", " +
           std::to_string(G.BytesPerLine) + ", " + Data + " }, /* U+" + _Hex4(G.Code) + " */\n";
    }
    s += "};\n\n";
  }
  /* Ranges are chained in rising order; each refers to the next, so define from the end. */
  for (size_t k = aRange.size(); k-- > 0;) {
    const RANGE& R = aRange[k];
    std::string First = _Hex4(Font.aGlyph[R.First].Code);
    std::string Last = _Hex4(Font.aGlyph[R.First + R.Count - 1].Code);
    std::string Next =
        k + 1 < aRange.size() ? "&_Prop_" + _Hex4(Font.aGlyph[aRange[k + 1].First].Code) : "0";
    s += "static const GUI_FONT_PROP _Prop_" + First + " = { 0x" + First + ", 0x" + Last +
         ", _aCharInfo_" + First + ", " + Next + " };\n";
  }
  return s + "\n";
}

/* The first run of codes is the main glyph table; codes after it go through the
 * translation list, with -1 for the gaps between runs. */
static std::string _EmitMono(const FONT& Font) {
  std::vector<RANGE> aRange = _Ranges(Font.aGlyph);
  const RANGE& Main = aRange[0];
  auto Table = [&](const std::string& Name, size_t First, size_t Count) {
    std::vector<uint8_t> aData;
    for (size_t i = First; i < First + Count; i++) {
      aData.insert(aData.end(), Font.aGlyph[i].aData.begin(), Font.aGlyph[i].aData.end());
    }
    return "static const U8 " + Name + "[" + std::to_string(aData.size()) + "] = {\n" +
           TOOL_FormatBytes(aData.data(), aData.size()) + "};\n\n";
  };
  std::string s = Table("_acGlyphs", Main.First, Main.Count);
  std::string TransData = "0", Trans = "0";
  if (aRange.size() > 1) {
    size_t FirstTrans = aRange[1].First;
    unsigned TransFirst = Font.aGlyph[FirstTrans].Code;
    unsigned TransLast = Font.aGlyph.back().Code;
    s += Table("_acTransGlyphs", FirstTrans, Font.aGlyph.size() - FirstTrans);
    s += "static const GUI_FONT_TRANSLIST _aTransList[" +
         std::to_string(TransLast - TransFirst + 1) + "] = {\n";
    size_t Next = FirstTrans;
    for (unsigned Code = TransFirst; Code <= TransLast; Code++) {
      bool Have = Next < Font.aGlyph.size() && Font.aGlyph[Next].Code == Code;
      std::string c0 = Have ? std::to_string(Next - FirstTrans) : "-1";
      s += "  { " + c0 + ", -1 }, /* U+" + _Hex4(Code) + " */\n";
      Next += Have ? 1 : 0;
    }
    s += "};\n\nstatic const GUI_FONT_TRANSINFO _TransInfo = { 0x" + _Hex4(TransFirst) + ", 0x" +
         _Hex4(TransLast) + ", _aTransList };\n\n";
    TransData = "_acTransGlyphs";
    Trans = "&_TransInfo";
  }
  const GLYPH& G = Font.aGlyph[0];
  s += "static const GUI_FONT_MONO _Mono = { _acGlyphs, " + TransData + ", " + Trans + ", 0x" +
       _Hex4(Font.aGlyph[Main.First].Code) + ", 0x" +
       _Hex4(Font.aGlyph[Main.First + Main.Count - 1].Code) + ", " + std::to_string(G.XSize) +
       ", " + std::to_string(G.XDist) + ", " + std::to_string(G.BytesPerLine) + " };\n\n";
  return s;
}

static void _Emit(const OPTIONS& Opt, const FONT& Font, std::vector<TOOL_FILE>* paFile) {
  const FONTTYPEINFO& Info = _TypeInfo(Font.Type);
  const METRICS& M = Font.Metrics;
  std::string Chars = Opt.Chars.empty() ? "those of " + TOOL_BaseName(Opt.CharsFile) : Opt.Chars;
  std::string Origin = "Generated by guilib-fontconv from " + TOOL_BaseName(Opt.FontPath) + ", " +
                       std::to_string(Opt.Size) + " px, " + Info.pDescription + ", characters " +
                       Chars + ".";
  std::string Guard = TOOL_HeaderGuard(Opt.OutH);
  std::string H = "/* " + Origin + " */\n#ifndef " + Guard + "\n#define " + Guard +
                  "\n\n#include \"GUI.h\"\n\n#if defined(__cplusplus)\nextern \"C\" {\n#endif\n\n"
                  "extern const GUI_FONT " +
                  Opt.Name + ";\n\n#if defined(__cplusplus)\n}\n#endif\n\n#endif\n";
  std::string C = "/* " + Origin + " */\n#include \"" + TOOL_BaseName(Opt.OutH) + "\"\n\n";
  std::string Root;
  if (Font.Type == FONTTYPE::Mono) {
    C += _EmitMono(Font);
    Root = "&_Mono";
  } else {
    C += _EmitProp(Font);
    Root = "&_Prop_" + _Hex4(Font.aGlyph[0].Code);
  }
  C += "const GUI_FONT " + Opt.Name + " = {\n  " + Info.pMacro + ",\n  " + std::to_string(M.YSize) +
       ", /* YSize */\n  " + std::to_string(M.YDist) +
       ", /* YDist */\n  1, 1, /* XMag, YMag */\n  { " + Root + " },\n  " +
       std::to_string(M.Baseline) + ", /* Baseline */\n  " + std::to_string(M.LHeight) +
       ", /* LHeight */\n  " + std::to_string(M.CHeight) + " /* CHeight */\n};\n";
  *paFile = {{Opt.OutC, C}, {Opt.OutH, H}};
}

bool FONTCONV_Convert(const OPTIONS& Opt, const std::vector<uint32_t>& aCode,
                      const std::string* pFontData, std::vector<TOOL_FILE>* paFile) {
  FONT Font;
  if (!_LoadFont(Opt, aCode, pFontData, &Font) || !_BuildGlyphs(aCode, &Font)) {
    return false;
  }
  _Emit(Opt, Font, paFile);
  return true;
}
