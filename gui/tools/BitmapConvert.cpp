/*
 * guilib-bmpconv: reads a PNG with libpng and writes it as a C source and header with a
 * GUI_BITMAP in one of the library's bitmap formats, or as a streamed bitmap block.
 *
 *   guilib-bmpconv --format 565|m565|rle4|rle8 [--name CNAME] [--out-c FILE] [--out-h FILE]
 *                  [--reduce] [--transparent RRGGBB] [--background RRGGBB] IMAGE.png
 *   guilib-bmpconv --format stream [--bpp 1|2|4|8] --out FILE [--reduce]
 *                  [--transparent RRGGBB] IMAGE.png
 */
#include "BMPCONV_Rle.h"
#include "TOOL_Output.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

enum class FORMAT { Rgb565, M565, Rle4, Rle8, Stream };

/* Sizes of a bitmap are U16 fields. */
static const unsigned BMPCONV_MAX_U16 = 0xFFFF;
static const int BMPCONV_ALPHA_OPAQUE = 128;
static const uint16_t BMPCONV_STREAM_ID = 0x4247;
static const uint16_t BMPCONV_STREAM_VERSION = 1;
/* Eight U16 fields, then the palette. */
static const size_t BMPCONV_STREAM_HEADER = 16;

struct OPTIONS {
  FORMAT Format = FORMAT::Rle8;
  bool HaveFormat = false;
  std::string Input;
  std::string Name;
  std::string OutC;
  std::string OutH;
  std::string Out;
  int Bpp = 0;
  bool Reduce = false;
  bool HaveTransparent = false;
  uint32_t Transparent = 0; /* 0x00BBGGRR */
  uint32_t Background = 0;
};

struct RGBA {
  uint8_t r, g, b, a;
};

struct IMAGE {
  unsigned Width = 0;
  unsigned Height = 0;
  std::vector<RGBA> aPixel;
  /* For palette PNGs, each pixel's index in the file's palette: it orders the colours. */
  std::vector<int> aFileIndex;
};

struct PALETTED {
  std::vector<uint32_t> aColor;
  bool HasTrans = false;
  std::vector<uint8_t> aIndex;
};

static bool _Fail(const std::string& Message) {
  std::fprintf(stderr, "guilib-bmpconv: %s\n", Message.c_str());
  return false;
}

static void _Usage(FILE* f = stderr) {
  std::fprintf(f,
               "usage: guilib-bmpconv --format 565|m565|rle4|rle8 [--name CNAME] [--out-c FILE]\n"
               "                      [--out-h FILE] [--reduce] [--transparent RRGGBB]\n"
               "                      [--background RRGGBB] IMAGE.png\n"
               "       guilib-bmpconv --format stream [--bpp 1|2|4|8] --out FILE [--reduce]\n"
               "                      [--transparent RRGGBB] IMAGE.png\n");
}

static uint32_t _Color(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) |
         (static_cast<uint32_t>(b) << 16);
}

/* RRGGBB as people write colours, stored the library's way, red in the low byte. */
static bool _ParseRgb(const std::string& s, uint32_t* pColor) {
  if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    return _Fail("colour '" + s + "' is not RRGGBB in hexadecimal");
  }
  unsigned long v = std::strtoul(s.c_str(), nullptr, 16);
  *pColor =
      _Color(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v));
  return true;
}

