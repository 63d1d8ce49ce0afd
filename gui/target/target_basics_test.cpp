// What the library relies on from the target's compiler and C library.

#include "TARGET_Check.h"

#include <limits.h>
#include <math.h>
#include <stdint.h>

namespace {

// Opaque to the optimiser, so the arithmetic below runs on the target and is not folded
// away by the compiler on the build machine.
template <typename T> T _Runtime(T v) {
  volatile T copy = v;
  return copy;
}

bool _Near(float actual, float expected) {
  return fabsf(actual - expected) <= 1e-5f;
}

void _CheckIntegerWidths() {
  TARGET_CHECK_EQ_INT(sizeof(int), 4);
  TARGET_CHECK_EQ_INT(sizeof(long), 4);
  TARGET_CHECK_EQ_INT(sizeof(short), 2);
  TARGET_CHECK(LONG_MAX == 2147483647L);
}

void _CheckSixteenBitWrap() {
  uint16_t u = _Runtime<uint16_t>(0xFFFF);
  u = static_cast<uint16_t>(u + 1);
  TARGET_CHECK_EQ_INT(u, 0);
  int16_t s = static_cast<int16_t>(_Runtime<int>(0x7FFF) + 1);
  TARGET_CHECK_EQ_INT(s, -32768);
  TARGET_CHECK_EQ_INT(static_cast<int16_t>(_Runtime<int>(0x12345)), 0x2345);
  TARGET_CHECK_EQ_INT(static_cast<int16_t>(_Runtime<int>(-70000)), -4464);
  TARGET_CHECK_EQ_INT(_Runtime<int>(-7) >> 1, -4);
}

void _CheckFloat() {
  const float pi = 3.14159265f;
  TARGET_CHECK(floorf(_Runtime(2.7f)) == 2.0f);
  TARGET_CHECK(floorf(_Runtime(-2.2f)) == -3.0f);
  TARGET_CHECK(floor(_Runtime(-0.5)) == -1.0);
  TARGET_CHECK(_Near(sinf(_Runtime(pi / 6)), 0.5f));
  TARGET_CHECK(_Near(cosf(_Runtime(pi / 3)), 0.5f));
  TARGET_CHECK(_Near(sinf(_Runtime(pi / 2)), 1.0f));
  TARGET_CHECK(_Near(cosf(_Runtime(pi)), -1.0f));
  TARGET_CHECK(sqrtf(_Runtime(2.25f)) == 1.5f);
  TARGET_CHECK(_Near(sqrtf(_Runtime(2.0f)), 1.4142135f));
  TARGET_CHECK(_Runtime(0.1f) * _Runtime(3.0f) != 0.3f || sizeof(float) == 4);
  TARGET_CHECK_EQ_INT(static_cast<int>(_Runtime(1e6f) * _Runtime(1.5f)), 1500000);
  TARGET_CHECK_EQ_INT(sizeof(float), 4);
}

} // namespace

int main() {
  _CheckIntegerWidths();
  _CheckSixteenBitWrap();
  _CheckFloat();
  return TARGET_Result("target_basics");
}
