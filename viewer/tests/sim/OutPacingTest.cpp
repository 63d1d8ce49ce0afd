#include "SIM_Out.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kMs = 1000000;
constexpr uint64_t kT0 = 1000 * kMs;
const uint8_t kBytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};

int Due(const SIM_OUT* pOut, uint64_t Now) {
  const uint8_t* p = nullptr;
  return SIM_OutDue(pOut, Now, &p);
}

// 10000 baud: one byte a millisecond, so every step below is a whole number of bytes.
TEST(OutPacing, HandsOutEachByteWhenItWouldHaveArrived) {
  static SIM_OUT Out;
  SIM_OutInit(&Out, 10000);
  EXPECT_EQ(SIM_OutNextDueNs(&Out), UINT64_MAX);
  ASSERT_TRUE(SIM_OutPush(&Out, kBytes, 3, kT0));
  ASSERT_TRUE(SIM_OutPush(&Out, kBytes, 2, kT0 + 1 * kMs)); // queued behind the first
  EXPECT_EQ(Due(&Out, kT0), 0);
  EXPECT_EQ(SIM_OutNextDueNs(&Out), kT0 + kMs);
  EXPECT_EQ(Due(&Out, kT0 + 2 * kMs + kMs / 2), 2);
  SIM_OutConsume(&Out, 2, kT0 + 2 * kMs + kMs / 2);
  EXPECT_EQ(SIM_OutNextDueNs(&Out), kT0 + 3 * kMs);
  EXPECT_EQ(Due(&Out, kT0 + 9 * kMs), 1); // never past the end of a frame
  SIM_OutConsume(&Out, 1, kT0 + 3 * kMs);
  EXPECT_EQ(SIM_OutNextDueNs(&Out), kT0 + 4 * kMs);
  SIM_OutConsume(&Out, Due(&Out, kT0 + 5 * kMs), kT0 + 5 * kMs);
  EXPECT_EQ(SIM_OutNextDueNs(&Out), UINT64_MAX);

  // After an idle line a frame starts when it is ready, not in a burst that makes up for the
  // pause; a reply delay holds it back the same way.
  ASSERT_TRUE(SIM_OutPush(&Out, kBytes, 4, kT0 + 20 * kMs));
  EXPECT_EQ(Due(&Out, kT0 + 20 * kMs), 0);
  EXPECT_EQ(Due(&Out, kT0 + 22 * kMs), 2);
}

TEST(OutPacing, AStalledReaderGetsNoBurstAndUnpacedSendsAtOnce) {
  static SIM_OUT Out;
  SIM_OutInit(&Out, 10000);
  ASSERT_TRUE(SIM_OutPush(&Out, kBytes, 8, kT0));
  EXPECT_EQ(Due(&Out, kT0 + 10 * kMs), 8);
  SIM_OutConsume(&Out, 2, kT0 + 10 * kMs); // the port took only two
  EXPECT_EQ(Due(&Out, kT0 + 10 * kMs), 0);
  EXPECT_EQ(Due(&Out, kT0 + 12 * kMs), 2);

  SIM_OutDiscardPending(&Out); // a frame already begun is finished
  ASSERT_TRUE(SIM_OutPush(&Out, kBytes, 1, kT0));
  SIM_OutDiscardPending(&Out);
  SIM_OutConsume(&Out, 6, kT0 + 30 * kMs);
  EXPECT_EQ(SIM_OutNextDueNs(&Out), UINT64_MAX);

  SIM_OutInit(&Out, 0);
  ASSERT_TRUE(SIM_OutPush(&Out, kBytes, 8, kT0));
  EXPECT_EQ(Due(&Out, kT0), 8);
  for (int i = 1; i < SIM_OUT_FRAMES; i++) {
    ASSERT_TRUE(SIM_OutPush(&Out, kBytes, 1, kT0));
  }
  EXPECT_FALSE(SIM_OutPush(&Out, kBytes, 1, kT0));
}

} // namespace
