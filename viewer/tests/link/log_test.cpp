/*
 * Checks how the log, the terminal text and the text buffer with a following reader behave when
 * they fill up: whole lines leave at the front until the new text fits. Log and terminal keep
 * their text between tests, so each test empties them before it compares the whole content. The
 * reader test builds a tiny buffer of its own, where a few short appends are enough to force
 * drops. Time stamps are made predictable by a fake tick that the test sets by hand.
 */
#include "LOG.h"
#include "OS.h"
#include "TERM.h"
#include "TEXTBUF.h"

#include "LinkTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

static std::atomic<uint32_t> _FakeTick{0};
static uint32_t _GetFakeTick(void) {
  return _FakeTick.load();
}

static std::string _LogText() {
  static char acText[LOG_TEXT_SIZE + 1];
  LOG_CopyText(acText, sizeof(acText));
  return acText;
}

static std::string _TermText() {
  static char acText[TERM_TEXT_SIZE + 1];
  TERM_CopyText(acText, sizeof(acText));
  return acText;
}

TEST(Log, StampCountsFromFirstInitOnly) {
  OS_SetTickSource(_GetFakeTick);
  _FakeTick = 5000;
  EXPECT_EQ(LOG_Init(), nullptr);
  _FakeTick = 9000;
  EXPECT_EQ(LOG_Init(), nullptr); // no new time base
  _FakeTick = 5000 + 125042;
  // Removes whatever the log already holds, so that the comparison below sees just the three
  // lines.
  TEST_LogReset();
  LOG_AddLine("COM1 opened");
  // The tick may go backwards here: stamps are the difference to the base 5000, so 5007 gives
  // 000:007. A base moved to 9000 by the second init would show up.
  _FakeTick = 5000 + 7;
  LOG_AddLine("early");
  // Seconds are padded to three digits but not cut to them: 1234567 ms becomes 1234:567.
  _FakeTick = 5000 + 1234567;
  LOG_AddLineF("n=%d", 42);
  OS_SetTickSource(nullptr);
  EXPECT_EQ(_LogText(), "\n125:042: COM1 opened\n000:007: early\n1234:567: n=42");
}

TEST(Log, LongLineIsCutToItsBuffer) {
  TEST_LogReset();
  LOG_AddLine(std::string(1000, 'x').c_str());
  std::string Text = _LogText();
  // The limit counts the line feed and the stamp too, so the text loses its tail and the stamp
  // survives.
  EXPECT_EQ(Text.size(), (size_t)LOG_LINE_SIZE - 1);
  EXPECT_EQ(Text[0], '\n');
  EXPECT_EQ(Text.back(), 'x');
}

TEST(Log, DropRules) {
  const std::string Full(LOG_TEXT_SIZE, '#');
  // Before and Added are sized around the limit. In "drops as many lines as needed" the text is
  // full and 4 characters must fit: dropping "\n", "a\n" and "b\n" frees 1, 3, then 5, so "c\n"
  // stays.
  struct CASE {
    const char* Name;
    std::string Before;
    std::string Added;
    std::string After;
  } aCase[] = {
      {"fills exactly", "\nab\ncd", std::string(LOG_TEXT_SIZE - 6, 'e'),
       "\nab\ncd" + std::string(LOG_TEXT_SIZE - 6, 'e')},
      {"one more drops the leading line feed", "\nab\n" + std::string(LOG_TEXT_SIZE - 4, 'c'), "z",
       "ab\n" + std::string(LOG_TEXT_SIZE - 4, 'c') + "z"},
      {"then the oldest line", "ab\n" + std::string(LOG_TEXT_SIZE - 3, 'c'), "z",
       std::string(LOG_TEXT_SIZE - 3, 'c') + "z"},
      {"no line feed empties", Full, "xy", "xy"},
      {"drops as many lines as needed", "\na\nb\nc\n" + std::string(LOG_TEXT_SIZE - 7, 'd'), "1234",
       "c\n" + std::string(LOG_TEXT_SIZE - 7, 'd') + "1234"},
      {"continues the last line", "\n000:001: SIO_Init", "None !", "\n000:001: SIO_InitNone !"},
      {"too long a text keeps its end", "\nold", "abc" + std::string(LOG_TEXT_SIZE - 2, 'q') + "z",
       "c" + std::string(LOG_TEXT_SIZE - 2, 'q') + "z"},
  };
  for (const CASE& c : aCase) {
    SCOPED_TRACE(c.Name);
    TEST_LogReset();
    LOG_AddText(c.Before.c_str()); // the reset text has no line feed: only Before is left
    ASSERT_EQ(_LogText(), c.Before);
    int Count = LOG_GetChangeCount();
    LOG_AddText(c.Added.c_str());
    EXPECT_EQ(_LogText(), c.After);
    // One append counts as one change, however many lines it drops.
    EXPECT_EQ(LOG_GetChangeCount(), Count + 1);
  }
}

