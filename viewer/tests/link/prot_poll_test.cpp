// Link supervision against a board played by the test on a pseudo-terminal, with a clock
// that moves only when the test says so.
#include "LINK.h"
#include "OS.h"
#include "PROT.h"
#include "TASK.h"
#include "SETTINGS.h"
#include "SIO.h"
#include "TERM.h"

#include "LinkTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>

typedef std::vector<uint8_t> BYTES;

static std::atomic<uint32_t> _Now{1000};
static uint32_t _GetNow(void) {
  return _Now.load();
}

namespace {
// The target's side: cuts the viewer's requests out of the line, framed or bare, and
// answers each one it understands. By default it is the strictest board: it reads framed
// requests only and drops bare bytes as noise.
class FAKE_BOARD {
public:
  enum MODE { ANSWER, SILENT, BAD_CHECKSUM, HOLD };
  MODE Mode = ANSWER;
  bool ReadsFramed = true;
  bool ReadsBare = false;
  std::vector<uint32_t> TaskIds = {0x20001000, 0x20002000};
  std::vector<BYTES> Requests; // payloads, in the order they arrived
  std::vector<bool> Framed;    // of each request
  BYTES Pending;               // sent before the next answer (terminal text, say)
  BYTES Held;                  // the answer kept back in HOLD mode
  int NumBadFrames = 0;

  explicit FAKE_BOARD(const PTY_PAIR& Pty) : _Pty(Pty) {}

  // Takes what the viewer sent within WaitMs and answers every complete request.
  void Serve(int WaitMs) {
    BYTES In = _Pty.ReadUntilQuiet(WaitMs);
    _Line.insert(_Line.end(), In.begin(), In.end());
    while (!_Line.empty()) {
      if (_Line[0] != 0xED) {
        size_t Len = BareLength(_Line[0]);
        if (Len == 0) {
          NumBadFrames++;
          _Line.erase(_Line.begin());
          continue;
        }
        if (_Line.size() < Len) {
          break;
        }
        Take(BYTES(_Line.begin(), _Line.begin() + (long)Len), false, Len);
        continue;
      }
      if (_Line.size() < 5) {
        break;
      }
      if (_Line[1] != 0x8C) {
        NumBadFrames++;
        _Line.erase(_Line.begin());
        continue;
      }
      size_t N = _Line[2];
      if (_Line.size() < N + 5) {
        break;
      }
      uint8_t Sum = 0;
      for (size_t i = 2; i < N + 4; i++) {
        Sum = (uint8_t)(Sum + _Line[i]);
      }
      if (Sum != 0 || _Line[N + 4] != 0x8D) {
        NumBadFrames++;
      }
      Take(BYTES(_Line.begin() + 3, _Line.begin() + 3 + (long)N), true, N + 5);
    }
  }

private:
  const PTY_PAIR& _Pty;
  BYTES _Line;

  static size_t BareLength(uint8_t Type) {
    switch (Type) {
    case 's':
    case 'l':
      return 1;
    case 'S':
    case 'T':
    case 'C':
      return 2;
    case 't':
      return 5;
    default:
      return 0;
    }
  }

  void Take(const BYTES& Payload, bool IsFramed, size_t NumBytes) {
    _Line.erase(_Line.begin(), _Line.begin() + (long)NumBytes);
    Requests.push_back(Payload);
    Framed.push_back(IsFramed);
    if (IsFramed ? ReadsFramed : ReadsBare) {
      Answer(Payload);
    }
  }

  static void PutU32(BYTES& b, uint32_t v) {
    for (int Shift = 24; Shift >= 0; Shift -= 8) {
      b.push_back((uint8_t)(v >> Shift));
    }
  }
  static void PutString(BYTES& b, const std::string& s) {
    b.push_back((uint8_t)s.size());
    b.insert(b.end(), s.begin(), s.end());
  }

