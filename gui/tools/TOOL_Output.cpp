/*
 * All-or-nothing output and small text helpers of the converters.
 */
#include "TOOL_Output.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// write may take only part of the data, so the loop goes on from Done until all of it is out.
static bool _WriteAll(int fd, const std::string& Data) {
  size_t Done = 0;
  while (Done < Data.size()) {
    ssize_t n = write(fd, Data.data() + Done, Data.size() - Done);
    if (n < 0) {
      // A signal interrupted the call before anything was written; the same piece is tried again.
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    Done += static_cast<size_t>(n);
  }
  return true;
}

/* Beside the temporary file: unique like it. */
static const char TOOL_OLD_SUFFIX[] = ".old";

static bool _ReplaceAll(const std::vector<TOOL_FILE>& aFile, const std::vector<std::string>& aTemp,
                        std::string* pError);

static void _RemoveAll(const std::vector<std::string>& aTemp) {
  for (const std::string& Temp : aTemp) {
    unlink(Temp.c_str());
  }
}

bool TOOL_WriteFiles(const std::vector<TOOL_FILE>& aFile, std::string* pError) {
  std::vector<std::string> aTemp;
  for (const TOOL_FILE& File : aFile) {
    std::string Temp = File.Path + ".tmpXXXXXX";
    // mkstemp replaces the six X in place, so it needs a writable, terminated copy of the name.
    std::vector<char> Name(Temp.begin(), Temp.end());
    Name.push_back('\0');
    int fd = mkstemp(Name.data());
    if (fd < 0) {
      *pError = "cannot create '" + File.Path + "': " + std::strerror(errno);
      _RemoveAll(aTemp);
      return false;
    }
    // Recorded before the writing, so that a failure below removes this file along with the
    // earlier ones.
    aTemp.emplace_back(Name.data());
    bool Ok = _WriteAll(fd, File.Data);
    // Keeps the reason of a failed write from being overwritten by close.
    int WriteErrno = errno;
    /* mkstemp creates the file 0600; outputs are ordinary sources. */
    Ok = Ok && fchmod(fd, 0644) == 0;
    // close stands first so that it runs even after a failure; it can also report a late write
    // error.
    Ok = (close(fd) == 0) && Ok;
    if (!Ok) {
      *pError = "cannot write '" + File.Path + "': " + std::strerror(WriteErrno);
      _RemoveAll(aTemp);
      return false;
    }
  }
  return _ReplaceAll(aFile, aTemp, pError);
}

/* A rename can still fail (the target is a folder, say). The targets replaced before it
 * get their old contents back from hard links made beforehand, so the outputs stay one
 * consistent set: all new or all as they were. */
static bool _ReplaceAll(const std::vector<TOOL_FILE>& aFile, const std::vector<std::string>& aTemp,
                        std::string* pError) {
  std::vector<std::string> aOld;
  for (size_t i = 0; i < aFile.size(); i++) {
    std::string Old = aTemp[i] + TOOL_OLD_SUFFIX;
    // A link keeps the old contents reachable while the target stays in place under its own name.
    // An empty entry means that no link was made.
    aOld.push_back(link(aFile[i].Path.c_str(), Old.c_str()) == 0 ? Old : "");
  }
  size_t Done = 0;
  // Done counts the targets replaced so far; after a failure it is also the index of the file that
  // failed.
  for (; Done < aFile.size(); Done++) {
    if (rename(aTemp[Done].c_str(), aFile[Done].Path.c_str()) != 0) {
      *pError = "cannot replace '" + aFile[Done].Path + "': " + std::strerror(errno);
      break;
    }
  }
  // Undoes or tidies up. With three files and a failure at index 1, file 0 is put back, while
  // files 1 and 2 lose their temporary files and links. After full success only the links are left
  // to remove.
  for (size_t i = 0; i < aFile.size(); i++) {
    const bool Undo = Done < aFile.size() && i < Done; /* replaced before the failure */
    if (Undo && aOld[i].empty()) {
      unlink(aFile[i].Path.c_str()); /* it did not exist before */
    } else if (Undo) {
      // Puts the old contents back and uses up the link's name in one step, leaving nothing to
      // remove.
      rename(aOld[i].c_str(), aFile[i].Path.c_str());
    } else {
      if (i >= Done) {
        unlink(aTemp[i].c_str());
      }
      if (!aOld[i].empty()) {
        unlink(aOld[i].c_str());
      }
    }
  }
  return Done == aFile.size();
}

// *pData changes only on success; on failure *pError holds the message.
bool TOOL_ReadFile(const std::string& Path, std::string* pData, std::string* pError) {
  FILE* f = std::fopen(Path.c_str(), "rb");
  if (!f) {
    *pError = "cannot open '" + Path + "': " + std::strerror(errno);
    return false;
  }
  std::string Data;
  char aBuf[4096];
  size_t n;
  while ((n = std::fread(aBuf, 1, sizeof(aBuf), f)) > 0) {
    Data.append(aBuf, n);
  }
  // fread returns 0 both at the end and on an error, and ferror must be asked while the stream is
  // still open.
  bool Ok = !std::ferror(f);
  std::fclose(f);
  if (!Ok) {
    *pError = "cannot read '" + Path + "'";
    return false;
  }
  *pData = std::move(Data);
  return true;
}

bool TOOL_IsCIdentifier(const std::string& s) {
  // The casts here and below matter: the ctype functions are undefined for negative char values.
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) {
    return false;
  }
  for (char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
      return false;
    }
  }
  return true;
}

std::string TOOL_BaseName(const std::string& Path) {
  size_t Slash = Path.find_last_of('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// Cuts at the last dot only: "a.b.png" gives "a.b". A leading dot doesn't count, so ".png" stays
// whole.
std::string TOOL_Stem(const std::string& Path) {
  std::string Base = TOOL_BaseName(Path);
  size_t Dot = Base.find_last_of('.');
  return Dot == std::string::npos || Dot == 0 ? Base : Base.substr(0, Dot);
}

std::string TOOL_FormatBytes(const unsigned char* p, size_t n) {
  std::string s;
  char aHex[8];
  for (size_t i = 0; i < n; i++) {
    if (i % 16 == 0) {
      s += "  ";
    }
    std::snprintf(aHex, sizeof(aHex), "0x%02X,", p[i]);
    s += aHex;
    // Ends the line after 16 bytes or after the last one: 17 bytes make one full line and a line
    // of one.
    s += (i % 16 == 15 || i + 1 == n) ? "\n" : " ";
  }
  return s;
}

// "dir/my-font.h" gives "MY_FONT_H"; the folder plays no part.
std::string TOOL_HeaderGuard(const std::string& HeaderPath) {
  std::string Guard;
  for (char c : TOOL_BaseName(HeaderPath)) {
    Guard += std::isalnum(static_cast<unsigned char>(c))
                 ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                 : '_';
  }
  return Guard;
}

// Compares every argument, even one that stands where an option's value would.
bool TOOL_WantsHelp(int argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      return true;
    }
  }
  return false;
}
