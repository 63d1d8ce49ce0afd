/*
 * Supplies the reference side of the bitmap tests: a PNG is read as RGBA, turned into the colours
 * the display should show, and placed in a model of the whole screen. The same bitmap is then
 * drawn by the library, and the display is compared with the model pixel by pixel. Background and
 * bitmap colours of the model both pass through BT_OnDisplay, so the comparison can be exact.
 */
#include "BitmapTest.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "HARNESS.h"

BT_IMAGE BT_ReadPng(const std::string& Path) {
  BT_IMAGE Image;
  png_image Png;
  memset(&Png, 0, sizeof(Png));
  Png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&Png, Path.c_str())) {
    ADD_FAILURE() << "cannot read " << Path << ": " << Png.message;
    return Image;
  }
  // The format has to be set before the buffer is sized: PNG_IMAGE_SIZE counts the channels of
  // this format, and libpng converts the pixels to it.
  Png.format = PNG_FORMAT_RGBA;
  Image.aRGBA.resize(PNG_IMAGE_SIZE(Png));
  if (!png_image_finish_read(&Png, nullptr, Image.aRGBA.data(), 0, nullptr)) {
    ADD_FAILURE() << "cannot read " << Path << ": " << Png.message;
    Image.aRGBA.clear();
    return Image;
  }
  Image.Width = static_cast<int>(Png.width);
  Image.Height = static_cast<int>(Png.height);
  return Image;
}

std::vector<uint8_t> BT_ReadFile(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  EXPECT_TRUE(f.good()) << "cannot read " << Path;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

LCD_COLOR BT_Rgb(unsigned r, unsigned g, unsigned b) {
  return r | (g << 8) | (b << 16);
}

// Both steps truncate: 0x204060 keeps its red 0x60 as 12, which expands to 12 * 255 / 31 = 98, so
// the result is 0x204062.
LCD_COLOR BT_OnDisplay(LCD_COLOR Color) {
  unsigned r = Color & 0xFF, g = (Color >> 8) & 0xFF, b = (Color >> 16) & 0xFF;
  return BT_Rgb((r >> 3) * 255 / 31, (g >> 2) * 255 / 63, (b >> 3) * 255 / 31);
}

// Adding 127 rounds to the nearest value: c = 200 over Bk = 0 at a = 127 gives 100, where plain
// division would give 99.
static unsigned _Blend(unsigned c, unsigned Bk, unsigned a) {
  return (c * a + Bk * (255 - a) + 127) / 255;
}

BT_EXPECT BT_Expect565(const BT_IMAGE& Image, LCD_COLOR Bk) {
  BT_EXPECT e;
  e.Width = Image.Width;
  e.Height = Image.Height;
  for (size_t i = 0; i < Image.aRGBA.size(); i += 4) {
    const uint8_t* p = &Image.aRGBA[i];
    LCD_COLOR c = BT_Rgb(_Blend(p[0], Bk & 0xFF, p[3]), _Blend(p[1], (Bk >> 8) & 0xFF, p[3]),
                         _Blend(p[2], (Bk >> 16) & 0xFF, p[3]));
    e.aColor.push_back(BT_OnDisplay(c));
    e.aDrawn.push_back(true);
  }
  return e;
}

BT_EXPECT BT_ExpectPalette(const BT_IMAGE& Image, bool Transparent, LCD_COLOR Clear) {
  BT_EXPECT e;
  e.Width = Image.Width;
  e.Height = Image.Height;
  for (size_t i = 0; i < Image.aRGBA.size(); i += 4) {
    const uint8_t* p = &Image.aRGBA[i];
    bool IsClear = p[3] < 128;
    e.aColor.push_back(IsClear ? BT_OnDisplay(Clear) : BT_OnDisplay(BT_Rgb(p[0], p[1], p[2])));
    e.aDrawn.push_back(!(IsClear && Transparent));
  }
  return e;
}

// Width and Height are declared before aColor and so are set first, which its size relies on.
BT_SCREEN::BT_SCREEN(LCD_COLOR Color)
    : Width(LCD_GetXSize()), Height(LCD_GetYSize()),
      aColor(static_cast<size_t>(Width * Height), BT_OnDisplay(Color)) {}

void BT_SCREEN::Place(const BT_EXPECT& Bm, int x0, int y0, int xMag, int yMag,
                      const GUI_RECT& Clip) {
  for (int by = 0; by < Bm.Height; by++) {
    for (int bx = 0; bx < Bm.Width; bx++) {
      size_t i = static_cast<size_t>(by * Bm.Width + bx);
      if (!Bm.aDrawn[i]) {
        continue;
      }
      // Row by = 2 at y0 = 40 and yMag = 3 covers y 46 to 48. The clip edges are inclusive, and
      // the screen test keeps the index in range when the bitmap starts at a negative position.
      for (int y = y0 + by * yMag; y < y0 + (by + 1) * yMag; y++) {
        for (int x = x0 + bx * xMag; x < x0 + (bx + 1) * xMag; x++) {
          if (x >= Clip.x0 && x <= Clip.x1 && y >= Clip.y0 && y <= Clip.y1 && x >= 0 && y >= 0 &&
              x < Width && y < Height) {
            aColor[static_cast<size_t>(y * Width + x)] = Bm.aColor[i];
          }
        }
      }
    }
  }
}

testing::AssertionResult BT_DisplayEquals(const BT_SCREEN& Model) {
  std::ostringstream Diff;
  int NumDiff = 0;
  for (int y = 0; y < Model.Height; y++) {
    for (int x = 0; x < Model.Width; x++) {
      LCD_COLOR Want = Model.aColor[static_cast<size_t>(y * Model.Width + x)];
      LCD_COLOR Got = HARNESS_GetPixel(x, y);
      // NumDiff counts every wrong pixel, but only the first five are described.
      if (Got != Want && NumDiff++ < 5) {
        char aBuf[80];
        snprintf(aBuf, sizeof(aBuf), " (%d, %d) is 0x%06X, not 0x%06X;", x, y, Got, Want);
        Diff << aBuf;
      }
    }
  }
  if (!HARNESS_GuardsIntact()) {
    return testing::AssertionFailure() << "a write went past the frame buffer";
  }
  if (NumDiff) {
    return testing::AssertionFailure() << NumDiff << " pixels differ:" << Diff.str();
  }
  return testing::AssertionSuccess();
}

void BT_ClearScreen(LCD_COLOR Bk) {
  GUI_SetDrawMode(GUI_DRAWMODE_NORMAL);
  GUI_SetBkColor(Bk);
  GUI_Clear();
}

void BT_DrawClipped(const GUI_BITMAP* pBM, int x0, int y0, int xMag, int yMag,
                    const GUI_RECT& Clip) {
  GUI_LOCK();
  // The clip is swapped inside the lock and put back before the lock is released, so it applies to
  // this one call.
  GUI_RECT Prev = GUI_Context.ClipRect;
  GUI_Context.ClipRect = Clip;
  pBM->pMethods->pfDraw(x0, y0, pBM->XSize, pBM->YSize, pBM->pData, pBM->pPal, xMag, yMag);
  GUI_Context.ClipRect = Prev;
  GUI_UNLOCK();
}