  void Answer(const BYTES& Request) {
    if (Mode == SILENT) {
      return;
    }
    BYTES Reply;
    switch (Request[0]) {
    case 's':
      Reply = {0x73};
      PutU32(Reply, 12345);      // ticks
      PutU32(Reply, TaskIds[0]); // current task
      Reply.insert(Reply.end(), {0x03, 0x10, 0x01});
      PutString(Reply, "Cortex-M3");
      PutU32(Reply, 0x20000000);
      PutU32(Reply, 512);
      break;
    case 'l':
      Reply = {0x6C, 0x74};
      for (uint32_t Id : TaskIds) {
        PutU32(Reply, Id);
      }
      break;
    case 't':
      Reply = {0x74};
      PutU32(Reply, 1000); // time stamp
      PutString(Reply, "Task" + std::to_string(Request[3]));
      Reply.insert(Reply.end(), {10, 1});
      for (int i = 0; i < 8; i++) {
        PutU32(Reply, (uint32_t)i);
      }
      Reply.insert(Reply.end(), {0, 0});
      break;
    default:
      Reply = {Request[0]};
      break;
    }
    BYTES Frame = Pending;
    Pending.clear();
    BYTES Wire = TEST_Frame(Reply);
    if (Mode == BAD_CHECKSUM) {
      Wire[Wire.size() - 2] ^= 0x01;
      Mode = ANSWER;
    }
    Frame.insert(Frame.end(), Wire.begin(), Wire.end());
    if (Mode == HOLD) {
      Held = Frame;
      Mode = SILENT;
      return;
    }
    _Pty.Write(Frame);
  }
};

class ProtPollTest : public ::testing::Test {
protected:
  PTY_PAIR Com1;
  FAKE_BOARD Board{Com1};

  void SetUp() override {
    OS_SetTickSource(_GetNow);
    SETTINGS_SetUpdateDelayMs(0);
    SETTINGS_SetDoNotCommunicate(0);
    SETTINGS_SetShowCommInfo(0);
    PROT_SetReplyTimeout(PROT_REPLY_TIMEOUT_MS);
    TASK_Init();
    PROT_OnReconnect();
    PendingStepCmd = STEP_CMD_NONE;
    SIO_SetPortPath(1, Com1.SlavePath.c_str());
    SIO_SetConfig(1, 115200);
    ASSERT_EQ(SIO_Init(), nullptr);
    // Start with the link down and nothing outstanding, whatever ran before: a request goes
    // out once the quiet after a time-out or an error is over, and times out; the next one
    // is given up.
    Board.Mode = FAKE_BOARD::SILENT;
    PROT_Reset();
    for (int Round = 0; Round < 2; Round++) {
      for (int i = 0; i < 3; i++) {
        int NumRequests = PROT_GetNumRequests();
        _Now += PROT_REPLY_TIMEOUT_MS + 1;
        PROT_Poll();
        if (PROT_GetNumRequests() != NumRequests) {
          break;
        }
      }
    }
    ASSERT_FALSE(PROT_IsLinkUp());
    PROT_Reset();
    PROT_OnReconnect();
    LINK_Init();
    Com1.Read(1000, 50);
    Board.Mode = FAKE_BOARD::ANSWER;
    TEST_LogReset();
  }
  void TearDown() override {
    SIO_Exit();
    SIO_SetPortPath(1, TEST_MISSING_PORT);
    OS_SetTickSource(nullptr);
  }
  // One step of the protocol thread, the board answering what it was sent. A completed
  // cycle is ended and the next request sent at once, as the thread does.
  void Step() {
    SIO_Wait(30);
    while (PROT_Poll() == PROT_POLL_CYCLE_DONE) {
      PROT_EndCycle();
    }
    Board.Serve(30);
  }
  // After a time-out or an error: the line stays quiet for one more deadline, and the next
  // request goes out.
  void StepAfterQuietDeadline() {
    _Now += PROT_REPLY_TIMEOUT_MS + 1;
    Step();
  }
  // The outstanding request times out, and the next one goes out after a quiet deadline.
  void TimeOut() {
    _Now += PROT_REPLY_TIMEOUT_MS + 1;
    Step();
    StepAfterQuietDeadline();
  }
  // Steps until the board has seen Count requests in all.
  void StepUntilRequests(size_t Count) {
    for (int i = 0; i < 200 && Board.Requests.size() < Count; i++) {
      Step();
    }
    ASSERT_GE(Board.Requests.size(), Count);
  }
};
} // namespace

TEST_F(ProtPollTest, TargetAnsweringEveryRequest) {
  int NumRequests = PROT_GetNumRequests();
  StepUntilRequests(9); // two cycles of s, l, t, t and the third one's s
  const BYTES Cycle[] = {
      {'s'}, {'l'}, {'t', 0x20, 0x00, 0x10, 0x00}, {'t', 0x20, 0x00, 0x20, 0x00}};
  for (size_t i = 0; i < 9; i++) {
    EXPECT_EQ(Board.Requests[i], Cycle[i % 4]) << i;
  }
  EXPECT_EQ(Board.NumBadFrames, 0);
  EXPECT_EQ(PROT_GetNumRequests() - NumRequests, (int)Board.Requests.size());
  EXPECT_TRUE(PROT_IsLinkUp());
  EXPECT_EQ(TEST_LogLines(), std::vector<std::string>{"Communication started"});
  EXPECT_EQ(TASK_GetNumTasks(), 2);
  char acName[TASK_NAME_SIZE];
  TASK_GetName(1, acName, sizeof(acName));
  EXPECT_STREQ(acName, "Task32"); // id 0x20002000: the board names it after its third byte
}

