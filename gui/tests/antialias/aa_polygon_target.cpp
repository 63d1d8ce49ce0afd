// Polygon geometry on the Cortex-M3 with software floating point: the cases of the host
// test, which must come out the same here.

#include "TARGET_Check.h"
#include "aa_polygon_cases.h"

int main(void) {
  for (int c = 0; c < AA_NUM_POLY_CASES; c++) {
    const AA_POLY_CASE* pCase = &AA_aPolyCase[c];
    GUI_POINT aOut[AA_POLY_MAX_POINTS];
    AA_RunPolyCase(pCase, aOut);
    for (int i = 0; i < pCase->NumPoints; i++) {
      TARGET_CHECK_EQ_INT(aOut[i].x, pCase->aExpected[i].x);
      TARGET_CHECK_EQ_INT(aOut[i].y, pCase->aExpected[i].y);
    }
  }
  return TARGET_Result("aa_polygon_target");
}
