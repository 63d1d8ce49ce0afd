// Telnet as a serial-to-network server speaks it. Only what a serial line needs is agreed:
// binary transmission and suppress-go-ahead in both directions, and the COM Port Control
// option on our side; every other option is refused. An option already in the asked state
// is not answered again (RFC 854), so two sides never loop.
#include "SIO_Telnet.h"

#include <cassert>
#include <cstring>

#define _SUBNEG_OVERHEAD 6 // IAC SB option command ... IAC SE

enum {
  _STATE_DATA,
  _STATE_IAC,    // after IAC
  _STATE_VERB,   // after IAC WILL, WONT, DO or DONT: the option follows
  _STATE_SB,     // in a subnegotiation
  _STATE_SB_IAC, // after IAC in a subnegotiation
};

static_assert(SIO_TELNET_START_SIZE == 5 * 3, "five negotiations of three bytes");
static_assert(SIO_TELNET_LINE_SIZE >= (_SUBNEG_OVERHEAD + 2 * 4) + 4 * (_SUBNEG_OVERHEAD + 1),
              "the baud rate's bytes may all be doubled");

static bool _IsOursAllowed(int Option);
static bool _IsHisAllowed(int Option);
static int _Answer(SIO_TELNET* p, uint8_t Verb, uint8_t Option, uint8_t* pReply);
static void _EndSubnegotiation(SIO_TELNET* p);
static int _PutCommand(uint8_t* pOut, uint8_t Verb, uint8_t Option);
static int _PutSubnegotiation(uint8_t* pOut, uint8_t Command, const uint8_t* pValue, int Len);

int SIO_TelnetStart(SIO_TELNET* pTelnet, uint8_t* pOut) {
  memset(pTelnet, 0, sizeof(*pTelnet));
  int n = 0;
  const uint8_t aOurs[] = {SIO_TELNET_OPT_BINARY, SIO_TELNET_OPT_SGA, SIO_TELNET_OPT_COM_PORT};
  const uint8_t aHis[] = {SIO_TELNET_OPT_BINARY, SIO_TELNET_OPT_SGA};
  // Asked for counts as agreed: the confirmation is then not answered again, and a refusal
  // turns it off.
  for (uint8_t Option : aOurs) {
    pTelnet->aIsOurs[Option] = true;
    n += _PutCommand(pOut + n, SIO_TELNET_WILL, Option);
  }
  for (uint8_t Option : aHis) {
    pTelnet->aIsHis[Option] = true;
    n += _PutCommand(pOut + n, SIO_TELNET_DO, Option);
  }
  return n;
}

int SIO_TelnetDecode(SIO_TELNET* pTelnet, uint8_t* pData, int NumBytes, uint8_t* pReply,
                     int* pNumReply) {
  SIO_TELNET* p = pTelnet;
  int NumData = 0;
  int NumReply = 0;
  for (int i = 0; i < NumBytes; i++) {
    uint8_t b = pData[i];
    switch (p->State) {
    case _STATE_DATA:
      if (b == SIO_TELNET_IAC) {
        p->State = _STATE_IAC;
      } else {
        pData[NumData++] = b;
      }
      break;
    case _STATE_IAC:
      p->State = _STATE_DATA;
      if (b == SIO_TELNET_IAC) {
        pData[NumData++] = b;
      } else if (b >= SIO_TELNET_WILL) {
        p->Verb = b;
        p->State = _STATE_VERB;
      } else if (b == SIO_TELNET_SB) {
        p->SbLen = 0;
        p->State = _STATE_SB;
      } // any other command (NOP, go-ahead, a stray SE) carries nothing for a serial line
      break;
    case _STATE_VERB:
      NumReply += _Answer(p, p->Verb, b, pReply + NumReply);
      p->State = _STATE_DATA;
      break;
    case _STATE_SB:
      if (b == SIO_TELNET_IAC) {
        p->State = _STATE_SB_IAC;
      } else if (p->SbLen < SIO_TELNET_SB_SIZE) {
        p->aSb[p->SbLen++] = b;
      }
      break;
    case _STATE_SB_IAC:
      if (b == SIO_TELNET_IAC) {
        p->State = _STATE_SB;
        if (p->SbLen < SIO_TELNET_SB_SIZE) {
          p->aSb[p->SbLen++] = b;
        }
      } else {
        // IAC SE ends it; any other command ends it too (RFC 854 leaves it undefined) and
        // is taken as such.
        _EndSubnegotiation(p);
        if (b == SIO_TELNET_SE) {
          p->State = _STATE_DATA;
        } else {
          p->State = _STATE_IAC;
          i--; // the command is read again, after its IAC
        }
      }
      break;
    default:
      assert(!"Telnet state");
    }
  }
  *pNumReply = NumReply;
  return NumData;
}

