#include "AppTestUtil.h"

#include "AppStart.h"
#include "LogoMdiArea.h"
#include "MainFrame.h"
#include "SIO.h"
#include "TASK.h"
#include "TERM.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPainter>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>

bool WaitFor(const std::function<bool()>& Done, int TimeoutMs) {
  QElapsedTimer Timer;
  Timer.start();
  while (!Done()) {
    if (Timer.elapsed() > TimeoutMs) {
      return false;
    }
    QTest::qWait(10);
  }
  return true;
}

SimBoard::SimBoard(const QStringList& aExtraArg) {
  QStringList aArg = {QStringLiteral("--pty"), QStringLiteral("--baud"), QStringLiteral("115200"),
                      QStringLiteral("--quiet")};
  _Process.setProcessChannelMode(QProcess::SeparateChannels);
  _Process.start(QStringLiteral(KARVEL_SIM_PATH), aArg + aExtraArg);
  if (_Process.waitForStarted() && WaitFor([this] { return _Process.canReadLine(); }, 5000)) {
    _Path = QString::fromLocal8Bit(_Process.readLine()).trimmed();
  }
}

SimBoard::~SimBoard() {
  _Process.write("quit\n");
  if (!_Process.waitForFinished(2000)) {
    _Process.kill();
    _Process.waitForFinished();
  }
}

bool SimBoard::Command(const QString& Line) {
  _Process.write((Line + QLatin1Char('\n')).toLocal8Bit());
  QByteArray Answer;
  bool Answered = WaitFor(
      [&] {
        while (_Process.canReadLine()) {
          Answer = _Process.readLine().trimmed();
          if (Answer == "ok" || Answer.startsWith("error")) {
            return true;
          }
        }
        return false;
      },
      5000);
  return Answered && Answer == "ok";
}

BoxWatcher::BoxWatcher() {
  QObject::connect(&_Timer, &QTimer::timeout, [this] {
    auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (pBox) {
      aBox.append({pBox->windowTitle(), pBox->text()});
      pBox->done(QMessageBox::Ok);
    }
  });
  _Timer.start(20);
}

TempConfig::TempConfig() {
  qputenv("XDG_CONFIG_HOME", _Dir.path().toLocal8Bit());
}

QString TempConfig::SettingsFile() const {
  return _Dir.path() + QStringLiteral("/Trelmark/KarvelView_V310d/Settings");
}

static const char _sNoDevice[] = "/nonexistent/karvel-test-port";

RunningApp::RunningApp(const QString& Com1, const QString& Com2) {
  SIO_SetPortPath(1, Com1.toLocal8Bit().constData());
  SIO_SetPortPath(2, Com2.isEmpty() ? _sNoDevice : Com2.toLocal8Bit().constData());
  SIO_SetConfig(0, 38400); // the serial module as a new process has it
  TERM_Clear();            // and the terminal: an earlier board's text must not show here
  TASK_Init();
  pMain = APP_Start();
}

RunningApp::~RunningApp() {
  if (pMain) {
    APP_Shutdown(pMain);
  }
}

QStringList RunningApp::Titles() const {
  QStringList aTitle;
  for (QMdiSubWindow* pWindow : pMain->MdiArea()->subWindowList()) {
    aTitle.append(pWindow->windowTitle());
  }
  aTitle.sort();
  return aTitle;
}

QList<QPair<int, int>> InkBands(const QImage& Image, const QRect& Area,
                                const std::function<bool(QColor)>& IsInk) {
  QList<QPair<int, int>> aBand;
  QRect r = Area.intersected(Image.rect());
  for (int y = r.top(); y <= r.bottom(); y++) {
    bool Ink = false;
    for (int x = r.left(); x <= r.right() && !Ink; x++) {
      Ink = IsInk(Image.pixelColor(x, y));
    }
    if (Ink && !aBand.isEmpty() && aBand.last().second == y - 1) {
      aBand.last().second = y;
    } else if (Ink) {
      aBand.append({y, y});
    }
  }
  return aBand;
}

QRect InkBox(const QImage& Image, const QRect& Area, const std::function<bool(QColor)>& IsInk) {
  QRect Box;
  QRect r = Area.intersected(Image.rect());
  for (int y = r.top(); y <= r.bottom(); y++) {
    for (int x = r.left(); x <= r.right(); x++) {
      if (IsInk(Image.pixelColor(x, y))) {
        Box |= QRect(x, y, 1, 1);
      }
    }
  }
  return Box;
}

bool IsWhiteInk(QColor c) {
  return c.red() > 60 && qAbs(c.red() - c.green()) < 30 && qAbs(c.red() - c.blue()) < 30;
}

QRect TextInk(const QFont& Font, const QString& Text) {
  QImage Image(1000, 200, QImage::Format_RGB32);
  Image.fill(Qt::black);
  QPainter p(&Image);
  p.setFont(Font);
  p.setPen(Qt::white);
  p.drawText(50, 100, Text);
  p.end();
  return InkBox(Image, Image.rect(), IsWhiteInk);
}
