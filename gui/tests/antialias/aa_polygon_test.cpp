// Polygon geometry on the host; aa_polygon_target runs the same cases on the Cortex-M3.

#include <gtest/gtest.h>

#include "aa_polygon_cases.h"

namespace {

TEST(Polygon, Cases) {
  for (int c = 0; c < AA_NUM_POLY_CASES; c++) {
    const AA_POLY_CASE* pCase = &AA_aPolyCase[c];
    GUI_POINT aOut[AA_POLY_MAX_POINTS];
    AA_RunPolyCase(pCase, aOut);
    for (int i = 0; i < pCase->NumPoints; i++) {
      EXPECT_EQ(aOut[i].x, pCase->aExpected[i].x) << pCase->pName << ", point " << i;
      EXPECT_EQ(aOut[i].y, pCase->aExpected[i].y) << pCase->pName << ", point " << i;
    }
  }
}

} // namespace
