#include "TermWindow.h"

#include "PROT.h"
#include "TERM.h"
#include "ViewWindow.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#define _REFRESH_MS 500
#define _DEFAULT_WIDTH 400
#define _DEFAULT_HEIGHT 100
#define _FONT_PIXELS 13

static QPointer<ViewWindow> _pWindow;
static QPointer<QPlainTextEdit> _pEdit;

namespace {

QString _CopyTerminalText() {
  char Text[TERM_TEXT_SIZE + 1];
  int Len = TERM_CopyText(Text, sizeof(Text));
  return QString::fromLatin1(Text, Len);
}

void _ShowText(const char* sText) {
  if (_pEdit) {
    _pEdit->setPlainText(QString::fromLatin1(sText));
  }
}

QFont _TerminalFont() {
  QFont Font(QStringLiteral("Tahoma"));
  if (!Font.exactMatch()) {
    Font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  }
  Font.setPixelSize(_FONT_PIXELS);
  return Font;
}

class TerminalEdit : public QPlainTextEdit {
public:
  TerminalEdit() {
    setReadOnly(true);
    setFont(_TerminalFont());
    setPlainText(_CopyTerminalText());
    _ShownCount = TERM_GetChangeCount();
    connect(&_Timer, &QTimer::timeout, this, &TerminalEdit::_Refresh);
    _Timer.start(_REFRESH_MS);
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
      TERM_AddChar(c);
      TERM_Show();
      PROT_SendTerminalChar(c);
    }
  }

  void contextMenuEvent(QContextMenuEvent* pEvent) override {
    QMenu Menu(this);
    Menu.addAction(QStringLiteral("Copy"), this, &QPlainTextEdit::copy);
    Menu.addAction(QStringLiteral("Clear"), this, [this] {
      TERM_Clear();
      clear();
    });
    Menu.exec(pEvent->globalPos());
  }

private:
  // Ctrl with a letter is the control character of that letter, whatever text the platform
  // attaches to the key.
  static QByteArray _KeyText(const QKeyEvent* pEvent) {
    int Key = pEvent->key();
    if ((pEvent->modifiers() & Qt::ControlModifier) && Key >= Qt::Key_A && Key <= Qt::Key_Z) {
      return QByteArray(1, char(Key - Qt::Key_A + 1));
    }
    return pEvent->text().toLatin1();
  }

  void _Refresh() {
    int Count = TERM_GetChangeCount();
    if (Count == _ShownCount) {
      return;
    }
    _ShownCount = Count;
    setPlainText(_CopyTerminalText());
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  }

  int _ShownCount;
  QTimer _Timer;
};

} // namespace

ViewWindow* TERM_Open(QMdiArea* pArea) {
  if (_pWindow) {
    return _pWindow;
  }
  static const VIEW_DESC Desc = {
      "Terminal",     &Settings.terminalRect, &Settings.terminalOpen,
      _DEFAULT_WIDTH, _DEFAULT_HEIGHT,        "Settings for terminal window illegal..."};
  TERM_SetShowFunc(_ShowText);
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
