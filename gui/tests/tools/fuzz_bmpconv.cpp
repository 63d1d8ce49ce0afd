// Fuzzer of the bitmap converter's PNG path: any bytes as a PNG, read and converted to
// one of the formats in memory. The input's length picks the format and whether colours
// are reduced, so that every seed reaches every format as the fuzzer grows and cuts it.
// The pixel limit is low so that a run stays quick; the limit itself is checked before any
// pixel buffer is made.
#include "BMPCONV_Convert.h"

#include <cstdint>
#include <cstdlib>

static const BMPCONV_FORMAT aFormat[] = {BMPCONV_FORMAT::Rgb565, BMPCONV_FORMAT::M565,
                                         BMPCONV_FORMAT::Rle4, BMPCONV_FORMAT::Rle8,
                                         BMPCONV_FORMAT::Stream};
static const size_t NUM_FORMATS = sizeof(aFormat) / sizeof(aFormat[0]);
static const unsigned long FUZZ_MAX_PIXELS = 1UL << 16;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size) {
  BMPCONV_OPTIONS Opt;
  Opt.Format = aFormat[Size % NUM_FORMATS];
  Opt.Reduce = (Size / NUM_FORMATS) % 2 != 0;
  Opt.HaveTransparent = (Size / NUM_FORMATS) % 3 == 0 && Opt.Format != BMPCONV_FORMAT::Rgb565 &&
                        Opt.Format != BMPCONV_FORMAT::M565;
  Opt.Input = "fuzz.png";
  Opt.Name = "bmFuzz";
  Opt.OutC = "bmFuzz.c";
  Opt.OutH = "bmFuzz.h";
  Opt.Out = "bmFuzz.bin";
  Opt.MaxPixels = FUZZ_MAX_PIXELS;
  BMPCONV_IMAGE Image;
  std::vector<TOOL_FILE> aFile;
  if (BMPCONV_ReadPngMemory(Opt, pData, Size, &Image) && BMPCONV_Convert(Opt, Image, &aFile)) {
    for (const TOOL_FILE& File : aFile) {
      if (File.Data.empty()) {
        std::abort(); // a conversion that succeeds writes something
      }
    }
  }
  return 0;
}
