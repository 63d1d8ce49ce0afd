// The simulated board: its clock, tick, tasks and tick-step mode, and the replies it builds
// for each request.
#pragma once

#include "SIM_Scenario.h"

#include <cstdint>

constexpr int SIM_MAX_LIST_IDS = 63; // (255 - 1) / 4 ids fit a task list reply
constexpr uint32_t SIM_STEP_ON = 0;
constexpr uint32_t SIM_STEP_OFF = 1;
constexpr uint32_t SIM_STEP_TICK = 2;
// Trace request 'T' and its code; the reply is 'T', the code and 1 while tracing, else 0.
constexpr uint8_t SIM_TRACE_START = 'E';
constexpr uint8_t SIM_TRACE_STOP = 'D';
constexpr uint8_t SIM_TRACE_CLEAR = 'C';

struct SIM_TASK {
  SIM_TASK_DEF Def;
  uint64_t CreatedUs; // board time at which the task began to run
};

struct SIM_BOARD {
  SIM_SCENARIO Scen; // system values; its task table is the start-up set
  SIM_TASK aTasks[SIM_MAX_TASKS];
  int NumTasks;
  // Board time in microseconds is ClockUs at host time AnchorNs, running on unless frozen.
  uint64_t ClockUs;
  uint64_t AnchorNs;
  bool Frozen;
  bool TraceOn;
  int ListStart; // first task of the next task list when there are more than fit one reply
  uint32_t NumGenerated;
};

void SIM_BoardInit(SIM_BOARD* pBoard, const SIM_SCENARIO* pScen, uint64_t NowNs);
// Execution times, context switches and the tick restart from 0, as after a power cycle.
void SIM_BoardReset(SIM_BOARD* pBoard, uint64_t NowNs);
uint64_t SIM_BoardTimeUs(const SIM_BOARD* pBoard, uint64_t NowNs);
uint32_t SIM_BoardTicks(const SIM_BOARD* pBoard, uint64_t NowNs);
// Builds the reply to one request payload; returns its length, or 0 for a request the board
// does not answer.
int SIM_BoardHandle(SIM_BOARD* pBoard, const uint8_t* pReq, int NumBytes, uint64_t NowNs,
                    uint8_t* pReply);
bool SIM_BoardAddTask(SIM_BOARD* pBoard, const SIM_TASK_DEF* pDef, uint64_t NowNs, char* pErr,
                      int ErrSize);
bool SIM_BoardRemoveTask(SIM_BOARD* pBoard, uint32_t Id);
// The bytes of a task's stack in use from now on, at most its size, as a task that calls
// deeper or holds more on its stack.
bool SIM_BoardSetStackUsed(SIM_BOARD* pBoard, uint32_t Id, uint32_t Used, char* pErr, int ErrSize);
// Grows the task table with generated idle workers or shrinks it from the end.
void SIM_BoardSetNumTasks(SIM_BOARD* pBoard, int NumTasks, uint64_t NowNs);
// Tick-step mode as a step request asks for it: SIM_STEP_ON, SIM_STEP_OFF or SIM_STEP_TICK.
void SIM_BoardStep(SIM_BOARD* pBoard, uint32_t Cmd, uint64_t NowNs);
