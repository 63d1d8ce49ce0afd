// Helpers of the end-to-end tests: karvel-sim as a child process on a pseudo-terminal, other
// child processes, the link's log as a list of lines, and every committed cycle.
#pragma once

#include "TASK.h"

#include <string>
#include <sys/types.h>
#include <vector>

// A path where no device will ever be.
extern const char* const E2E_MISSING_PORT;

// The directory XDG_CONFIG_HOME points to for this test program.
std::string E2E_GetConfigHome();

// Writes Text to a new file in the test program's temporary directory; returns its path.
std::string E2E_WriteTempFile(const std::string& Name, const std::string& Text);

// A TCP port on 127.0.0.1 that nothing listens on now, or -1. Another program may take it
// before the test does; the test then fails at its start, it cannot pass wrongly.
int E2E_GetFreePort();

// A board of four tasks, one of them without load; its expected values follow.
extern const char E2E_acScenario[];
struct E2E_TASK {
  uint32_t Id;
  const char* sName;
  int Prio;
  int Status;
  int32_t Load; // hundredths of a percent
  uint32_t Data;
  uint32_t Timeout;
  STACK_INFO Stack;
};
extern const E2E_TASK E2E_aTask[];
extern const int E2E_NumTasks;
#define E2E_VERSION 310
#define E2E_CPU "E2E board, four tasks"
#define E2E_INTSTACK_BASE 0x20007C00u
#define E2E_INTSTACK_SIZE 1024u

// The simulated board. Its event log goes to a file of its own.
class SIM_PROCESS {
public:
  explicit SIM_PROCESS(const std::vector<std::string>& Args);
  ~SIM_PROCESS();
  SIM_PROCESS(const SIM_PROCESS&) = delete;
  SIM_PROCESS& operator=(const SIM_PROCESS&) = delete;
  const std::string& PtyPath() const { return _PtyPath; }
  // Sends one command and returns its answer line ("ok ..." or "error: ...").
  std::string Command(const std::string& Line);
  // The event log, each line without its time stamp; pTimes (if given) gets the stamps.
  std::vector<std::string> LogLines(std::vector<double>* pTimes = nullptr) const;
  void Quit();

private:
  std::string _ReadLine(int TimeoutMs);
  pid_t _Pid = -1;
  int _In = -1;
  int _Out = -1;
  std::string _OutBuf;
  std::string _PtyPath;
  std::string _LogPath;
};

// Any program, its standard output and error captured in files.
class CHILD_PROCESS {
public:
  // StdoutFd >= 0 puts standard output there instead of a file.
  explicit CHILD_PROCESS(const std::vector<std::string>& Argv, int StdoutFd = -1);
  ~CHILD_PROCESS();
  CHILD_PROCESS(const CHILD_PROCESS&) = delete;
  CHILD_PROCESS& operator=(const CHILD_PROCESS&) = delete;
  // Waits for the exit and returns the exit status, or -1 if it did not end in time (the
  // process is then killed).
  int Wait(int TimeoutMs);
  void Signal(int Sig) const;
  std::string Stdout() const;
  std::string Stderr() const;

private:
  pid_t _Pid = -1;
  std::string _OutPath;
  std::string _ErrPath;
};

// Lines of text (without the line feeds).
std::vector<std::string> E2E_SplitLines(const std::string& Text);

// A log line without its "sss:mmm: " in front.
std::string E2E_StripStamp(const std::string& Line);

// "Com-breakdown: Timeout. Stage %d:%d" with a stage and a task index.
bool E2E_IsBreakdown(const std::string& Line);

// Lines of Text (their stamps stripped) that are a breakdown.
int E2E_CountBreakdowns(const std::string& Text);

// How often Part occurs in Text.
int E2E_Count(const std::string& Text, const std::string& Part);

// Lines of Text that hold the Words in this order, each apart from the next by blanks only.
int E2E_CountLinesWithWords(const std::string& Text, const std::vector<std::string>& Words);

// Collects every log line of the link as it is written, without its time stamp.
void E2E_LogStart();
std::vector<std::string> E2E_LogLines();
int E2E_LogCount(const std::string& Line);

// Records a copy of every committed snapshot, on the protocol thread after each packet.
void E2E_CommitsStart();
void E2E_CommitsStop();
std::vector<TARGET_SNAPSHOT> E2E_Commits();
// Waits until NumMore cycles more than now have been recorded.
bool E2E_WaitCommits(int NumMore, int TimeoutMs);

// Polls Condition every 10 ms for up to TimeoutMs; returns whether it became true.
template <class F> bool E2E_WaitFor(F Condition, int TimeoutMs);
void E2E_SleepMs(int Ms);

template <class F> bool E2E_WaitFor(F Condition, int TimeoutMs) {
  for (int t = 0; t < TimeoutMs; t += 10) {
    if (Condition()) {
      return true;
    }
    E2E_SleepMs(10);
  }
  return Condition();
}
