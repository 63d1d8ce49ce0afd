// Memory blocks: sizes the pool refuses, zero filling, exhaustion, reuse of freed space,
// blocks that never overlap, and resizing.

#include "GUI_Protected.h"

#include <gtest/gtest.h>

#include <string.h>
#include <vector>

namespace {

// Every test starts from an empty pool: blocks of earlier tests are given back.
class Alloc : public ::testing::Test {
protected:
  // The baseline is taken anew for each test, so bytes that an earlier test lost do not make this
  // one fail.
  void SetUp() override { _free = GUI_ALLOC_GetNumFreeBytes(); }
  // Frees the blocks still on the list, then compares with the baseline. A block that a test
  // neither freed nor passed to Keep shows up here as missing bytes.
  void TearDown() override {
    for (GUI_HMEM h : _blocks) {
      GUI_ALLOC_Free(h);
    }
    EXPECT_EQ(GUI_ALLOC_GetNumFreeBytes(), _free) << "a block was lost";
  }
  // Hands the block to TearDown and returns the handle, so the call can wrap an allocation. A
  // refused allocation (0) passes through and is not listed.
  GUI_HMEM Keep(GUI_HMEM h) {
    if (h) {
      _blocks.push_back(h);
    }
    return h;
  }
  // For a block the test has freed itself: if it stayed on the list, TearDown would free the same
  // handle a second time. A handle that is not listed is ignored.
  void Forget(GUI_HMEM h) {
    for (auto it = _blocks.begin(); it != _blocks.end(); ++it) {
      if (*it == h) {
        _blocks.erase(it);
        return;
      }
    }
  }
  static U8* Bytes(GUI_HMEM h) { return static_cast<U8*>(GUI_ALLOC_h2p(h)); }
  static void Fill(GUI_HMEM h, U8 v) {
    memset(Bytes(h), v, static_cast<size_t>(GUI_ALLOC_GetSize(h)));
  }
  // Checks the first n bytes, or the whole block when n is left out. A handle without a block has
  // size 0, so the loop does not run and the answer is true; assert the handle first.
  static bool Holds(GUI_HMEM h, U8 v, int n = -1) {
    if (n < 0) {
      n = GUI_ALLOC_GetSize(h);
    }
    for (int i = 0; i < n; i++) {
      if (Bytes(h)[i] != v) {
        return false;
      }
    }
    return true;
  }
  // Fills the pool with blocks of Size bytes until it refuses one.
  std::vector<GUI_HMEM> Exhaust(int Size) {
    // The blocks are on the fixture's list as well as in the returned vector, so a caller that
    // frees some of them must also call Forget for those.
    std::vector<GUI_HMEM> v;
    for (GUI_HMEM h;
         (h = Keep(GUI_ALLOC_AllocNoInit(static_cast<GUI_ALLOC_DATATYPE>(Size)))) != 0;) {
      v.push_back(h);
    }
    return v;
  }
  GUI_ALLOC_DATATYPE _free = 0;
  std::vector<GUI_HMEM> _blocks;
};

TEST_F(Alloc, RefusesSizesThePoolCannotHold) {
  // Zero, negative sizes, one byte more than the pool, and both ends of the signed 16-bit range.
  const int sizes[] = {0, -1, -32768, GUI_ALLOC_SIZE + 1, 32767};
  for (int size : sizes) {
    EXPECT_EQ(GUI_ALLOC_AllocZero(static_cast<GUI_ALLOC_DATATYPE>(size)), 0) << size;
    EXPECT_EQ(GUI_ALLOC_AllocNoInit(static_cast<GUI_ALLOC_DATATYPE>(size)), 0) << size;
  }
}

TEST_F(Alloc, HandlesThatNameNoBlock) {
  GUI_HMEM h = GUI_ALLOC_AllocNoInit(8);
  ASSERT_NE(h, 0);
  GUI_ALLOC_Free(h);
  // No block, two negative values, one far too large, and a handle that was valid until just now.
  // TearDown's byte count also shows that freeing them changed nothing.
  const GUI_HMEM handles[] = {0, -1, -32768, 32767, h};
  for (GUI_HMEM x : handles) {
    EXPECT_EQ(GUI_ALLOC_h2p(x), nullptr) << x;
    EXPECT_EQ(GUI_ALLOC_GetSize(x), 0) << x;
    GUI_ALLOC_Free(x); // harmless
  }
}

TEST_F(Alloc, ZeroFillsReusedSpaceAndReportsTheSizeAskedFor) {
  GUI_HMEM h = GUI_ALLOC_AllocNoInit(37);
  ASSERT_NE(h, 0);
  EXPECT_EQ(GUI_ALLOC_GetSize(h), 37);
  // Non-zero bytes are left behind so that a missing zero fill would be seen. The address is read
  // before the free, because a freed handle gives a null pointer. Only when the new block lies at
  // that address does the zero check prove anything.
  Fill(h, 0xAA);
  void* pFreed = GUI_ALLOC_h2p(h);
  GUI_ALLOC_Free(h);
  GUI_HMEM z = Keep(GUI_ALLOC_AllocZero(37));
  ASSERT_NE(z, 0);
  EXPECT_EQ(GUI_ALLOC_h2p(z), pFreed) << "the freed space is taken first";
  EXPECT_TRUE(Holds(z, 0));
}

TEST_F(Alloc, ExhaustionThenReuseOfFreedAndJoinedSpace) {
  std::vector<GUI_HMEM> v = Exhaust(100);
  ASSERT_GE(v.size() * 100, static_cast<size_t>(GUI_ALLOC_SIZE * 8 / 10)) << "too much overhead";
  for (size_t i = 0; i < v.size(); i++) {
    // The value wraps at 256 (block 0 holds 1, block 255 holds 0, block 256 holds 1 again), but
    // neighbours always differ, so a block that spills into the next one is noticed.
    Fill(v[i], static_cast<U8>(i + 1));
  }
  EXPECT_EQ(GUI_ALLOC_AllocNoInit(100), 0);
  // Two neighbours freed give room for one block of twice their size.
  GUI_ALLOC_Free(v[3]);
  GUI_ALLOC_Free(v[4]);
  Forget(v[3]);
  Forget(v[4]);
  // The pool has just refused 100 bytes, so 200 can only fit where blocks 3 and 4 were, and only
  // if their space was joined. The refusal after it shows that the gap is used up again.
  GUI_HMEM big = Keep(GUI_ALLOC_AllocNoInit(200));
  EXPECT_NE(big, 0);
  EXPECT_EQ(GUI_ALLOC_AllocNoInit(100), 0);
  for (size_t i = 0; i < v.size(); i++) {
    if (i != 3 && i != 4) {
      EXPECT_TRUE(Holds(v[i], static_cast<U8>(i + 1))) << "block " << i << " was overwritten";
    }
  }
}

TEST_F(Alloc, FreeingEverythingGivesBackTheWholePool) {
  GUI_ALLOC_DATATYPE Free0 = GUI_ALLOC_GetNumFreeBytes();
  std::vector<GUI_HMEM> v = Exhaust(24);
  // Even blocks go first, each with a used block between it and the next, which leaves the pool in
  // pieces. Freeing the odd ones must then join space on both sides.
  for (size_t i = 0; i < v.size(); i += 2) {
    GUI_ALLOC_Free(v[i]);
  }
  for (size_t i = 1; i < v.size(); i += 2) {
    GUI_ALLOC_Free(v[i]);
  }
  for (GUI_HMEM h : v) {
    Forget(h);
  }
  EXPECT_EQ(GUI_ALLOC_GetNumFreeBytes(), Free0);
  // The byte count alone would also be right for a pool in pieces. One block of nearly the whole
  // pool needs the space in one run; the 64 bytes leave room for overhead.
  EXPECT_NE(Keep(GUI_ALLOC_AllocNoInit(static_cast<GUI_ALLOC_DATATYPE>(Free0 - 64))), 0);
}

TEST_F(Alloc, ReallocCopiesTheSmallerSizeAndFreesTheOld) {
  struct Case {
    // Growing must keep all 10 bytes, shrinking the first 4, and an equal size all 10. Even for 10
    // to 10 the old handle must be dead afterwards.
    int from, to;
  } cases[] = {{10, 20}, {10, 4}, {10, 10}};
  for (const Case& c : cases) {
    GUI_HMEM hOld = GUI_ALLOC_AllocNoInit(static_cast<GUI_ALLOC_DATATYPE>(c.from));
    ASSERT_NE(hOld, 0);
    Fill(hOld, 0x5C);
    GUI_HMEM hNew = Keep(GUI_ALLOC_Realloc(hOld, c.to));
    ASSERT_NE(hNew, 0);
    EXPECT_EQ(GUI_ALLOC_GetSize(hNew), c.to);
    EXPECT_TRUE(Holds(hNew, 0x5C, c.from < c.to ? c.from : c.to)) << c.from << "->" << c.to;
    EXPECT_EQ(GUI_ALLOC_h2p(hOld), nullptr) << "the old block is freed";
  }
}

TEST_F(Alloc, ReallocOfNoBlockAllocates) {
  GUI_HMEM h = Keep(GUI_ALLOC_Realloc(0, 12));
  ASSERT_NE(h, 0);
  EXPECT_EQ(GUI_ALLOC_GetSize(h), 12);
}

TEST_F(Alloc, ReallocInAFullPoolKeepsTheOldBlock) {
  GUI_HMEM hOld = Keep(GUI_ALLOC_AllocNoInit(40));
  ASSERT_NE(hOld, 0);
  Fill(hOld, 0x77);
  // Blocks of 100 take the bulk of the pool and blocks of 8 the gaps left over, so no room for 80
  // bytes remains.
  Exhaust(100);
  Exhaust(8);
  EXPECT_EQ(GUI_ALLOC_Realloc(hOld, 80), 0);
  EXPECT_EQ(GUI_ALLOC_GetSize(hOld), 40);
  EXPECT_TRUE(Holds(hOld, 0x77));
}

// 65546 reaches the allocator as 10; the copy must stop there as well, or it would run
// into whatever lies behind the new block.
TEST_F(Alloc, ReallocAbove32767IsCutTo16BitsAndCopiesNoMore) {
  GUI_HMEM hGap = GUI_ALLOC_AllocNoInit(16);
  GUI_HMEM hFence = Keep(GUI_ALLOC_AllocNoInit(16));
  // Neither hOld nor hGap is kept, since Realloc frees the one and the test the other. 65546 -
  // 65536 = 10, while the old block has 40 bytes: a copy limited only by the uncut size would
  // write all 40 into a block of 10 and reach the fence.
  GUI_HMEM hOld = GUI_ALLOC_AllocNoInit(40);
  ASSERT_TRUE(hGap && hFence && hOld);
  Fill(hFence, 0xEE);
  Fill(hOld, 0x11);
  GUI_ALLOC_Free(hGap); // the new block goes here, right before the fence
  GUI_HMEM hNew = Keep(GUI_ALLOC_Realloc(hOld, 65546));
  ASSERT_NE(hNew, 0);
  EXPECT_EQ(GUI_ALLOC_GetSize(hNew), 10);
  EXPECT_TRUE(Holds(hNew, 0x11));
  EXPECT_TRUE(Holds(hFence, 0xEE));
}

} // namespace
