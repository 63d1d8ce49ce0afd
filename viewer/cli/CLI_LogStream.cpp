#include "CLI_LogStream.h"

#include "LOG.h"

size_t CLI_LogFindNew(const std::string& Last, const std::string& Text) {
  // The log drops whole lines, up to and including a line feed, or everything: so the
  // part of Last still held starts at 0 or behind one of its line feeds. The fewest
  // dropped characters that fit are taken.
  size_t Kept = 0;
  for (;;) {
    size_t Rest = Last.size() - Kept;
    if (Rest <= Text.size() && Text.compare(0, Rest, Last, Kept, Rest) == 0) {
      return Rest;
    }
    size_t LF = Last.find('\n', Kept);
    if (LF == std::string::npos) {
      return 0;
    }
    Kept = LF + 1;
  }
}

void CLI_LogStreamPoll(CLI_LOG_STREAM* pStream, FILE* pOut) {
  int ChangeCount = LOG_GetChangeCount();
  if (ChangeCount == pStream->ChangeCount) {
    return;
  }
  pStream->ChangeCount = ChangeCount;
  char acText[LOG_TEXT_SIZE + 1];
  int Len = LOG_CopyText(acText, sizeof(acText));
  std::string Text(acText, (size_t)Len);
  size_t Pos = CLI_LogFindNew(pStream->Last, Text);
  if (Pos == 0 && !pStream->Last.empty()) {
    fputs(CLI_LOG_LOST_LINE "\n", pOut);
  }
  while (Pos < Text.size()) {
    size_t End = Text.find('\n', Pos);
    if (End == std::string::npos) {
      End = Text.size();
    }
    if (End > Pos) {
      fwrite(Text.data() + Pos, 1, End - Pos, pOut);
      if (pStream->pfOnLine) {
        pStream->pfOnLine(Text.data() + Pos, End - Pos);
      }
      fputc('\n', pOut);
    }
    Pos = End + 1;
  }
  fflush(pOut);
  pStream->Last.swap(Text);
}
