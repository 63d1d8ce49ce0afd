// Test-side reading of RLE4/RLE8 streams and the length a simple encoder would reach, for
// the tests and the fuzzer of the encoder.
#ifndef TOOLS_RLE_H
#define TOOLS_RLE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The palette indices of NumPixels pixels. False, with the reason, when the stream ends
// early, holds an empty literal group, runs past the last pixel or has bytes left over.
bool TT_DecodeRle(const std::vector<uint8_t>& s, size_t NumPixels, int Bits,
                  std::vector<int>* paIndex, std::string* pError);

// Runs of two or more equal pixels, everything else in literal groups, both cut at 255.
size_t TT_NaiveRleLength(const std::vector<int>& aIndex, int Bits);

#endif
