/*
 * Helpers shared by the converters: all-or-nothing writing of output files, reading
 * whole files, C identifiers.
 */
#ifndef TOOL_OUTPUT_H
#define TOOL_OUTPUT_H

#include <string>
#include <vector>

struct TOOL_FILE {
  std::string Path;
  std::string Data;
};

/* Writes every file or none: each goes to a temporary file beside its target first,
 * and only when all are complete are they renamed into place. */
bool TOOL_WriteFiles(const std::vector<TOOL_FILE>& aFile, std::string* pError);
bool TOOL_ReadFile(const std::string& Path, std::string* pData, std::string* pError);
bool TOOL_IsCIdentifier(const std::string& s);
/* "dir/name.h" -> "name.h": the source includes its header from its own folder. */
std::string TOOL_BaseName(const std::string& Path);
/* "dir/name.png" -> "name" */
std::string TOOL_Stem(const std::string& Path);
/* Comma-separated bytes, 16 a line, each line indented by two spaces. */
std::string TOOL_FormatBytes(const unsigned char* p, size_t n);
std::string TOOL_HeaderGuard(const std::string& HeaderPath);
/* Whether the command line asks for the usage text (--help or -h anywhere in it). */
bool TOOL_WantsHelp(int argc, char** argv);

#endif
