// The run-length encoder on any index sequence: its stream decodes to the same indices and
// is never longer than a simple encoder's. The first byte picks RLE4 or RLE8.
#include "BMPCONV_Rle.h"
#include "tools_rle.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size) {
  if (Size < 1) {
    return 0;
  }
  const int Bits = (pData[0] & 1) ? 4 : 8;
  std::vector<uint8_t> aIndex;
  std::vector<int> aExpect;
  for (size_t i = 1; i < Size; i++) {
    uint8_t v = Bits == 4 ? pData[i] & 0xF : pData[i];
    aIndex.push_back(v);
    aExpect.push_back(v);
  }
  std::vector<uint8_t> aStream = BMPCONV_EncodeRle(aIndex, Bits);
  std::vector<int> aDecoded;
  std::string Error;
  if (!TT_DecodeRle(aStream, aIndex.size(), Bits, &aDecoded, &Error) || aDecoded != aExpect) {
    std::fprintf(stderr, "RLE%d stream does not decode to its input: %s\n", Bits, Error.c_str());
    std::abort();
  }
  if (aStream.size() > TT_NaiveRleLength(aExpect, Bits)) {
    std::fprintf(stderr, "RLE%d stream longer than a simple encoder's\n", Bits);
    std::abort();
  }
  return 0;
}
