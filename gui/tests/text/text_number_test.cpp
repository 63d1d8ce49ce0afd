// Number formatting and output: the strings put out, read back from the characters the
// display functions send to the font and from the buffer of GUI_AddDec.

#include "text_capture.h"
#include "text_float_cases.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Checks number formatting along two paths. The GUI_Add functions write into a local buffer
// through a moving pointer, so both the text and the place where the pointer stops are compared.
// The GUI_Disp functions run between TEXT_StartCapture and TEXT_Captured, which hands back the
// characters sent to the font. The fixture initialises the GUI once, then sets the separator and
// starts a capture before each test; the tables of display cases start a new capture per case so
// that each text stands alone.
class Number : public ::testing::Test {
protected:
  static void SetUpTestSuite() { GUI_Init(); }
  void SetUp() override {
    // One test changes this global to a comma; setting it here keeps the tests independent of
    // their order.
    GUI_DecChar = '.';
    TEXT_StartCapture();
  }
};

// The formatter writes into a buffer guarded by canaries: a field may use the twelve bytes
// of the display functions' buffer, never more.
struct Guarded {
  static constexpr int kSize = GUI_DEC_MAXLEN + 1;
  char ac[kSize + 8];
  Guarded() { memset(ac, '#', sizeof(ac)); }
  // The first twelve bytes belong to the field and may hold anything; a changed byte among the
  // eight after them shows an overrun.
  bool Intact() const {
    for (int i = kSize; i < (int)sizeof(ac); ++i) {
      if (ac[i] != '#') {
        return false;
      }
    }
    return true;
  }
};

struct DecCase {
  long v;
  U8 Len;
  U8 Shift;
  const char* sExpected;
};

// The length counts sign and point as well as digits: -12345 with shift 2 needs 1 + 5 + 1 = 7
// places. In a shorter field the sign and the point keep their places and the high digits go, so
// 12345 in 4 places shows 3.45.
TEST_F(Number, AddDecShiftFillsTheFieldExactly) {
  const DecCase aCase[] = {
      {5, 3, 0, "005"},
      {-5, 3, 0, "-05"},
      {0, 1, 0, "0"},
      {12345, 6, 2, "123.45"},
      {-12345, 7, 2, "-123.45"},
      {5, 5, 3, "0.005"},
      {-5, 6, 3, "-0.005"},
      {0, 0, 0, ""},
      {2147483647, 10, 0, "2147483647"},
      {-2147483647 - 1, 11, 0, "-2147483648"},
      // Too many digits: the field keeps its width and shows the lowest digits.
      {123, 2, 0, "23"},
      {-123, 3, 0, "-23"},
      {12345, 4, 2, "3.45"},
      {5, 3, 3, ".05"},
      {5, 1, 1, "."},
      {-5, 1, 0, "-"},
      // Fields longer than the buffer are cut to eleven characters.
      {7, 15, 0, "00000000007"},
      {-7, 200, 4, "-00000.0007"},
      {-2147483647 - 1, 12, 1, "-14748364.8"},
  };
  for (const DecCase& c : aCase) {
    Guarded g;
    char* p = g.ac;
    GUI_AddDecShift(c.v, c.Len, c.Shift, &p);
    EXPECT_STREQ(g.ac, c.sExpected) << c.v << " in " << (int)c.Len << " shift " << (int)c.Shift;
    EXPECT_EQ(p, g.ac + strlen(c.sExpected)) << "pointer must rest on the terminator";
    EXPECT_TRUE(g.Intact()) << c.v;
  }
}

TEST_F(Number, SeparatorIsTheConfiguredOne) {
  GUI_DecChar = ',';
  char ac[12];
  char* p = ac;
  GUI_AddDecShift(314, 4, 2, &p);
  EXPECT_STREQ(ac, "3,14");
}

TEST_F(Number, AddDecAppendsFieldsOneAfterTheOther) {
  char ac[16];
  char* p = ac;
  // The call leaves p on its terminator, so the colon stored there replaces it and the next field
  // follows without a gap.
  GUI_AddDec(7, 2, &p);
  *p++ = ':';
  GUI_AddDec(5, 2, &p);
  *p++ = ':';
  GUI_AddDec(123, 2, &p);
  EXPECT_STREQ(ac, "07:05:23");
  EXPECT_EQ(p, ac + 8);
}

TEST_F(Number, PrimitivesForSignAndLength) {
  const struct {
    long v;
    int Len;
    const char* sMin;
  } aCase[] = {
      {0, 1, "0"},
      {9, 1, "9"},
      {10, 2, "10"},
      {-1, 2, "-1"},
      {-10, 3, "-10"},
      {999999, 6, "999999"},
      {2147483647, 10, "2147483647"},
      {-2147483647 - 1, 11, "-2147483648"},
  };
  for (const auto& c : aCase) {
    // The minus sign is part of the length, so -10 gives 3, the number of characters GUI_AddDecMin
    // must then write.
    EXPECT_EQ(GUI_Long2Len(c.v), c.Len) << c.v;
    char ac[12];
    char* p = ac;
    GUI_AddDecMin(c.v, &p);
    EXPECT_STREQ(ac, c.sMin);
    EXPECT_EQ(p, ac + c.Len);
  }
  char ac[4];
  char* p = ac;
  EXPECT_EQ(GUI_AddSign(-42, &p), 42);
  EXPECT_EQ(GUI_AddSign(0, &p), 0);
  EXPECT_EQ(GUI_AddSign(7, &p), 7);
  EXPECT_STREQ(ac, "-++");
  p = ac;
  // LONG_MIN has no positive counterpart in a long, so the magnitude expected is the largest one
  // there is.
  EXPECT_EQ(GUI_AddSign(LONG_MIN, &p), LONG_MAX);
  EXPECT_STREQ(ac, "-");
  for (int i = 0; i < GUI_POW10_NUM; ++i) {
    EXPECT_EQ(GUI_Pow10[i], i ? GUI_Pow10[i - 1] * 10u : 1u);
  }
}