static bool _ParseArgs(int argc, char** argv, OPTIONS* pOpt) {
  static const struct {
    const char* pName;
    FORMAT Format;
  } aFormat[] = {{"565", FORMAT::Rgb565},
                 {"m565", FORMAT::M565},
                 {"rle4", FORMAT::Rle4},
                 {"rle8", FORMAT::Rle8},
                 {"stream", FORMAT::Stream}};
  for (int i = 1; i < argc; i++) {
    std::string Arg = argv[i];
    if (Arg == "--reduce") {
      pOpt->Reduce = true;
      continue;
    }
    if (Arg.rfind("--", 0) != 0) {
      if (!pOpt->Input.empty()) {
        _Usage();
        return _Fail("more than one input image");
      }
      pOpt->Input = Arg;
      continue;
    }
    if (i + 1 >= argc) {
      _Usage();
      return _Fail("option '" + Arg + "' needs a value");
    }
    std::string Value = argv[++i];
    if (Arg == "--format") {
      for (const auto& F : aFormat) {
        if (Value == F.pName) {
          pOpt->Format = F.Format;
          pOpt->HaveFormat = true;
        }
      }
      if (!pOpt->HaveFormat) {
        return _Fail("unknown format '" + Value + "' (565, m565, rle4, rle8 or stream)");
      }
    } else if (Arg == "--name") {
      pOpt->Name = Value;
    } else if (Arg == "--out-c") {
      pOpt->OutC = Value;
    } else if (Arg == "--out-h") {
      pOpt->OutH = Value;
    } else if (Arg == "--out") {
      pOpt->Out = Value;
    } else if (Arg == "--bpp") {
      if (Value != "1" && Value != "2" && Value != "4" && Value != "8") {
        return _Fail("bits per pixel '" + Value + "' is not 1, 2, 4 or 8");
      }
      pOpt->Bpp = std::atoi(Value.c_str());
    } else if (Arg == "--transparent") {
      pOpt->HaveTransparent = true;
      if (!_ParseRgb(Value, &pOpt->Transparent)) {
        return false;
      }
    } else if (Arg == "--background") {
      if (!_ParseRgb(Value, &pOpt->Background)) {
        return false;
      }
    } else {
      _Usage();
      return _Fail("unknown option '" + Arg + "'");
    }
  }
  if (!pOpt->HaveFormat || pOpt->Input.empty()) {
    _Usage();
    return _Fail("--format and an input image are required");
  }
  if (pOpt->Format == FORMAT::Stream) {
    if (pOpt->Out.empty()) {
      return _Fail("a streamed bitmap needs --out FILE");
    }
    return true;
  }
  if (pOpt->Bpp != 0) {
    return _Fail("--bpp applies to streamed bitmaps only");
  }
  const bool Palette = pOpt->Format == FORMAT::Rle4 || pOpt->Format == FORMAT::Rle8;
  if (pOpt->HaveTransparent && !Palette) {
    return _Fail("565 data have no transparent index; --transparent needs rle4, rle8 or stream");
  }
  if (pOpt->Name.empty()) {
    std::string Stem;
    for (char c : TOOL_Stem(pOpt->Input)) {
      Stem += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    pOpt->Name = "bm" + Stem;
  }
  if (!TOOL_IsCIdentifier(pOpt->Name)) {
    return _Fail("bitmap name '" + pOpt->Name + "' is not a C identifier");
  }
  if (pOpt->OutC.empty()) {
    pOpt->OutC = pOpt->Name + ".c";
  }
  if (pOpt->OutH.empty()) {
    pOpt->OutH = pOpt->Name + ".h";
  }
  return true;
}

static bool _ReadPng(const std::string& Path, IMAGE* pImage) {
  png_image Png;
  std::memset(&Png, 0, sizeof(Png));
  Png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&Png, Path.c_str())) {
    return _Fail("cannot read PNG '" + Path + "': " + Png.message);
  }
  if (Png.width > BMPCONV_MAX_U16 || Png.height > BMPCONV_MAX_U16) {
    png_image_free(&Png);
    return _Fail("'" + Path + "' is " + std::to_string(Png.width) + " x " +
                 std::to_string(Png.height) + " pixels; bitmap sizes stop at 65535");
  }
  const bool Palette = (Png.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  Png.format = Palette ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGBA;
  std::vector<png_byte> aBuffer(PNG_IMAGE_SIZE(Png));
  std::vector<png_byte> aColormap(Palette ? PNG_IMAGE_COLORMAP_SIZE(Png) : 0);
  if (!png_image_finish_read(&Png, nullptr, aBuffer.data(), 0,
                             Palette ? aColormap.data() : nullptr)) {
    return _Fail("cannot read PNG '" + Path + "': " + Png.message);
  }
  pImage->Width = Png.width;
  pImage->Height = Png.height;
  size_t n = static_cast<size_t>(Png.width) * Png.height;
  pImage->aPixel.resize(n);
  for (size_t i = 0; i < n; i++) {
    const png_byte* p = Palette ? &aColormap[4 * static_cast<size_t>(aBuffer[i])] : &aBuffer[4 * i];
    pImage->aPixel[i] = {p[0], p[1], p[2], p[3]};
    if (Palette) {
      pImage->aFileIndex.push_back(aBuffer[i]);
    }
  }
  return true;
}

