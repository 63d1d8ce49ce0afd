// The CLI tests' way to run the option parser on a command line of their own.
#pragma once

#include "CLI_Options.h"

#include <string>
#include <vector>

// Parses "karvelview-cli" followed by Args; the parser's complaint goes to *pError if given.
inline int CLITEST_Parse(std::vector<std::string> Args, CLI_OPTIONS* pOpt,
                         std::string* pError = nullptr) {
  Args.insert(Args.begin(), "karvelview-cli");
  std::vector<char*> apArg;
  for (std::string& s : Args) {
    apArg.push_back(&s[0]);
  }
  apArg.push_back(nullptr);
  char acError[CLI_ERROR_SIZE];
  int r = CLI_ParseOptions((int)Args.size(), apArg.data(), pOpt, acError, sizeof(acError));
  if (pError) {
    *pError = acError;
  }
  return r;
}
