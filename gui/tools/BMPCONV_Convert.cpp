/*
 * BMPCONV_Convert: PNG pixels through libpng's simplified reader, then palettes, run-length
 * streams and C text. Everything is built in memory; nothing here writes a file.
 */
#include "BMPCONV_Convert.h"
#include "BMPCONV_Rle.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using OPTIONS = BMPCONV_OPTIONS;
using IMAGE = BMPCONV_IMAGE;
using RGBA = BMPCONV_RGBA;
using FORMAT = BMPCONV_FORMAT;

/* Sizes of a bitmap are U16 fields. */
static const unsigned BMPCONV_MAX_U16 = 0xFFFF;
// Alpha 127 counts as transparent and 128 as opaque. This applies to the palette formats alone;
// 565 output blends by alpha instead.
static const int BMPCONV_ALPHA_OPAQUE = 128;
static const uint16_t BMPCONV_STREAM_ID = 0x4247;
static const uint16_t BMPCONV_STREAM_VERSION = 1;
/* Eight U16 fields, then the palette. */
static const size_t BMPCONV_STREAM_HEADER = 16;

// An image as palette plus indices. aIndex holds one byte per pixel, row by row, whatever the
// final depth; packing or run-length coding comes later. When HasTrans is set, aColor[0] is the
// transparent entry and the opaque colours start at 1.
struct PALETTED {
  std::vector<uint32_t> aColor;
  bool HasTrans = false;
  std::vector<uint8_t> aIndex;
};
// Returns false so that a caller can report and leave in a single return statement.
bool BMPCONV_Fail(const std::string& Message) {
  std::fprintf(stderr, "guilib-bmpconv: %s\n", Message.c_str());
  return false;
}

// Red sits in the lowest byte: r = 0xFF, g = 0x80, b = 0 gives 0x0080FF. _Channel() takes colours
// apart in the same order.
uint32_t BMPCONV_Color(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) |
         (static_cast<uint32_t>(b) << 16);
}

/* Frees libpng's reader also when an allocation throws half-way. */
struct PNG_READER {
  png_image Png;
  PNG_READER() {
    // libpng expects the structure zeroed with only the version filled in before a read begins.
    // Zeroing also makes the destructor harmless when no read was started.
    std::memset(&Png, 0, sizeof(Png));
    Png.version = PNG_IMAGE_VERSION;
  }
  ~PNG_READER() { png_image_free(&Png); }
  // A copy would share libpng's internal state, and both destructors would free it.
  PNG_READER(const PNG_READER&) = delete;
  PNG_READER& operator=(const PNG_READER&) = delete;
};

