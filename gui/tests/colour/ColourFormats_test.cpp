// The pixel formats: expected values, the way back from every index, the index masks, the
// two cube formats' index maps and the physical-palette format.

#include "ColourFormatTable.h"

#include "GUI_Private.h"

#include <gtest/gtest.h>

#include <stdio.h>

namespace {

bool _IsWithinMask(unsigned Index, unsigned Mask) {
  return (Index & ~Mask) == 0;
}

TEST(ColourFormats, ValuesOfTheTable) {
  for (int i = 0; i < COLOUR_NumValues; i++) {
    const COLOUR_VALUE& v = COLOUR_aValue[i];
    const COLOUR_FORMAT* pFormat = COLOUR_FindFormat(v.Format);
    ASSERT_NE(pFormat, nullptr) << v.Format;
    if (v.Way != COLOUR_TO_COLOUR_ONLY) {
      EXPECT_EQ(pFormat->pfColor2Index(v.Color), v.Index)
          << v.Format << ": colour 0x" << std::hex << v.Color;
    }
    if (v.Way != COLOUR_TO_INDEX_ONLY) {
      EXPECT_EQ(pFormat->pfIndex2Color(static_cast<int>(v.Index)), v.Color)
          << v.Format << ": index 0x" << std::hex << v.Index;
    }
  }
}

TEST(ColourFormats, IndexMasks) {
  for (int i = 0; i < COLOUR_NumFormats; i++) {
    EXPECT_EQ(COLOUR_aFormat[i].pfGetIndexMask(), COLOUR_aFormat[i].Mask) << COLOUR_aFormat[i].Name;
  }
  EXPECT_EQ(LCD_GetIndexMask_0(), 0xFFFFu);
}

// Every direct and grey format gives each index within its mask back unchanged: the
// expansion on the way out never lands below the level that the reduction on the way in
// maps to the same field value. The cube formats cannot do this (see their index maps
// below), nor can the palette format for a palette that holds a colour twice: the colour
// gives the first position back.
TEST(ColourFormats, EveryIndexComesBack) {
  for (int f = 0; f < COLOUR_NumFormats; f++) {
    const COLOUR_FORMAT& Format = COLOUR_aFormat[f];
    if (Format.Kind == COLOUR_CUBE) {
      continue;
    }
    int NumWrong = 0;
    for (unsigned Index = 0; Index <= Format.Mask; Index++) {
      if (!_IsWithinMask(Index, Format.Mask)) {
        continue;
      }
      LCD_COLOR Color = Format.pfIndex2Color(static_cast<int>(Index));
      EXPECT_EQ(Color & 0xFF000000u, 0u) << Format.Name << ": index 0x" << std::hex << Index;
      unsigned Back = Format.pfColor2Index(Color);
      if (Back != Index && NumWrong++ < 5) {
        ADD_FAILURE() << Format.Name << ": index 0x" << std::hex << Index << " -> colour 0x"
                      << Color << " -> index 0x" << Back;
      }
    }
    EXPECT_EQ(NumWrong, 0) << Format.Name;
  }
}

// No colour, however its channels lie, gives an index with bits outside the mask.
TEST(ColourFormats, IndicesStayWithinTheMask) {
  for (int f = 0; f < COLOUR_NumFormats; f++) {
    const COLOUR_FORMAT& Format = COLOUR_aFormat[f];
    unsigned Outside = 0;
    for (unsigned r = 0; r < 256; r += 3) {
      for (unsigned g = 0; g < 256; g += 5) {
        for (unsigned b = 0; b < 256; b += 7) {
          Outside |= Format.pfColor2Index(r | (g << 8) | (b << 16)) & ~Format.Mask;
        }
      }
    }
    EXPECT_EQ(Outside, 0u) << Format.Name;
  }
}

// Bit-field formats pick their fields by position and width, so bits outside the mask do
// not change the colour. 222, M222, 111 and M111 are left out on purpose: their top field
// takes every higher bit, and their callers keep indices within the mask.
TEST(ColourFormats, BitsOutsideTheMaskAreIgnored) {
  for (int f = 0; f < COLOUR_NumFormats; f++) {
    const COLOUR_FORMAT& Format = COLOUR_aFormat[f];
    if (Format.Kind != COLOUR_DIRECT) {
      continue;
    }
    const unsigned Outside = ~Format.Mask & 0x7FFFFFFFu;
    for (unsigned Index = 0; Index <= Format.Mask; Index += 7) {
      unsigned Inside = Index & Format.Mask;
      EXPECT_EQ(Format.pfIndex2Color(static_cast<int>(Inside | Outside)),
                Format.pfIndex2Color(static_cast<int>(Inside)))
          << Format.Name << ": index 0x" << std::hex << Inside;
    }
  }
}

// The index maps of the two cube formats, range by range. A cube entry's colour maps back
// to the same index except on the cube's diagonal, whose six greys go to the grey ramp
// instead; reserved indices are black, and black is a ramp colour.
struct CUBE_RANGE {
  unsigned First, Last;
  enum { RESERVED, CUBE, GREY } Kind;
  int FirstCubePos; // cube position of index First
};

void _CheckCubeMap(const char* Name, const CUBE_RANGE* pRange, int NumRanges) {
  const COLOUR_FORMAT* pFormat = COLOUR_FindFormat(Name);
  ASSERT_NE(pFormat, nullptr);
  unsigned NextIndex = 0;
  for (int r = 0; r < NumRanges; r++) {
    const CUBE_RANGE& Range = pRange[r];
    ASSERT_EQ(Range.First, NextIndex) << Name << ": ranges leave a gap";
    for (unsigned Index = Range.First; Index <= Range.Last; Index++) {
      LCD_COLOR Color = pFormat->pfIndex2Color(static_cast<int>(Index));
      unsigned Back = pFormat->pfColor2Index(Color);
      if (Range.Kind == CUBE_RANGE::RESERVED) {
        EXPECT_EQ(Color, 0u) << Name << ": reserved index " << Index;
        continue;
      }
      if (Range.Kind == CUBE_RANGE::GREY) {
        EXPECT_EQ(Color, (Index - 120) * 0x111111u) << Name << ": ramp index " << Index;
        EXPECT_EQ(Back, Index) << Name << ": ramp index " << Index;
        continue;
      }
      int Pos = Range.FirstCubePos + static_cast<int>(Index - Range.First);
      unsigned Red = Pos % 6 * 51, Green = Pos / 6 % 6 * 51, Blue = Pos / 36 * 51;
      EXPECT_EQ(Color, Red | (Green << 8) | (Blue << 16)) << Name << ": cube index " << Index;
      if (Red == Green && Green == Blue) {
        EXPECT_EQ(Back, 120 + Red / 17) << Name << ": grey of the cube at index " << Index;
      } else {
        EXPECT_EQ(Back, Index) << Name << ": cube index " << Index;
      }
    }
    NextIndex = Range.Last + 1;
  }
  EXPECT_EQ(NextIndex, 256u) << Name << ": ranges end early";
  EXPECT_EQ(pFormat->pfIndex2Color(256), 0u) << Name;
  EXPECT_EQ(pFormat->pfIndex2Color(-1), 0u) << Name;
  // Only the low three bytes of a colour count, as in every other format.
  EXPECT_EQ(pFormat->pfColor2Index(0xFFFF0000u), pFormat->pfColor2Index(0x00FF0000u)) << Name;
}

TEST(ColourCube, IndexMapOf8666) {
  const CUBE_RANGE aRange[] = {
      {0, 107, CUBE_RANGE::CUBE, 0},     {108, 119, CUBE_RANGE::RESERVED, 0},
      {120, 135, CUBE_RANGE::GREY, 0},   {136, 147, CUBE_RANGE::RESERVED, 0},
      {148, 255, CUBE_RANGE::CUBE, 108},
  };
  _CheckCubeMap("8666", aRange, sizeof(aRange) / sizeof(aRange[0]));
}

TEST(ColourCube, IndexMapOf8666_1) {
  const CUBE_RANGE aRange[] = {
      {0, 11, CUBE_RANGE::RESERVED, 0},    {12, 119, CUBE_RANGE::CUBE, 0},
      {120, 135, CUBE_RANGE::GREY, 0},     {136, 243, CUBE_RANGE::CUBE, 108},
      {244, 255, CUBE_RANGE::RESERVED, 0},
  };
  _CheckCubeMap("8666_1", aRange, sizeof(aRange) / sizeof(aRange[0]));
}

// Every pure grey lands on the ramp, rounded to the nearest of its 16 levels.
TEST(ColourCube, GreysGoToTheRamp) {
  for (unsigned Level = 0; Level < 256; Level++) {
    unsigned Expected = 120 + (Level + 8) / 17;
    EXPECT_EQ(LCD_Color2Index_8666(Level * 0x010101u), Expected) << Level;
    EXPECT_EQ(LCD_Color2Index_8666_1(Level * 0x010101u), Expected) << Level;
  }
}

// Physical palette: exact match first, else the nearest entry, the lowest index on a tie.
class ColourPalette : public ::testing::Test {
protected:
  static LCD_PHYSPALETTE _Palette(const LCD_COLOR* pEntries, int NumEntries) {
    LCD_PHYSPALETTE Pal = {NumEntries, pEntries};
    return Pal;
  }
};

TEST_F(ColourPalette, ExactMatchGivesTheFirstPosition) {
  const LCD_COLOR aEntry[] = {0x000000, 0xFFFFFF, 0x123456, 0x0000FF,
                              0x00FF00, 0x0000FE, 0x808080, 0x0000FF};
  LCD_PHYSPALETTE Pal = _Palette(aEntry, 8);
  EXPECT_EQ(LCD_Color2Index_0(0x0000FF, &Pal), 3u);
  EXPECT_EQ(LCD_Color2Index_0(0x000000, &Pal), 0u);
  EXPECT_EQ(LCD_Color2Index_0(0x808080, &Pal), 6u);
  // 0x0000FE is nearer to 0x0000FF than anything else but is an entry of its own.
  EXPECT_EQ(LCD_Color2Index_0(0x0000FE, &Pal), 5u);
}

TEST_F(ColourPalette, NearestEntryWhenNoneMatches) {
  const LCD_COLOR aEntry[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000};
  LCD_PHYSPALETTE Pal = _Palette(aEntry, 5);
  EXPECT_EQ(LCD_Color2Index_0(0x0000F0, &Pal), 2u);
  EXPECT_EQ(LCD_Color2Index_0(0x10E010, &Pal), 3u);
  EXPECT_EQ(LCD_Color2Index_0(0xE00010, &Pal), 4u);
  EXPECT_EQ(LCD_Color2Index_0(0x101010, &Pal), 0u);
  EXPECT_EQ(LCD_Color2Index_0(0xF0F0F0, &Pal), 1u);
}

TEST_F(ColourPalette, TiesGoToTheLowestIndex) {
  // Entries 2 and 5 are the same colour, so they are equally near whatever the metric.
  const LCD_COLOR aEntry[] = {0xFFFFFF, 0xFF0000, 0x000080, 0x00FF00, 0xFFFF00, 0x000080};
  LCD_PHYSPALETTE Pal = _Palette(aEntry, 6);
  EXPECT_EQ(LCD_Color2Index_0(0x000070, &Pal), 2u);
  // All entries equally near: index 0.
  const LCD_COLOR aSame[] = {0x404040, 0x404040, 0x404040};
  LCD_PHYSPALETTE PalSame = _Palette(aSame, 3);
  EXPECT_EQ(LCD_Color2Index_0(0x000000, &PalSame), 0u);
}

TEST_F(ColourPalette, EmptyPaletteAndIndicesOutsideIt) {
  const LCD_COLOR aEntry[] = {0x111111, 0x222222, 0x333333};
  LCD_PHYSPALETTE Pal = _Palette(aEntry, 3);
  EXPECT_EQ(LCD_Index2Color_0(0, &Pal), 0x111111u);
  EXPECT_EQ(LCD_Index2Color_0(2, &Pal), 0x333333u);
  EXPECT_EQ(LCD_Index2Color_0(3, &Pal), 0u);
  EXPECT_EQ(LCD_Index2Color_0(-1, &Pal), 0u);
  EXPECT_EQ(LCD_Index2Color_0(0x7FFFFFFF, &Pal), 0u);
  LCD_PHYSPALETTE Empty = _Palette(aEntry, 0);
  EXPECT_EQ(LCD_Color2Index_0(0x222222, &Empty), 0u);
  EXPECT_EQ(LCD_Index2Color_0(0, &Empty), 0u);
}

// The conversion records hold the functions of their own format, in the order of the
// first three slots of a device table.
TEST(ColourConvRecords, HoldTheirFormatsFunctions) {
  struct {
    const LCD_API_COLOR_CONV* pConv;
    const char* Format;
  } aRecord[] = {{GUI_COLOR_CONV_1, "1"},
                 {GUI_COLOR_CONV_2, "2"},
                 {GUI_COLOR_CONV_4, "4"},
                 {GUI_COLOR_CONV_8666, "8666"}};
  for (const auto& r : aRecord) {
    const COLOUR_FORMAT* pFormat = COLOUR_FindFormat(r.Format);
    ASSERT_NE(pFormat, nullptr);
    EXPECT_EQ(r.pConv->pfColor2Index, pFormat->pfColor2Index) << r.Format;
    EXPECT_EQ(r.pConv->pfIndex2Color, pFormat->pfIndex2Color) << r.Format;
    EXPECT_EQ(r.pConv->pfGetIndexMask, pFormat->pfGetIndexMask) << r.Format;
  }
  EXPECT_EQ(GUI_COLOR_CONV_8666, &LCD_API_ColorConv_8666);
}

} // namespace

// The display's level-0 conversion is the format its configuration names: 565 with red and
// blue swapped in A and B, plain 565 in C, whose display keys are all defaults.
TEST(ColourBinding, DisplayUsesTheConfiguredFormat) {
  const char* Name = (COLOUR_CONFIG == 'C') ? "565" : "M565";
  const COLOUR_FORMAT* pFormat = COLOUR_FindFormat(Name);
  ASSERT_NE(pFormat, nullptr);
  const LCD_COLOR aColor[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0xFFFFFF, 0x080408};
  for (LCD_COLOR Color : aColor) {
    EXPECT_EQ(LCD_L0_Color2Index(Color), pFormat->pfColor2Index(Color)) << std::hex << Color;
  }
  for (int Index = 0; Index <= 0xFFFF; Index += 0x0101) {
    EXPECT_EQ(LCD_L0_Index2Color(Index), pFormat->pfIndex2Color(Index)) << Index;
  }
  EXPECT_EQ(LCD_L0_GetIndexMask(), 0xFFFFu);
}
