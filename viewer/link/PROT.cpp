#include "PROT.h"

#include "LOG.h"
#include "OS.h"
#include "REC.h"
#include "SETTINGS.h"
#include "SIO.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

std::atomic<bool> UnframedTransmit{false};

// Receive side: the protocol thread's alone.
static uint8_t _aRxBuffer[PROT_RX_BUFFER_SIZE];
static int _RxFill;
static uint8_t _aPacket[PROT_PACKET_BUFFER_SIZE]; // zero behind the payload
static int _PacketSize;
static int _ReadPos;
static PROT_PF_EVARX _pfEvaRx;
static int _NumDropped; // noise bytes of this read not logged yet
// While a request given up may still be answered, every packet but terminal text is
// dropped, and of what the receive path would log only the first line is.
static bool _IsDiscarding;
static bool _HasLoggedDiscard;
static bool _HasLineActivity; // bytes other than terminal text since the last look

// Transmit side: requests from the protocol thread, terminal characters from the
// user-interface thread.
static std::recursive_mutex _TxMutex;
static uint8_t _aTxPayload[PROT_TX_PAYLOAD_SIZE];
static int _TxCount;

static std::atomic<int> _NumBytesSent{0};
static std::atomic<int> _NumBytesReceived{0};
static std::atomic<int> _NumRequests{0};
static std::atomic<int> _NumPacketsReceived{0};

static std::atomic<bool> _StopRequest{false};
static std::atomic<bool> _IsEnded{true};

// What the protocol thread last saw of the ports' openings.
static int _LastNumOpenings;
static bool _WasLost;

static void _RemoveFront(int NumBytes);
static void _DropToStartDelimiter(void);
static void _LogDropped(void);
static void _LogReply(void);
static void _LogRx(const char* sText);
static int _CutPacket(void);
static int _Evaluate(void);
static void _NoteHeldBytes(int NumRead);
static bool _IsTerminalTextHeld(void);
static int _Receive(int* pNumRead, bool IsReading);
static int _GetNumBytesMissing(void);
static void _Send(bool Framed, bool IsRequest);
static void _NoteReconnect(void);
static void _Thread(void);

const char* PROT_Init(void) {
  _StopRequest.store(false);
  _IsEnded.store(false);
  if (OS_CreateThread(_Thread, "protocol") != 0) {
    _IsEnded.store(true);
    LOG_AddLine("PROT_Init: Could not create thread");
    return "PROT_Init: Could not create thread";
  }
  return nullptr;
}

void PROT_Exit(void) {
  if (_IsEnded.load()) {
    return;
  }
  _StopRequest.store(true);
  while (!_IsEnded.load()) {
    OS_Sleep(PROT_LOOP_PAUSE_MS);
  }
  OS_Sleep(PROT_LOOP_PAUSE_MS);
}

int PROT_IsStopRequested(void) {
  return _StopRequest.load();
}

int PROT_Receive(void) {
  int NumRead;
  return _Receive(&NumRead, true);
}

int PROT_ReceiveHeld(void) {
  int NumRead;
  return _Receive(&NumRead, false);
}

int PROT_GetPacketSize(void) {
  return _PacketSize;
}

static int _Receive(int* pNumRead, bool IsReading) {
  int n = IsReading ? SIO_Read(_aRxBuffer + _RxFill, PROT_RX_BUFFER_SIZE - _RxFill) : 0;
  *pNumRead = n;
  _RxFill += n;
  _NumBytesReceived.fetch_add(n);
  if (_RxFill == 0) {
    return RX_WAIT;
  }
  int r;
  do {
    r = _CutPacket();
    if (r == RX_CONTINUE) {
      r = _Evaluate();
    }
  } while (r == RX_CONTINUE);
  if (_IsDiscarding && r != RX_WAIT) { // a broken frame among the stale bytes
    _HasLineActivity = true;
    PROT_ClearRxBuffer();
    r = RX_WAIT;
  }
  _NoteHeldBytes(n);
  _LogDropped();
  return r;
}

void PROT_ClearRxBuffer(void) {
  REC_NoteFrame(REC_DIR_DROP, _aRxBuffer, _RxFill);
  memset(_aRxBuffer, PROT_RX_FREE_FILL, (size_t)_RxFill);
  _RxFill = 0;
}

void PROT_DiscardReplies(int IsOn) {
  _IsDiscarding = IsOn != 0;
  _HasLoggedDiscard = false;
  _HasLineActivity = false;
}