/* The header has been read; its sizes are checked before any pixel buffer is made. */
static bool _FinishPng(const OPTIONS& Opt, png_image* pPng, IMAGE* pImage) {
  const std::string Size = std::to_string(pPng->width) + " x " + std::to_string(pPng->height);
  if (pPng->width > BMPCONV_MAX_U16 || pPng->height > BMPCONV_MAX_U16) {
    return BMPCONV_Fail("'" + Opt.Input + "' is " + Size + " pixels; bitmap sizes stop at 65535");
  }
  const unsigned long long NumPixels = static_cast<unsigned long long>(pPng->width) * pPng->height;
  if (NumPixels > Opt.MaxPixels) {
    return BMPCONV_Fail("'" + Opt.Input + "' is " + Size + " = " + std::to_string(NumPixels) +
                        " pixels, more than the limit of " + std::to_string(Opt.MaxPixels) +
                        " (--max-pixels)");
  }
  const bool Palette = (pPng->format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  // Files with a palette are read as indices, so the order of their colours can be kept. The
  // format must be set before the buffers are made, because the size macros work from it: one byte
  // per pixel with a palette, four without.
  pPng->format = Palette ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGBA;
  std::vector<png_byte> aBuffer(PNG_IMAGE_SIZE(*pPng));
  std::vector<png_byte> aColormap(Palette ? PNG_IMAGE_COLORMAP_SIZE(*pPng) : 0);
  // No background colour is passed because alpha is kept, and a row stride of 0 means rows without
  // padding.
  if (!png_image_finish_read(pPng, nullptr, aBuffer.data(), 0,
                             Palette ? aColormap.data() : nullptr)) {
    return BMPCONV_Fail("cannot read PNG '" + Opt.Input + "': " + pPng->message);
  }
  const size_t n = static_cast<size_t>(NumPixels);
  // Runs for palette images only and must come before the pixel loop, which uses each index to
  // address aColormap. The message turns i back into a position: with a width of 10, i = 23 is
  // pixel (3, 2).
  for (size_t i = 0; Palette && i < n; i++) {
    /* libpng hands on indices past the file's palette as they are. */
    if (aBuffer[i] >= pPng->colormap_entries) {
      return BMPCONV_Fail("'" + Opt.Input + "': pixel (" + std::to_string(i % pPng->width) + ", " +
                          std::to_string(i / pPng->width) + ") has palette index " +
                          std::to_string(aBuffer[i]) + ", past the " +
                          std::to_string(pPng->colormap_entries) + " entries of the palette");
    }
  }
  pImage->Width = pPng->width;
  pImage->Height = pPng->height;
  pImage->aPixel.resize(n);
  for (size_t i = 0; i < n; i++) {
    // Both sources hold four bytes per entry: palette index 3 reads bytes 12 to 15 of the
    // colormap.
    const png_byte* p = Palette ? &aColormap[4 * static_cast<size_t>(aBuffer[i])] : &aBuffer[4 * i];
    pImage->aPixel[i] = {p[0], p[1], p[2], p[3]};
    // For other images aFileIndex stays empty, and _Palettise() takes that as the sign to order
    // colours by first appearance.
    if (Palette) {
      pImage->aFileIndex.push_back(aBuffer[i]);
    }
  }
  return true;
}

// Two separate reasons: low alpha, or the colour chosen in the options, which counts even at full
// alpha. _Palettise() asks this in both of its passes, and the answers must agree or an opaque
// pixel could meet a palette without its colour.
static bool _IsTransparent(const OPTIONS& Opt, const RGBA& p) {
  return p.a < BMPCONV_ALPHA_OPAQUE ||
         (Opt.HaveTransparent && BMPCONV_Color(p.r, p.g, p.b) == Opt.Transparent);
}

/*********************************************************************
 *
 *       Colour reduction: median cut over the weighted colours, then nearest colour
 */
struct WEIGHTED {
  // One distinct opaque colour and the number of pixels that have it.
  uint32_t Color;
  uint64_t Count;
};

// c is 0 for red, 1 for green and 2 for blue.
static int _Channel(uint32_t Color, int c) {
  return static_cast<int>((Color >> (8 * c)) & 0xFF);
}

// Boxes are consecutive ranges of aColor, so a split needs no more than sorting that range and
// moving a boundary; this is why the list is taken by value. Each finished box gives one palette
// entry. The list must not be empty.
static std::vector<uint32_t> _MedianCut(std::vector<WEIGHTED> aColor, size_t MaxColors) {
  struct BOX {
    size_t First, Count;
  };
  std::vector<BOX> aBox = {{0, aColor.size()}};
  while (aBox.size() < MaxColors) {
    // aBox.size() stands for no box found. It remains so when no box holds two different colours,
    // and the loop then stops before reaching MaxColors.
    size_t Best = aBox.size();
    int BestSpan = 0, BestChannel = 0;
    for (size_t k = 0; k < aBox.size(); k++) {
      for (int c = 0; c < 3; c++) {
        int Lo = 255, Hi = 0;
        for (size_t i = aBox[k].First; i < aBox[k].First + aBox[k].Count; i++) {
          Lo = std::min(Lo, _Channel(aColor[i].Color, c));
          Hi = std::max(Hi, _Channel(aColor[i].Color, c));
        }
        // The comparison is strict, so among equal spans the earlier box wins, and within a box
        // red before green before blue.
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
    // Indexed afresh instead of through Box, because push_back may have moved the vector's storage
    // and left that reference dangling.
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
    // Mean weighted by pixel count, rounded by adding half the total. Three pixels of 10 and one
    // of 21 give a sum of 51 and a total of 4: (51 + 2) / 4 = 13.
    aPalette.push_back(BMPCONV_Color(static_cast<uint8_t>((Sum[0] + Total / 2) / Total),
                                     static_cast<uint8_t>((Sum[1] + Total / 2) / Total),
                                     static_cast<uint8_t>((Sum[2] + Total / 2) / Total)));
  }
  return aPalette;
}

// Smallest squared distance over red, green and blue; on a tie the lower index wins. The largest
// possible sum is 3 * 255 * 255 = 195075, well within an int.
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
      // Has to be settled for the whole image before Usable is worked out, as a single transparent
      // pixel costs one palette entry.
      pOut->HasTrans = true;
      continue;
    }
    uint32_t Color = BMPCONV_Color(p.r, p.g, p.b);
    auto it = Order.find(Color);
    if (it == Order.end()) {
      // The sort key is the file's palette index if there is one, otherwise the pixel's position.
      // Entries that no opaque pixel uses are never seen here and so drop out of the result.
      long Key = Image.aFileIndex.empty() ? static_cast<long>(i) : Image.aFileIndex[i];
      Order.emplace(Color, aColor.size());
      aColor.push_back({Color, 1});
      aKeyed.push_back({Key, Color});
    } else {
      aColor[it->second].Count++;
    }
  }
  // With 16 entries and a transparent pixel, 15 are left for opaque colours.
  size_t Usable = Capacity - (pOut->HasTrans ? 1 : 0);
  std::vector<uint32_t> aPalette;
  if (aColor.size() <= Usable) {
    std::stable_sort(aKeyed.begin(), aKeyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& k : aKeyed) {
      aPalette.push_back(k.second);
    }
  } else if (Opt.Reduce) {
    // Reached only with more colours than Usable, so the list is never empty. The result is in box
    // order; the order of the file's palette is not kept here.
    aPalette = _MedianCut(aColor, Usable);
  } else if (!pFormatName) {
    // HasTrans may already be set in pOut at this point, so the caller has to throw the object
    // away and not reuse it.
    return false;
  } else {
    return BMPCONV_Fail("'" + Opt.Input + "' has " + std::to_string(aColor.size()) + " colours; " +
                        pFormatName + " holds " + std::to_string(Usable) +
                        (pOut->HasTrans ? " besides the transparent index" : "") +
                        " (use --reduce to reduce them)");
  }
  std::map<uint32_t, size_t> Slot;
  for (size_t k = 0; k < aPalette.size(); k++) {
    // Averaging can give two boxes the same colour; emplace keeps the first, so such pixels share
    // the lower index.
    Slot.emplace(aPalette[k], k);
  }
  size_t Base = pOut->HasTrans ? 1 : 0;
  if (pOut->HasTrans) {
    // The entry needs some colour value even though it marks transparency: the one from the
    // options, or 0 when none was given.
    pOut->aColor.push_back(Opt.HaveTransparent ? Opt.Transparent : 0);
  }
  pOut->aColor.insert(pOut->aColor.end(), aPalette.begin(), aPalette.end());
  for (const RGBA& p : Image.aPixel) {
    if (_IsTransparent(Opt, p)) {
      pOut->aIndex.push_back(0);
      continue;
    }
    uint32_t Color = BMPCONV_Color(p.r, p.g, p.b);
    auto it = Slot.find(Color);
    // When the colours fitted, each one is found in Slot. The search for the nearest is needed
    // just after a reduction, where the averaged palette may lack the pixel's own colour.
    size_t k = it != Slot.end() ? it->second : _Nearest(aPalette, Color);
    // Base + k stays below Capacity, at most 256 for the callers here, so the index fits a byte.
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

// Palette must match what the C file defines: 565 output has no palette object, and declaring one
// would promise a symbol that does not exist.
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
  // Alpha 255 gives c and alpha 0 gives Bk exactly; 127 rounds to the nearest. For c = 200, Bk =
  // 100, a = 128: (25600 + 12700 + 127) / 255 = 150.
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
    // The two formats differ in which end red takes. Pure red has r = 31, which gives 0xF800 for
    // M565 and 0x001F for 565.
    unsigned v = Swap ? (b | (g << 5) | (r << 11)) : (r | (g << 5) | (b << 11));
    s += (i % 12 == 0 ? "  " : "") + _Hex(v, 4) + "," +
         ((i % 12 == 11 || i + 1 == Image.aPixel.size()) ? "\n" : " ");
  }
  // A row takes two bytes per pixel and the palette pointer is 0. The values are written as U16
  // and viewed through a U8 pointer, so their byte order is that of the target the C text is
  // compiled for.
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
    // Six digits are enough because a colour uses 24 bits. A line ends after eight entries and
    // also after the last one.
    s += (k % 8 == 0 ? "  " : "") + _Hex(P.aColor[k], 6) + "," +
         ((k % 8 == 7 || k + 1 == P.aColor.size()) ? "\n" : " ");
  }
  return s + "};\n\nconst GUI_LOGPALETTE " + Opt.Name + "_Pal = { " +
         std::to_string(P.aColor.size()) + ", " + (P.HasTrans ? "1" : "0") + ", _aColors" +
         Opt.Name + " };\n\n";
}