static bool _IsTransparent(const OPTIONS& Opt, const RGBA& p) {
  return p.a < BMPCONV_ALPHA_OPAQUE ||
         (Opt.HaveTransparent && _Color(p.r, p.g, p.b) == Opt.Transparent);
}

/*********************************************************************
 *
 *       Colour reduction: median cut over the weighted colours, then nearest colour
 */
struct WEIGHTED {
  uint32_t Color;
  uint64_t Count;
};

static int _Channel(uint32_t Color, int c) {
  return static_cast<int>((Color >> (8 * c)) & 0xFF);
}

static std::vector<uint32_t> _MedianCut(std::vector<WEIGHTED> aColor, size_t MaxColors) {
  struct BOX {
    size_t First, Count;
  };
  std::vector<BOX> aBox = {{0, aColor.size()}};
  while (aBox.size() < MaxColors) {
    size_t Best = aBox.size();
    int BestSpan = 0, BestChannel = 0;
    for (size_t k = 0; k < aBox.size(); k++) {
      for (int c = 0; c < 3; c++) {
        int Lo = 255, Hi = 0;
        for (size_t i = aBox[k].First; i < aBox[k].First + aBox[k].Count; i++) {
          Lo = std::min(Lo, _Channel(aColor[i].Color, c));
          Hi = std::max(Hi, _Channel(aColor[i].Color, c));
        }
        if (aBox[k].Count > 1 && Hi - Lo > BestSpan) {
          Best = k, BestSpan = Hi - Lo, BestChannel = c;
        }
      }
    }
    if (Best == aBox.size()) {
      break;
    }
    BOX& Box = aBox[Best];
    auto First = aColor.begin() + static_cast<long>(Box.First);
    auto Last = First + static_cast<long>(Box.Count);
    std::sort(First, Last, [&](const WEIGHTED& a, const WEIGHTED& b) {
      return _Channel(a.Color, BestChannel) < _Channel(b.Color, BestChannel);
    });
    uint64_t Total = 0, Half = 0;
    for (auto it = First; it != Last; ++it) {
      Total += it->Count;
    }
    size_t Split = 1;
    for (auto it = First; it != Last - 1; ++it, ++Split) {
      Half += it->Count;
      if (2 * Half >= Total) {
        break;
      }
    }
    aBox.push_back({Box.First + Split, Box.Count - Split});
    aBox[Best].Count = Split;
  }
  std::vector<uint32_t> aPalette;
  for (const BOX& Box : aBox) {
    uint64_t Sum[3] = {0, 0, 0}, Total = 0;
    for (size_t i = Box.First; i < Box.First + Box.Count; i++) {
      for (int c = 0; c < 3; c++) {
        Sum[c] += static_cast<uint64_t>(_Channel(aColor[i].Color, c)) * aColor[i].Count;
      }
      Total += aColor[i].Count;
    }
    aPalette.push_back(_Color(static_cast<uint8_t>((Sum[0] + Total / 2) / Total),
                              static_cast<uint8_t>((Sum[1] + Total / 2) / Total),
                              static_cast<uint8_t>((Sum[2] + Total / 2) / Total)));
  }
  return aPalette;
}

static size_t _Nearest(const std::vector<uint32_t>& aPalette, uint32_t Color) {
  size_t Best = 0;
  int BestDist = -1;
  for (size_t k = 0; k < aPalette.size(); k++) {
    int Dist = 0;
    for (int c = 0; c < 3; c++) {
      int d = _Channel(aPalette[k], c) - _Channel(Color, c);
      Dist += d * d;
    }
    if (BestDist < 0 || Dist < BestDist) {
      Best = k, BestDist = Dist;
    }
  }
  return Best;
}

