/*
 * HARNESS: the frame buffer read back, written and compared as PNG.
 */

#include "HARNESS.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Driver/LCD_FrameBuffer.h"
#include "GUI_Private.h"

/*********************************************************************
 *
 *       Static prototypes
 */
static std::string _EnvDir(const char* pVar);
static std::vector<U8> _ToRgb(const GUI_RECT& Rect);
static bool _WriteRgb(const std::string& Path, int xsize, int ysize, const std::vector<U8>& aRgb);

/*********************************************************************
 *
 *       Public functions
 */
int HARNESS_Init() {
  LCD_FB_SetInitResult(0);
  return GUI_Init();
}

// GUI_RECT's ends are inclusive, hence the - 1.
GUI_RECT HARNESS_Screen() {
  GUI_RECT Rect = {0, 0, LCD_FB_XSIZE - 1, LCD_FB_YSIZE - 1};
  return Rect;
}

// Stored row first, and the coordinates are not checked: the caller keeps them inside the frame
// buffer.
unsigned HARNESS_GetIndex(int x, int y) {
  return LCD_FrameBuffer.aPixel[y][x];
}

// The colour is converted back from the stored index, so two colours that share an index read back
// as the same one.
LCD_COLOR HARNESS_GetPixel(int x, int y) {
  return LCD_L0_Index2Color((int)HARNESS_GetIndex(x, y));
}

// Row by row from the top: pixel (x, y) is element y * LCD_XSIZE + x.
std::vector<LCD_COLOR> HARNESS_Picture() {
  std::vector<LCD_COLOR> a;
  for (int y = 0; y < LCD_YSIZE; y++) {
    for (int x = 0; x < LCD_XSIZE; x++) {
      a.push_back(HARNESS_GetPixel(x, y));
    }
  }
  return a;
}

// Both ends count: {10, 20, 12, 21} covers 3 x 2 = 6 pixels. A rectangle whose end lies before its
// start gives 0.
int HARNESS_CountColor(const GUI_RECT& Rect, LCD_COLOR Color) {
  int n = 0;
  for (int y = Rect.y0; y <= Rect.y1; y++) {
    for (int x = Rect.x0; x <= Rect.x1; x++) {
      n += HARNESS_GetPixel(x, y) == Color;
    }
  }
  return n;
}

bool HARNESS_GuardsIntact() {
  return LCD_FB_CheckGuards() != 0;
}

// Gives the path written, or an empty string both when no output directory is set and when writing
// fails.
std::string HARNESS_WritePng(const char* pName) {
  std::string Dir = _EnvDir("GUILIB_TEST_OUTPUT");
  if (Dir.empty()) {
    return "";
  }
  std::string Path = Dir + "/" + pName + ".png";
  GUI_RECT Screen = HARNESS_Screen();
  return _WriteRgb(Path, LCD_FB_XSIZE, LCD_FB_YSIZE, _ToRgb(Screen)) ? Path : "";
}