// Builds the C file and its header for the 565 and run-length formats. paFile is assigned at the
// very end, so a failure leaves it untouched.
static bool _ConvertSource(const OPTIONS& Opt, const IMAGE& Image, std::vector<TOOL_FILE>* paFile) {
  const bool Rle = Opt.Format == FORMAT::Rle4 || Opt.Format == FORMAT::Rle8;
  const int Bits = Opt.Format == FORMAT::Rle4 ? 4 : 8;
  const char* pFormatName = !Rle        ? (Opt.Format == FORMAT::M565 ? "M565" : "565")
                            : Bits == 4 ? "RLE4"
                                        : "RLE8";
  // Run-length rows are counted as if unpacked and rounded up to bytes: 5 pixels of 4 bits give
  // (20 + 7) / 8 = 3. Only 565 can exceed the limit: 32767 pixels make 65534 bytes and still fit,
  // 32768 make 65536.
  unsigned BytesPerLine =
      Rle ? (Image.Width * static_cast<unsigned>(Bits) + 7) / 8 : 2 * Image.Width;
  if (BytesPerLine > BMPCONV_MAX_U16) {
    return BMPCONV_Fail("'" + Opt.Input + "' is " + std::to_string(Image.Width) +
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
    // The encoder is given one index per byte together with the depth.
    std::vector<uint8_t> aStream = BMPCONV_EncodeRle(P.aIndex, Bits);
    C += _EmitPalette(Opt, P);
    C += "static const U8 _ac" + Opt.Name + "[" + std::to_string(aStream.size()) + "] = {\n" +
         TOOL_FormatBytes(aStream.data(), aStream.size()) + "};\n\n";
    C += "const GUI_BITMAP " + Opt.Name + " = { " + std::to_string(Image.Width) + ", " +
         std::to_string(Image.Height) + ", " + std::to_string(BytesPerLine) + ", " +
         std::to_string(Bits) + ", _ac" + Opt.Name + ", &" + Opt.Name + "_Pal, &GUI_BitmapMethods" +
         pFormatName + " };\n";
  }
  *paFile = {{Opt.OutC, C}, {Opt.OutH, _HeaderText(Opt, Origin, Rle)}};
  return true;
}

// Writes the low byte first whatever the host's byte order, so 0x1234 becomes 34 12. Bits above
// the sixteenth are dropped, so callers keep their values in range or split them.
static void _Put16(std::string* p, unsigned v) {
  p->push_back(static_cast<char>(v & 0xFF));
  p->push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Builds a header, a palette and packed rows as one binary block. A depth of 0 in the options
// means choose: the smallest that fits, or 8 when reduction is allowed.
static bool _ConvertStream(const OPTIONS& Opt, const IMAGE& Image, std::vector<TOOL_FILE>* paFile) {
  int Bpp = Opt.Bpp;
  PALETTED P;
  if (Bpp == 0 && !Opt.Reduce) {
    /* The smallest depth that holds the colours without reduction. */
    for (int b : {1, 2, 4, 8}) {
      // A fresh object for each depth, because a failed attempt leaves HasTrans set and
      // _Palettise() appends to what it is given.
      PALETTED Try;
      if (_Palettise(Opt, Image, size_t(1) << b, nullptr, &Try)) {
        Bpp = b, P = std::move(Try);
        break;
      }
    }
    if (!Bpp) {
      // Even 256 entries were too few. The same call is made once more with a format name so that
      // it reports the error; it fails again for the same reason and returns false.
      return _Palettise(Opt, Image, 256, "a streamed bitmap of 8 bpp", &P);
    }
  } else {
    Bpp = Bpp ? Bpp : 8;
    std::string Name = "a streamed bitmap of " + std::to_string(Bpp) + " bpp";
    if (!_Palettise(Opt, Image, size_t(1) << Bpp, Name.c_str(), &P)) {
      return false;
    }
  }
  // Each row starts on a byte boundary: 10 pixels at 1 bpp take (10 + 7) / 8 = 2 bytes. At 8 bpp
  // this equals the width, so it fits the 16-bit field.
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
    // A colour takes four bytes, low half first, which puts red in the first byte and 0 in the
    // last.
    _Put16(&Block, Color & 0xFFFF);
    _Put16(&Block, Color >> 16);
  }
  size_t DataStart = Block.size();
  // The rows must start out as zeros because pixels are ORed in below; the unused bits at the end
  // of a row stay 0.
  Block.resize(DataStart + static_cast<size_t>(BytesPerLine) * Image.Height, '\0');
  for (unsigned y = 0; y < Image.Height; y++) {
    for (unsigned x = 0; x < Image.Width; x++) {
      unsigned Bit = x * static_cast<unsigned>(Bpp);
      unsigned v = P.aIndex[static_cast<size_t>(y) * Image.Width + x];
      // The leftmost pixel takes the highest bits of a byte. At 4 bpp, x = 2 is bit 8, so byte 1
      // shifted by 4, and x = 3 is bit 12, the same byte shifted by 0. Depths of 1, 2, 4 and 8
      // divide a byte evenly, so no pixel crosses into the next one.
      Block[DataStart + static_cast<size_t>(y) * BytesPerLine + Bit / 8] |=
          static_cast<char>(v << (8 - static_cast<unsigned>(Bpp) - Bit % 8));
    }
  }
  *paFile = {{Opt.Out, Block}};
  return true;
}

bool BMPCONV_ReadPngFile(const OPTIONS& Opt, IMAGE* pImage) {
  PNG_READER Reader;
  if (!png_image_begin_read_from_file(&Reader.Png, Opt.Input.c_str())) {
    return BMPCONV_Fail("cannot read PNG '" + Opt.Input + "': " + Reader.Png.message);
  }
  return _FinishPng(Opt, &Reader.Png, pImage);
}

// libpng reads from the caller's buffer without copying it, so pData must stay valid until this
// returns. Opt.Input serves only as the name in error messages here.
bool BMPCONV_ReadPngMemory(const OPTIONS& Opt, const void* pData, size_t NumBytes, IMAGE* pImage) {
  PNG_READER Reader;
  if (!png_image_begin_read_from_memory(&Reader.Png, pData, NumBytes)) {
    return BMPCONV_Fail("cannot read PNG '" + Opt.Input + "': " + Reader.Png.message);
  }
  return _FinishPng(Opt, &Reader.Png, pImage);
}

// On failure a message has already been printed and *paFile is unchanged, so the caller has
// nothing to undo.
bool BMPCONV_Convert(const OPTIONS& Opt, const IMAGE& Image, std::vector<TOOL_FILE>* paFile) {
  return Opt.Format == FORMAT::Stream ? _ConvertStream(Opt, Image, paFile)
                                      : _ConvertSource(Opt, Image, paFile);
}