int SIO_TelnetEscape(const void* pData, int NumBytes, uint8_t* pOut) {
  const uint8_t* pIn = (const uint8_t*)pData;
  int n = 0;
  for (int i = 0; i < NumBytes; i++) {
    pOut[n++] = pIn[i];
    if (pIn[i] == SIO_TELNET_IAC) {
      pOut[n++] = SIO_TELNET_IAC;
    }
  }
  return n;
}

int SIO_TelnetSetLine(uint32_t Baudrate, uint8_t* pOut) {
  const uint8_t aBaud[4] = {(uint8_t)(Baudrate >> 24), (uint8_t)(Baudrate >> 16),
                            (uint8_t)(Baudrate >> 8), (uint8_t)Baudrate};
  const uint8_t DataSize = SIO_COM_DATASIZE_8;
  const uint8_t Parity = SIO_COM_PARITY_NONE;
  const uint8_t StopSize = SIO_COM_STOPSIZE_1;
  const uint8_t Control = SIO_COM_CONTROL_NONE;
  int n = _PutSubnegotiation(pOut, SIO_COM_SET_BAUDRATE, aBaud, 4);
  n += _PutSubnegotiation(pOut + n, SIO_COM_SET_DATASIZE, &DataSize, 1);
  n += _PutSubnegotiation(pOut + n, SIO_COM_SET_PARITY, &Parity, 1);
  n += _PutSubnegotiation(pOut + n, SIO_COM_SET_STOPSIZE, &StopSize, 1);
  n += _PutSubnegotiation(pOut + n, SIO_COM_SET_CONTROL, &Control, 1);
  assert(n <= SIO_TELNET_LINE_SIZE);
  return n;
}

int SIO_TelnetPurgeInput(uint8_t* pOut) {
  const uint8_t Value = SIO_COM_PURGE_RECEIVE;
  return _PutSubnegotiation(pOut, SIO_COM_PURGE_DATA, &Value, 1);
}

static bool _IsOursAllowed(int Option) {
  return Option == SIO_TELNET_OPT_BINARY || Option == SIO_TELNET_OPT_SGA ||
         Option == SIO_TELNET_OPT_COM_PORT;
}

static bool _IsHisAllowed(int Option) {
  return Option == SIO_TELNET_OPT_BINARY || Option == SIO_TELNET_OPT_SGA;
}

// A request for an allowed option is agreed to, any other refused; a change of state is
// confirmed once, and a request for the state in force is not answered.
static int _Answer(SIO_TELNET* p, uint8_t Verb, uint8_t Option, uint8_t* pReply) {
  bool IsAboutUs = Verb == SIO_TELNET_DO || Verb == SIO_TELNET_DONT;
  bool IsOn = Verb == SIO_TELNET_DO || Verb == SIO_TELNET_WILL;
  bool* pState = IsAboutUs ? &p->aIsOurs[Option] : &p->aIsHis[Option];
  bool IsAllowed = IsAboutUs ? _IsOursAllowed(Option) : _IsHisAllowed(Option);
  bool NewState = IsOn && IsAllowed;
  if (*pState == NewState && (NewState || !IsOn)) {
    return 0;
  }
  *pState = NewState;
  uint8_t AnswerVerb = IsAboutUs ? (NewState ? SIO_TELNET_WILL : SIO_TELNET_WONT)
                                 : (NewState ? SIO_TELNET_DO : SIO_TELNET_DONT);
  return _PutCommand(pReply, AnswerVerb, Option);
}

// The server's answers to the line commands; the rest (line and modem state) is not used.
static void _EndSubnegotiation(SIO_TELNET* p) {
  if (p->SbLen < 2 || p->aSb[0] != SIO_TELNET_OPT_COM_PORT) {
    return;
  }
  int Command = p->aSb[1] - SIO_TELNET_SERVER_OFFSET;
  if (Command == SIO_COM_SET_BAUDRATE && p->SbLen >= 6) {
    p->RemoteBaudrate = (uint32_t)p->aSb[2] << 24 | (uint32_t)p->aSb[3] << 16 |
                        (uint32_t)p->aSb[4] << 8 | p->aSb[5];
  } else if (Command >= SIO_COM_SET_DATASIZE && Command <= SIO_COM_SET_CONTROL) {
    p->NumRemoteLineAnswers++;
  }
}

static int _PutCommand(uint8_t* pOut, uint8_t Verb, uint8_t Option) {
  pOut[0] = SIO_TELNET_IAC;
  pOut[1] = Verb;
  pOut[2] = Option;
  return 3;
}

static int _PutSubnegotiation(uint8_t* pOut, uint8_t Command, const uint8_t* pValue, int Len) {
  int n = 0;
  pOut[n++] = SIO_TELNET_IAC;
  pOut[n++] = SIO_TELNET_SB;
  pOut[n++] = SIO_TELNET_OPT_COM_PORT;
  pOut[n++] = Command;
  n += SIO_TelnetEscape(pValue, Len, pOut + n);
  pOut[n++] = SIO_TELNET_IAC;
  pOut[n++] = SIO_TELNET_SE;
  return n;
}