TEST_F(ProtPollTest, TimeOutAtTheDeadlineAndRecovery) {
  StepUntilRequests(3); // s, l answered; the first task status is asked for
  Board.Mode = FAKE_BOARD::SILENT;
  StepUntilRequests(4); // the second task status goes unanswered
  for (int i = 0; i < 3; i++) {
    Step();
  }
  _Now += PROT_REPLY_TIMEOUT_MS; // the deadline itself is still in time
  Step();
  EXPECT_EQ(Board.Requests.size(), 4u);
  EXPECT_EQ(TEST_LogLines(), std::vector<std::string>{"Communication started"});
  _Now += 1;
  Step();
  EXPECT_EQ(Board.Requests.size(), 4u);
  EXPECT_FALSE(PROT_IsLinkUp());
  EXPECT_EQ(TEST_LogLines(), (std::vector<std::string>{"Communication started",
                                                       "Com-breakdown: Timeout. Stage 3:1"}));
  // Its reply may still come: the next request waits for a whole deadline of quiet.
  _Now += PROT_REPLY_TIMEOUT_MS;
  Step();
  EXPECT_EQ(Board.Requests.size(), 4u);
  _Now += 1;
  Step();
  ASSERT_EQ(Board.Requests.size(), 5u);
  EXPECT_EQ(Board.Requests[4], BYTES{'s'});
  // While it stays silent, every time-out restarts with 's' and nothing is logged.
  for (int i = 0; i < 3; i++) {
    TimeOut();
  }
  EXPECT_EQ(Board.Requests.size(), 8u);
  EXPECT_EQ(Board.Requests.back(), BYTES{'s'});
  EXPECT_EQ(TEST_LogLines().size(), 2u);
  Board.Mode = FAKE_BOARD::ANSWER;
  TimeOut();
  StepUntilRequests(11);
  EXPECT_TRUE(PROT_IsLinkUp());
  EXPECT_EQ(TEST_LogLines().back(), "Communication started");
}

TEST_F(ProtPollTest, NoTargetNeverLogs) {
  Board.Mode = FAKE_BOARD::SILENT;
  int NumRequests = PROT_GetNumRequests();
  Step();
  for (int i = 0; i < 5; i++) {
    TimeOut();
  }
  EXPECT_EQ(PROT_GetNumRequests() - NumRequests, 6);
  EXPECT_EQ(Board.Requests, std::vector<BYTES>(6, BYTES{'s'}));
  EXPECT_TRUE(TEST_LogLines().empty());
}

// Neither the deadline nor the quiet after it ends early when the clock wraps.
TEST_F(ProtPollTest, ClockWrapDoesNotEndTheWait) {
  for (uint32_t Start : {0xFFFFFFF0u, 0xFFFFFFF0u - PROT_REPLY_TIMEOUT_MS}) {
    _Now = Start;
    Board.Mode = FAKE_BOARD::SILENT;
    size_t n = Board.Requests.size();
    Step();
    _Now += PROT_REPLY_TIMEOUT_MS; // just in time
    Step();
    EXPECT_EQ(Board.Requests.size(), n + 1);
    _Now += 1;
    Step();
    _Now += PROT_REPLY_TIMEOUT_MS; // quiet for just the deadline
    Step();
    EXPECT_EQ(Board.Requests.size(), n + 1);
    _Now += 1;
    Step();
    EXPECT_EQ(Board.Requests.size(), n + 2);
    _Now += PROT_REPLY_TIMEOUT_MS + 1;
    Step(); // the next one times out as well, and the test's next round starts afresh
    StepAfterQuietDeadline();
    PROT_Reset();
  }
}

// A reply that has begun to arrive gets the time the longest frame needs on the line; a
// silent line still times out after the reply time.
TEST_F(ProtPollTest, ReplyUnderWayGetsItsLineTime) {
  SIO_SetConfig(1, 2400);
  ASSERT_EQ(SIO_Init(), nullptr);
  Board.Mode = FAKE_BOARD::SILENT;
  StepUntilRequests(1);
  Com1.Write({0x8C, 0xED, 0x30}); // the start of a 53-byte frame
  Step();
  const uint32_t LineMs = PROT_MAX_FRAME_SIZE * 10 * 1000 / 2400;
  _Now += PROT_REPLY_TIMEOUT_MS + LineMs;
  Step();
  EXPECT_EQ(Board.Requests.size(), 1u);
  _Now += 1;
  Step();
  StepAfterQuietDeadline();
  EXPECT_EQ(Board.Requests.size(), 2u);
}

