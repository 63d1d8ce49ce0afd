// Several boards in one run. The link is one set of modules with process-wide state (one
// task model, one pair of ports, one protocol thread), so each board gets a process of its
// own: a karvelview-cli child per board, with its own port, printing JSON. This process
// merges their lines into one stream with each board's name, counts what they report for
// the metrics, and ends them when it ends. A child whose parent died unexpectedly ends at
// its next line, on the broken pipe.
#pragma once

#include "CLI_Options.h"

#include <csignal>

// Runs the boards of Opt.aBoard (two or more) until all children have ended or
// *pStopRequested is set; returns the first board's non-zero exit status, else 0.
int CLI_RunFleet(const CLI_OPTIONS& Opt, volatile sig_atomic_t* pStopRequested);
