/*
 * guilib-bmpconv: reads a PNG with libpng and writes it as a C source and header with a
 * GUI_BITMAP in one of the library's bitmap formats, or as a streamed bitmap block.
 *
 *   guilib-bmpconv --format 565|m565|rle4|rle8 [--name CNAME] [--out-c FILE] [--out-h FILE]
 *                  [--reduce] [--transparent RRGGBB] [--background RRGGBB]
 *                  [--max-pixels N] IMAGE.png
 *   guilib-bmpconv --format stream [--bpp 1|2|4|8] --out FILE [--reduce]
 *                  [--transparent RRGGBB] [--max-pixels N] IMAGE.png
 */
#include "BMPCONV_Convert.h"
#include "TOOL_Output.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

using OPTIONS = BMPCONV_OPTIONS;
using IMAGE = BMPCONV_IMAGE;
using FORMAT = BMPCONV_FORMAT;

// The default stream suits the error paths, which print the usage before their message; main
// passes stdout when help was asked for.
static void _Usage(FILE* f = stderr) {
  std::fprintf(f,
               "usage: guilib-bmpconv --format 565|m565|rle4|rle8 [--name CNAME] [--out-c FILE]\n"
               "                      [--out-h FILE] [--reduce] [--transparent RRGGBB]\n"
               "                      [--background RRGGBB] [--max-pixels N] IMAGE.png\n"
               "       guilib-bmpconv --format stream [--bpp 1|2|4|8] --out FILE [--reduce]\n"
               "                      [--transparent RRGGBB] [--max-pixels N] IMAGE.png\n"
               "  --max-pixels: larger images are refused (default %lu)\n",
               BMPCONV_DEFAULT_MAX_PIXELS);
}

/* RRGGBB as people write colours, stored the library's way, red in the low byte. */
static bool _ParseRgb(const std::string& s, uint32_t* pColor) {
  // Checking length and digits first matters because strtoul alone would also take leading blanks,
  // a sign or a 0x prefix. Six hexadecimal digits cannot overflow, so the conversion below needs
  // no error check.
  if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    return BMPCONV_Fail("colour '" + s + "' is not RRGGBB in hexadecimal");
  }
  // For FF8000 the shifts by 16, 8 and 0, each cut to a byte, give r = FF, g = 80, b = 00, stored
  // as 0x000080FF.
  unsigned long v = std::strtoul(s.c_str(), nullptr, 16);
  *pColor = BMPCONV_Color(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v));
  return true;
}

// Accepts plain decimal digits from 1 up to the largest unsigned long. On failure it prints
// nothing and leaves *pValue alone, so the caller words the message.
static bool _ParseCount(const std::string& s, unsigned long* pValue) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  // strtoul reports overflow through errno but does not clear it on success, so an older error
  // would otherwise look like one here.
  errno = 0;
  unsigned long v = std::strtoul(s.c_str(), nullptr, 10);
  if (errno != 0 || v == 0) {
    return false;
  }
  *pValue = v;
  return true;
}