TEST_F(ProtPollTest, BadChecksumRestartsTheCycle) {
  StepUntilRequests(3);
  Board.Mode = FAKE_BOARD::BAD_CHECKSUM; // the answer to the next request
  size_t Before = Board.Requests.size();
  StepUntilRequests(Before + 1);
  for (int i = 0; i < 3; i++) {
    Step();
  }
  EXPECT_EQ(Board.Requests.size(), Before + 1) << "the line is not quiet for a deadline yet";
  StepAfterQuietDeadline();
  ASSERT_EQ(Board.Requests.size(), Before + 2);
  EXPECT_EQ(Board.Requests[Before + 1], BYTES{'s'});
  EXPECT_TRUE(PROT_IsLinkUp()); // an error does not take the link down
  std::vector<std::string> Lines = TEST_LogLines();
  ASSERT_EQ(Lines.size(), 3u);
  EXPECT_EQ(Lines[1], "Illegal checksum, packet ignored");
  EXPECT_EQ(Lines[2], "Rx error, buffer erased");
}

TEST_F(ProtPollTest, DoNotCommunicateLetsTheOutstandingRequestTimeOut) {
  StepUntilRequests(2);
  Board.Mode = FAKE_BOARD::SILENT;
  StepUntilRequests(3);
  SETTINGS_SetDoNotCommunicate(1);
  _Now += PROT_REPLY_TIMEOUT_MS + 1;
  for (int i = 0; i < 3; i++) {
    Step();
  }
  EXPECT_EQ(Board.Requests.size(), 3u);
  EXPECT_FALSE(PROT_IsLinkUp());
  // Terminal text keeps arriving and is evaluated.
  TERM_Clear();
  Com1.Write(TEST_Frame({0x43, 'o', 'k'}));
  for (int i = 0; i < 5; i++) {
    Step();
  }
  char acText[16];
  TERM_CopyText(acText, sizeof(acText));
  EXPECT_STREQ(acText, "ok");
  EXPECT_EQ(Board.Requests.size(), 3u);
  // Terminal text is no reply: the quiet after the time-out ends one deadline after it, and
  // the next request goes out as soon as communication is on again.
  _Now += PROT_REPLY_TIMEOUT_MS + 1;
  Step();
  SETTINGS_SetDoNotCommunicate(0);
  Step();
  EXPECT_EQ(Board.Requests.back(), BYTES{'s'});
}

TEST_F(ProtPollTest, StepCommandInsertsItsRequest) {
  PendingStepCmd = STEP_CMD_TICK;
  StepUntilRequests(3);
  EXPECT_EQ(Board.Requests[1], (BYTES{'S', 2}));
  EXPECT_EQ(Board.Requests[2], BYTES{'l'});
  EXPECT_EQ(PendingStepCmd.load(), STEP_CMD_NONE);
}

// With communication info on, each request and each reply evaluated gets a line, the
// reply's before what its evaluation logs; the board's terminal text gets none. The reply
// lengths are those of the board's packets: system information 30 bytes, task list with
// two ids 10, task status of "Task16" or "Task32" 48. Off, the log has no such lines.
TEST_F(ProtPollTest, CommunicationInfoLogsRequestsAndReplies) {
  SETTINGS_SetShowCommInfo(1);
  TERM_Clear();
  Board.Pending = TEST_Frame({0x43, 'h', 'i'});
  StepUntilRequests(5);
  EXPECT_EQ(TEST_LogLines(),
            (std::vector<std::string>{"Request 73 sent", "Reply 73, 30 bytes",
                                      "Communication started", "Request 6c sent",
                                      "Reply 6c, 10 bytes", "Request 74 sent", "Reply 74, 48 bytes",
                                      "Request 74 sent", "Reply 74, 48 bytes", "Request 73 sent"}));
  char acText[16];
  TERM_CopyText(acText, sizeof(acText));
  EXPECT_STREQ(acText, "hi");

  SETTINGS_SetShowCommInfo(0);
  TEST_LogReset();
  StepUntilRequests(10);
  EXPECT_TRUE(TEST_LogLines().empty());

  // A late reply is still a reply evaluated: its line comes before the one that drops it.
  SETTINGS_SetShowCommInfo(1);
  TEST_LogReset();
  Board.Mode = FAKE_BOARD::HOLD;
  StepUntilRequests(11); // the task list's reply read, the first task status's held back
  Board.Mode = FAKE_BOARD::ANSWER;
  _Now += PROT_REPLY_TIMEOUT_MS + 1;
  Step();
  Com1.Write(Board.Held);
  Step();
  StepAfterQuietDeadline();
  StepUntilRequests(13);
  EXPECT_EQ(TEST_LogLines(),
            (std::vector<std::string>{
                "Reply 6c, 10 bytes", "Request 74 sent", "Com-breakdown: Timeout. Stage 3:0",
                "Reply 74, 48 bytes", "Late reply (type 74) dropped", "Request 73 sent",
                "Reply 73, 30 bytes", "Communication started", "Request 6c sent"}));
}

