// What the bitmap tests share: PNG files read with libpng, colours as the display shows
// them, and a model of the whole screen that a drawing is compared with pixel for pixel.
#ifndef BITMAP_TEST_H
#define BITMAP_TEST_H

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GUI_Private.h"

struct BT_IMAGE {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> aRGBA; // 4 bytes a pixel, rows from the top
};

// Fails the test (and returns an empty image) when the file cannot be read.
BT_IMAGE BT_ReadPng(const std::string& Path);
std::vector<uint8_t> BT_ReadFile(const std::string& Path);

// The colour that the display shows for a colour: 5, 6 and 5 bits kept, expanded by
// x 255 / max.
LCD_COLOR BT_OnDisplay(LCD_COLOR Color);
LCD_COLOR BT_Rgb(unsigned r, unsigned g, unsigned b);

// Expected colour of each bitmap pixel, or nothing where it leaves the screen alone.
struct BT_EXPECT {
  int Width = 0;
  int Height = 0;
  std::vector<LCD_COLOR> aColor;
  std::vector<bool> aDrawn;
};

// The PNG as the converter makes it: 16-bit data blend alpha over Bk; palette data leave
// pixels of alpha below one half out (transparent draw mode), or show them as Clear.
BT_EXPECT BT_Expect565(const BT_IMAGE& Image, LCD_COLOR Bk);
BT_EXPECT BT_ExpectPalette(const BT_IMAGE& Image, bool Transparent, LCD_COLOR Clear);

// The screen as a picture of colours; Place puts a bitmap into it, xMag x yMag screen
// pixels for each, cut to Clip.
struct BT_SCREEN {
  int Width, Height;
  std::vector<LCD_COLOR> aColor;
  explicit BT_SCREEN(LCD_COLOR Color);
  void Place(const BT_EXPECT& Bm, int x0, int y0, int xMag, int yMag, const GUI_RECT& Clip);
};

// The display pixel for pixel against the model; names the first pixels that differ.
testing::AssertionResult BT_DisplayEquals(const BT_SCREEN& Model);

// Clears the display to Bk in normal mode, as every case starts.
void BT_ClearScreen(LCD_COLOR Bk);

// Calls a bitmap format's drawer as the general bitmap call would, but with a clipping
// rectangle of the caller's and a magnification.
void BT_DrawClipped(const GUI_BITMAP* pBM, int x0, int y0, int xMag, int yMag,
                    const GUI_RECT& Clip);

#endif