testing::AssertionResult HARNESS_MatchesExpected(const char* pName, const GUI_RECT& Rect) {
  // The whole screen is written before anything can fail, so that there is a picture to look at.
  // Its result is ignored: a missing output directory does not fail the comparison.
  HARNESS_WritePng(pName);
  int xsize = Rect.x1 - Rect.x0 + 1;
  int ysize = Rect.y1 - Rect.y0 + 1;
  std::vector<U8> aActual = _ToRgb(Rect);
  std::string Dir = _EnvDir("GUILIB_TEST_SOURCE_DIR");
  if (Dir.empty()) {
    return testing::AssertionFailure() << "GUILIB_TEST_SOURCE_DIR is not set";
  }
  std::string Path = Dir + "/expected/" + pName + ".png";
  const char* pRegen = std::getenv("GUILIB_REGENERATE_EXPECTED");
  // Only the exact value 1 regenerates. The expected picture is then overwritten with the present
  // rendering and the check succeeds without comparing anything.
  if (pRegen && std::string(pRegen) == "1") {
    if (!_WriteRgb(Path, xsize, ysize, aActual)) {
      return testing::AssertionFailure() << "cannot write " << Path;
    }
    return testing::AssertionSuccess() << "regenerated " << Path;
  }
  png_image Image = {};
  // libpng refuses a png_image whose version is not set; the other fields must start as zero.
  Image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&Image, Path.c_str())) {
    return testing::AssertionFailure() << "cannot read " << Path << ": " << Image.message;
  }
  // Has to stand between the two read calls: the first fills in the file's own format, while
  // PNG_IMAGE_SIZE and the second go by the one set here. RGB gives three bytes a pixel, the
  // layout of _ToRgb.
  Image.format = PNG_FORMAT_RGB;
  if ((int)Image.width != xsize || (int)Image.height != ysize) {
    // png_image_finish_read would release the reader's memory, but this path leaves before it. The
    // size check also keeps the loop below inside aExpected.
    png_image_free(&Image);
    return testing::AssertionFailure() << Path << " is " << Image.width << " x " << Image.height
                                       << ", the rectangle " << xsize << " x " << ysize;
  }
  std::vector<U8> aExpected(PNG_IMAGE_SIZE(Image));
  if (!png_image_finish_read(&Image, nullptr, aExpected.data(), 0, nullptr)) {
    return testing::AssertionFailure() << "cannot decode " << Path << ": " << Image.message;
  }
  int NumDiff = 0;
  // Starts as a failure so that the differing pixels can be streamed into it; it is dropped when
  // there are none.
  testing::AssertionResult Result = testing::AssertionFailure();
  for (int i = 0; i < xsize * ysize; i++) {
    if (aActual[3 * i] != aExpected[3 * i] || aActual[3 * i + 1] != aExpected[3 * i + 1] ||
        aActual[3 * i + 2] != aExpected[3 * i + 2]) {
      // Lists the first five pixels but counts on: with 7 differences, 5 are listed and 7
      // reported. The index turns back into screen coordinates: for {0, 165, 319, 239}, i = 645 is
      // (0 + 645 % 320, 165 + 645 / 320) = (5, 167).
      if (NumDiff++ < 5) {
        char ac[80];
        snprintf(ac, sizeof(ac), "(%d, %d) is %02X%02X%02X, expected %02X%02X%02X; ",
                 Rect.x0 + i % xsize, Rect.y0 + i / xsize, aActual[3 * i], aActual[3 * i + 1],
                 aActual[3 * i + 2], aExpected[3 * i], aExpected[3 * i + 1], aExpected[3 * i + 2]);
        Result << ac;
      }
    }
  }
  if (NumDiff == 0) {
    return testing::AssertionSuccess();
  }
  return Result << NumDiff << " pixels differ from " << Path << " (RGB)";
}

/*********************************************************************
 *
 *       Static functions
 */
static std::string _EnvDir(const char* pVar) {
  const char* p = std::getenv(pVar);
  // An unset variable becomes an empty string, since building a std::string from a null pointer is
  // not allowed; callers treat unset and empty alike.
  return p ? p : "";
}

static std::vector<U8> _ToRgb(const GUI_RECT& Rect) {
  std::vector<U8> aRgb;
  for (int y = Rect.y0; y <= Rect.y1; y++) {
    for (int x = Rect.x0; x <= Rect.x1; x++) {
      LCD_COLOR Color = HARNESS_GetPixel(x, y);
      // LCD_COLOR holds red in its lowest byte and blue in the third: 0x0000FF gives the bytes FF
      // 00 00.
      aRgb.push_back((U8)(Color & 0xFF));
      aRgb.push_back((U8)((Color >> 8) & 0xFF));
      aRgb.push_back((U8)((Color >> 16) & 0xFF));
    }
  }
  return aRgb;
}

static bool _WriteRgb(const std::string& Path, int xsize, int ysize, const std::vector<U8>& aRgb) {
  png_image Image = {};
  Image.version = PNG_IMAGE_VERSION;
  Image.width = (png_uint_32)xsize;
  Image.height = (png_uint_32)ysize;
  Image.format = PNG_FORMAT_RGB;
  // The 0 after the data is the row stride and means rows packed without gaps, as _ToRgb lays them
  // out; aRgb must hold 3 * xsize * ysize bytes.
  return png_image_write_to_file(&Image, Path.c_str(), 0, aRgb.data(), 0, nullptr) != 0;
}
