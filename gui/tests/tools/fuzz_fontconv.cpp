// Fuzzer of the font converter's font path: any bytes as a font file, opened by FreeType
// from memory, and every character it maps (up to a few dozen) converted to one of the
// font types. The input's length picks the type, and the size for faces that scale; a
// face of fixed sizes is converted at its first one.
#include "FONTCONV_Convert.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>

static const FONTCONV_TYPE aType[] = {FONTCONV_TYPE::Prop, FONTCONV_TYPE::Mono, FONTCONV_TYPE::AA2,
                                      FONTCONV_TYPE::AA4, FONTCONV_TYPE::PropAA};
static const size_t NUM_TYPES = sizeof(aType) / sizeof(aType[0]);
static const size_t FUZZ_MAX_CHARS = 48;
static const int FUZZ_MIN_SIZE = 6, FUZZ_NUM_SIZES = 24;

/* The codes the face maps, in rising order, and the size to convert at; false when
 * FreeType does not take the bytes as a face. */
static bool _Survey(const std::string& Font, size_t Size, std::vector<uint32_t>* paCode,
                    int* pPixels) {
  FT_Library Lib;
  if (FT_Init_FreeType(&Lib)) {
    return false;
  }
  FT_Face Face;
  bool Ok = FT_New_Memory_Face(Lib, reinterpret_cast<const FT_Byte*>(Font.data()),
                               static_cast<FT_Long>(Font.size()), 0, &Face) == 0;
  if (Ok) {
    FT_Select_Charmap(Face, FT_ENCODING_UNICODE);
    FT_UInt Index;
    for (FT_ULong c = FT_Get_First_Char(Face, &Index);
         Index != 0 && c <= 0xFFFF && paCode->size() < FUZZ_MAX_CHARS;
         c = FT_Get_Next_Char(Face, c, &Index)) {
      paCode->push_back(static_cast<uint32_t>(c));
    }
    *pPixels = !FT_IS_SCALABLE(Face) && Face->num_fixed_sizes > 0
                   ? Face->available_sizes[0].height
                   : FUZZ_MIN_SIZE + static_cast<int>(Size % FUZZ_NUM_SIZES);
    FT_Done_Face(Face);
  }
  FT_Done_FreeType(Lib);
  return Ok && !paCode->empty();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size) {
  const std::string Font(reinterpret_cast<const char*>(pData), Size);
  FONTCONV_OPTIONS Opt;
  std::vector<uint32_t> aCode;
  if (!_Survey(Font, Size, &aCode, &Opt.Size)) {
    return 0;
  }
  Opt.FontPath = "fuzz.font";
  Opt.Type = aType[Size % NUM_TYPES];
  Opt.Chars = "those the face maps";
  Opt.Name = "GUI_FontFuzz";
  Opt.OutC = "GUI_FontFuzz.c";
  Opt.OutH = "GUI_FontFuzz.h";
  std::vector<TOOL_FILE> aFile;
  FONTCONV_Convert(Opt, aCode, &Font, &aFile);
  return 0;
}
