#include "AppTestUtil.h"

#include <QApplication>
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
