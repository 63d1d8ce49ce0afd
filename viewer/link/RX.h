// Results of the receive path and of the reply evaluation, and the evaluation's entry
// point: what the packet layer and the target data model agree on, so that neither needs
// the other's header.
#pragma once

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
