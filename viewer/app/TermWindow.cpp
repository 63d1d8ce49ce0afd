#include "TermWindow.h"

#include "AppOptions.h"
#include "PROT.h"
#include "SaveText.h"
#include "TERM.h"
#include "ViewWindow.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

// The window follows the terminal text by position and appends what is new, so the
// text it holds (the scrollback) is longer than the link's and a selection survives new
// text. It polls on the views' refresh beat, far more often than twice a second: at 115200
// baud 5760 characters arrive in 500 ms, more than the link's text holds, while a beat
// brings about 230; and a beat of its own would wake the program once more each time.
#define _SCROLLBACK_LINES 10000
#define _COPY_CHUNK 4096
#define _HEX_BYTES_PER_LINE 16
#define _DEFAULT_WIDTH 400
#define _DEFAULT_HEIGHT 100
#define _FONT_PIXELS 13
#define _BACKSPACE '\b'
#define _DELETE 0x7F

static QPointer<ViewWindow> _pWindow;
static QPointer<QPlainTextEdit> _pEdit;

namespace {

QFont _TerminalFont() {
  QFont Font(QStringLiteral("Tahoma"));
  if (!Font.exactMatch()) {
    Font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  }
  Font.setPixelSize(_FONT_PIXELS);
  return Font;
}

// The length of the UTF-8 sequence that Lead starts, 0 when no valid one starts with it,
// and the range its second byte must lie in (which excludes overlong forms and surrogates).
int _SequenceLength(uint8_t Lead, uint8_t* pMin, uint8_t* pMax) {
  *pMin = 0x80;
  *pMax = 0xBF;
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    return 2;
  }
  if (Lead >= 0xE0 && Lead <= 0xEF) {
    *pMin = Lead == 0xE0 ? 0xA0 : 0x80;
    *pMax = Lead == 0xED ? 0x9F : 0xBF;
    return 3;
  }
  if (Lead >= 0xF0 && Lead <= 0xF4) {
    *pMin = Lead == 0xF0 ? 0x90 : 0x80;
    *pMax = Lead == 0xF4 ? 0x8F : 0xBF;
    return 4;
  }
  return 0;
}

// Text from the board as UTF-8; a byte that starts no valid sequence is shown as the
// Latin-1 character of that byte. A sequence cut between two reads waits for its end.
class Utf8Decoder {
public:
  QString Decode(const QByteArray& In) {
    QByteArray Bytes = _Pending + In;
    _Pending.clear();
    QString Out;
    int i = 0;
    while (i < Bytes.size()) {
      uint8_t Lead = uint8_t(Bytes[i]);
      uint8_t Min, Max;
      int Len = Lead < 0x80 ? 1 : _SequenceLength(Lead, &Min, &Max);
      int Valid = Len > 1 ? _ValidPrefix(Bytes, i, Len, Min, Max) : 0;
      if (Len > 1 && Valid == Bytes.size() - i && Valid < Len) {
        _Pending = Bytes.mid(i); // the rest of the sequence is still on the line
        break;
      }
      if (Len > 1 && Valid == Len) {
        Out += QString::fromUtf8(Bytes.constData() + i, Len);
        i += Len;
      } else {
        Out += QChar(Lead);
        i++;
      }
    }
    return Out;
  }

private:
  static int _ValidPrefix(const QByteArray& Bytes, int Start, int Len, uint8_t Min, uint8_t Max) {
    int n = 1;
    while (n < Len && Start + n < Bytes.size()) {
      uint8_t b = uint8_t(Bytes[Start + n]);
      if (b < (n == 1 ? Min : 0x80) || b > (n == 1 ? Max : 0xBF)) {
        break;
      }
      n++;
    }
    return n;
  }
  QByteArray _Pending;
};

QTextDocument* _NewDocument(QObject* pParent, const QFont& Font) {
  auto* pDoc = new QTextDocument(pParent);
  pDoc->setDocumentLayout(new QPlainTextDocumentLayout(pDoc));
  pDoc->setMaximumBlockCount(_SCROLLBACK_LINES);
  pDoc->setDefaultFont(Font);
  pDoc->setUndoRedoEnabled(false);
  return pDoc;
}

