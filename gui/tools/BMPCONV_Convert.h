/*
 * The bitmap converter's work without its command line: a PNG read into pixels, and the
 * pixels turned into the text of a C source and header, or into a streamed bitmap block.
 * The files are returned, not written, so that the caller writes all of them or none.
 */
#ifndef BMPCONV_CONVERT_H
#define BMPCONV_CONVERT_H

#include "TOOL_Output.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/* 4096 x 4096: twenty times a 1024 x 768 panel, four times the largest bitmap a 16-bit
 * frame buffer of that panel could hold. The pixels of such an image take about 200 MB
 * on the way through the converter; a limit there keeps a hostile header from asking
 * for gigabytes before a single row has been read. */
static const unsigned long BMPCONV_DEFAULT_MAX_PIXELS = 4096UL * 4096UL;

enum class BMPCONV_FORMAT { Rgb565, M565, Rle4, Rle8, Stream };

struct BMPCONV_OPTIONS {
  BMPCONV_FORMAT Format = BMPCONV_FORMAT::Rle8;
  bool HaveFormat = false;
  std::string Input;
  std::string Name;
  std::string OutC;
  std::string OutH;
  std::string Out;
  int Bpp = 0;
  bool Reduce = false;
  bool HaveTransparent = false;
  uint32_t Transparent = 0; /* 0x00BBGGRR */
  uint32_t Background = 0;
  unsigned long MaxPixels = BMPCONV_DEFAULT_MAX_PIXELS;
};

struct BMPCONV_RGBA {
  uint8_t r, g, b, a;
};

struct BMPCONV_IMAGE {
  unsigned Width = 0;
  unsigned Height = 0;
  std::vector<BMPCONV_RGBA> aPixel;
  /* For palette PNGs, each pixel's index in the file's palette: it orders the colours. */
  std::vector<int> aFileIndex;
};

/* Every function reports its errors on stderr and returns false. Memory running out
 * throws std::bad_alloc, for the caller to report. */
bool BMPCONV_Fail(const std::string& Message);
/* 0x00BBGGRR, the library's order. */
uint32_t BMPCONV_Color(uint8_t r, uint8_t g, uint8_t b);
/* The PNG named Opt.Input, or one in memory that messages call by that name. Images of
 * more than Opt.MaxPixels pixels are refused before their pixels are read. */
bool BMPCONV_ReadPngFile(const BMPCONV_OPTIONS& Opt, BMPCONV_IMAGE* pImage);
bool BMPCONV_ReadPngMemory(const BMPCONV_OPTIONS& Opt, const void* pData, size_t NumBytes,
                           BMPCONV_IMAGE* pImage);
/* The files of the format the options ask for, with their paths and contents. */
bool BMPCONV_Convert(const BMPCONV_OPTIONS& Opt, const BMPCONV_IMAGE& Image,
                     std::vector<TOOL_FILE>* paFile);

#endif