// A step command whose request goes unanswered stays pending: the time-out names the step
// stage, and the next cycle carries the same request.
TEST_F(ProtPollTest, UnansweredStepRequestIsSentAgain) {
  StepUntilRequests(5); // a whole cycle, and the next system information is answered
  PendingStepCmd = STEP_CMD_OFF;
  Board.Mode = FAKE_BOARD::SILENT;
  Step();
  ASSERT_EQ(Board.Requests.size(), 6u);
  EXPECT_EQ(Board.Requests[5], (BYTES{'S', 1}));
  TimeOut();
  ASSERT_EQ(Board.Requests.size(), 7u);
  EXPECT_EQ(Board.Requests[6], BYTES{'s'});
  EXPECT_EQ(PendingStepCmd.load(), STEP_CMD_OFF);
  Board.Mode = FAKE_BOARD::ANSWER;
  TimeOut();
  StepUntilRequests(10);
  EXPECT_EQ(Board.Requests[7], BYTES{'s'});
  EXPECT_EQ(Board.Requests[8], (BYTES{'S', 1}));
  EXPECT_EQ(Board.Requests[9], BYTES{'l'});
  EXPECT_EQ(PendingStepCmd.load(), STEP_CMD_NONE);
  EXPECT_EQ(TEST_LogLines(),
            (std::vector<std::string>{"Communication started", "Com-breakdown: Timeout. Stage 1:0",
                                      "Communication started"}));
}

// A stray reply left in the line at connect, where the system information is expected, is
// no evidence of a board that reads only bare requests: a framed-only board must go on
// getting framed requests.
TEST_F(ProtPollTest, StrayPacketAtConnectKeepsRequestsFramed) {
  Board.Pending = TEST_Frame({0x6C, 0x74, 0x20, 0x00, 0x10, 0x00});
  StepUntilRequests(1);
  Step(); // the stray packet and the answer: an error, and the quiet after it
  StepAfterQuietDeadline();
  StepUntilRequests(10);
  EXPECT_FALSE(UnframedTransmit);
  for (size_t i = 0; i < Board.Requests.size(); i++) {
    EXPECT_TRUE(Board.Framed[i]) << "request " << i;
  }
  EXPECT_TRUE(PROT_IsLinkUp());
  EXPECT_EQ(TASK_GetNumTasks(), 2);
  EXPECT_EQ(LINK_GetState(), LINK_CONNECTED);
}

// The reply to the first task status comes after its deadline: only that request is lost.
// The late reply is dropped, the next request waits until the line has been quiet for a
// deadline since it, the new cycle's system information is taken, and requests stay framed.
TEST_F(ProtPollTest, LateReplyCostsOneRequest) {
  StepUntilRequests(2); // s and l answered
  Board.Mode = FAKE_BOARD::HOLD;
  StepUntilRequests(3); // the first task status: its answer is held back
  Board.Mode = FAKE_BOARD::ANSWER;
  uint32_t NumCycles = LINK_GetNumCommitted();
  _Now += PROT_REPLY_TIMEOUT_MS + 1;
  Step(); // times out
  _Now += PROT_REPLY_TIMEOUT_MS / 2;
  Com1.Write(Board.Held); // the late 't'
  Step();
  _Now += PROT_REPLY_TIMEOUT_MS / 2 + 1;
  Step();
  EXPECT_EQ(Board.Requests.size(), 3u) << "a deadline after the time-out, not after the reply";
  _Now += PROT_REPLY_TIMEOUT_MS / 2;
  Step();
  ASSERT_EQ(Board.Requests.size(), 4u);
  EXPECT_EQ(Board.Requests[3], BYTES{'s'});
  StepUntilRequests(9);
  EXPECT_EQ(Board.Requests[4], BYTES{'l'}) << "the answer to 's' was taken";
  EXPECT_EQ(LINK_GetNumCommitted(), NumCycles + 1);
  EXPECT_FALSE(UnframedTransmit);
  EXPECT_EQ(Board.Framed, std::vector<bool>(Board.Requests.size(), true));
  EXPECT_EQ(TEST_LogLines(),
            (std::vector<std::string>{"Communication started", "Com-breakdown: Timeout. Stage 3:0",
                                      "Late reply (type 74) dropped", "Communication started"}));
}

