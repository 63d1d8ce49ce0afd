// The link against the simulated board on a pseudo-terminal: the protocol thread, link
// supervision, the reply evaluation and the commit, as KarvelView runs them.
#include "E2eUtil.h"

#include "LOG.h"
#include "PROT.h"
#include "SETTINGS.h"
#include "SIO.h"
#include "TASK.h"
#include "TERM.h"
#include "TRACE.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#define _BAUD 115200

namespace {
class LinkE2e : public ::testing::Test {
protected:
  void StartBoard(const std::vector<std::string>& Extra = {}, int Baudrate = _BAUD) {
    std::vector<std::string> Args = {"--baud", std::to_string(Baudrate), "--scenario",
                                     E2E_WriteTempFile("board.scn", E2E_acScenario)};
    Args.insert(Args.end(), Extra.begin(), Extra.end());
    pSim = std::make_unique<SIM_PROCESS>(Args);
    ASSERT_FALSE(pSim->PtyPath().empty());
    ASSERT_FALSE(UnframedTransmit.load()) << "an earlier test switched framing off";
    SIO_SetPortPath(1, pSim->PtyPath().c_str());
    SIO_SetConfig(PortSelection, Baudrate);
    SETTINGS_SetUpdateDelayMs(0);
    SETTINGS_SetDoNotCommunicate(0);
    TASK_Init();
    PROT_Reset();
    TERM_Clear();
    E2E_LogStart();
    E2E_CommitsStart();
    ASSERT_EQ(PROT_Init(), nullptr);
    IsRunning = true;
  }

  // The link is left down, as at program start, so that the next test sees it come up. A
  // pending trace code ends an update delay that is being waited out.
  void TearDown() override {
    // The outstanding request keeps the deadline it was sent with.
    int LinkDownMs = 2000 + PROT_GetReplyTimeout();
    PROT_SetReplyTimeout(PROT_REPLY_TIMEOUT_MS);
    if (IsRunning) {
      SETTINGS_SetDoNotCommunicate(0);
      SETTINGS_SetUpdateDelayMs(0);
      PendingTraceCode = TRACE_CODE_START;
      pSim->Command("silent 3000");
      if (pSim2) {
        pSim2->Command("silent 3000");
      }
      EXPECT_TRUE(E2E_WaitFor([] { return !PROT_IsLinkUp(); }, LinkDownMs));
      PROT_Exit();
      PendingTraceCode = TRACE_CODE_NONE;
      E2E_CommitsStop();
    }
    pSim.reset();
    pSim2.reset();
    SIO_SetPortPath(1, E2E_MISSING_PORT);
    SIO_SetPortPath(2, E2E_MISSING_PORT);
  }

  // A second board, on COM2, with both ports selected as at a first start.
  void AddBoardOnCom2(const std::vector<std::string>& Extra = {}) {
    std::vector<std::string> Args = {"--baud", std::to_string(_BAUD), "--scenario",
                                     E2E_WriteTempFile("board2.scn", E2E_acScenario)};
    Args.insert(Args.end(), Extra.begin(), Extra.end());
    pSim2 = std::make_unique<SIM_PROCESS>(Args);
    ASSERT_FALSE(pSim2->PtyPath().empty());
    SIO_SetPortPath(2, pSim2->PtyPath().c_str());
    PortSelection = 0;
  }

  // Requests as the board logged them: "73", "6c", "74 20 00 01 00", "53 02", "43 5a".
  std::vector<std::string> Requests(std::vector<double>* pTimes = nullptr) const {
    std::vector<double> Times;
    std::vector<std::string> Lines = pSim->LogLines(&Times);
    std::vector<std::string> Result;
    for (size_t i = 0; i < Lines.size(); i++) {
      if (Lines[i].rfind("rx ", 0) == 0) {
        Result.push_back(Lines[i].substr(3));
        if (pTimes) {
          pTimes->push_back(Times[i]);
        }
      }
    }
    return Result;
  }

  bool BoardGot(const std::string& Request) const {
    for (const std::string& s : Requests()) {
      if (s == Request) {
        return true;
      }
    }
    return false;
  }