TEST(Term, DropRulesAndLineFeeds) {
  TERM_Clear();
  TERM_AddText("a\nb");
  EXPECT_EQ(_TermText(), "a\r\nb");
  TERM_AddChar('\r');
  EXPECT_EQ(_TermText(), "a\r\nb\r");

  TERM_Clear();
  // The line feed is stored as "\r\n", so "ab\n" takes 4 characters and the fill ends exactly at
  // TERM_TEXT_SIZE.
  for (char c : std::string("ab\n") + std::string(TERM_TEXT_SIZE - 4, 'c')) {
    TERM_AddChar(c);
  }
  ASSERT_EQ(_TermText().size(), (size_t)TERM_TEXT_SIZE);
  int Count = TERM_GetChangeCount();
  TERM_AddChar('z');
  // A single character pushes out the whole first line, both characters of its line end included.
  EXPECT_EQ(_TermText(), std::string(TERM_TEXT_SIZE - 4, 'c') + "z");
  EXPECT_EQ(TERM_GetChangeCount(), Count + 1);

  TERM_Clear();
  TERM_AddText(std::string(TERM_TEXT_SIZE, 'x').c_str());
  TERM_AddChar('\n');
  // A full text without a line feed has no line to drop, so all of it goes and only the new line
  // end remains.
  EXPECT_EQ(_TermText(), "\r\n");
}

static std::string _Shown;
static void _Show(const char* sText) {
  _Shown = sText;
}

TEST(Term, ShowHandsTheWholeTextToTheWindow) {
  TERM_Clear();
  TERM_AddText("hello\n");
  TERM_Show(); // no window yet: nothing to do
  TERM_SetShowFunc(_Show);
  TERM_Show();
  TERM_SetShowFunc(nullptr);
  EXPECT_EQ(_Shown, "hello\r\n");
}

// A reader that follows the text by position gets every character once, in order, across
// dropped lines and a clear; what was dropped before it read is counted, not invented.
TEST(TextBuf, ReaderFollowsAcrossDropsAndClear) {
  char acText[16 + 1];
  TEXTBUF Buf = {{}, acText, 16, 0, {0}};
  uint64_t Pos = 0, NumLost = 0;
  char acOut[64];
  // Pos carries the reader's place from call to call. NumLost is overwritten by each call, not
  // summed, as the 0 after the 14 below shows.
  auto Read = [&](int Size) {
    int n = TEXTBUF_CopySince(&Buf, &Pos, acOut, Size, &NumLost);
    return std::string(acOut, size_t(n));
  };
  TEXTBUF_Append(&Buf, "abc\n", 4);
  TEXTBUF_Append(&Buf, "def\n", 4);
  EXPECT_EQ(Read(5), "abc\nd"); // at most what the caller has room for
  EXPECT_EQ(Read(64), "ef\n");
  EXPECT_EQ(Read(64), "");
  TEXTBUF_Append(&Buf, "0123456789\n", 11); // drops "abc\n": read already, nothing lost
  EXPECT_EQ(Read(64), "0123456789\n");
  EXPECT_EQ(NumLost, 0u);
  // 15 + 4 characters exceed 16, so "def\n" goes. The next append then drops the digits, also
  // read, and the unread "xyz\n" stays.
  TEXTBUF_Append(&Buf, "xyz\n", 4);
  TEXTBUF_Append(&Buf, "0123456789\n", 11); // drops only lines that were read
  EXPECT_EQ(Read(64), "xyz\n0123456789\n");
  EXPECT_EQ(NumLost, 0u);
  TEXTBUF_Append(&Buf, "pq\n", 3);
  TEXTBUF_Append(&Buf, "0123456789\n", 11);
  // 14 + 15 is too much, and so is 11 + 15 after dropping "pq\n", so the digits go as well: 3 + 11
  // = 14 lost.
  TEXTBUF_Append(&Buf, "ABCDEFGHIJKLMN\n", 15); // drops both unread texts
  EXPECT_EQ(Read(64), "ABCDEFGHIJKLMN\n");
  EXPECT_EQ(NumLost, 14u);
  // Everything was read before the clear, so the old position goes on to the new text with no loss
  // reported.
  TEXTBUF_Clear(&Buf);
  TEXTBUF_Append(&Buf, "new\n", 4);
  EXPECT_EQ(Read(64), "new\n");
  EXPECT_EQ(NumLost, 0u);
}
