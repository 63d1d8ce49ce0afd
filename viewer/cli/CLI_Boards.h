// Several boards in one output stream: the board's name on every record, and the JSON
// record read back into the task model's form, so that one process can print and count
// what another one polled.
#pragma once

#include "CLI_Options.h"
#include "LINK.h"
#include "TASK.h"

#include <string>

// --board NAME=PORT: NAME as a profile's name (letters, digits, - _ .), each once, PORT a
// device path. Returns 0, or -1 with acError.
int CLI_AddBoardOption(CLI_OPTIONS* pOpt, const char* sArg, char* acError, int SizeOfError);
// After all options: a single board becomes COM1 of this process; --port and --com do not
// go with --board (IsPortChosen: one of them was given). Returns 0, or -1 with acError.
int CLI_ApplyBoardOptions(CLI_OPTIONS* pOpt, bool IsPortChosen, char* acError, int SizeOfError);

// The record Text (one or more lines of the format) with the board's name on every line:
// JSON objects get "board" as their first member, CSV lines a first field, table lines
// "[NAME] " in front.
std::string CLI_AddBoardName(CLI_FORMAT Format, const std::string& Name, const std::string& Text);
// The CSV header with the board's column in front.
std::string CLI_FormatBoardCsvHeader(void);

// Fills *pSnap from a line of CLI_FormatJson. Returns 0, or -1 when Line is no such record
// (a link object, or not JSON). Names come back as the JSON held them (U+FFFD for bytes
// that were not UTF-8).
int CLI_ParseJsonCycle(const std::string& Line, TARGET_SNAPSHOT* pSnap);
// The link state a JSON line names ("link"), or LINK_NUM_STATES when it names none.
LINK_STATE CLI_ParseJsonLink(const std::string& Line);