int PROT_TakeLineActivity(void) {
  bool HasActivity = _HasLineActivity;
  _HasLineActivity = false;
  return HasActivity;
}

// Read through the receive path, so that terminal text still reaches the terminal and a
// recording keeps what was dropped. A line that never stops is left to the framing after
// PROT_FLUSH_MAX_BYTES.
void PROT_FlushInput(void) {
  bool WasDiscarding = _IsDiscarding;
  if (!WasDiscarding) {
    PROT_DiscardReplies(1);
  }
  int NumFlushed = 0;
  int n;
  do {
    _Receive(&n, true);
    NumFlushed += n;
  } while (n > 0 && NumFlushed < PROT_FLUSH_MAX_BYTES);
  if (!_IsTerminalTextHeld()) { // a reply's start that never ended
    PROT_ClearRxBuffer();
  }
  _IsDiscarding = WasDiscarding;
  _HasLineActivity = false;
}

void PROT_SetEvaRx(PROT_PF_EVARX pfEvaRx) {
  _pfEvaRx = pfEvaRx;
}

uint8_t PROT_GetU8(void) {
  if (_ReadPos >= _PacketSize) {
    return 0;
  }
  return _aPacket[_ReadPos++];
}

uint16_t PROT_GetU16(void) {
  uint16_t High = PROT_GetU8();
  return (uint16_t)((High << 8) | PROT_GetU8());
}

uint32_t PROT_GetU32(void) {
  uint32_t High = PROT_GetU16();
  return (High << 16) | PROT_GetU16();
}

void PROT_GetString(char* pDest, int Capacity) {
  int Len = PROT_GetU8();
  if (Capacity > 0) {
    // The packet buffer is zero behind the payload and twice as long as any payload, so a
    // string that claims more than is left reads as the rest padded with zeros.
    int NumCopy = Len < Capacity - 1 ? Len : Capacity - 1;
    memcpy(pDest, _aPacket + _ReadPos, (size_t)NumCopy);
    pDest[NumCopy] = 0;
  }
  _ReadPos += Len;
}

void PROT_GetData(void* pDest, int Capacity, int NumBytes) {
  if (Capacity <= 0) {
    return;
  }
  int NumCopy = NumBytes < Capacity - 1 ? NumBytes : Capacity - 1;
  if (NumCopy < 0) {
    NumCopy = 0;
  }
  if (NumCopy > PROT_PACKET_BUFFER_SIZE - _ReadPos) {
    NumCopy = PROT_PACKET_BUFFER_SIZE - _ReadPos;
  }
  memcpy(pDest, _aPacket + _ReadPos, (size_t)NumCopy);
  ((uint8_t*)pDest)[NumCopy] = 0;
  _ReadPos += NumCopy;
}

int PROT_GetNumBytesLeft(void) {
  return _PacketSize > _ReadPos ? _PacketSize - _ReadPos : 0;
}

void PROT_LockTransmit(void) {
  _TxMutex.lock();
}
void PROT_UnlockTransmit(void) {
  _TxMutex.unlock();
}

void PROT_StoreU8(uint8_t Byte) {
  std::lock_guard<std::recursive_mutex> Lock(_TxMutex);
  if (_TxCount < PROT_TX_PAYLOAD_SIZE) {
    _aTxPayload[_TxCount++] = Byte;
  }
}

void PROT_StoreU32(uint32_t Value) {
  std::lock_guard<std::recursive_mutex> Lock(_TxMutex);
  for (int Shift = 24; Shift >= 0; Shift -= 8) {
    PROT_StoreU8((uint8_t)(Value >> Shift));
  }
}

void PROT_Send(void) {
  _Send(!UnframedTransmit.load(), true);
}

void PROT_SendBare(void) {
  _Send(false, true);
}

void PROT_SendPacket(const uint8_t* pData, int NumBytes) {
  std::lock_guard<std::recursive_mutex> Lock(_TxMutex);
  for (int i = 0; i < NumBytes; i++) {
    PROT_StoreU8(pData[i]);
  }
  _Send(!UnframedTransmit.load(), false);
}

void PROT_SendTerminalChar(char c) {
  const uint8_t aPacket[2] = {RX_TYPE_TERMINAL, (uint8_t)c};
  PROT_SendPacket(aPacket, sizeof(aPacket));
}