/* Index 0 is the transparent index when the image has transparent pixels; the opaque
 * colours follow in the order of the file's palette, or of first appearance. Without a
 * format name a palette that does not fit fails silently: the caller tries another. */
static bool _Palettise(const OPTIONS& Opt, const IMAGE& Image, size_t Capacity,
                       const char* pFormatName, PALETTED* pOut) {
  std::map<uint32_t, size_t> Order; /* colour -> position in the colour list */
  std::vector<WEIGHTED> aColor;
  std::vector<std::pair<long, uint32_t>> aKeyed;
  for (size_t i = 0; i < Image.aPixel.size(); i++) {
    const RGBA& p = Image.aPixel[i];
    if (_IsTransparent(Opt, p)) {
      pOut->HasTrans = true;
      continue;
    }
    uint32_t Color = _Color(p.r, p.g, p.b);
    auto it = Order.find(Color);
    if (it == Order.end()) {
      long Key = Image.aFileIndex.empty() ? static_cast<long>(i) : Image.aFileIndex[i];
      Order.emplace(Color, aColor.size());
      aColor.push_back({Color, 1});
      aKeyed.push_back({Key, Color});
    } else {
      aColor[it->second].Count++;
    }
  }
  size_t Usable = Capacity - (pOut->HasTrans ? 1 : 0);
  std::vector<uint32_t> aPalette;
  if (aColor.size() <= Usable) {
    std::stable_sort(aKeyed.begin(), aKeyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& k : aKeyed) {
      aPalette.push_back(k.second);
    }
  } else if (Opt.Reduce) {
    aPalette = _MedianCut(aColor, Usable);
  } else if (!pFormatName) {
    return false;
  } else {
    return _Fail("'" + Opt.Input + "' has " + std::to_string(aColor.size()) + " colours; " +
                 pFormatName + " holds " + std::to_string(Usable) +
                 (pOut->HasTrans ? " besides the transparent index" : "") +
                 " (use --reduce to reduce them)");
  }
  std::map<uint32_t, size_t> Slot;
  for (size_t k = 0; k < aPalette.size(); k++) {
    Slot.emplace(aPalette[k], k);
  }
  size_t Base = pOut->HasTrans ? 1 : 0;
  if (pOut->HasTrans) {
    pOut->aColor.push_back(Opt.HaveTransparent ? Opt.Transparent : 0);
  }
  pOut->aColor.insert(pOut->aColor.end(), aPalette.begin(), aPalette.end());
  for (const RGBA& p : Image.aPixel) {
    if (_IsTransparent(Opt, p)) {
      pOut->aIndex.push_back(0);
      continue;
    }
    uint32_t Color = _Color(p.r, p.g, p.b);
    auto it = Slot.find(Color);
    size_t k = it != Slot.end() ? it->second : _Nearest(aPalette, Color);
    pOut->aIndex.push_back(static_cast<uint8_t>(Base + k));
  }
  return true;
}

/*********************************************************************
 *
 *       Output
 */
static std::string _Hex(unsigned v, int Digits) {
  char aBuf[16];
  std::snprintf(aBuf, sizeof(aBuf), "0x%0*X", Digits, v);
  return aBuf;
}

static std::string _HeaderText(const OPTIONS& Opt, const std::string& Origin, bool Palette) {
  std::string Guard = TOOL_HeaderGuard(Opt.OutH);
  std::string H = "/* " + Origin + " */\n#ifndef " + Guard + "\n#define " + Guard +
                  "\n\n#include \"GUI.h\"\n\n#if defined(__cplusplus)\nextern \"C\" {\n#endif\n\n";
  if (Palette) {
    H += "extern const GUI_LOGPALETTE " + Opt.Name + "_Pal;\n";
  }
  H += "extern const GUI_BITMAP " + Opt.Name +
       ";\n\n#if defined(__cplusplus)\n}\n#endif\n\n#endif\n";
  return H;
}

/* Alpha has no place in 565 data: it is blended over the background colour. */
static uint8_t _Blend(uint8_t c, uint8_t Bk, uint8_t a) {
  return static_cast<uint8_t>((c * a + Bk * (255 - a) + 127) / 255);
}

