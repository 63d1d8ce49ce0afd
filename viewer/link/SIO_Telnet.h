// The Telnet side of a network serial port (RFC 854 and RFC 2217's COM Port Control
// option): the commands taken out of the bytes received and answered, the data bytes
// escaped for sending, and the subnegotiations that set the remote port's line. Pure byte
// work on buffers; the connection is SIO_Net's.
#pragma once

#include <cstdint>

#define SIO_TELNET_IAC 255
#define SIO_TELNET_DONT 254
#define SIO_TELNET_DO 253
#define SIO_TELNET_WONT 252
#define SIO_TELNET_WILL 251
#define SIO_TELNET_SB 250
#define SIO_TELNET_SE 240
#define SIO_TELNET_OPT_BINARY 0
#define SIO_TELNET_OPT_SGA 3         // suppress go-ahead
#define SIO_TELNET_OPT_COM_PORT 44   // RFC 2217
#define SIO_TELNET_SERVER_OFFSET 100 // a server's answer to command c is c + 100
#define SIO_TELNET_SB_SIZE 64        // the longest subnegotiation kept; longer ones are cut
#define SIO_TELNET_NUM_OPTIONS 256
#define SIO_TELNET_REPLY_EXTRA 2 // IAC and a verb of a command ended by the next call
// The client's opening: WILL and DO for binary and suppress-go-ahead, WILL COM-PORT.
#define SIO_TELNET_START_SIZE 15
// SET-BAUDRATE (4 value bytes, each possibly doubled), SET-DATASIZE, SET-PARITY,
// SET-STOPSIZE and SET-CONTROL, each as IAC SB 44 command value IAC SE.
#define SIO_TELNET_LINE_SIZE (6 + 8 + 4 * 7)

// The COM-PORT commands of the client (RFC 2217) and the values for 8N1 without flow
// control.
enum {
  SIO_COM_SET_BAUDRATE = 1,
  SIO_COM_SET_DATASIZE = 2,
  SIO_COM_SET_PARITY = 3,
  SIO_COM_SET_STOPSIZE = 4,
  SIO_COM_SET_CONTROL = 5,
  SIO_COM_PURGE_DATA = 12,
};
#define SIO_COM_DATASIZE_8 8
#define SIO_COM_PARITY_NONE 1
#define SIO_COM_STOPSIZE_1 1
#define SIO_COM_CONTROL_NONE 1
#define SIO_COM_PURGE_RECEIVE 1 // the data the server received from the device

// The state of one connection's receiving side and of the options agreed.
typedef struct SIO_TELNET {
  int State;
  uint8_t Verb; // WILL, WONT, DO or DONT being read
  uint8_t aSb[SIO_TELNET_SB_SIZE];
  int SbLen;
  bool aIsOurs[SIO_TELNET_NUM_OPTIONS]; // options we perform (WILL agreed)
  bool aIsHis[SIO_TELNET_NUM_OPTIONS];  // options the server performs (DO agreed)
  uint32_t RemoteBaudrate;              // the server's last answer to SET-BAUDRATE, 0: none
  int NumRemoteLineAnswers;             // answers to the other line commands
} SIO_TELNET;

// Begins a connection: writes the client's opening negotiation (SIO_TELNET_START_SIZE
// bytes) to pOut.
int SIO_TelnetStart(SIO_TELNET* pTelnet, uint8_t* pOut);

// Takes the Telnet commands out of the bytes received, in place, and returns the number of
// data bytes left at the front. The answers to the server's negotiation go to pReply, which
// has room for NumBytes + SIO_TELNET_REPLY_EXTRA bytes (an answer is no longer than what
// asked for it, of which two bytes may have come in the call before); their number goes to
// *pNumReply. A command may be split across calls.
int SIO_TelnetDecode(SIO_TELNET* pTelnet, uint8_t* pData, int NumBytes, uint8_t* pReply,
                     int* pNumReply);

// Doubles every IAC of the data; pOut has room for 2 * NumBytes bytes. Returns the count.
int SIO_TelnetEscape(const void* pData, int NumBytes, uint8_t* pOut);

// The subnegotiations that set the remote port to Baudrate, 8N1, no flow control
// (at most SIO_TELNET_LINE_SIZE bytes). Returns the count.
int SIO_TelnetSetLine(uint32_t Baudrate, uint8_t* pOut);

// The subnegotiation that drops what the server received from the device and has not sent.
int SIO_TelnetPurgeInput(uint8_t* pOut); // at most 7 bytes
