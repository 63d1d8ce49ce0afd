/*
 * Reads a stream as pairs of command and data bytes, where a nonzero command is a run and a zero
 * command opens a literal group, and separately counts the bytes a greedy encoder would need for
 * given indices. The two functions share no state but agree on the format: 4-bit literals hold two
 * pixels a byte, and groups are not padded to an even length.
 */
#include "tools_rle.h"

bool TT_DecodeRle(const std::vector<uint8_t>& s, size_t NumPixels, int Bits,
                  std::vector<int>* paIndex, std::string* pError) {
  std::vector<int>& a = *paIndex;
  a.clear();
  size_t i = 0;
  while (a.size() < NumPixels) {
    if (i + 1 >= s.size()) {
      *pError = "stream ends early at byte " + std::to_string(i);
      return false;
    }
    int Cmd = s[i], Data = s[i + 1];
    i += 2;
    if (Cmd != 0) {
      // The data byte of a run is one whole index even at 4 bits; only literals are split.
      a.insert(a.end(), static_cast<size_t>(Cmd), Data);
      continue;
    }
    if (Data == 0) {
      *pError = "empty literal group at byte " + std::to_string(i - 2);
      return false;
    }
    // An odd 4-bit count still takes a whole last byte: 5 pixels need (5 + 1) / 2 = 3 bytes.
    size_t Bytes = Bits == 8 ? static_cast<size_t>(Data) : static_cast<size_t>(Data + 1) / 2;
    if (i + Bytes > s.size()) {
      *pError = "literal group past the end at byte " + std::to_string(i - 2);
      return false;
    }
    for (int k = 0; k < Data; k++) {
      size_t At = i + (Bits == 8 ? static_cast<size_t>(k) : static_cast<size_t>(k / 2));
      // The high nibble comes first: 0xA7 gives 10, then 7.
      a.push_back(Bits == 8 ? s[At] : (s[At] >> (k % 2 ? 0 : 4)) & 0xF);
    }
    i += Bytes;
  }
  // The loop ends at or beyond NumPixels, so a group that overshoots shows only here.
  if (a.size() != NumPixels) {
    *pError = "commands run past the last pixel";
    return false;
  }
  if (i != s.size()) {
    *pError = std::to_string(s.size() - i) + " bytes after the last pixel";
    return false;
  }
  return true;
}

size_t TT_NaiveRleLength(const std::vector<int>& a, int Bits) {
  size_t Len = 0, i = 0;
  while (i < a.size()) {
    size_t Run = 1;
    while (i + Run < a.size() && a[i + Run] == a[i] && Run < 255) {
      Run++;
    }
    if (Run >= 2) {
      Len += 2, i += Run;
      continue;
    }
    size_t Lit = 1;
    // A literal stops before a pixel that equals its successor. At 8 bits, 1 2 3 3 costs 4 bytes
    // for the literal 1 2 and 2 for the run, 6 in all.
    while (i + Lit < a.size() && Lit < 255 &&
           !(i + Lit + 1 < a.size() && a[i + Lit] == a[i + Lit + 1])) {
      Lit++;
    }
    Len += 2 + (Bits == 8 ? Lit : (Lit + 1) / 2);
    i += Lit;
  }
  return Len;
}
