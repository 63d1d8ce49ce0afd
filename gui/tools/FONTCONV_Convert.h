/*
 * The font converter's work without its command line: a face opened with FreeType, its
 * glyphs rendered and packed, and the C source and header that define the GUI_FONT.
 * The files are returned, not written, so that the caller writes both or neither.
 */
#ifndef FONTCONV_CONVERT_H
#define FONTCONV_CONVERT_H

#include "TOOL_Output.h"

#include <cstdint>
#include <string>
#include <vector>

enum class FONTCONV_TYPE { Prop, Mono, AA2, AA4, PropAA };

struct FONTCONV_OPTIONS {
  std::string FontPath;
  int Size = 0;
  FONTCONV_TYPE Type = FONTCONV_TYPE::Prop;
  std::string Chars;
  std::string CharsFile;
  std::string Name;
  std::string OutC;
  std::string OutH;
};

/* Every function reports its errors on stderr and returns false. */
bool FONTCONV_Fail(const std::string& Message);
/* "prop", "mono", "aa2", "aa4" or "propaa". */
bool FONTCONV_ParseType(const std::string& Name, FONTCONV_TYPE* pType);
/* aCode: the characters, sorted, without repetitions. The face is the file Opt.FontPath,
 * or, when pFontData is given, those bytes, which messages call by that path. */
bool FONTCONV_Convert(const FONTCONV_OPTIONS& Opt, const std::vector<uint32_t>& aCode,
                      const std::string* pFontData, std::vector<TOOL_FILE>* paFile);

#endif