int PROT_GetNumBytesSent(void) {
  return _NumBytesSent.load();
}
int PROT_GetNumBytesReceived(void) {
  return _NumBytesReceived.load();
}
int PROT_GetNumRequests(void) {
  return _NumRequests.load();
}
int PROT_GetNumPacketsReceived(void) {
  return _NumPacketsReceived.load();
}
void PROT_CountRequest(void) {
  _NumRequests.fetch_add(1);
}

// The whole packet goes to the port with one write: a board's monitor, and the line,
// then see it in one piece instead of a system call for each byte.
static void _Send(bool Framed, bool IsRequest) {
  std::lock_guard<std::recursive_mutex> Lock(_TxMutex);
  uint8_t aFrame[PROT_TX_PAYLOAD_SIZE + PROT_FRAME_OVERHEAD];
  int NumBytes = 0;
  uint8_t Checksum = (uint8_t)(0 - _TxCount);
  if (Framed) {
    aFrame[NumBytes++] = PROT_TX_START1;
    aFrame[NumBytes++] = PROT_TX_START2;
    aFrame[NumBytes++] = (uint8_t)_TxCount;
  }
  for (int i = 0; i < _TxCount; i++) {
    aFrame[NumBytes++] = _aTxPayload[i];
    Checksum = (uint8_t)(Checksum - _aTxPayload[i]);
  }
  if (Framed) {
    aFrame[NumBytes++] = Checksum;
    aFrame[NumBytes++] = PROT_TX_END;
  }
  if (IsRequest) {
    SIO_WriteRequest(aFrame, NumBytes);
  } else {
    SIO_Write(aFrame, NumBytes);
  }
  REC_NoteFrame(REC_DIR_TX, aFrame, NumBytes);
  _NumBytesSent.fetch_add(NumBytes);
  _TxCount = 0;
}

static void _RemoveFront(int NumBytes) {
  memmove(_aRxBuffer, _aRxBuffer + NumBytes, (size_t)(_RxFill - NumBytes));
  memset(_aRxBuffer + _RxFill - NumBytes, PROT_RX_FREE_FILL, (size_t)NumBytes);
  _RxFill -= NumBytes;
}

// Noise between the frames of one read is counted and logged as one line, before the next
// line of another kind, so that a noisy line cannot push the useful lines out of the log.
static void _DropToStartDelimiter(void) {
  if (_RxFill == 0 || _aRxBuffer[0] == PROT_RX_START1) {
    return;
  }
  const uint8_t* pStart = (const uint8_t*)memchr(_aRxBuffer, PROT_RX_START1, (size_t)_RxFill);
  int NumDropped = pStart ? (int)(pStart - _aRxBuffer) : _RxFill;
  REC_NoteFrame(REC_DIR_DROP, _aRxBuffer, NumDropped);
  _RemoveFront(NumDropped);
  _NumDropped += NumDropped;
  _HasLineActivity = true;
}

static void _LogDropped(void) {
  if (_NumDropped > 0) {
    char acLine[LOG_LINE_SIZE];
    snprintf(acLine, sizeof(acLine), "First start delimiter incorrect, %d byte(s) dropped",
             _NumDropped);
    _LogRx(acLine);
    _NumDropped = 0;
  }
}

// A board still answering requests that were given up must not fill the log.
static void _LogRx(const char* sText) {
  if (_IsDiscarding && _HasLoggedDiscard) {
    return;
  }
  _HasLoggedDiscard = _IsDiscarding;
  LOG_AddLine(sText);
}

// For every packet but the board's terminal text, which is no reply and which the
// terminal shows already.
static void _LogReply(void) {
  if (SETTINGS_GetShowCommInfo()) {
    LOG_AddLineF("Reply %.2x, %d bytes", _aPacket[0], _PacketSize);
  }
}

