// The board's end of the line: a new pseudo-terminal, or a serial device.
#pragma once

#include <cstdint>

constexpr int SIM_PATH_CAPACITY = 256;

struct SIM_PORT {
  int Fd;     // read and written by the board
  int HoldFd; // the pseudo-terminal's far end, held open so that the viewer may come and go
  char acPath[SIM_PATH_CAPACITY];
};

// Both return false with a reason in pErr.
bool SIM_PortOpenPty(SIM_PORT* pPort, char* pErr, int ErrSize);
bool SIM_PortOpenDevice(SIM_PORT* pPort, const char* pPath, uint32_t Baud, char* pErr, int ErrSize);
void SIM_PortClose(SIM_PORT* pPort);
