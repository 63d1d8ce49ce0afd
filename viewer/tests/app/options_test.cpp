// The options KarvelView takes against its help text: every option the help names is taken
// by the program, and every option the program takes is named in the help.
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {
struct RUN {
  int Status;
  QString Out;
  QString Err;
};

RUN _Run(const QStringList& Args) {
  QProcess Viewer;
  Viewer.start(QStringLiteral(KARVELVIEW_PATH), Args);
  bool IsEnded = Viewer.waitForFinished(60000);
  if (!IsEnded) {
    Viewer.kill();
    Viewer.waitForFinished();
  }
  return {IsEnded && Viewer.exitStatus() == QProcess::NormalExit ? Viewer.exitCode() : -1,
          QString::fromLocal8Bit(Viewer.readAllStandardOutput()),
          QString::fromLocal8Bit(Viewer.readAllStandardError())};
}

// The options a text names: "--word" and "-h", each once.
QSet<QString> _NamedOptions(const QString& Text) {
  QSet<QString> Options;
  QRegularExpression Option(QStringLiteral("(?<![\\w=-])(--[a-z][a-z-]*|-h)\\b"));
  for (auto It = Option.globalMatch(Text); It.hasNext();) {
    Options.insert(It.next().captured(1));
  }
  return Options;
}
} // namespace

class OptionsTest : public QObject {
  Q_OBJECT
private slots:
  void helpNamesExactlyTheOptionsTaken();
};

// An option taken with a value the program refuses is refused for its value, not as an
// unknown option (a recording's file is checked only when it is opened, so there the
// missing value is what is refused); one taken without a value answers and ends the
// program at once. The
// options of the parser's own usage line (shown for an unknown option) are the ones taken.
void OptionsTest::helpNamesExactlyTheOptionsTaken() {
  RUN Help = _Run({QStringLiteral("--help")});
  QCOMPARE(Help.Status, 0);
  QSet<QString> Named = _NamedOptions(Help.Out);
  const struct {
    const char* sOption;
    const char* sBadValue; // nullptr: the option alone
    int Status;
    const char* sComplaint;
  } aCase[] = {
      {"--port", "COM9=/dev/null", 2, "is not COM1=PATH or COM2=PATH"},
      {"--reply-timeout", "1", 2, "--reply-timeout: '1' is not a number from"},
      {"--profile", "a/b", 2, "--profile: 'a/b' is not a profile name"},
      {"--record", nullptr, 2, "'--record' needs a value"},
      {"--replay", nullptr, 2, "'--replay' needs a value"},
      {"--help", nullptr, 0, "usage: KarvelView"},
      {"-h", nullptr, 0, "usage: KarvelView"},
      {"--version", nullptr, 0, "Compile time:"},
  };
  QSet<QString> Taken;
  for (const auto& c : aCase) {
    QString Option = QString::fromLatin1(c.sOption);
    Taken.insert(Option);
    QStringList Args = {Option};
    if (c.sBadValue) {
      Args << QString::fromLatin1(c.sBadValue);
    }
    RUN Run = _Run(Args);
    QVERIFY2(Run.Status == c.Status, qPrintable(Option + ": " + Run.Err));
    QVERIFY2((c.Status ? Run.Err : Run.Out).contains(QLatin1String(c.sComplaint)),
             qPrintable(Option + ": " + Run.Out + Run.Err));
    QVERIFY2(!Run.Err.contains(QLatin1String("unknown option")), qPrintable(Run.Err));
  }
  RUN Unknown = _Run({QStringLiteral("--no-such-option")});
  QCOMPARE(Unknown.Status, 2);
  QVERIFY2(Unknown.Err.contains(QLatin1String("unknown option '--no-such-option'")),
           qPrintable(Unknown.Err));
  QSet<QString> InUsage = _NamedOptions(Unknown.Err);
  InUsage.remove(QStringLiteral("--no-such-option"));
  QVERIFY2(Taken.contains(InUsage), "the usage line names an option the table of cases lacks");
  QCOMPARE(Named, Taken);
}

QTEST_GUILESS_MAIN(OptionsTest)
#include "options_test.moc"
