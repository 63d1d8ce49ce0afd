/*
 * The shortest run-length stream of a sequence of palette indices.
 */
#include "BMPCONV_Rle.h"

#include <algorithm>
#include <cstdlib>

/* A command counts at most 255 pixels: its count is one byte. */
static const int BMPCONV_MAX_RUN = 255;

/* Runs and literal groups may cross row ends, so the whole image is one sequence. Every
 * split of it into commands is a valid stream and a command's size depends only on the
 * pixels it covers, so choosing the cheapest split of each prefix is exact. */
std::vector<uint8_t> BMPCONV_EncodeRle(const std::vector<uint8_t>& aIndex, int Bits) {
  const size_t n = aIndex.size();
  const int Max = BMPCONV_MAX_RUN;
  std::vector<uint64_t> aCost(n + 1, 0);
  std::vector<int> aLen(n + 1, 0); /* positive: run, negative: literal group */
  for (size_t i = 1; i <= n; i++) {
    uint64_t Best = UINT64_MAX;
    int Choice = 0;
    for (int L = 1; L <= Max && static_cast<size_t>(L) <= i && aIndex[i - L] == aIndex[i - 1];
         L++) {
      if (aCost[i - L] + 2 < Best) {
        Best = aCost[i - L] + 2, Choice = L;
      }
    }
    for (int L = 1; L <= Max && static_cast<size_t>(L) <= i; L++) {
      uint64_t Cost = aCost[i - L] + 2 + static_cast<uint64_t>(Bits == 8 ? L : (L + 1) / 2);
      if (Cost < Best) {
        Best = Cost, Choice = -L;
      }
    }
    aCost[i] = Best;
    aLen[i] = Choice;
  }
  std::vector<std::pair<size_t, int>> aCmd; /* start, signed length */
  for (size_t i = n; i > 0; i -= static_cast<size_t>(std::abs(aLen[i]))) {
    aCmd.push_back({i - static_cast<size_t>(std::abs(aLen[i])), aLen[i]});
  }
  std::reverse(aCmd.begin(), aCmd.end());
  std::vector<uint8_t> aOut;
  for (const auto& Cmd : aCmd) {
    if (Cmd.second > 0) {
      aOut.push_back(static_cast<uint8_t>(Cmd.second));
      aOut.push_back(aIndex[Cmd.first]);
      continue;
    }
    int L = -Cmd.second;
    aOut.push_back(0);
    aOut.push_back(static_cast<uint8_t>(L));
    for (int k = 0; k < L; k++) {
      uint8_t v = aIndex[Cmd.first + static_cast<size_t>(k)];
      if (Bits == 8) {
        aOut.push_back(v);
      } else if (k % 2 == 0) {
        aOut.push_back(static_cast<uint8_t>(v << 4));
      } else {
        aOut.back() |= v;
      }
    }
  }
  return aOut;
}
