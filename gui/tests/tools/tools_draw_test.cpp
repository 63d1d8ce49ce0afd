// Fonts that the converter made, drawn by the library into its frame
// buffer, read back and compared with FreeType's rendering of the same text at the same size.
#include "HARNESS.h"
#include "GUI_Protected.h"
#include "tools_support.h"

#include "Fonts/GUI_FontDejaVuSans13.h"
#include "Fonts/GUI_FontDejaVuSans16.h"
#include "GUI_FontCheck_mono.h"
#if TOOLS_HAVE_AA2
#include "Fonts/GUI_FontDejaVuSans16_AA2.h"
#endif
#if TOOLS_HAVE_AA4
#include "Fonts/GUI_FontDejaVuSans16_AA4.h"
#endif
#if TOOLS_HAVE_PROPAA
#include "GUI_FontCheck_propaa.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
// Single-byte text is Latin-1 to the library: each byte is its character's code.
const char kText[] = "Hamburgefonstiv 0123456789 gjpqy \xC4\xD6\xDC\xE4\xF6\xFC\xDF \xC5\xE9!";
const int kX = 4, kY = 30;

struct DRAW_CASE {
  const char* pName;
  const GUI_FONT* pFont;
  const std::string* pFace;
  int Size;
  bool Mono; // compared with FreeType's 1-bit rendering
  double MaxMeanAll;
  double MaxMismatch;
};

class ToolsDraw : public ::testing::TestWithParam<DRAW_CASE> {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(HARNESS_Init(), 0); }
};

// White text on black, read back as intensities from the green channel (6 bits in M565).
TEST_P(ToolsDraw, TextLooksAsFreeTypeDrawsIt) {
  const DRAW_CASE& c = GetParam();
  GUI_SetBkColor(GUI_BLACK);
  GUI_Clear();
  GUI_SetColor(GUI_WHITE);
  GUI_Context.pAFont = c.pFont;
  GUI_Context.TextMode = GUI_TM_NORMAL;
  GUI_DispStringAt(kText, kX, kY);
  // The line as far as the pen went, within the display.
  const int Width = std::min<int>(GUI_Context.DispPosX, LCD_XSIZE) - kX, Height = c.pFont->YSize;
  TT_CANVAS Drawn = TT_NewCanvas(Width, Height);
  for (int y = 0; y < Height; y++) {
    for (int x = 0; x < Width; x++) {
      Drawn.At(x, y) = ((HARNESS_GetPixel(kX + x, kY + y) >> 8) & 0xFF) * 15.0 / 255.0;
    }
  }
  std::vector<int> aCode;
  for (const char* p = kText; *p; p++) {
    aCode.push_back(static_cast<unsigned char>(*p));
  }
  TT_CANVAS Ref =
      TT_DrawFreeType(*c.pFace, c.Size, c.Mono, c.pFont->Baseline, Height, aCode, Width);
  TT_DIFF d = TT_Compare(Drawn, Ref);
  std::printf("[ draw ] %-22s mean |difference| %.4f of 15, %.2f%% pixels off by more than one "
              "level\n",
              c.pName, d.MeanAll, 100 * d.Mismatch);
  if (const char* pOut = std::getenv("GUILIB_TEST_OUTPUT")) {
    TT_WriteComparison(std::string(pOut) + "/tools-draw-" + c.pName + ".png", Drawn, Ref);
  }
  EXPECT_LE(d.MeanAll, c.MaxMeanAll);
  EXPECT_LE(d.Mismatch, c.MaxMismatch);
  EXPECT_TRUE(HARNESS_GuardsIntact());
}

const DRAW_CASE aCase[] = {
    {"GUI_FontDejaVuSans16", &GUI_FontDejaVuSans16, &kDejaVu, 16, true, 0.1, 0.006},
    {"GUI_FontDejaVuSans13", &GUI_FontDejaVuSans13, &kDejaVu, 13, true, 0.1, 0.006},
    {"GUI_FontCheck_mono", &GUI_FontCheck_mono, &kDejaVuMono, 12, true, 0.1, 0.006},
#if TOOLS_HAVE_AA2
    {"GUI_FontDejaVuSans16_AA2", &GUI_FontDejaVuSans16_AA2, &kDejaVu, 16, false, 0.45, 0.2},
#endif
#if TOOLS_HAVE_AA4
    {"GUI_FontDejaVuSans16_AA4", &GUI_FontDejaVuSans16_AA4, &kDejaVu, 16, false, 0.2, 0.02},
#endif
#if TOOLS_HAVE_PROPAA
    {"GUI_FontCheck_propaa", &GUI_FontCheck_propaa, &kDejaVuMono, 12, false, 1.2, 0.28},
#endif
};
INSTANTIATE_TEST_SUITE_P(Fonts, ToolsDraw, ::testing::ValuesIn(aCase),
                         [](const ::testing::TestParamInfo<DRAW_CASE>& i) {
                           return std::string(i.param.pName);
                         });

} // namespace