class TerminalEdit : public QPlainTextEdit {
public:
  TerminalEdit()
      : _pText(_NewDocument(this, _TerminalFont())), _pHex(_NewDocument(this, _TerminalFont())),
        _pMenu(new QMenu(this)) {
    setReadOnly(true);
    setFont(_TerminalFont());
    setDocument(_pText);
    _BuildMenu();
    _Refresh();
    connect(VIEW_GetRefreshTimer(), &QTimer::timeout, this, &TerminalEdit::_Refresh);
  }

protected:
  // Every key that gives a character goes to the target, control characters included;
  // keys without one (arrows, page keys) still move through the text.
  void keyPressEvent(QKeyEvent* pEvent) override {
    QByteArray Text = _KeyText(pEvent);
    if (Text.isEmpty()) {
      QPlainTextEdit::keyPressEvent(pEvent);
      return;
    }
    for (char c : Text) {
      if (_pEcho->isChecked()) {
        TERM_AddChar(c);
      }
      PROT_SendTerminalChar(c);
    }
    _Refresh();
  }

  // Tab is a character for the target, not a way out of the window.
  bool focusNextPrevChild(bool) override { return false; }

  void contextMenuEvent(QContextMenuEvent* pEvent) override { _pMenu->exec(pEvent->globalPos()); }

private:
  void _BuildMenu() {
    _pMenu->setObjectName(QStringLiteral("TerminalMenu"));
    _pMenu->addAction(QStringLiteral("Copy"), this, &QPlainTextEdit::copy);
    _pMenu->addAction(QStringLiteral("Clear"), this, &TerminalEdit::_Clear);
    _pMenu->addSeparator();
    _pEcho = _AddOption("Local echo", APPOPT_TERM_LOCAL_ECHO, true);
    _pStamps = _AddOption("Time stamps", APPOPT_TERM_TIME_STAMPS, false);
    QAction* pHex = _pMenu->addAction(QStringLiteral("Hex view"));
    pHex->setCheckable(true);
    connect(pHex, &QAction::toggled, this, [this](bool On) { _Show(On ? _pHex : _pText); });
    _pMenu->addSeparator();
    _pMenu->addAction(QStringLiteral("Save as..."), this,
                      [this] { APP_SaveTextAs(this, document()->toPlainText()); });
  }

  QAction* _AddOption(const char* sText, const char* sKey, bool Default) {
    QAction* pAction = _pMenu->addAction(QString::fromLatin1(sText));
    pAction->setCheckable(true);
    pAction->setChecked(APPOPT_Get(sKey, Default).toBool());
    connect(pAction, &QAction::toggled, this, [sKey](bool On) { APPOPT_Set(sKey, On); });
    return pAction;
  }

  // Ctrl with a letter is the control character of that letter, whatever text the platform
  // attaches to the key; other text goes out as UTF-8.
  static QByteArray _KeyText(const QKeyEvent* pEvent) {
    int Key = pEvent->key();
    if ((pEvent->modifiers() & Qt::ControlModifier) && Key >= Qt::Key_A && Key <= Qt::Key_Z) {
      return QByteArray(1, char(Key - Qt::Key_A + 1));
    }
    if (Key == Qt::Key_Backtab) {
      return QByteArray(1, '\t');
    }
    return pEvent->text().toUtf8();
  }

  void _Show(QTextDocument* pDoc) {
    setDocument(pDoc);
    _ScrollToEnd();
  }

  void _ScrollToEnd() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

  void _Clear() {
    TERM_Clear();
    _pText->clear();
    _pHex->clear();
    _HexColumn = 0;
    _StampLength = -1;
  }

