// Arbitrary byte streams from the line through the receive path, on a pseudo-terminal. Every
// other packet goes to the real reply evaluation, the rest to one that runs the payload
// readers in an order and with sizes taken from the packet itself.
#include "PROT.h"
#include "SIO.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

static int _Master = -1;

static void _Check(bool Condition) {
  if (!Condition) {
    __builtin_trap();
  }
}

static int _ReadEverything(int NumBytes) {
  uint8_t Selector = PROT_GetU8();
  if (Selector == RX_TYPE_TERMINAL) {
    return RX_CONTINUE;
  }
  if (Selector & 1) {
    return EvaRx(NumBytes);
  }
  char acText[256];
  while (PROT_GetNumBytesLeft() > 0) {
    int Left = PROT_GetNumBytesLeft();
    _Check(Left <= NumBytes);
    uint8_t Op = PROT_GetU8();
    int Capacity = PROT_GetU8() % (int)sizeof(acText) + 1;
    switch (Op % 6) {
    case 0:
      PROT_GetU16();
      break;
    case 1:
      PROT_GetU32();
      break;
    case 2:
      memset(acText, 'x', sizeof(acText));
      PROT_GetString(acText, Capacity);
      _Check(strnlen(acText, (size_t)Capacity) < (size_t)Capacity);
      break;
    case 3:
      memset(acText, 'x', sizeof(acText));
      PROT_GetData(acText, Capacity, PROT_GetU8() - 16);
      _Check(strnlen(acText, (size_t)Capacity) < (size_t)Capacity);
      break;
    default:
      PROT_GetU8();
      break;
    }
  }
  _Check(PROT_GetU32() == 0 && PROT_GetNumBytesLeft() == 0);
  return Selector % 4;
}

static void _Open(void) {
  int Slave;
  char acName[256];
  _Check(openpty(&_Master, &Slave, acName, nullptr, nullptr) == 0);
  close(Slave);
  fcntl(_Master, F_SETFL, fcntl(_Master, F_GETFL) | O_NONBLOCK);
  SIO_SetPortPath(1, acName);
  SIO_SetPortPath(2, "/nonexistent/karvel-fuzz-port");
  SIO_SetConfig(1, 115200);
  _Check(SIO_Init() == nullptr);
  PROT_SetEvaRx(_ReadEverything);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size) {
  if (_Master < 0) {
    _Open();
  }
  int Target = PROT_GetNumBytesReceived() + (int)Size;
  size_t NumWritten = 0;
  while (NumWritten < Size || PROT_GetNumBytesReceived() < Target) {
    if (NumWritten < Size) {
      ssize_t n = write(_Master, pData + NumWritten, Size - NumWritten);
      _Check(n > 0 || errno == EAGAIN || errno == EINTR); // libFuzzer's alarm interrupts
      NumWritten += n > 0 ? (size_t)n : 0;
    }
    SIO_Wait(1);
    int r = PROT_Receive();
    _Check(r >= RX_REPLY_DONE && r <= RX_CYCLE_DONE && r != RX_CONTINUE);
    if (r == RX_ERROR || r == RX_TOO_MUCH_DATA) {
      PROT_ClearRxBuffer(); // as link supervision does
    }
  }
  _Check(PROT_GetNumBytesReceived() == Target);
  // What is left is an incomplete frame, which never counts across inputs.
  for (int r = RX_REPLY_DONE; r == RX_REPLY_DONE || r == RX_CYCLE_DONE;) {
    r = PROT_Receive();
  }
  PROT_ClearRxBuffer();
  return 0;
}