// Works in two stages: the loop stores and checks each argument alone, then the code after it
// checks combinations, which may be given in any order, and fills in default names. A false return
// has already been reported.
static bool _ParseArgs(int argc, char** argv, OPTIONS* pOpt) {
  static const struct {
    const char* pName;
    FORMAT Format;
  } aFormat[] = {{"565", FORMAT::Rgb565},
                 {"m565", FORMAT::M565},
                 {"rle4", FORMAT::Rle4},
                 {"rle8", FORMAT::Rle8},
                 {"stream", FORMAT::Stream}};
  for (int i = 1; i < argc; i++) {
    std::string Arg = argv[i];
    if (Arg == "--reduce") {
      pOpt->Reduce = true;
      continue;
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Anything without two dashes is the input image, even "-x".
    if (Arg.rfind("--", 0) != 0) {
      if (!pOpt->Input.empty()) {
        _Usage();
        return BMPCONV_Fail("more than one input image");
      }
      pOpt->Input = Arg;
      continue;
    }
    // Options that reach this point take a value, so one that ends the command line is refused
    // before its name is looked at.
    if (i + 1 >= argc) {
      _Usage();
      return BMPCONV_Fail("option '" + Arg + "' needs a value");
    }
    // Advancing i here keeps the loop from reading the value as the next argument.
    std::string Value = argv[++i];
    if (Arg == "--format") {
      for (const auto& F : aFormat) {
        if (Value == F.pName) {
          pOpt->Format = F.Format;
          pOpt->HaveFormat = true;
        }
      }
      if (!pOpt->HaveFormat) {
        return BMPCONV_Fail("unknown format '" + Value + "' (565, m565, rle4, rle8 or stream)");
      }
    } else if (Arg == "--name") {
      pOpt->Name = Value;
    } else if (Arg == "--out-c") {
      pOpt->OutC = Value;
    } else if (Arg == "--out-h") {
      pOpt->OutH = Value;
    } else if (Arg == "--out") {
      pOpt->Out = Value;
    } else if (Arg == "--bpp") {
      if (Value != "1" && Value != "2" && Value != "4" && Value != "8") {
        return BMPCONV_Fail("bits per pixel '" + Value + "' is not 1, 2, 4 or 8");
      }
      pOpt->Bpp = std::atoi(Value.c_str());
    } else if (Arg == "--transparent") {
      // A separate flag is needed because 000000 is a valid transparent colour.
      pOpt->HaveTransparent = true;
      if (!_ParseRgb(Value, &pOpt->Transparent)) {
        return false;
      }
    } else if (Arg == "--max-pixels") {
      if (!_ParseCount(Value, &pOpt->MaxPixels)) {
        return BMPCONV_Fail("pixel limit '" + Value + "' is not a positive number");
      }
    } else if (Arg == "--background") {
      if (!_ParseRgb(Value, &pOpt->Background)) {
        return false;
      }
    } else {
      _Usage();
      return BMPCONV_Fail("unknown option '" + Arg + "'");
    }
  }
  if (!pOpt->HaveFormat || pOpt->Input.empty()) {
    _Usage();
    return BMPCONV_Fail("--format and an input image are required");
  }
  // A stream leaves here, before the C name and the two C file names get defaults.
  if (pOpt->Format == FORMAT::Stream) {
    if (pOpt->Out.empty()) {
      return BMPCONV_Fail("a streamed bitmap needs --out FILE");
    }
    return true;
  }
  // Bpp stays 0 unless --bpp was given, since the parser accepts only 1, 2, 4 and 8.
  if (pOpt->Bpp != 0) {
    return BMPCONV_Fail("--bpp applies to streamed bitmaps only");
  }
  const bool Palette = pOpt->Format == FORMAT::Rle4 || pOpt->Format == FORMAT::Rle8;
  if (pOpt->HaveTransparent && !Palette) {
    return BMPCONV_Fail(
        "565 data have no transparent index; --transparent needs rle4, rle8 or stream");
  }
  // A stem of 3d-icon becomes bm3d_icon: the prefix keeps a leading digit from spoiling the
  // identifier.
  if (pOpt->Name.empty()) {
    std::string Stem;
    // The cast is needed because isalnum is undefined for negative char values other than EOF.
    for (char c : TOOL_Stem(pOpt->Input)) {
      Stem += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    pOpt->Name = "bm" + Stem;
  }
  if (!TOOL_IsCIdentifier(pOpt->Name)) {
    return BMPCONV_Fail("bitmap name '" + pOpt->Name + "' is not a C identifier");
  }
  // The default file names build on Name, so they must follow its own default and check.
  if (pOpt->OutC.empty()) {
    pOpt->OutC = pOpt->Name + ".c";
  }
  if (pOpt->OutH.empty()) {
    pOpt->OutH = pOpt->Name + ".h";
  }
  return true;
}

/* Nothing is written unless the whole conversion succeeded. */
static bool _Run(const OPTIONS& Opt) {
  IMAGE Image;
  std::vector<TOOL_FILE> aFile;
  std::string Error;
  if (!BMPCONV_ReadPngFile(Opt, &Image) || !BMPCONV_Convert(Opt, Image, &aFile)) {
    return false;
  }
  return TOOL_WriteFiles(aFile, &Error) || BMPCONV_Fail(Error);
}

int main(int argc, char** argv) {
  if (TOOL_WantsHelp(argc, argv)) {
    _Usage(stdout);
    return EXIT_SUCCESS;
  }
  OPTIONS Opt;
  if (!_ParseArgs(argc, argv, &Opt)) {
    return EXIT_FAILURE;
  }
  // Opt lives outside the try block so that the handler can name the input. Unwinding has already
  // freed the pixels and file texts by the time the message is built.
  try {
    return _Run(Opt) ? EXIT_SUCCESS : EXIT_FAILURE;
  } catch (const std::bad_alloc&) {
    BMPCONV_Fail("out of memory converting '" + Opt.Input +
                 "' (a lower --max-pixels refuses such images at once)");
    return EXIT_FAILURE;
  }
}