  std::unique_ptr<SIM_PROCESS> pSim;
  std::unique_ptr<SIM_PROCESS> pSim2;
  int PortSelection = 1;
  bool IsRunning = false;
};

// Requests the board received, answered or (while silent) ignored.
int _CountRequests(const SIM_PROCESS& Sim) {
  int n = 0;
  for (const std::string& Line : Sim.LogLines()) {
    n += Line.rfind("rx ", 0) == 0 || Line.rfind("silent: request ", 0) == 0;
  }
  return n;
}

const TASK_INFO* _FindTask(const TARGET_SNAPSHOT& Snap, uint32_t Id) {
  for (int i = 0; i < Snap.NumTasks; i++) {
    if (Snap.Tasks[i].Id == Id) {
      return &Snap.Tasks[i];
    }
  }
  return nullptr;
}

// The board's execution times are exact to a microsecond at each end, so over dTime
// microseconds the load is known to within 10000 / dTime hundredths before the viewer's
// rounding (+0.4, truncated).
void _ExpectLoad(const TASK_INFO& t, const TASK_INFO* pPrev, int32_t Expected) {
  double dTime = (double)(int32_t)(t.TimeStamp - (pPrev ? pPrev->TimeStamp : 0));
  ASSERT_GT(dTime, 10.0) << t.Name;
  double Error = 10000.0 / dTime;
  EXPECT_GE(t.Load, (int32_t)std::floor(Expected - Error + 0.4)) << t.Name << " dTime " << dTime;
  EXPECT_LE(t.Load, (int32_t)std::floor(Expected + Error + 0.4)) << t.Name << " dTime " << dTime;
}

// A commit of the whole board: every task with its values and its load.
void _ExpectBoard(const TARGET_SNAPSHOT& Snap, const TARGET_SNAPSHOT* pPrev) {
  EXPECT_EQ(Snap.Version, E2E_VERSION);
  EXPECT_STREQ(Snap.CpuName, E2E_CPU);
  EXPECT_EQ(Snap.IntStack.Base, E2E_INTSTACK_BASE);
  EXPECT_EQ(Snap.IntStack.Size, E2E_INTSTACK_SIZE);
  ASSERT_EQ(Snap.NumTasks, E2E_NumTasks);
  for (int i = 0; i < E2E_NumTasks; i++) {
    const E2E_TASK& e = E2E_aTask[i];
    const TASK_INFO& t = Snap.Tasks[i];
    SCOPED_TRACE(e.sName);
    EXPECT_EQ(t.Id, e.Id);
    EXPECT_STREQ(t.Name, e.sName);
    EXPECT_EQ(t.Prio, e.Prio);
    EXPECT_EQ(t.Status, e.Status);
    EXPECT_EQ(t.Data, e.Data);
    EXPECT_EQ(t.Timeout, e.Timeout);
    EXPECT_EQ(t.Stack.Base, e.Stack.Base);
    EXPECT_EQ(t.Stack.Size, e.Stack.Size);
    EXPECT_EQ(t.Stack.Used, e.Stack.Used);
    _ExpectLoad(t, pPrev ? _FindTask(*pPrev, e.Id) : nullptr, e.Load);
  }
}

void _ExpectConsecutive(const std::vector<TARGET_SNAPSHOT>& Commits) {
  for (size_t i = 1; i < Commits.size(); i++) {
    ASSERT_EQ(Commits[i].NumCycles, Commits[i - 1].NumCycles + 1) << "a commit was missed";
  }
}

int _CountBreakdowns(const std::vector<std::string>& Lines) {
  return (int)std::count_if(Lines.begin(), Lines.end(), E2E_IsBreakdown);
}
} // namespace

TEST_F(LinkE2e, StartsOnceAndCommitsEveryLoadOfTheBoard) {
  StartBoard();
  ASSERT_TRUE(E2E_WaitCommits(8, 10000));
  std::vector<TARGET_SNAPSHOT> Commits = E2E_Commits();
  _ExpectConsecutive(Commits);
  for (size_t i = 0; i < Commits.size(); i++) {
    SCOPED_TRACE("cycle " + std::to_string(Commits[i].NumCycles));
    _ExpectBoard(Commits[i], i ? &Commits[i - 1] : nullptr);
  }
  EXPECT_EQ(Commits[0].NumCycles, 1u);
  EXPECT_EQ(E2E_LogCount("Communication started"), 1);
  EXPECT_EQ(_CountBreakdowns(E2E_LogLines()), 0);
  EXPECT_EQ(E2E_LogCount("Rx error, buffer erased"), 0);
}