// A board slower than the deadline: each reply comes after its request was given up. Not one
// is taken for the reply to the next request, which asks for the same type; the link reads
// no-reply and nothing is committed. Whatever comes during the quiet is logged as one line.
TEST_F(ProtPollTest, RepliesAfterTheDeadlineAreNeverTaken) {
  uint32_t NumCycles = LINK_GetNumCommitted();
  Board.Mode = FAKE_BOARD::HOLD;
  Step(); // 's', its answer held back
  for (size_t i = 1; i <= 4; i++) {
    SCOPED_TRACE(i);
    ASSERT_EQ(Board.Requests.size(), i);
    _Now += PROT_REPLY_TIMEOUT_MS + 1;
    Step(); // given up
    BYTES Late = Board.Held;
    Late.insert(Late.end(), Board.Held.begin(), Board.Held.end());
    Late.insert(Late.end(), {0x11, 0x22}); // and noise
    Com1.Write(Late);
    Step();
    EXPECT_FALSE(PROT_IsLinkUp());
    Board.Mode = FAKE_BOARD::HOLD;
    StepAfterQuietDeadline(); // the next 's'
  }
  EXPECT_EQ(Board.Requests, std::vector<BYTES>(5, BYTES{'s'}));
  EXPECT_EQ(LINK_GetState(), LINK_NO_REPLY);
  EXPECT_EQ(LINK_GetNumCommitted(), NumCycles);
  EXPECT_EQ(TEST_LogLines(), std::vector<std::string>(4, "Late reply (type 73) dropped"));
}

// A packet left from before where the system information is expected is an error; the
// answer to the request is still on its way, and the next request waits until it has passed.
TEST_F(ProtPollTest, ReplyStillComingAfterAnErrorIsNotTaken) {
  uint32_t NumCycles = LINK_GetNumCommitted();
  Board.Mode = FAKE_BOARD::HOLD;
  Step(); // 's', its answer held back
  Com1.Write(TEST_Frame({0x74, 0, 0, 0, 0}));
  Step();
  Com1.Write(Board.Held);
  Step();
  Board.Mode = FAKE_BOARD::ANSWER;
  EXPECT_EQ(Board.Requests.size(), 1u);
  StepAfterQuietDeadline();
  StepUntilRequests(6);
  const BYTES Cycle[] = {
      {'s'}, {'s'}, {'l'}, {'t', 0x20, 0x00, 0x10, 0x00}, {'t', 0x20, 0x00, 0x20, 0x00}, {'s'}};
  EXPECT_EQ(Board.Requests, std::vector<BYTES>(std::begin(Cycle), std::end(Cycle)));
  EXPECT_EQ(LINK_GetNumCommitted(), NumCycles + 1);
  EXPECT_EQ(TEST_LogLines(),
            (std::vector<std::string>{"Expected sysinfo packet (type 73), received type 74",
                                      "Rx error, buffer erased", "Late reply (type 73) dropped",
                                      "Communication started"}));
}

// What a port held when it was opened (the answer to another program's last request, say)
// is dropped before the first request.
TEST_F(ProtPollTest, InputHeldAtOpeningIsDropped) {
  Board.Mode = FAKE_BOARD::HOLD;
  Step(); // 's': its answer is what the line holds at the next opening
  PROT_Reset();
  ASSERT_EQ(SIO_Init(), nullptr);
  Com1.Write(Board.Held);
  SIO_Wait(100);
  TEST_LogReset();
  PROT_OnReconnect();
  Board.Mode = FAKE_BOARD::ANSWER;
  StepUntilRequests(6);
  EXPECT_EQ(Board.Requests[1], BYTES{'s'});
  EXPECT_EQ(Board.Requests[2], BYTES{'l'});
  EXPECT_EQ(Board.Requests[5], BYTES{'s'});
  EXPECT_EQ(TEST_LogLines(),
            (std::vector<std::string>{"Late reply (type 73) dropped", "Communication started"}));
}