struct DispCase {
  const char* sWhat;
  // Wrapping each call in a lambda lets functions with different parameter lists share one table.
  std::function<void()> Disp;
  const char* sExpected;
};

// Zero-padded fields drop high digits when too short, but GUI_DispDecSpace widens instead: 123 in
// 2 places stays 123. It also puts the sign before the padding, so -5 in 4 places is a minus, two
// spaces and the 5.
TEST_F(Number, IntegerDisplayFunctions) {
  const DispCase aCase[] = {
      {"Dec", [] { GUI_DispDec(42, 4); }, "0042"},
      {"Dec negative", [] { GUI_DispDec(-42, 4); }, "-042"},
      {"Dec overlong", [] { GUI_DispDec(123456, 3); }, "456"},
      {"Dec field of 20", [] { GUI_DispDec(-1, 20); }, "-0000000001"},
      {"DecShift", [] { GUI_DispDecShift(-314, 5, 2); }, "-3.14"},
      {"SDec", [] { GUI_DispSDec(5, 3); }, "+05"},
      {"SDec negative", [] { GUI_DispSDec(-5, 3); }, "-05"},
      {"SDec zero", [] { GUI_DispSDec(0, 2); }, "+0"},
      {"SDec one place", [] { GUI_DispSDec(5, 1); }, "+"},
      {"SDec no place", [] { GUI_DispSDec(5, 0); }, ""},
      {"SDec field of 30", [] { GUI_DispSDec(5, 30); }, "+0000000005"},
      {"SDecShift", [] { GUI_DispSDecShift(1234, 6, 2); }, "+12.34"},
      {"SDecShift no place", [] { GUI_DispSDecShift(-1234, 0, 2); }, ""},
      {"SDec most negative", [] { GUI_DispSDec(-2147483647 - 1, 11); }, "-2147483648"},
      {"SDecShift most negative", [] { GUI_DispSDecShift(-2147483647 - 1, 11, 3); }, "-147483.648"},
      {"SDec most negative, short", [] { GUI_DispSDec(-2147483647 - 1, 4); }, "-648"},
      {"DecMin", [] { GUI_DispDecMin(-2147483647 - 1); }, "-2147483648"},
      {"DecMin zero", [] { GUI_DispDecMin(0); }, "0"},
      {"DecSpace", [] { GUI_DispDecSpace(42, 5); }, "   42"},
      {"DecSpace wider value", [] { GUI_DispDecSpace(123, 2); }, "123"},
      {"DecSpace negative", [] { GUI_DispDecSpace(-5, 4); }, "-  5"},
      {"DecSpace negative, no places", [] { GUI_DispDecSpace(-5, 0); }, "-5"},
      {"DecSpace field of 40", [] { GUI_DispDecSpace(-5, 40); }, "-         5"},
      {"DecSpace widest", [] { GUI_DispDecSpace(-2147483647 - 1, 11); }, "-2147483648"},
  };
  for (const DispCase& c : aCase) {
    TEXT_StartCapture();
    c.Disp();
    EXPECT_STREQ(TEXT_Captured(), c.sExpected) << c.sWhat;
    EXPECT_EQ(GUI_Context.DispPosX, (int)strlen(c.sExpected)) << c.sWhat;
  }
}

TEST_F(Number, DecAtDrawsAtThePointAndMovesOn) {
  GUI_DispDecAt(7, 10, 20, 3);
  EXPECT_STREQ(TEXT_Captured(), "007");
  EXPECT_EQ(GUI_Context.DispPosX, 13);
  EXPECT_EQ(GUI_Context.DispPosY, 20);
}

TEST_F(Number, FloatRoundingAndLengths) {
  for (unsigned i = 0; i < FLOAT_NUM_CASES; ++i) {
    const FLOAT_CASE* pCase = &FLOAT_aCase[i];
    TEXT_StartCapture();
    FLOAT_Disp(pCase);
    EXPECT_STREQ(TEXT_Captured(), pCase->sExpected) << "case " << i << ": " << pCase->f;
  }
}

TEST_F(Number, FloatNotANumberShowsZero) {
  // C++ defines no result for converting a NaN to an integer, so this pins the output: zero,
  // padded to the full four places.
  GUI_DispFloatFix(__builtin_nanf(""), 4, 1);
  EXPECT_STREQ(TEXT_Captured(), "00.0");
}

} // namespace