// Two boards, both ports selected: the requests go to one port at a time, so the boards'
// replies never mix; the board that answers first keeps the link, the other port stays
// closed until that link is lost, and then the other board gets its turn.
TEST_F(LinkE2e, BothPortsWithTwoBoardsTheFirstToAnswerKeepsTheLink) {
  ASSERT_NO_FATAL_FAILURE(AddBoardOnCom2());
  ASSERT_NO_FATAL_FAILURE(StartBoard());
  ASSERT_TRUE(E2E_WaitCommits(3, 10000)) << "no cycle committed";
  _ExpectConsecutive(E2E_Commits());
  EXPECT_EQ(SIO_GetOpenPorts(), 1);
  EXPECT_EQ(E2E_LogCount("COM1 answers, COM2 closed until its link is lost"), 1);
  EXPECT_EQ(_CountRequests(*pSim2), 0) << "COM1 had the first turn and answered";

  ASSERT_EQ(pSim->Command("silent 5000"), "ok");
  EXPECT_TRUE(E2E_WaitFor([] { return SIO_GetOpenPorts() == 2; }, 3000));
  EXPECT_TRUE(E2E_WaitCommits(2, 10000));
  EXPECT_EQ(E2E_LogCount("COM2 answers, COM1 closed until its link is lost"), 1);
}

// Both ports selected, one board silent: the board that answers gets the link, and its
// cycles go on with the silent one's port closed.
TEST_F(LinkE2e, BothPortsWithOneBoardAnsweringClosesTheOther) {
  ASSERT_NO_FATAL_FAILURE(AddBoardOnCom2());
  ASSERT_NO_FATAL_FAILURE(StartBoard({"--silent", "60000"}));
  ASSERT_TRUE(E2E_WaitCommits(3, 10000));
  EXPECT_EQ(SIO_GetOpenPorts(), 2);
  EXPECT_EQ(E2E_LogCount("COM2 answers, COM1 closed until its link is lost"), 1);
  int NumIgnored = _CountRequests(*pSim);
  EXPECT_GE(NumIgnored, 1) << "COM1 had the first turn";
  EXPECT_TRUE(E2E_WaitCommits(2, 10000));
  EXPECT_EQ(_CountRequests(*pSim), NumIgnored) << "no request goes to the silent board";
}

TEST_F(LinkE2e, SilentBoardBreaksTheLinkOnceAndItRecovers) {
  StartBoard();
  ASSERT_TRUE(E2E_WaitCommits(2, 10000));
  ASSERT_EQ(pSim->Command("silent 700"), "ok");
  // 700 ms are more than three time-outs; only the first one is logged.
  ASSERT_TRUE(E2E_WaitFor([] { return E2E_LogCount("Communication started") == 2; }, 5000));
  size_t NumBefore = E2E_Commits().size();
  ASSERT_TRUE(E2E_WaitCommits(2, 5000));
  std::vector<std::string> Lines = E2E_LogLines();
  EXPECT_EQ(_CountBreakdowns(Lines), 1);
  std::vector<std::string> Supervision;
  for (const std::string& s : Lines) {
    if (s == "Communication started" || E2E_IsBreakdown(s)) {
      Supervision.push_back(s.substr(0, 13));
    }
  }
  EXPECT_EQ(Supervision,
            (std::vector<std::string>{"Communication", "Com-breakdown", "Communication"}));
  std::vector<TARGET_SNAPSHOT> Commits = E2E_Commits();
  _ExpectConsecutive(Commits);
  _ExpectBoard(Commits.back(), &Commits[Commits.size() - 2]);
  EXPECT_GT(Commits.size(), NumBefore);
}

