// Packets between viewer and target: framing, the receive path, the payload reader, the
// transmit path, the traffic figures, the protocol thread and link supervision.
#pragma once

#include "RX.h"

#include <atomic>
#include <cstdint>

#define PROT_RX_BUFFER_SIZE 512
#define PROT_PACKET_BUFFER_SIZE 512
#define PROT_TX_PAYLOAD_SIZE 127
#define PROT_FRAME_OVERHEAD 5 // two start delimiters, length, checksum, end byte
#define PROT_PAYLOAD_OFFSET 3 // in a frame, behind the two start delimiters and the length
#define PROT_MAX_FRAME_SIZE (255 + PROT_FRAME_OVERHEAD)
#define PROT_RX_START1 0x8C
#define PROT_RX_START2 0xED
#define PROT_TX_START1 0xED
#define PROT_TX_START2 0x8C
#define PROT_TX_END 0x8D
#define PROT_RX_FREE_FILL 0xAA
#define PROT_LOOP_PAUSE_MS 10
#define PROT_REPLY_TIMEOUT_MS 200 // default deadline of a reply
#define PROT_MIN_REPLY_TIMEOUT_MS 20
#define PROT_MAX_REPLY_TIMEOUT_MS 60000
#define PROT_PROBE_AFTER_FAILURES 2 // failed framed system requests before one goes out bare
#define PROT_BITS_PER_BYTE 10       // start bit, eight data bits, stop bit
#define PROT_STATUS_TEXT_SIZE 84    // status bar texts: 83 characters and the zero
#define PROT_FLUSH_MAX_BYTES 8192   // the most a flush of the input reads and drops

// While set, packets go out as bare payload: link supervision sets it only once a board
// answered a bare request, and clears it when bare requests stop being answered and at
// every (re)connect.
extern std::atomic<bool> UnframedTransmit;

typedef int (*PROT_PF_EVARX)(int NumBytes);

const char* PROT_Init(void); // starts the protocol thread; returns an error text or NULL
void PROT_Exit(void);        // stops it and waits for its end
int PROT_IsStopRequested(void);

int PROT_Receive(void);
// As PROT_Receive, from the bytes read already: after a reply the next request goes out
// without a read that would find nothing, since a board answers one request at a time.
int PROT_ReceiveHeld(void);
int PROT_GetPacketSize(void); // payload bytes of the packet cut last
void PROT_ClearRxBuffer(void);
// Evaluates packets with another function than EvaRx (NULL: EvaRx again).
void PROT_SetEvaRx(PROT_PF_EVARX pfEvaRx);
// While on (after a request was given up, whose reply may still come), every packet but
// terminal text is dropped: the first thing dropped is logged, nothing after it.
void PROT_DiscardReplies(int IsOn);
// Whether bytes other than terminal text (a reply, noise, a frame still coming) have
// arrived since the last call.
int PROT_TakeLineActivity(void);
// Reads what the ports hold and drops every packet of it but terminal text, and a frame
// begun in the receive buffer unless it is terminal text.
void PROT_FlushInput(void);

// The payload reader is declared in RX.h.

// A packet built from several stores is sent as one when its builder holds the transmit
// lock from the first store to PROT_Send (the lock may be taken again by the same thread).
// PROT_Send and PROT_SendBare send a request, which the board answers, and only the protocol
// thread sends those; PROT_SendPacket sends a packet that is no request, from any thread.
void PROT_LockTransmit(void);
void PROT_UnlockTransmit(void);
void PROT_StoreU8(uint8_t Byte);
void PROT_StoreU32(uint32_t Value);
void PROT_Send(void);
void PROT_SendBare(void); // as PROT_Send, without framing whatever UnframedTransmit says
void PROT_SendPacket(const uint8_t* pData, int NumBytes);
void PROT_SendTerminalChar(char c);

int PROT_GetNumBytesSent(void);
int PROT_GetNumBytesReceived(void);
int PROT_GetNumRequests(void);
int PROT_GetNumPacketsReceived(void);
void PROT_CountRequest(void);

// Link supervision: one step of the request cycle, run by the protocol thread. Returns
// PROT_POLL_CYCLE_DONE when a reply completed the cycle; no request is outstanding then,
// and the caller runs PROT_EndCycle before the next step.
enum { PROT_POLL_STEP = 0, PROT_POLL_CYCLE_DONE = 1 };
int PROT_Poll(void);
// Commits the completed cycle, tells the front ends and waits the update delay (cut short
// by a pending command or a stop request).
void PROT_EndCycle(void);
void PROT_Reset(void);
void PROT_SendRequest(void);
int PROT_IsLinkUp(void);
// The ports were (re)opened: a new board may be behind them, so requests go out framed.
void PROT_OnReconnect(void);
// The frame size of the reply that the outstanding request should get (the size of the last
// reply to the same request); 0 when it is not known or no request is outstanding.
int PROT_GetExpectedFrameSize(void);

// Deadline of each reply, PROT_MIN_REPLY_TIMEOUT_MS to PROT_MAX_REPLY_TIMEOUT_MS (values
// outside are clamped); any thread may set it, the next request uses it.
void PROT_SetReplyTimeout(int Ms);
int PROT_GetReplyTimeout(void);

// Texts of the status bar's parts 1 (traffic) and 2 (baud rate and open ports).
void PROT_GetTrafficText(char* pBuf, int SizeOfBuf);
void PROT_GetPortText(char* pBuf, int SizeOfBuf);
