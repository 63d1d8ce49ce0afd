/*
 * guilib-fontconv: renders a TrueType or OpenType face with FreeType and writes it as a
 * C source and header defining a GUI_FONT of one of the library's font types.
 *
 *   guilib-fontconv --font FILE --size PIXELS --type prop|mono|aa2|aa4|propaa
 *                   (--chars RANGES | --chars-file UTF8FILE) --name CNAME
 *                   [--out-c FILE] [--out-h FILE]
 */
#include "FONTCONV_Convert.h"
#include "TOOL_Output.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

using OPTIONS = FONTCONV_OPTIONS;

/* The codes of a font are U16. */
static const uint32_t FONTCONV_MAX_CODE = 0xFFFF;

// The stream defaults to stderr for usage errors; main passes stdout when help was asked for.
static void _Usage(FILE* f = stderr) {
  std::fprintf(f,
               "usage: guilib-fontconv --font FILE --size PIXELS --type prop|mono|aa2|aa4|propaa\n"
               "                       (--chars RANGES | --chars-file UTF8FILE) --name CNAME\n"
               "                       [--out-c FILE] [--out-h FILE]\n"
               "  RANGES: codes and ranges such as 0x20-0x7E,0xA0-0xFF or 65-90\n");
}

// Accepts a whole number from 0 to Max and leaves *pValue alone on failure. Base 0 makes strtol
// read the prefix: "0x20" gives 32, "65" gives 65 and "010" gives 8.
static bool _ParseInt(const std::string& s, long Max, long* pValue) {
  if (s.empty()) {
    return false;
  }
  char* pEnd = nullptr;
  errno = 0;
  long v = std::strtol(s.c_str(), &pEnd, 0);
  // A range error of strtol shows only in errno, which is why it is cleared before the call. The
  // test of *pEnd refuses trailing text such as "12px".
  if (errno != 0 || *pEnd != '\0' || v < 0 || v > Max) {
    return false;
  }
  *pValue = v;
  return true;
}

static bool _ParseArgs(int argc, char** argv, OPTIONS* pOpt) {
  for (int i = 1; i < argc; i++) {
    std::string Arg = argv[i];
    // Each option takes exactly one value, so a last argument standing alone is an error whatever
    // its name.
    if (i + 1 >= argc) {
      _Usage();
      return FONTCONV_Fail("option '" + Arg + "' needs a value");
    }
    // Steps over the value, so the loop's own increment lands on the next option. The value is
    // taken as it is, even if it starts with dashes; a repeated option overwrites the earlier one.
    std::string Value = argv[++i];
    if (Arg == "--font") {
      pOpt->FontPath = Value;
    } else if (Arg == "--size") {
      long v;
      if (!_ParseInt(Value, 100000, &v)) {
        return FONTCONV_Fail("size '" + Value + "' is not a pixel count");
      }
      pOpt->Size = static_cast<int>(v);
    } else if (Arg == "--type") {
      if (!FONTCONV_ParseType(Value, &pOpt->Type)) {
        return FONTCONV_Fail("unknown font type '" + Value + "' (prop, mono, aa2, aa4 or propaa)");
      }
    } else if (Arg == "--chars") {
      pOpt->Chars = Value;
    } else if (Arg == "--chars-file") {
      pOpt->CharsFile = Value;
    } else if (Arg == "--name") {
      pOpt->Name = Value;
    } else if (Arg == "--out-c") {
      pOpt->OutC = Value;
    } else if (Arg == "--out-h") {
      pOpt->OutH = Value;
    } else {
      _Usage();
      return FONTCONV_Fail("unknown option '" + Arg + "'");
    }
  }
  if (pOpt->FontPath.empty() || pOpt->Name.empty()) {
    _Usage();
    return FONTCONV_Fail("--font and --name are required");
  }
  // Equal means both given or both missing, and either is refused. An empty value counts as
  // missing.
  if (pOpt->Chars.empty() == pOpt->CharsFile.empty()) {
    _Usage();
    return FONTCONV_Fail("give exactly one of --chars and --chars-file");
  }
  if (!TOOL_IsCIdentifier(pOpt->Name)) {
    return FONTCONV_Fail("font name '" + pOpt->Name + "' is not a C identifier");
  }
  // Without a path the outputs are named after the font: the name "Font8" gives "Font8.c" and
  // "Font8.h" in the current folder.
  if (pOpt->OutC.empty()) {
    pOpt->OutC = pOpt->Name + ".c";
  }
  if (pOpt->OutH.empty()) {
    pOpt->OutH = pOpt->Name + ".h";
  }
  return true;
}

// Both character sources add their codes through here, so the 16-bit limit holds for ranges and
// text files alike.
static bool _AddCode(uint32_t Code, std::vector<uint32_t>* paCode) {
  if (Code > FONTCONV_MAX_CODE) {
    char aBuf[64];
    std::snprintf(aBuf, sizeof(aBuf), "character U+%04X lies beyond the 16-bit codes of a font",
                  static_cast<unsigned>(Code));
    return FONTCONV_Fail(aBuf);
  }
  paCode->push_back(Code);
  return true;
}