// A board that reads both: the answered probe is followed by an answered framed request,
// so requests stay framed.
TEST_F(ProtPollTest, BoardReadingBothStaysFramed) {
  Board.ReadsBare = true;
  Board.Mode = FAKE_BOARD::SILENT;
  Step();
  TimeOut();
  Board.Mode = FAKE_BOARD::ANSWER; // from the probe on
  TimeOut();
  StepUntilRequests(10);
  EXPECT_FALSE(Board.Framed[2]) << "the probe";
  EXPECT_EQ(Board.Requests[3], BYTES{'l'});
  EXPECT_EQ(std::count(Board.Framed.begin(), Board.Framed.end(), false), 1);
  EXPECT_FALSE(UnframedTransmit);
  EXPECT_EQ(LINK_GetState(), LINK_CONNECTED);
}

// The link's state as the status bar and the CLI show it, step by step.
TEST_F(ProtPollTest, LinkStateFollowsRepliesAndPorts) {
  Board.Mode = FAKE_BOARD::SILENT;
  Step();
  EXPECT_EQ(LINK_GetState(), LINK_WAITING);
  EXPECT_STREQ(LINK_GetStateName(LINK_GetState()), "waiting");
  _Now += PROT_REPLY_TIMEOUT_MS + 1;
  Step();
  EXPECT_EQ(LINK_GetState(), LINK_NO_REPLY);
  Board.Mode = FAKE_BOARD::ANSWER;
  for (int i = 0; i < 3 && LINK_GetState() != LINK_CONNECTED; i++) {
    _Now += PROT_REPLY_TIMEOUT_MS + 1; // the bare probe goes unanswered
    Step();
    Step();
  }
  EXPECT_EQ(LINK_GetState(), LINK_CONNECTED);
  char acText[LINK_STATUS_TEXT_SIZE];
  LINK_GetStatusText(acText, sizeof(acText));
  EXPECT_EQ(std::string(acText).rfind("Connected, ", 0), 0u) << acText;
  Com1.Close(); // the device goes away
  for (int i = 0; i < 5 && LINK_GetState() != LINK_PORT_LOST; i++) {
    Step();
  }
  EXPECT_EQ(LINK_GetState(), LINK_PORT_LOST);
  EXPECT_STREQ(LINK_GetStateName(LINK_PORT_LOST), "port-lost");
  SIO_SetPortPath(2, TEST_MISSING_PORT);
  SIO_SetConfig(2, 115200); // only COM2, which has no device
  SIO_Init();
  PROT_Poll();
  EXPECT_EQ(LINK_GetState(), LINK_NO_PORT);
  EXPECT_STREQ(LINK_GetStateName(LINK_NO_PORT), "no-port");
  EXPECT_STREQ(LINK_GetStateName(LINK_NO_REPLY), "no-reply");
  EXPECT_STREQ(LINK_GetStateName(LINK_UNFRAMED), "unframed");
  EXPECT_STREQ(LINK_GetStateName(LINK_CONNECTED), "connected");
}

// Values are stale once no cycle has committed for two cycle periods (at least the update
// delay each) plus the reply deadline. The first cycle's period counts from the first reply.
TEST_F(ProtPollTest, ValuesGoStaleWithoutCommits) {
  uint32_t NumCommitted = LINK_GetNumCommitted();
  StepUntilRequests(2); // the system information is answered: replies arrive
  _Now += 500;
  StepUntilRequests(5); // the rest of the cycle
  ASSERT_EQ(LINK_GetNumCommitted(), NumCommitted + 1);
  uint32_t Commit = LINK_GetLastCommitMs();
  EXPECT_EQ(Commit, _Now.load());
  EXPECT_EQ(LINK_GetCyclesPerSecond(), 2.0);
  EXPECT_FALSE(LINK_IsStale(Commit + 2 * 500 + PROT_REPLY_TIMEOUT_MS));
  EXPECT_TRUE(LINK_IsStale(Commit + 2 * 500 + PROT_REPLY_TIMEOUT_MS + 1));
  // An update delay longer than the measured period counts instead.
  SETTINGS_SetUpdateDelayMs(800);
  EXPECT_FALSE(LINK_IsStale(Commit + 2 * 800 + PROT_REPLY_TIMEOUT_MS));
  EXPECT_TRUE(LINK_IsStale(Commit + 2 * 800 + PROT_REPLY_TIMEOUT_MS + 1));
  SETTINGS_SetUpdateDelayMs(0);
}

