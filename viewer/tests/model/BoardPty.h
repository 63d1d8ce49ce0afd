// The board's end of a link for the model's tests, fuzzers and benchmarks: COM1 on a raw
// pseudo-terminal whose master side the caller writes the board's replies to.
#pragma once

#include <cstdint>
#include <vector>

// Maps COM1 to a new pseudo-terminal and COM2 to a path without a device, selects COM1 at
// 115200 baud and opens it. Returns the master's descriptor (the caller closes it), or -1.
int BOARD_OpenPty(void);

// For benchmarks: settings in a new temporary XDG_CONFIG_HOME made from the mkdtemp
// template in pDir, then BOARD_OpenPty. Aborts where either fails; returns the master.
int BOARD_OpenInTempHome(char* pDir);

// Appends a target-to-viewer frame around Payload.
void BOARD_AppendFrame(std::vector<uint8_t>* pOut, const std::vector<uint8_t>& Payload);

// Writes Frames to the master and has the receive path take NumReplies replies from them,
// as the protocol thread would. Aborts where the write falls short or a frame is refused:
// a benchmark must not go on measuring a broken link.
void BOARD_FeedReplies(int Master, const std::vector<uint8_t>& Frames, int NumReplies);