// Splits at commas, then each item at its first dash. In "0x20-0x7E,0xA0-0xFF" the comma is at 9,
// so the first item adds 32 to 126 and the next starts at 10.
static bool _ParseRanges(const std::string& Spec, std::vector<uint32_t>* paCode) {
  size_t Pos = 0;
  // Pos may equal the size: after a trailing comma the empty last item is still parsed, and
  // refused, rather than ignored.
  while (Pos <= Spec.size()) {
    size_t Comma = Spec.find(',', Pos);
    std::string Item =
        Spec.substr(Pos, Comma == std::string::npos ? std::string::npos : Comma - Pos);
    size_t Dash = Item.find('-');
    long First, Last;
    // A single code is a range of one, hence Last = First; the comma operator keeps that
    // assignment inside the condition. The limit here is that of Unicode, so codes from 0x10000 up
    // get the more exact message of _AddCode.
    bool Ok = Dash == std::string::npos ? _ParseInt(Item, 0x10FFFF, &First) && (Last = First, true)
                                        : _ParseInt(Item.substr(0, Dash), 0x10FFFF, &First) &&
                                              _ParseInt(Item.substr(Dash + 1), 0x10FFFF, &Last);
    if (!Ok || Last < First) {
      return FONTCONV_Fail("bad character range '" + Item +
                           "' (expected e.g. 0x20-0x7E,0xA0-0xFF)");
    }
    for (long c = First; c <= Last; c++) {
      if (!_AddCode(static_cast<uint32_t>(c), paCode)) {
        return false;
      }
    }
    if (Comma == std::string::npos) {
      break;
    }
    Pos = Comma + 1;
  }
  return true;
}

/* Takes every character of a UTF-8 text except line ends and tabs. */
static bool _ParseUtf8(const std::string& Text, const std::string& Path,
                       std::vector<uint32_t>* paCode) {
  size_t i = 0;
  while (i < Text.size()) {
    unsigned char b = static_cast<unsigned char>(Text[i]);
    // The leading bits of the first byte give the length: 110 means 2, 1110 means 3, 11110 means
    // 4. Zero marks a byte that can't start a character, such as a stray continuation byte.
    int Len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // Also catches a sequence cut off by the end of the text, so the loop below stays within it.
    if (Len == 0 || i + static_cast<size_t>(Len) > Text.size()) {
      return FONTCONV_Fail("'" + Path + "' is not valid UTF-8 (byte " + std::to_string(i) + ")");
    }
    // The mask keeps the payload of the lead byte. For C3 A9, Len is 2 and the mask 0x1F, leaving
    // 3; the next byte adds 0x29, which makes 0xE9.
    uint32_t Code = Len == 1 ? b : b & (0x7Fu >> Len);
    for (int k = 1; k < Len; k++) {
      unsigned char Next = static_cast<unsigned char>(Text[i + static_cast<size_t>(k)]);
      if ((Next & 0xC0) != 0x80) {
        return FONTCONV_Fail("'" + Path + "' is not valid UTF-8 (byte " + std::to_string(i) + ")");
      }
      Code = (Code << 6) | (Next & 0x3F);
    }
    // Must come before the continue below, or a skipped character would be read again forever.
    i += static_cast<size_t>(Len);
    // 0xFEFF is the byte order mark that some editors put at the start of a file.
    if (Code == '\n' || Code == '\r' || Code == '\t' || Code == 0xFEFF) {
      continue;
    }
    if (!_AddCode(Code, paCode)) {
      return false;
    }
  }
  return true;
}

// Fills paCode in the form FONTCONV_Convert asks for: sorted and without repetitions.
static bool _ReadCharSet(const OPTIONS& Opt, std::vector<uint32_t>* paCode) {
  if (!Opt.Chars.empty()) {
    if (!_ParseRanges(Opt.Chars, paCode)) {
      return false;
    }
  } else {
    std::string Text, Error;
    if (!TOOL_ReadFile(Opt.CharsFile, &Text, &Error)) {
      return FONTCONV_Fail(Error);
    }
    if (!_ParseUtf8(Text, Opt.CharsFile, paCode)) {
      return false;
    }
  }
  std::sort(paCode->begin(), paCode->end());
  // unique drops only adjacent repeats, so the sort has to come first.
  paCode->erase(std::unique(paCode->begin(), paCode->end()), paCode->end());
  // Reached by a text file that holds nothing but skipped characters.
  if (paCode->empty()) {
    return FONTCONV_Fail("the character set is empty");
  }
  return true;
}

int main(int argc, char** argv) {
  // Comes before the parsing, which would refuse a lone --help for its missing value.
  if (TOOL_WantsHelp(argc, argv)) {
    _Usage(stdout);
    return EXIT_SUCCESS;
  }
  // Declared outside the try block so that the handler can still name the font.
  OPTIONS Opt;
  std::vector<uint32_t> aCode;
  std::vector<TOOL_FILE> aFile;
  std::string Error;
  try {
    // Each step runs only if those before it succeeded, so nothing is written until the conversion
    // is complete. FONTCONV_Fail returns false, which lets it report a failed write and end the
    // chain as a failure.
    bool Ok = _ParseArgs(argc, argv, &Opt) && _ReadCharSet(Opt, &aCode) &&
              FONTCONV_Convert(Opt, aCode, nullptr, &aFile) &&
              (TOOL_WriteFiles(aFile, &Error) || FONTCONV_Fail(Error));
    return Ok ? EXIT_SUCCESS : EXIT_FAILURE;
  } catch (const std::bad_alloc&) {
    FONTCONV_Fail("out of memory converting '" + Opt.FontPath + "'");
    return EXIT_FAILURE;
  }
}
