/*
 * HARNESS.h: what host tests of guilib use to look at the display.
 *
 * The display is the RAM frame buffer of gui/Driver (LCD_FrameBuffer.h). The harness reads
 * it back as colours, writes it as PNG for people to look at, compares it with expected
 * PNG files kept beside the tests, and checks that nothing wrote outside it.
 *
 *   HARNESS_Init()                  GUI_Init with a controller that answers; its result.
 *   HARNESS_GetPixel(x, y)          colour of a pixel (LCD_COLOR, 0x00BBGGRR).
 *   HARNESS_GetIndex(x, y)          its colour index as stored.
 *   HARNESS_CountColor(rect, c)     how many pixels of the rectangle have colour c.
 *   HARNESS_Picture()               every pixel's colour, row by row, to compare two
 *                                   renderings of the whole display.
 *   HARNESS_GuardsIntact()          true while no write went past the frame buffer's ends.
 *   HARNESS_FrameBufferCrc32()      one number for the whole picture (HARNESS_Crc32.h); the
 *                                   same rendering gives the same number on the target.
 *   HARNESS_WritePng(name)          writes $GUILIB_TEST_OUTPUT/<name>.png, the whole display.
 *   HARNESS_MatchesExpected(name, rect)
 *                                   compares the rectangle of the display, pixel by pixel,
 *                                   with $GUILIB_TEST_SOURCE_DIR/expected/<name>.png and
 *                                   also writes the display as HARNESS_WritePng does. With
 *                                   GUILIB_REGENERATE_EXPECTED=1 in the environment it
 *                                   writes the expected file instead and succeeds; the
 *                                   script regenerate-expected beside this header does
 *                                   that for chosen tests. Look at a regenerated file
 *                                   before committing it.
 *
 * Rectangles are inclusive, in screen coordinates, as everywhere in the library.
 */
#ifndef HARNESS_H
#define HARNESS_H

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GUI.h"
#include "HARNESS_Crc32.h"

int HARNESS_Init();
LCD_COLOR HARNESS_GetPixel(int x, int y);
unsigned HARNESS_GetIndex(int x, int y);
int HARNESS_CountColor(const GUI_RECT& Rect, LCD_COLOR Color);
std::vector<LCD_COLOR> HARNESS_Picture();
bool HARNESS_GuardsIntact();
std::string HARNESS_WritePng(const char* pName);
testing::AssertionResult HARNESS_MatchesExpected(const char* pName, const GUI_RECT& Rect);

/* The whole display. */
GUI_RECT HARNESS_Screen();

#endif /* HARNESS_H */