static std::string _Emit565(const OPTIONS& Opt, const IMAGE& Image) {
  const bool Swap = Opt.Format == FORMAT::M565;
  std::string s =
      "static const U16 _ac" + Opt.Name + "[" + std::to_string(Image.aPixel.size()) + "] = {\n";
  for (size_t i = 0; i < Image.aPixel.size(); i++) {
    const RGBA& p = Image.aPixel[i];
    unsigned r = _Blend(p.r, static_cast<uint8_t>(_Channel(Opt.Background, 0)), p.a) >> 3;
    unsigned g = _Blend(p.g, static_cast<uint8_t>(_Channel(Opt.Background, 1)), p.a) >> 2;
    unsigned b = _Blend(p.b, static_cast<uint8_t>(_Channel(Opt.Background, 2)), p.a) >> 3;
    unsigned v = Swap ? (b | (g << 5) | (r << 11)) : (r | (g << 5) | (b << 11));
    s += (i % 12 == 0 ? "  " : "") + _Hex(v, 4) + "," +
         ((i % 12 == 11 || i + 1 == Image.aPixel.size()) ? "\n" : " ");
  }
  s += "};\n\nconst GUI_BITMAP " + Opt.Name + " = { " + std::to_string(Image.Width) + ", " +
       std::to_string(Image.Height) + ", " + std::to_string(2 * Image.Width) +
       ", 16, (const U8*)_ac" + Opt.Name + ", 0, &GUI_BitmapMethods" + (Swap ? "M565" : "565") +
       " };\n";
  return s;
}

static std::string _EmitPalette(const OPTIONS& Opt, const PALETTED& P) {
  std::string s = "static const GUI_COLOR _aColors" + Opt.Name + "[" +
                  std::to_string(P.aColor.size()) + "] = {\n";
  for (size_t k = 0; k < P.aColor.size(); k++) {
    s += (k % 8 == 0 ? "  " : "") + _Hex(P.aColor[k], 6) + "," +
         ((k % 8 == 7 || k + 1 == P.aColor.size()) ? "\n" : " ");
  }
  return s + "};\n\nconst GUI_LOGPALETTE " + Opt.Name + "_Pal = { " +
         std::to_string(P.aColor.size()) + ", " + (P.HasTrans ? "1" : "0") + ", _aColors" +
         Opt.Name + " };\n\n";
}

static bool _WriteSource(const OPTIONS& Opt, const IMAGE& Image) {
  const bool Rle = Opt.Format == FORMAT::Rle4 || Opt.Format == FORMAT::Rle8;
  const int Bits = Opt.Format == FORMAT::Rle4 ? 4 : 8;
  const char* pFormatName = !Rle        ? (Opt.Format == FORMAT::M565 ? "M565" : "565")
                            : Bits == 4 ? "RLE4"
                                        : "RLE8";
  unsigned BytesPerLine =
      Rle ? (Image.Width * static_cast<unsigned>(Bits) + 7) / 8 : 2 * Image.Width;
  if (BytesPerLine > BMPCONV_MAX_U16) {
    return _Fail("'" + Opt.Input + "' is " + std::to_string(Image.Width) +
                 " pixels wide; a row of " + std::to_string(BytesPerLine) +
                 " bytes exceeds the 16-bit BytesPerLine of a bitmap");
  }
  std::string Origin = std::string("Generated by guilib-bmpconv from ") + TOOL_BaseName(Opt.Input) +
                       ", " + pFormatName + ".";
  std::string C = "/* " + Origin + " */\n#include \"" + TOOL_BaseName(Opt.OutH) + "\"\n\n";
  if (!Rle) {
    C += _Emit565(Opt, Image);
  } else {
    PALETTED P;
    if (!_Palettise(Opt, Image, Bits == 4 ? 16 : 256, pFormatName, &P)) {
      return false;
    }
    std::vector<uint8_t> aStream = BMPCONV_EncodeRle(P.aIndex, Bits);
    C += _EmitPalette(Opt, P);
    C += "static const U8 _ac" + Opt.Name + "[" + std::to_string(aStream.size()) + "] = {\n" +
         TOOL_FormatBytes(aStream.data(), aStream.size()) + "};\n\n";
    C += "const GUI_BITMAP " + Opt.Name + " = { " + std::to_string(Image.Width) + ", " +
         std::to_string(Image.Height) + ", " + std::to_string(BytesPerLine) + ", " +
         std::to_string(Bits) + ", _ac" + Opt.Name + ", &" + Opt.Name + "_Pal, &GUI_BitmapMethods" +
         pFormatName + " };\n";
  }
  std::string Error;
  if (!TOOL_WriteFiles({{Opt.OutC, C}, {Opt.OutH, _HeaderText(Opt, Origin, Rle)}}, &Error)) {
    return _Fail(Error);
  }
  return true;
}