TEST_F(LinkE2e, CorruptedChecksumRestartsTheCycleWhichThenCompletes) {
  StartBoard();
  ASSERT_TRUE(E2E_WaitCommits(2, 10000));
  ASSERT_EQ(pSim->Command("corrupt"), "ok");
  ASSERT_TRUE(E2E_WaitFor([] { return E2E_LogCount("Rx error, buffer erased") == 1; }, 5000));
  ASSERT_TRUE(E2E_WaitCommits(2, 5000));
  std::vector<std::string> Lines = E2E_LogLines();
  auto It = std::find(Lines.begin(), Lines.end(), "Illegal checksum, packet ignored");
  ASSERT_NE(It, Lines.end());
  ASSERT_NE(It + 1, Lines.end());
  EXPECT_EQ(*(It + 1), "Rx error, buffer erased");
  EXPECT_EQ(E2E_LogCount("Illegal checksum, packet ignored"), 1);
  EXPECT_EQ(_CountBreakdowns(Lines), 0);

  // After the bad reply the viewer starts over and asks for everything once.
  std::vector<std::string> BoardLog = pSim->LogLines();
  auto Bad = std::find_if(BoardLog.begin(), BoardLog.end(), [](const std::string& s) {
    return s.find("corrupted checksum") != std::string::npos;
  });
  ASSERT_NE(Bad, BoardLog.end());
  std::vector<std::string> Next;
  for (auto i = Bad + 1; i != BoardLog.end() && Next.size() < 2u + E2E_NumTasks; ++i) {
    if (i->rfind("rx ", 0) == 0) {
      Next.push_back(i->substr(3, 2));
    }
  }
  EXPECT_EQ(Next, (std::vector<std::string>{"73", "6c", "74", "74", "74", "74"}));
  std::vector<TARGET_SNAPSHOT> Commits = E2E_Commits();
  _ExpectConsecutive(Commits);
  _ExpectBoard(Commits.back(), &Commits[Commits.size() - 2]);
}

TEST_F(LinkE2e, StepCommandsReachTheBoard) {
  StartBoard();
  ASSERT_TRUE(E2E_WaitCommits(1, 10000));
  const struct {
    uint8_t Cmd;
    const char* sRequest;
    const char* sMode;
  } aCase[] = {
      {STEP_CMD_ON, "53 00", "step=on"},
      {STEP_CMD_TICK, "53 02", "step=on"},
      {STEP_CMD_OFF, "53 01", "step=off"},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.sRequest);
    PendingStepCmd = c.Cmd;
    ASSERT_TRUE(E2E_WaitFor([&] { return BoardGot(c.sRequest); }, 5000));
    ASSERT_TRUE(E2E_WaitFor([] { return PendingStepCmd.load() == STEP_CMD_NONE; }, 5000));
    EXPECT_NE(pSim->Command("status").find(c.sMode), std::string::npos);
    ASSERT_TRUE(E2E_WaitCommits(1, 5000));
  }
  std::vector<std::string> Steps;
  for (const std::string& s : Requests()) {
    if (s.rfind("53", 0) == 0) {
      Steps.push_back(s);
    }
  }
  EXPECT_EQ(Steps, (std::vector<std::string>{"53 00", "53 02", "53 01"}));
}

TEST_F(LinkE2e, StepTickDoesNotWaitOutALongUpdateDelay) {
  StartBoard();
  SETTINGS_SetUpdateDelayMs(2000);
  // The commit is visible at once; the protocol thread then waits.
  ASSERT_TRUE(E2E_WaitFor([] { return TASK_READ_LOCK().Snapshot().NumCycles >= 1; }, 10000));
  PendingStepCmd = STEP_CMD_TICK;
  ASSERT_TRUE(E2E_WaitFor([&] { return BoardGot("53 02"); }, 5000));
  std::vector<double> Times;
  std::vector<std::string> Sent = Requests(&Times);
  auto Step = std::find(Sent.begin(), Sent.end(), "53 02");
  ASSERT_GE(Step - Sent.begin(), 2);
  size_t i = (size_t)(Step - Sent.begin());
  // Within one cycle: the system information request right before it, and that one
  // following the end of the last cycle long before the delay would have passed.
  EXPECT_EQ(Sent[i - 1], "73");
  EXPECT_EQ(Sent[i - 2].substr(0, 2), "74");
  EXPECT_LT(Times[i - 1] - Times[i - 2], 1.0);
}

