// What the packet layer and the reply evaluation agree on: the receive results, the
// evaluation's entry point and the reader of the packet under evaluation. Neither side
// needs the other's header.
#pragma once

#include <cstdint>

// Receive results of PROT_Receive and EvaRx.
enum RX_RESULT {
  RX_REPLY_DONE = 0,
  RX_WAIT = 1,
  RX_ERROR = 2,
  RX_TOO_MUCH_DATA = 3,
  RX_CONTINUE = 4,   // a packet that is no reply was handled; never returned by PROT_Receive
  RX_CYCLE_DONE = 5, // a reply was accepted and it completed the cycle: commit it
};

// The first payload byte of a terminal packet, in both directions.
#define RX_TYPE_TERMINAL 0x43

// Evaluates the packet in the packet buffer (payload length NumBytes, read position 0).
// Runs on the protocol thread, inside PROT_Receive.
int EvaRx(int NumBytes);

// The payload reader, for EvaRx: reads from the packet buffer at the read position. Past
// the payload, numbers read as 0 and strings as empty.
uint8_t PROT_GetU8(void);
uint16_t PROT_GetU16(void);
uint32_t PROT_GetU32(void);
void PROT_GetString(char* pDest, int Capacity); // a length byte, then that many bytes
void PROT_GetData(void* pDest, int Capacity, int NumBytes);
int PROT_GetNumBytesLeft(void);
