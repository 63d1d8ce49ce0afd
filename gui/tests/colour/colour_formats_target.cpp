// The pixel formats on the target: the same value table as on the host, every index of the
// direct and grey formats and back, the cube formats' reserved indices and ramp, the
// physical palette and the display's bound format.

#include "ColourFormatTable.h"

#include "GUI_Private.h"
#include "TARGET_Check.h"

namespace {

// Feeds known inputs to the conversion functions and compares what comes back, so no display needs
// starting first. The table check converts each row in the directions its Way allows and prints
// the row on a mismatch. The later checks compute their expected values from index arithmetic, a
// small local palette, or the format entry that the build's configuration selects. They share no
// state, so their order in main is free.
void _CheckValueTable() {
  for (int i = 0; i < COLOUR_NumValues; i++) {
    const COLOUR_VALUE& v = COLOUR_aValue[i];
    const COLOUR_FORMAT* pFormat = COLOUR_FindFormat(v.Format);
    TARGET_CHECK(pFormat != nullptr);
    if (!pFormat) {
      continue;
    }
    if (v.Way != COLOUR_TO_COLOUR_ONLY && pFormat->pfColor2Index(v.Color) != v.Index) {
      TARGET_CHECK_EQ_INT(pFormat->pfColor2Index(v.Color), v.Index);
      TARGET_Printf("  format %s, colour 0x%06lx\n", v.Format, (unsigned long)v.Color);
    }
    if (v.Way != COLOUR_TO_INDEX_ONLY && pFormat->pfIndex2Color((int)v.Index) != v.Color) {
      TARGET_CHECK_EQ_INT(pFormat->pfIndex2Color((int)v.Index), v.Color);
      TARGET_Printf("  format %s, index 0x%x\n", v.Format, v.Index);
    }
  }
}

void _CheckRoundTrips() {
  for (int f = 0; f < COLOUR_NumFormats; f++) {
    const COLOUR_FORMAT& Format = COLOUR_aFormat[f];
    TARGET_CHECK_EQ_INT(Format.pfGetIndexMask(), Format.Mask);
    // Reserved cube indices all convert to 0, so they cannot each come back as themselves.
    if (Format.Kind == COLOUR_CUBE) {
      continue;
    }
    int NumWrong = 0;
    for (unsigned Index = 0; Index <= Format.Mask; Index++) {
      // Passes over indices with bits outside the mask, which matters only for a mask with gaps:
      // with 0x5, indices 2 and 3 are skipped.
      if ((Index & ~Format.Mask) == 0 &&
          Format.pfColor2Index(Format.pfIndex2Color((int)Index)) != Index) {
        NumWrong++;
      }
    }
    if (NumWrong) {
      TARGET_Printf("format %s: %d indices do not come back\n", Format.Name, NumWrong);
    }
    TARGET_CHECK_EQ_INT(NumWrong, 0);
  }
}

void _CheckCubes() {
  for (unsigned Index = 0; Index < 256; Index++) {
    // Twelve reserved indices lie on each side of the ramp at 120 to 135: 108 to 119 and 136 to
    // 147.
    bool Reserved8666 = Index >= 108 && Index <= 147 && (Index < 120 || Index > 135);
    bool Reserved8666_1 = Index < 12 || Index > 243;
    if (Reserved8666) {
      TARGET_CHECK_EQ_INT(LCD_Index2Color_8666((int)Index), 0);
    }
    if (Reserved8666_1) {
      TARGET_CHECK_EQ_INT(LCD_Index2Color_8666_1((int)Index), 0);
    }
    if (Index >= 120 && Index <= 135) {
      // Sixteen equal steps: 120 gives 0, 121 gives 0x111111 and 135 gives 0xFFFFFF.
      TARGET_CHECK_EQ_INT(LCD_Index2Color_8666((int)Index), (Index - 120) * 0x111111u);
      TARGET_CHECK_EQ_INT(LCD_Index2Color_8666_1((int)Index), (Index - 120) * 0x111111u);
    }
  }
}

void _CheckPalette() {
  // Entries 2 and 5 are equal, as are 3 and 7, so the searches below also require the lowest index
  // to win a tie.
  static const LCD_COLOR aEntry[] = {0xFFFFFF, 0xFF0000, 0x000080, 0x0000FF,
                                     0x00FF00, 0x000080, 0x123456, 0x0000FF};
  LCD_PHYSPALETTE Pal = {8, aEntry};
  TARGET_CHECK_EQ_INT(LCD_Color2Index_0(0x0000FF, &Pal), 3);
  TARGET_CHECK_EQ_INT(LCD_Color2Index_0(0x000070, &Pal), 2);
  TARGET_CHECK_EQ_INT(LCD_Color2Index_0(0x10E010, &Pal), 4);
  TARGET_CHECK_EQ_INT(LCD_Index2Color_0(6, &Pal), 0x123456);
  // Index 8 is one past the last entry; both it and -1 must give 0.
  TARGET_CHECK_EQ_INT(LCD_Index2Color_0(8, &Pal), 0);
  TARGET_CHECK_EQ_INT(LCD_Index2Color_0(-1, &Pal), 0);
}

void _CheckBinding() {
  // The expected values come from the table's own functions, so this checks which format is bound,
  // not the arithmetic.
  const COLOUR_FORMAT* pFormat = COLOUR_FindFormat((COLOUR_CONFIG == 'C') ? "565" : "M565");
  TARGET_CHECK(pFormat != nullptr);
  if (pFormat) {
    TARGET_CHECK_EQ_INT(LCD_L0_Color2Index(0x0000FF), pFormat->pfColor2Index(0x0000FF));
    TARGET_CHECK_EQ_INT(LCD_L0_Color2Index(0x123456), pFormat->pfColor2Index(0x123456));
    TARGET_CHECK_EQ_INT(LCD_L0_Index2Color(0x1234), pFormat->pfIndex2Color(0x1234));
  }
}

} // namespace

int main() {
  _CheckValueTable();
  _CheckRoundTrips();
  _CheckCubes();
  _CheckPalette();
  _CheckBinding();
  return TARGET_Result("colour_formats");
}
