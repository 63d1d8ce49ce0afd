// Polygon geometry cases shared by the host test and the Cortex-M3 program: both run the
// same table, so the software floating point of the target must give the host's points.
// The expected points are worked out by hand from the definitions.
#ifndef AA_POLYGON_CASES_H
#define AA_POLYGON_CASES_H

#include "GUI.h"

#define AA_POLY_MAX_POINTS 5

typedef enum { AA_POLY_ENLARGE, AA_POLY_MAGNIFY, AA_POLY_ROTATE } AA_POLY_OP;

typedef struct {
  const char* pName;
  AA_POLY_OP Op;
  int InPlace; // pDest is pSrc (magnify and rotate)
  int NumPoints;
  GUI_POINT aSrc[AA_POLY_MAX_POINTS];
  int Amount; // Len or Mag
  float Angle;
  GUI_POINT aExpected[AA_POLY_MAX_POINTS];
} AA_POLY_CASE;

static const AA_POLY_CASE AA_aPolyCase[] = {
    {"square clockwise grows",
     AA_POLY_ENLARGE,
     0,
     4,
     {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
     2,
     0,
     {{-2, -2}, {12, -2}, {12, 12}, {-2, 12}}},
    {"square counter-clockwise shrinks",
     AA_POLY_ENLARGE,
     0,
     4,
     {{0, 0}, {0, 10}, {10, 10}, {10, 0}},
     2,
     0,
     {{2, 2}, {2, 8}, {8, 8}, {8, 2}}},
    {"negative length shrinks",
     AA_POLY_ENLARGE,
     0,
     4,
     {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
     -2,
     0,
     {{2, 2}, {8, 2}, {8, 8}, {2, 8}}},
    {"repeated point moves twice as far",
     AA_POLY_ENLARGE,
     0,
     5,
     {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}},
     2,
     0,
     {{-2, -2}, {10, -4}, {14, 0}, {12, 12}, {-2, 12}}},
    {"spike stays",
     AA_POLY_ENLARGE,
     0,
     3,
     {{0, 0}, {20, 0}, {10, 0}},
     2,
     0,
     {{0, 0}, {20, 0}, {10, 2}}},
    {"miter of a sharp corner",
     AA_POLY_ENLARGE,
     0,
     3,
     {{0, 0}, {30, 0}, {0, 30}},
     3,
     0,
     {{-3, -3}, {37, -3}, {-3, 37}}},
    {"magnify wraps to 16 bits",
     AA_POLY_MAGNIFY,
     1,
     2,
     {{20000, -3}, {-5, 7}},
     2,
     0,
     {{-25536, -6}, {-10, 14}}},
    {"quarter turn", AA_POLY_ROTATE, 0, 1, {{10, 0}}, 0, 1.5707964f, {{0, -10}}},
    {"eighth turn truncates", AA_POLY_ROTATE, 0, 1, {{10, 0}}, 0, 0.78539819f, {{7, -7}}},
    {"small turn truncates", AA_POLY_ROTATE, 0, 1, {{10, 0}}, 0, 0.1f, {{9, 0}}},
    {"one radian in place", AA_POLY_ROTATE, 1, 2, {{3, 4}, {-7, 2}}, 0, 1.0f, {{4, 0}, {-2, 6}}},
};

#define AA_NUM_POLY_CASES ((int)(sizeof(AA_aPolyCase) / sizeof(AA_aPolyCase[0])))

// Runs one case into aOut (NumPoints points).
static inline void AA_RunPolyCase(const AA_POLY_CASE* pCase, GUI_POINT* aOut) {
  GUI_POINT aWork[AA_POLY_MAX_POINTS];
  for (int i = 0; i < pCase->NumPoints; i++) {
    aWork[i] = pCase->aSrc[i];
  }
  GUI_POINT* pDest = pCase->InPlace ? aWork : aOut;
  switch (pCase->Op) {
  case AA_POLY_ENLARGE:
    GUI_EnlargePolygon(pDest, aWork, pCase->NumPoints, pCase->Amount);
    break;
  case AA_POLY_MAGNIFY:
    GUI_MagnifyPolygon(pDest, aWork, pCase->NumPoints, pCase->Amount);
    break;
  case AA_POLY_ROTATE:
    GUI_RotatePolygon(pDest, aWork, pCase->NumPoints, pCase->Angle);
    break;
  }
  for (int i = 0; i < pCase->NumPoints; i++) {
    aOut[i] = pDest[i];
  }
}

#endif