// F4, F5 and F3 each send a trace request of their own; the code is cleared once sent, so
// the update delay holds again for the following cycles, and the board's answer gives the
// trace state.
TEST_F(LinkE2e, TraceCommandsAreRequestsOfTheirOwn) {
  StartBoard();
  ASSERT_TRUE(E2E_WaitCommits(1, 10000));
  const struct {
    int CmdId;
    const char* sRequest;
    TRACE_STATE State;
    const char* sBoard;
  } aCase[] = {
      {TRACE_CMD_START, "54 45", TRACE_STATE_ON, "trace=on"},
      {TRACE_CMD_CLEAR, "54 43", TRACE_STATE_ON, "trace=on"},
      {TRACE_CMD_STOP, "54 44", TRACE_STATE_OFF, "trace=off"},
  };
  for (const auto& c : aCase) {
    SCOPED_TRACE(c.sRequest);
    ASSERT_TRUE(TRACE_OnCommand(c.CmdId));
    ASSERT_TRUE(E2E_WaitFor([&] { return BoardGot(c.sRequest); }, 5000));
    EXPECT_EQ(PendingTraceCode.load(), TRACE_CODE_NONE);
    ASSERT_TRUE(E2E_WaitCommits(1, 5000));
    EXPECT_EQ(TRACE_GetTraceState(), c.State);
    EXPECT_NE(pSim->Command("status").find(c.sBoard), std::string::npos);
  }
  char acText[TRACE_STATUS_TEXT_SIZE];
  TRACE_GetStatusText(acText, sizeof(acText));
  EXPECT_STREQ(acText, "Trace off");
  // Each code went out once, and the delay is waited out again.
  int NumTrace = 0;
  for (const std::string& r : Requests()) {
    NumTrace += r.rfind("54", 0) == 0;
  }
  EXPECT_EQ(NumTrace, 3);
  SETTINGS_SetUpdateDelayMs(400);
  ASSERT_TRUE(E2E_WaitCommits(1, 5000));
  size_t Before = E2E_Commits().size();
  E2E_SleepMs(1000);
  EXPECT_LE(E2E_Commits().size() - Before, 3u);
}

// A board that reads only framed requests, with replies that now and then come after their
// deadline: each late reply costs the one request, is dropped as late, and the link goes
// on framed. The deadline is long enough that no other reply misses it on a loaded machine,
// and the late reply comes halfway through the deadline of the request sent after the time-
// out, far from both ends.
TEST_F(LinkE2e, LateRepliesFromAFramedOnlyBoardCostOneRequestEach) {
  const int ReplyTimeoutMs = 1500;
  PROT_SetReplyTimeout(ReplyTimeoutMs);
  StartBoard({"--framed-only"});
  ASSERT_TRUE(E2E_WaitCommits(2, 10000));
  const std::string Late = "late " + std::to_string(ReplyTimeoutMs * 3 / 2);
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    E2E_LogStart();
    ASSERT_EQ(pSim->Command(Late), "ok");
    ASSERT_TRUE(E2E_WaitFor([] { return E2E_LogCount("Communication started") == 1; }, 10000));
    ASSERT_TRUE(E2E_WaitCommits(2, 10000));
    std::vector<std::string> Lines = E2E_LogLines();
    EXPECT_EQ(_CountBreakdowns(Lines), 1);
    EXPECT_EQ(
        std::count_if(Lines.begin(), Lines.end(),
                      [](const std::string& Line) { return Line.rfind("Late reply", 0) == 0; }),
        1);
  }
  EXPECT_FALSE(UnframedTransmit.load());
  for (const std::string& Line : pSim->LogLines()) {
    EXPECT_EQ(Line.find("request ignored"), std::string::npos) << Line;
  }
  _ExpectConsecutive(E2E_Commits());
}

