/*
 * Starts a converter as a child process and turns what it wrote back into values a test can
 * compare. TT_Run yields the exit code and error text, while TT_TempDir hands out paths for input
 * and output files. TT_ParseC cuts a source into tokens with _Tokens, and _ParseInit builds nested
 * CNODE trees from them; numbers stay text until Int, Bytes or Words is called. The PNG helpers
 * exchange tightly packed rows with libpng.
 */
#include "ToolsTestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Stderr goes to a file, not a pipe, so the parent can wait first and read afterwards without the
// child blocking on a full pipe. ExitCode is -1 when a signal ended the tool and 127 when execv
// failed.
TOOL_RUN TT_Run(const std::string& Exe, const std::vector<std::string>& aArg) {
  char aTemplate[] = "/tmp/tools-stderr-XXXXXX";
  int ErrFd = mkstemp(aTemplate);
  EXPECT_GE(ErrFd, 0);
  pid_t Pid = fork();
  if (Pid == 0) {
    dup2(ErrFd, 2);
    int Null = open("/dev/null", O_WRONLY);
    dup2(Null, 1);
    std::vector<char*> aArgv;
    aArgv.push_back(const_cast<char*>(Exe.c_str()));
    for (const std::string& a : aArg) {
      aArgv.push_back(const_cast<char*>(a.c_str()));
    }
    aArgv.push_back(nullptr);
    execv(Exe.c_str(), aArgv.data());
    // _exit skips the exit handlers and stdio buffers the child inherited from the test process.
    _exit(127);
  }
  int Status = 0;
  waitpid(Pid, &Status, 0);
  close(ErrFd);
  // The file is read by name, so this comes before the unlink.
  TOOL_RUN Run{WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, TT_ReadFile(aTemplate)};
  unlink(aTemplate);
  return Run;
}

TT_TempDir::TT_TempDir() {
  char aTemplate[] = "/tmp/tools-test-XXXXXX";
  Dir = mkdtemp(aTemplate);
}

// Removes plain files only: a test that makes a subfolder must remove it itself, or rmdir fails.
TT_TempDir::~TT_TempDir() {
  for (const std::string& Name : List()) {
    unlink(Path(Name).c_str());
  }
  rmdir(Dir.c_str());
}

std::vector<std::string> TT_TempDir::List() const {
  std::vector<std::string> aName;
  DIR* d = opendir(Dir.c_str());
  while (dirent* e = d ? readdir(d) : nullptr) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      aName.push_back(e->d_name);
    }
  }
  if (d) {
    closedir(d);
  }
  return aName;
}

bool TT_Exists(const std::string& Path) {
  struct stat st;
  return stat(Path.c_str(), &st) == 0;
}

// A file that cannot be opened reads as an empty string.
std::string TT_ReadFile(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void TT_WriteFile(const std::string& Path, const std::string& Data) {
  std::ofstream f(Path, std::ios::binary);
  f << Data;
}

/*********************************************************************
 *
 *       Reading the emitted C
 */
long CNODE::Int() const {
  EXPECT_FALSE(IsList);
  char* pEnd = nullptr;
  // Base 0 takes decimal, 0x and leading-0 octal; the check below rejects a suffix, as in "10u".
  long v = std::strtol(Atom.c_str(), &pEnd, 0);
  EXPECT_TRUE(pEnd && *pEnd == '\0') << "not a number: " << Atom;
  return v;
}

std::string CNODE::Ref() const {
  return !Atom.empty() && Atom[0] == '&' ? Atom.substr(1) : Atom;
}

std::vector<uint8_t> CNODE::Bytes() const {
  std::vector<uint8_t> a;
  for (const CNODE& n : aItem) {
    a.push_back(static_cast<uint8_t>(n.Int()));
  }
  return a;
}

std::vector<uint32_t> CNODE::Words() const {
  std::vector<uint32_t> a;
  for (const CNODE& n : aItem) {
    a.push_back(static_cast<uint32_t>(n.Int()));
  }
  return a;
}

// '-' and '&' start a word, so "{-1, &Pal}" becomes { -1 , &Pal } with sign and ampersand
// attached.
static std::vector<std::string> _Tokens(const std::string& s) {
  std::vector<std::string> aTok;
  size_t i = 0;
  bool LineStart = true;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\n') {
      LineStart = true, i++;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      i++;
    } else if (LineStart && c == '#') {
      // Stops at the newline, not past it, so that the next pass sets LineStart again.
      i = s.find('\n', i);
      i = i == std::string::npos ? s.size() : i;
    } else if (s.compare(i, 2, "/*") == 0) {
      i = s.find("*/", i + 2) + 2;
    } else if (s.compare(i, 2, "//") == 0) {
      i = s.find('\n', i);
    } else if (c == '(') { // a cast: the emitted sources use them only on pointers
      i = s.find(')', i) + 1;
      LineStart = false;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '&') {
      size_t j = i + 1;
      while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) {
        j++;
      }
      aTok.push_back(s.substr(i, j - i));
      i = j, LineStart = false;
    } else {
      aTok.push_back(std::string(1, c));
      i++, LineStart = false;
    }
  }
  return aTok;
}