  // What was added since the last look, appended; the view follows it only while it shows
  // the end, so a user reading further up stays where they are.
  void _Refresh() {
    char aBuf[_COPY_CHUNK];
    QByteArray New;
    uint64_t NumLost = 0;
    for (int n; (n = TERM_CopySince(&_Pos, aBuf, sizeof(aBuf), &NumLost)) > 0;) {
      if (NumLost) {
        New.append(QStringLiteral("\n[%1 characters lost]\n").arg(NumLost).toUtf8());
      }
      New.append(aBuf, n);
    }
    if (New.isEmpty()) {
      return;
    }
    QScrollBar* pBar = verticalScrollBar();
    bool AtEnd = pBar->value() >= pBar->maximum();
    _AppendText(_Decoder.Decode(New));
    _AppendHex(New);
    if (AtEnd) {
      _ScrollToEnd();
    }
  }

  void _AppendText(const QString& Text) {
    QTextCursor Cursor(_pText);
    Cursor.movePosition(QTextCursor::End);
    QString Run;
    auto Flush = [&] {
      Cursor.insertText(Run);
      Run.clear();
    };
    for (QChar c : Text) {
      bool AfterCR = _AfterCR;
      _AfterCR = c == QLatin1Char('\r');
      if (c == QLatin1Char('\n') && AfterCR) {
        continue; // CR LF ends one line, as CR or LF alone does
      }
      c = c == QLatin1Char('\r') ? QLatin1Char('\n') : c;
      if ((c < QLatin1Char(' ') && c != QLatin1Char('\n') && c != QLatin1Char('\t') &&
           c != QLatin1Char(_BACKSPACE)) ||
          c == QChar(_DELETE)) {
        continue; // other controls have no picture
      }
      if (c == QLatin1Char(_BACKSPACE)) {
        Flush();
        if (Cursor.positionInBlock() > qMax(0, _StampLength)) {
          Cursor.deletePreviousChar();
        }
        continue;
      }
      if (_StampLength < 0) {
        QString Stamp =
            _pStamps->isChecked()
                ? QDateTime::currentDateTime().toString(QStringLiteral("[HH:mm:ss.zzz] "))
                : QString();
        Run += Stamp;
        _StampLength = int(Stamp.size());
      }
      Run += c;
      if (c == QLatin1Char('\n')) {
        _StampLength = -1;
      }
    }
    Flush();
  }

  void _AppendHex(const QByteArray& Bytes) {
    QTextCursor Cursor(_pHex);
    Cursor.movePosition(QTextCursor::End);
    QString Hex;
    for (char b : Bytes) {
      if (_HexColumn == _HEX_BYTES_PER_LINE) {
        Hex += QLatin1Char('\n');
        _HexColumn = 0;
      }
      Hex += QString::asprintf(_HexColumn ? " %02X" : "%02X", unsigned(uint8_t(b)));
      _HexColumn++;
    }
    Cursor.insertText(Hex);
  }

  QTextDocument* _pText; // the text as a person reads it
  QTextDocument* _pHex;  // the same bytes in hex, as they came
  QMenu* _pMenu;
  QAction* _pEcho = nullptr;
  QAction* _pStamps = nullptr;
  Utf8Decoder _Decoder;
  uint64_t _Pos = 0;     // in the terminal text: what has been appended here
  int _StampLength = -1; // of the current line's time stamp, -1 before its first character
  int _HexColumn = 0;
  bool _AfterCR = false;
};

} // namespace

ViewWindow* TERM_Open(QMdiArea* pArea) {
  if (_pWindow) {
    return _pWindow;
  }
  static const VIEW_DESC Desc = {
      "Terminal",     &Settings.terminalRect, &Settings.terminalOpen,
      _DEFAULT_WIDTH, _DEFAULT_HEIGHT,        "Settings for terminal window illegal..."};
  auto* pEdit = new TerminalEdit;
  _pWindow = ViewWindow::Open(pArea, Desc, pEdit);
  _pEdit = _pWindow ? pEdit : nullptr;
  return _pWindow;
}

ViewWindow* TERM_GetWindow(void) {
  return _pWindow;
}

QPlainTextEdit* TERM_GetEdit(void) {
  return _pEdit;
}