TEST_F(ProtPollTest, ReplyTimeoutIsASetting) {
  PROT_SetReplyTimeout(750);
  EXPECT_EQ(PROT_GetReplyTimeout(), 750);
  Board.Mode = FAKE_BOARD::SILENT;
  Step();
  _Now += 750;
  Step();
  EXPECT_EQ(Board.Requests.size(), 1u) << "200 ms is no longer the deadline";
  _Now += 1;
  Step();
  _Now += 750;
  Step();
  EXPECT_EQ(Board.Requests.size(), 1u) << "nor the quiet after a time-out";
  _Now += 1;
  Step();
  EXPECT_EQ(Board.Requests.size(), 2u);
  PROT_SetReplyTimeout(5);
  EXPECT_EQ(PROT_GetReplyTimeout(), PROT_MIN_REPLY_TIMEOUT_MS);
  PROT_SetReplyTimeout(1 << 30);
  EXPECT_EQ(PROT_GetReplyTimeout(), PROT_MAX_REPLY_TIMEOUT_MS);
}

// A board that ignores framed packets: after two framed system information requests in
// vain one goes out bare; it is answered, the framed request after it is not, and framing
// goes off. When bare requests stop being answered, framing comes back, and a reconnect
// always starts framed.
TEST_F(ProtPollTest, BareRequestsOnlyOnEvidence) {
  Board.ReadsFramed = false;
  Board.ReadsBare = true;
  Step();
  for (int i = 0; i < PROT_PROBE_AFTER_FAILURES; i++) {
    TimeOut();
  }
  StepUntilRequests(4);
  EXPECT_EQ(Board.Requests[3], BYTES{'l'}) << "the framed request after the answered probe";
  TimeOut();
  StepUntilRequests(9);
  EXPECT_EQ(Board.Framed,
            (std::vector<bool>{true, true, false, true, false, false, false, false, false}));
  EXPECT_TRUE(UnframedTransmit);
  EXPECT_EQ(LINK_GetState(), LINK_UNFRAMED);
  EXPECT_EQ(TASK_GetNumTasks(), 2);

  Board.ReadsFramed = true;
  Board.ReadsBare = false;
  size_t n = Board.Requests.size();
  StepUntilRequests(n + 1); // bare, and now ignored
  TimeOut();
  StepUntilRequests(n + 4);
  EXPECT_FALSE(UnframedTransmit);
  EXPECT_FALSE(Board.Framed[n]);
  EXPECT_TRUE(Board.Framed[n + 1]);
  EXPECT_EQ(Board.Requests[n + 1], BYTES{'s'});
  EXPECT_EQ(LINK_GetState(), LINK_CONNECTED);
  std::vector<std::string> Lines = TEST_LogLines();
  EXPECT_EQ(
      std::count(Lines.begin(), Lines.end(), "Board answers unframed requests only, framing off"),
      1);
  EXPECT_EQ(std::count(Lines.begin(), Lines.end(), "Unframed request not answered, framing on"), 1);

  UnframedTransmit = true;
  PROT_OnReconnect();
  EXPECT_FALSE(UnframedTransmit);
}

TEST(ProtStatusText, Texts) {
  struct CASE {
    int Baudrate;
    int Selection;
    bool Com1, Com2;
    const char* sText;
  } aCase[] = {
      {38400, 1, true, false, "38400 baud on COM 1"},
      {115200, 0, true, true, "115200 baud on COM 1 2"},
      {9600, 0, false, true, "9600 baud on COM 2"},
      {38400, 1, false, false, "38400 baud"},
  };
  for (const CASE& c : aCase) {
    SCOPED_TRACE(c.sText);
    PTY_PAIR Com1, Com2;
    SIO_SetPortPath(1, c.Com1 ? Com1.SlavePath.c_str() : TEST_MISSING_PORT);
    SIO_SetPortPath(2, c.Com2 ? Com2.SlavePath.c_str() : TEST_MISSING_PORT);
    SIO_SetConfig(c.Selection, c.Baudrate);
    SIO_Init();
    char acText[PROT_STATUS_TEXT_SIZE];
    PROT_GetPortText(acText, sizeof(acText));
    EXPECT_STREQ(acText, c.sText);
    SIO_Exit();
  }
  SIO_SetPortPath(1, TEST_MISSING_PORT);
  SIO_SetPortPath(2, TEST_MISSING_PORT);
  char acText[PROT_STATUS_TEXT_SIZE];
  char acExpected[PROT_STATUS_TEXT_SIZE];
  snprintf(acExpected, sizeof(acExpected), "Bytes: %d / %d  Packets: %d / %d",
           PROT_GetNumBytesSent(), PROT_GetNumBytesReceived(), PROT_GetNumRequests(),
           PROT_GetNumPacketsReceived());
  PROT_GetTrafficText(acText, sizeof(acText));
  EXPECT_STREQ(acText, acExpected);
}