// On entry *pPos is at the initializer's first token, on return just past its last. A trailing
// comma adds no item: "{1, 2,}" gives two.
static CNODE _ParseInit(const std::vector<std::string>& aTok, size_t* pPos) {
  CNODE Node;
  if (aTok[*pPos] != "{") {
    Node.Atom = aTok[(*pPos)++];
    return Node;
  }
  Node.IsList = true;
  (*pPos)++;
  while (aTok[*pPos] != "}") {
    Node.aItem.push_back(_ParseInit(aTok, pPos));
    if (aTok[*pPos] == ",") {
      (*pPos)++;
    }
  }
  (*pPos)++;
  return Node;
}

std::map<std::string, CDEF> TT_ParseC(const std::string& Text) {
  std::vector<std::string> aTok = _Tokens(Text);
  std::map<std::string, CDEF> Defs;
  size_t i = 0;
  while (i < aTok.size()) {
    size_t Start = i;
    while (i < aTok.size() && aTok[i] != "=" && aTok[i] != ";") {
      i++;
    }
    if (i >= aTok.size()) {
      break;
    }
    // A statement without '=', such as an extern declaration, defines nothing.
    if (aTok[i] == ";") {
      i++;
      continue;
    }
    // For "U8 a[2] =" this is the ']', and stepping back past '[' reaches "a"; the token before
    // it, "U8", is the type.
    size_t NameAt = i - 1;
    if (aTok[NameAt] == "]") {
      while (aTok[NameAt] != "[") {
        NameAt--;
      }
      NameAt--;
    }
    CDEF Def;
    Def.Type = NameAt > Start ? aTok[NameAt - 1] : "";
    i++;
    Def.Init = _ParseInit(aTok, &i);
    EXPECT_EQ(aTok[i], ";");
    i++;
    Defs[aTok[NameAt]] = Def;
  }
  return Defs;
}

/*********************************************************************
 *
 *       PNG
 */
void TT_WritePng(const std::string& Path, unsigned Width, unsigned Height,
                 const std::vector<uint8_t>& aPixels, const std::vector<uint8_t>& aColormap) {
  png_image Png;
  std::memset(&Png, 0, sizeof(Png));
  Png.version = PNG_IMAGE_VERSION;
  Png.width = Width;
  Png.height = Height;
  Png.format = aColormap.empty() ? PNG_FORMAT_RGBA : PNG_FORMAT_RGBA_COLORMAP;
  // Four bytes an entry: a 24-byte colormap has 6 entries.
  Png.colormap_entries = static_cast<png_uint_32>(aColormap.size() / 4);
  ASSERT_TRUE(png_image_write_to_file(&Png, Path.c_str(), 0, aPixels.data(), 0,
                                      aColormap.empty() ? nullptr : aColormap.data()))
      << Png.message;
}

TT_IMAGE TT_ReadPng(const std::string& Path) {
  TT_IMAGE Image;
  png_image Png;
  std::memset(&Png, 0, sizeof(Png));
  Png.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_file(&Png, Path.c_str())) << Png.message;
  // Set between the two read calls: begin stores the file's own format, and both the buffer size
  // and finish_read follow this field. 29 x 17 pixels take 1972 bytes.
  Png.format = PNG_FORMAT_RGBA;
  Image.aRGBA.resize(PNG_IMAGE_SIZE(Png));
  EXPECT_TRUE(png_image_finish_read(&Png, nullptr, Image.aRGBA.data(), 0, nullptr)) << Png.message;
  Image.Width = Png.width;
  Image.Height = Png.height;
  return Image;
}
