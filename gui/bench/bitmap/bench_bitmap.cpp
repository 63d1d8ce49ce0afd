// A 100 x 100 bitmap drawn at (110, 70) in each format, for callgrind: each measured case
// is a function of its own, and bitmap_bench.sh counts the instructions spent in it
// (--toggle-collect), so reading the pictures and encoding them do not count, nor a first
// drawing that warms up.
//
//   bench_bitmap CASE PHOTO.png FLAT.png [REPEATS]
//   CASE: m565 m565-copy 565 rle8 rle4
//
// PHOTO is a picture of many colours, for the 16-bpp formats; FLAT one of few colours
// with large areas of one colour, for the run-length encoded ones. Both are scaled to
// 100 x 100 by repeating pixels, which keeps their colours. m565 draws on the display as
// its driver is; m565-copy on a display table that names its memory devices, the case in
// which M565 data goes to the display unchanged.

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "BMPCONV_Rle.h"
#include "GUI_Private.h"

namespace {

const int kSize = 100;
const int kX = 110, kY = 70;

struct PICTURE {
  std::vector<LCD_COLOR> aColor; // kSize x kSize, without their alpha
  std::vector<bool> aClear;      // alpha below one half
};

bool ReadScaled(const char* pPath, PICTURE* pPic) {
  png_image Png;
  memset(&Png, 0, sizeof(Png));
  Png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&Png, pPath)) {
    fprintf(stderr, "cannot read %s\n", pPath);
    return false;
  }
  Png.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> a(PNG_IMAGE_SIZE(Png));
  if (!png_image_finish_read(&Png, nullptr, a.data(), 0, nullptr)) {
    fprintf(stderr, "cannot read %s\n", pPath);
    return false;
  }
  for (int y = 0; y < kSize; y++) {
    for (int x = 0; x < kSize; x++) {
      size_t sx = static_cast<size_t>(x) * Png.width / kSize;
      size_t sy = static_cast<size_t>(y) * Png.height / kSize;
      const png_byte* p = &a[4 * (sy * Png.width + sx)];
      pPic->aColor.push_back(p[0] | p[1] << 8 | p[2] << 16);
      pPic->aClear.push_back(p[3] < 128);
    }
  }
  return true;
}

std::vector<U16> aPixel;
std::vector<U8> aStream;
std::vector<LCD_COLOR> aPalColor;
GUI_LOGPALETTE Pal;
GUI_BITMAP Bitmap;

void Make16(const PICTURE& Pic, bool Swap) {
  for (LCD_COLOR c : Pic.aColor) {
    aPixel.push_back(static_cast<U16>(Swap ? LCD_Color2Index_M565(c) : LCD_Color2Index_565(c)));
  }
  Bitmap = {kSize,
            kSize,
            2 * kSize,
            16,
            reinterpret_cast<const U8*>(aPixel.data()),
            nullptr,
            Swap ? &GUI_BitmapMethodsM565 : &GUI_BitmapMethods565};
}

// Index 0 is the transparent one; the colours follow in the order they appear.
bool MakeRle(const PICTURE& Pic, int Bits) {
  std::map<LCD_COLOR, U8> Index;
  std::vector<uint8_t> aIndex;
  aPalColor.assign(1, 0);
  for (size_t i = 0; i < Pic.aColor.size(); i++) {
    if (Pic.aClear[i]) {
      aIndex.push_back(0);
      continue;
    }
    auto it = Index.find(Pic.aColor[i]);
    if (it == Index.end()) {
      if (aPalColor.size() == (1u << Bits)) {
        fprintf(stderr, "the flat picture has more than %u colours\n", (1u << Bits) - 1);
        return false;
      }
      it = Index.emplace(Pic.aColor[i], static_cast<U8>(aPalColor.size())).first;
      aPalColor.push_back(Pic.aColor[i]);
    }
    aIndex.push_back(it->second);
  }
  aStream = BMPCONV_EncodeRle(aIndex, Bits);
  Pal = {static_cast<int>(aPalColor.size()), 1, aPalColor.data()};
  Bitmap = {kSize,
            kSize,
            static_cast<U16>((kSize * Bits + 7) / 8),
            static_cast<U16>(Bits),
            aStream.data(),
            &Pal,
            Bits == 8 ? &GUI_BitmapMethodsRLE8 : &GUI_BitmapMethodsRLE4};
  return true;
}

} // namespace

extern "C" {

__attribute__((noinline)) void BENCH_Draw(int Repeats) {
  for (int i = 0; i < Repeats; i++) {
    GUI_DrawBitmap(&Bitmap, kX, kY);
  }
}
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: %s m565|m565-copy|565|rle8|rle4 PHOTO.png FLAT.png [REPEATS]\n",
            argv[0]);
    return 2;
  }
  const char* pCase = argv[1];
  int Repeats = argc > 4 ? atoi(argv[4]) : 20;
  PICTURE Photo, Flat;
  if (GUI_Init() != 0 || !ReadScaled(argv[2], &Photo) || !ReadScaled(argv[3], &Flat)) {
    return 1;
  }
  static tLCDDEV_APIList Naming;
  if (strcmp(pCase, "m565") == 0) {
    Make16(Photo, true);
  } else if (strcmp(pCase, "m565-copy") == 0) {
    Naming = LCD_L0_APIList;
    Naming.pMemDevAPI = &LCD_L0_APIList;
    LCD_SetAPI(&Naming, 0);
    Make16(Photo, true);
  } else if (strcmp(pCase, "565") == 0) {
    Make16(Photo, false);
  } else if (strcmp(pCase, "rle8") == 0 || strcmp(pCase, "rle4") == 0) {
    if (!MakeRle(Flat, pCase[3] == '8' ? 8 : 4)) {
      return 1;
    }
    printf("stream of %zu bytes, %zu colours\n", aStream.size(), aPalColor.size());
  } else {
    fprintf(stderr, "unknown case %s\n", pCase);
    return 2;
  }
  GUI_SetDrawMode(GUI_DRAWMODE_TRANS);
  GUI_DrawBitmap(&Bitmap, kX, kY); // warm-up, not counted: first use of the path and its tables
  BENCH_Draw(Repeats);
  return 0;
}
