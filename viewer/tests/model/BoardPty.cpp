/*
 * Puts a pseudo-terminal behind COM1 so that the caller can play the board: frames are built in
 * memory, written to the master and taken back through PROT_Receive on the calling thread.
 */
#include "BoardPty.h"

#include "PROT.h"
#include "RX.h"
#include "SIO.h"

#include <cstdlib>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#define _BOARD_BAUDRATE 115200

int BOARD_OpenPty(void) {
  int Master, Slave;
  char acName[256];
  if (openpty(&Master, &Slave, acName, nullptr, nullptr) != 0) {
    return -1;
  }
  struct termios Tio;
  tcgetattr(Master, &Tio);
  cfmakeraw(&Tio);
  tcsetattr(Master, TCSANOW, &Tio);
  SIO_SetPortPath(1, acName);
  SIO_SetPortPath(2, "/nonexistent/karvel-com2");
  SIO_SetConfig(1, _BOARD_BAUDRATE); // COM1 only
  SIO_Init();
  // Held open until SIO_Init has tried the slave by name, so the line is not without an open slave
  // in between.
  close(Slave);
  if (SIO_GetOpenPorts() != 1) {
    close(Master);
    return -1;
  }
  return Master;
}

int BOARD_OpenInTempHome(char* pDir) {
  // mkdtemp writes the final name into pDir, so the template must be writable.
  if (mkdtemp(pDir) == nullptr) {
    abort();
  }
  setenv("XDG_CONFIG_HOME", pDir, 1);
  int Master = BOARD_OpenPty();
  if (Master < 0) {
    abort();
  }
  return Master;
}

void BOARD_AppendFrame(std::vector<uint8_t>* pOut, const std::vector<uint8_t>& Payload) {
  // The checksum is length plus payload modulo 256: payload 01 02 becomes 8C ED 02 01 02 05 00.
  uint8_t Sum = (uint8_t)Payload.size();
  pOut->insert(pOut->end(), {0x8C, 0xED, (uint8_t)Payload.size()});
  for (uint8_t c : Payload) {
    pOut->push_back(c);
    Sum = (uint8_t)(Sum + c);
  }
  pOut->push_back(Sum);
  pOut->push_back(0);
}

void BOARD_FeedReplies(int Master, const std::vector<uint8_t>& Frames, int NumReplies) {
  if (write(Master, Frames.data(), Frames.size()) != (ssize_t)Frames.size()) {
    abort();
  }
  for (int Taken = 0; Taken < NumReplies;) {
    int r = PROT_Receive();
    // The reply that completes a cycle counts as one too.
    if (r == RX_REPLY_DONE || r == RX_CYCLE_DONE) {
      Taken++;
    } else if (r == RX_WAIT) {
      SIO_Wait(10);
    } else {
      abort();
    }
  }
}
