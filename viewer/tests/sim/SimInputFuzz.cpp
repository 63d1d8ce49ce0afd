// Everything the simulator reads from outside: scenario text, command lines and the bytes
// a viewer sends. The first input byte picks the parser.
#include "SIM_Cmd.h"
#include "SIM_Frame.h"
#include "SIM_Scenario.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size) {
  static char acText[1 << 16];
  static SIM_SCENARIO Scen;
  static SIM_CMD Cmd;
  static SIM_DECODER Dec;
  char acErr[SIM_ERROR_CAPACITY];
  if (Size == 0 || Size > sizeof(acText) - 1) {
    return 0;
  }
  memcpy(acText, pData + 1, Size - 1);
  acText[Size - 1] = 0;
  switch (pData[0] % 3) {
  case 0:
    SIM_ScenarioParse(acText, "fuzz", &Scen, acErr, sizeof(acErr));
    break;
  case 1:
    SIM_CmdParse(acText, &Cmd, acErr, sizeof(acErr));
    break;
  default: {
    SIM_REQUEST Req;
    SIM_DecoderInit(&Dec);
    size_t Pos = 1;
    while (Pos < Size) {
      Pos += static_cast<size_t>(SIM_DecoderFeed(&Dec, pData + Pos, static_cast<int>(Size - Pos)));
      while (SIM_DecoderNext(&Dec, &Req)) {
        if (Req.NumBytes < 1 || Req.NumBytes > SIM_MAX_REQUEST_PAYLOAD) {
          __builtin_trap();
        }
      }
    }
    break;
  }
  }
  return 0;
}