TEST_F(LinkE2e, DoNotCommunicateStopsRequestsButNotTerminalText) {
  StartBoard();
  ASSERT_TRUE(E2E_WaitCommits(2, 10000));
  SETTINGS_SetDoNotCommunicate(1);
  // An outstanding request may still be answered or time out.
  E2E_SleepMs(2 * PROT_REPLY_TIMEOUT_MS);
  int NumRequests = PROT_GetNumRequests();
  size_t NumBoardRequests = Requests().size();

  ASSERT_EQ(pSim->Command("term hello board"), "ok");
  auto TermHas = [](const char* s) {
    char acText[TERM_TEXT_SIZE + 1];
    TERM_CopyText(acText, sizeof(acText));
    return strstr(acText, s) != nullptr;
  };
  ASSERT_TRUE(E2E_WaitFor([&] { return TermHas("hello board\r\n"); }, 3000));
  PROT_SendTerminalChar('Z');
  ASSERT_TRUE(E2E_WaitFor([&] { return BoardGot("43 5a"); }, 3000));
  // The board echoes what it gets.
  ASSERT_TRUE(E2E_WaitFor([&] { return TermHas("hello board\r\nZ"); }, 3000));
  E2E_SleepMs(2 * PROT_REPLY_TIMEOUT_MS);

  EXPECT_EQ(PROT_GetNumRequests(), NumRequests);
  std::vector<std::string> Sent = Requests();
  ASSERT_EQ(Sent.size(), NumBoardRequests + 1);
  EXPECT_EQ(Sent.back(), "43 5a");

  SETTINGS_SetDoNotCommunicate(0);
  EXPECT_TRUE(E2E_WaitCommits(1, 5000));
}

// The board's list is complete (fewer ids than a reply holds): a task missing from it has
// left the board, and leaves the table in that very cycle.
TEST_F(LinkE2e, RemovedTaskIsGoneAtOnce) {
  StartBoard();
  ASSERT_TRUE(E2E_WaitCommits(2, 10000));
  ASSERT_EQ(pSim->Command("remove Main"), "ok");
  const uint32_t Id = E2E_aTask[0].Id;
  ASSERT_TRUE(E2E_WaitFor(
      [&] {
        std::vector<TARGET_SNAPSHOT> c = E2E_Commits();
        return !c.empty() && _FindTask(c.back(), Id) == nullptr;
      },
      10000));
  std::vector<TARGET_SNAPSHOT> Commits = E2E_Commits();
  _ExpectConsecutive(Commits);
  for (const TARGET_SNAPSHOT& c : Commits) {
    const TASK_INFO* t = _FindTask(c, Id);
    if (t) {
      EXPECT_EQ(t->NotReported, 0) << "shown only while the board reports it";
      EXPECT_EQ(t->Status, E2E_aTask[0].Status) << "never an invented state";
    }
  }
  const TARGET_SNAPSHOT& Last = Commits.back();
  ASSERT_EQ(Last.NumTasks, E2E_NumTasks - 1);
  // The others moved up with their records.
  for (int i = 1; i < E2E_NumTasks; i++) {
    EXPECT_EQ(Last.Tasks[i - 1].Id, E2E_aTask[i].Id);
    EXPECT_STREQ(Last.Tasks[i - 1].Name, E2E_aTask[i].sName);
  }
  EXPECT_EQ(Last.Tasks[E2E_NumTasks - 1].Id, 0u);
}

// 100 tasks: each list names 63 of them. The rest keep their last state and load, marked
// as not reported; no row shows a state the board never sent.
TEST_F(LinkE2e, MoreTasksThanOneListHoldsAreShownAsNotReported) {
  StartBoard();
  ASSERT_TRUE(E2E_WaitCommits(1, 10000));
  ASSERT_EQ(pSim->Command("tasks 100"), "ok");
  ASSERT_TRUE(E2E_WaitFor(
      [] {
        std::vector<TARGET_SNAPSHOT> c = E2E_Commits();
        return !c.empty() && c.back().NumTasks == 100;
      },
      20000));
  size_t First = E2E_Commits().size();
  ASSERT_TRUE(E2E_WaitCommits(4, 20000));
  std::vector<TARGET_SNAPSHOT> Commits = E2E_Commits();
  for (size_t k = First; k < Commits.size(); k++) {
    const TARGET_SNAPSHOT& c = Commits[k];
    ASSERT_EQ(c.NumTasks, 100);
    int NumNotReported = 0;
    for (int i = 0; i < c.NumTasks; i++) {
      const TASK_INFO& t = c.Tasks[i];
      NumNotReported += t.NotReported;
      bool IsScenarioTask = i < E2E_NumTasks;
      int Expected = IsScenarioTask ? E2E_aTask[i].Status : 0xF0;
      EXPECT_EQ(t.Status, Expected) << t.Name << " in commit " << k;
      if (IsScenarioTask && E2E_aTask[i].Load > 0) {
        EXPECT_GT(t.Load, 0) << t.Name << " keeps its last load";
      }
    }
    EXPECT_EQ(NumNotReported, 100 - TASK_MAX_LIST_IDS) << "commit " << k;
  }
}