static void _Put16(std::string* p, unsigned v) {
  p->push_back(static_cast<char>(v & 0xFF));
  p->push_back(static_cast<char>((v >> 8) & 0xFF));
}

static bool _WriteStream(const OPTIONS& Opt, const IMAGE& Image) {
  int Bpp = Opt.Bpp;
  PALETTED P;
  if (Bpp == 0 && !Opt.Reduce) {
    /* The smallest depth that holds the colours without reduction. */
    for (int b : {1, 2, 4, 8}) {
      PALETTED Try;
      if (_Palettise(Opt, Image, size_t(1) << b, nullptr, &Try)) {
        Bpp = b, P = std::move(Try);
        break;
      }
    }
    if (!Bpp) {
      return _Palettise(Opt, Image, 256, "a streamed bitmap of 8 bpp", &P);
    }
  } else {
    Bpp = Bpp ? Bpp : 8;
    std::string Name = "a streamed bitmap of " + std::to_string(Bpp) + " bpp";
    if (!_Palettise(Opt, Image, size_t(1) << Bpp, Name.c_str(), &P)) {
      return false;
    }
  }
  unsigned BytesPerLine = (Image.Width * static_cast<unsigned>(Bpp) + 7) / 8;
  std::string Block;
  Block.reserve(BMPCONV_STREAM_HEADER + 4 * P.aColor.size() +
                static_cast<size_t>(BytesPerLine) * Image.Height);
  _Put16(&Block, BMPCONV_STREAM_ID);
  _Put16(&Block, BMPCONV_STREAM_VERSION);
  _Put16(&Block, Image.Width);
  _Put16(&Block, Image.Height);
  _Put16(&Block, BytesPerLine);
  _Put16(&Block, static_cast<unsigned>(Bpp));
  _Put16(&Block, static_cast<unsigned>(P.aColor.size()));
  _Put16(&Block, P.HasTrans ? 1 : 0);
  for (uint32_t Color : P.aColor) {
    _Put16(&Block, Color & 0xFFFF);
    _Put16(&Block, Color >> 16);
  }
  size_t DataStart = Block.size();
  Block.resize(DataStart + static_cast<size_t>(BytesPerLine) * Image.Height, '\0');
  for (unsigned y = 0; y < Image.Height; y++) {
    for (unsigned x = 0; x < Image.Width; x++) {
      unsigned Bit = x * static_cast<unsigned>(Bpp);
      unsigned v = P.aIndex[static_cast<size_t>(y) * Image.Width + x];
      Block[DataStart + static_cast<size_t>(y) * BytesPerLine + Bit / 8] |=
          static_cast<char>(v << (8 - static_cast<unsigned>(Bpp) - Bit % 8));
    }
  }
  std::string Error;
  if (!TOOL_WriteFiles({{Opt.Out, Block}}, &Error)) {
    return _Fail(Error);
  }
  return true;
}

int main(int argc, char** argv) {
  if (TOOL_WantsHelp(argc, argv)) {
    _Usage(stdout);
    return EXIT_SUCCESS;
  }
  OPTIONS Opt;
  IMAGE Image;
  if (!_ParseArgs(argc, argv, &Opt) || !_ReadPng(Opt.Input, &Image)) {
    return EXIT_FAILURE;
  }
  bool Ok = Opt.Format == FORMAT::Stream ? _WriteStream(Opt, Image) : _WriteSource(Opt, Image);
  return Ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
