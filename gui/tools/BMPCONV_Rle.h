/*
 * Run-length encoding of palette indices for the RLE4 and RLE8 bitmap formats: commands of
 * two bytes, a count of 1 to 255 and an index for a run, or 0 and a count for a literal
 * group whose indices follow (one a byte, or two a byte, high nibble first).
 */
#ifndef BMPCONV_RLE_H
#define BMPCONV_RLE_H

#include <cstdint>
#include <vector>

/* Bits is 4 or 8; every index must fit in it. */
std::vector<uint8_t> BMPCONV_EncodeRle(const std::vector<uint8_t>& aIndex, int Bits);

#endif