// Takes the frame at the front of the receive buffer into the packet buffer. Returns
// RX_CONTINUE when a payload is ready for evaluation, else the result for the caller.
static int _CutPacket(void) {
  _DropToStartDelimiter();
  if (_RxFill < PROT_FRAME_OVERHEAD) {
    return RX_WAIT;
  }
  if (_aRxBuffer[1] != PROT_RX_START2) {
    _LogDropped();
    _LogRx("Second start delimiter incorrect");
    return RX_ERROR;
  }
  int N = _aRxBuffer[2];
  if (_RxFill < N + PROT_FRAME_OVERHEAD) {
    return RX_WAIT;
  }
  const uint8_t* pPayload = _aRxBuffer + PROT_PAYLOAD_OFFSET;
  uint8_t Sum = (uint8_t)(pPayload[N] - N);
  for (int i = 0; i < N; i++) {
    Sum = (uint8_t)(Sum - pPayload[i]);
  }
  if (Sum != 0) {
    _LogDropped();
    _LogRx("Illegal checksum, packet ignored");
    return RX_ERROR;
  }
  if (_PacketSize > N) {
    memset(_aPacket + N, 0, (size_t)(_PacketSize - N));
  }
  memcpy(_aPacket, pPayload, (size_t)N);
  REC_NoteFrame(REC_DIR_RX, _aRxBuffer, N + PROT_FRAME_OVERHEAD);
  _RemoveFront(N + PROT_FRAME_OVERHEAD);
  _NumPacketsReceived.fetch_add(1);
  _PacketSize = N;
  if (N == 0) {
    _LogDropped();
    _LogRx("Empty packet received");
    return RX_ERROR;
  }
  return RX_CONTINUE;
}

// Terminal text is evaluated whatever the link waits for; anything else is a reply, and
// while replies are discarded it can only be one to a request that was given up.
static int _Evaluate(void) {
  if (_aPacket[0] != RX_TYPE_TERMINAL) {
    _HasLineActivity = true;
    _LogDropped(); // before whatever the evaluation logs
    _LogReply();
    if (_IsDiscarding) {
      char acLine[LOG_LINE_SIZE];
      snprintf(acLine, sizeof(acLine), "Late reply (type %.2x) dropped", _aPacket[0]);
      _LogRx(acLine);
      return RX_CONTINUE;
    }
  }
  _ReadPos = 0;
  return _pfEvaRx ? _pfEvaRx(_PacketSize) : EvaRx(_PacketSize);
}

// A frame that has begun to come counts as bytes on the line unless it is terminal text.
static void _NoteHeldBytes(int NumRead) {
  if (NumRead > 0 && _RxFill > 0 && !_IsTerminalTextHeld()) {
    _HasLineActivity = true;
  }
}

static bool _IsTerminalTextHeld(void) {
  return _RxFill > PROT_PAYLOAD_OFFSET && _aRxBuffer[PROT_PAYLOAD_OFFSET] == RX_TYPE_TERMINAL;
}

// A new opening of the ports, or a lost port back, may put another board behind them.
static void _NoteReconnect(void) {
  int NumOpenings = SIO_GetNumOpenings();
  bool IsLost = SIO_GetLostPorts() != 0;
  if (NumOpenings != _LastNumOpenings || (_WasLost && !IsLost)) {
    PROT_OnReconnect();
  }
  _LastNumOpenings = NumOpenings;
  _WasLost = IsLost;
}

// What the frame at the front of the receive buffer lacks before the framing can act on
// it: the rest of the frame once its length has come, else the whole of the reply that the
// outstanding request should get, else the smallest frame. The protocol thread's wait then
// wakes once for a reply instead of at its header first.
static int _GetNumBytesMissing(void) {
  int FrameSize = PROT_FRAME_OVERHEAD;
  if (_RxFill < PROT_PAYLOAD_OFFSET) {
    FrameSize = std::max(FrameSize, PROT_GetExpectedFrameSize());
  } else if (_aRxBuffer[0] == PROT_RX_START1 && _aRxBuffer[1] == PROT_RX_START2) {
    FrameSize = _aRxBuffer[2] + PROT_FRAME_OVERHEAD;
  }
  return FrameSize > _RxFill ? FrameSize - _RxFill : 1;
}

// A completed cycle is committed here, between two steps, and not inside the receive
// path: the next step, which sends the next request, runs only after the update delay.
static void _Thread(void) {
  bool IsCycleDone = false;
  while (!_StopRequest.load()) {
    SIO_KeepPortsOpen();
    _NoteReconnect();
    if (!IsCycleDone) {
      SIO_WaitForBytes(_GetNumBytesMissing(), PROT_LOOP_PAUSE_MS);
    }
    IsCycleDone = PROT_Poll() == PROT_POLL_CYCLE_DONE;
    if (IsCycleDone) {
      PROT_EndCycle();
    }
  }
  SIO_Exit();
  _StopRequest.store(false);
  _IsEnded.store(true);
}
