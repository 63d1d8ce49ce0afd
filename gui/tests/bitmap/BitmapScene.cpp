#include "BitmapScene.h"

#include "GUI_Private.h"

namespace {

const int kW = 24, kH = 16;

U16 aPixel[kW * kH];
U8 aRle8[kH * 6 * 2];
U8 aRle4[kH * 10];

const LCD_COLOR aColor[16] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF,
                              0xFFFF00, 0xFFFFFF, 0x000080, 0x008000, 0x800000, 0x008080,
                              0x800080, 0x808000, 0x808080, 0x4040C0};
const GUI_LOGPALETTE Pal = {16, 1, aColor};

// A gradient with flat bands, so both conversion and its runs of equal values show.
void MakeData() {
  for (int y = 0; y < kH; y++) {
    for (int x = 0; x < kW; x++) {
      aPixel[y * kW + x] =
          static_cast<U16>(x < 8 ? 0x07E0 : (x * 2) | (y * 4 << 5) | (31 - x) << 11);
    }
  }
  // 8 bits: per row a run, a literal group of 3 and a run to the end of the row.
  U8* p = aRle8;
  for (int y = 0; y < kH; y++) {
    U8 aCmd[] = {static_cast<U8>(5 + y % 4),
                 static_cast<U8>(y % 16),
                 0,
                 3,
                 static_cast<U8>(1 + y % 7),
                 0,
                 9,
                 static_cast<U8>(kW - 8 - y % 4),
                 static_cast<U8>(15 - y % 3)};
    for (U8 b : aCmd) {
      *p++ = b;
    }
  }
  // 4 bits: one run over two rows, then a literal group of 5 and a run per row.
  U8* q = aRle4;
  *q++ = 2 * kW;
  *q++ = 3;
  for (int y = 2; y < kH; y++) {
    U8 aCmd[] = {0,
                 5,
                 0x12,
                 0x30,
                 static_cast<U8>(0x40 | (y % 16)),
                 static_cast<U8>(kW - 5),
                 static_cast<U8>(y % 2 ? 0 : 11)};
    for (U8 b : aCmd) {
      *q++ = b;
    }
  }
}

const GUI_BITMAP bm565 = {
    kW, kH, 2 * kW, 16, reinterpret_cast<const U8*>(aPixel), nullptr, &GUI_BitmapMethods565};
const GUI_BITMAP bmM565 = {
    kW, kH, 2 * kW, 16, reinterpret_cast<const U8*>(aPixel), nullptr, &GUI_BitmapMethodsM565};
const GUI_BITMAP bmRle8 = {kW, kH, kW, 8, aRle8, &Pal, &GUI_BitmapMethodsRLE8};
const GUI_BITMAP bmRle4 = {kW, kH, kW / 2, 4, aRle4, &Pal, &GUI_BitmapMethodsRLE4};

void DrawClipped(const GUI_BITMAP* pBm, int x, int y, int xMag, int yMag, GUI_RECT Clip) {
  GUI_RECT Prev = GUI_Context.ClipRect;
  GUI_Context.ClipRect = Clip;
  pBm->pMethods->pfDraw(x, y, pBm->XSize, pBm->YSize, pBm->pData, pBm->pPal, xMag, yMag);
  GUI_Context.ClipRect = Prev;
}

} // namespace

void BitmapScene_Draw(void) {
  MakeData();
  GUI_SetBkColor(0x303030);
  GUI_Clear();
  GUI_LOCK();
  const GUI_BITMAP* apBm[] = {&bm565, &bmM565, &bmRle8, &bmRle4};
  for (int i = 0; i < 4; i++) {
    int x = 10 + i * 60;
    GUI_DrawBitmap(apBm[i], x, 10);
    DrawClipped(apBm[i], x, 40, 2, 3, {static_cast<I16>(x + 5), 45, static_cast<I16>(x + 40), 80});
    GUI_SetDrawMode(GUI_DRAWMODE_TRANS);
    DrawClipped(apBm[i], x - 4, 100, 1, 1,
                {static_cast<I16>(x), 104, static_cast<I16>(x + 15), 110});
    GUI_SetDrawMode(GUI_DRAWMODE_NORMAL);
    // Two bands of one bitmap, as a window covered in its middle is drawn.
    DrawClipped(apBm[i], x, 130, 1, 1, {0, 130, 319, 136});
    DrawClipped(apBm[i], x, 130, 1, 1, {0, 137, 319, 239});
  }
  GUI_UNLOCK();
}