TEST_F(LinkE2e, SixtyThreeIdsInOneTaskList) {
  StartBoard();
  ASSERT_TRUE(E2E_WaitCommits(1, 10000));
  ASSERT_EQ(pSim->Command("tasks 63"), "ok");
  ASSERT_TRUE(E2E_WaitFor(
      [] {
        std::vector<TARGET_SNAPSHOT> c = E2E_Commits();
        return !c.empty() && c.back().NumTasks == 63;
      },
      10000));
  ASSERT_TRUE(E2E_WaitCommits(1, 5000));
  const TARGET_SNAPSHOT Snap = E2E_Commits().back();
  ASSERT_EQ(Snap.NumTasks, 63);
  std::vector<uint32_t> Ids;
  for (int i = 0; i < Snap.NumTasks; i++) {
    // Every one of them was in the last list: none is shown as not reported.
    EXPECT_EQ(Snap.Tasks[i].NotReported, 0) << Snap.Tasks[i].Name;
    EXPECT_NE(Snap.Tasks[i].Name[0], 0);
    Ids.push_back(Snap.Tasks[i].Id);
  }
  std::sort(Ids.begin(), Ids.end());
  EXPECT_EQ(std::unique(Ids.begin(), Ids.end()), Ids.end());
  EXPECT_EQ(Snap.Tasks[0].Id, E2E_aTask[0].Id);
  EXPECT_STREQ(Snap.Tasks[62].Name, "Worker058");
}

TEST_F(LinkE2e, BoardResetLogsNegativeExecutionTimeOncePerTask) {
  StartBoard();
  ASSERT_TRUE(E2E_WaitCommits(3, 10000));
  ASSERT_EQ(pSim->Command("reset"), "ok");
  ASSERT_TRUE(E2E_WaitCommits(4, 10000));
  int NumLoaded = 0;
  for (int i = 0; i < E2E_NumTasks; i++) {
    NumLoaded += E2E_aTask[i].Load > 0;
  }
  EXPECT_EQ(E2E_LogCount("Negative execution time"), NumLoaded);
  EXPECT_EQ(E2E_LogCount("Rx error, buffer erased"), 0);
  std::vector<TARGET_SNAPSHOT> Commits = E2E_Commits();
  _ExpectConsecutive(Commits);
  _ExpectBoard(Commits.back(), &Commits[Commits.size() - 2]);
}

TEST_F(LinkE2e, GarbageBetweenFramesIsDroppedAndLogged) {
  StartBoard();
  ASSERT_TRUE(E2E_WaitCommits(2, 10000));
  ASSERT_EQ(pSim->Command("garbage 32"), "ok");
  ASSERT_TRUE(E2E_WaitCommits(3, 10000));
  int NumDropped = 0;
  for (const std::string& s : E2E_LogLines()) {
    int n = 0, End = 0;
    if (sscanf(s.c_str(), "First start delimiter incorrect, %d byte(s) dropped%n", &n, &End) == 1 &&
        (size_t)End == s.size()) {
      NumDropped += n;
    }
  }
  EXPECT_EQ(NumDropped, 32);
  EXPECT_EQ(E2E_LogCount("Rx error, buffer erased"), 0);
  EXPECT_EQ(_CountBreakdowns(E2E_LogLines()), 0);
  std::vector<TARGET_SNAPSHOT> Commits = E2E_Commits();
  _ExpectConsecutive(Commits);
  _ExpectBoard(Commits.back(), &Commits[Commits.size() - 2]);
}

// At 2400 baud a task status reply of this board (50 bytes) is 208 ms on the line, longer
// than the reply time: a reply that has begun still gets the time it needs.
TEST_F(LinkE2e, SlowLineStillCompletesCycles) {
  StartBoard({}, 2400);
  ASSERT_TRUE(E2E_WaitCommits(2, 10000)) << E2E_LogLines().size() << " log lines, no commit";
  std::vector<TARGET_SNAPSHOT> Commits = E2E_Commits();
  _ExpectBoard(Commits.back(), &Commits[Commits.size() - 2]);
}
