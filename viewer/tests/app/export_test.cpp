// File > Export and Edit > Copy against a simulated board: every file is read back as its
// format says (RFC 4180 CSV, JSON, PNG, SVG as XML) and compared with what the board played.
#include "AppCommands.h"
#include "AppTestUtil.h"
#include "Export.h"
#include "LogoMdiArea.h"
#include "MainFrame.h"
#include "SETTINGS.h"
#include "TASK.h"
#include "ViewTaskList.h"
#include "ViewTaskLoad.h"
#include "ViewWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMdiArea>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The records of an RFC 4180 file: fields separated by commas, records by CRLF; a quoted
// field may hold commas, line ends and doubled quotes. Empty when the text breaks the rules.
QList<QStringList> ParseCsv(const QByteArray& Bytes) {
  QString Text = QString::fromUtf8(Bytes);
  QList<QStringList> aRecord;
  QStringList aField;
  QString Field;
  bool Quoted = false, WasQuoted = false;
  for (int i = 0; i < Text.size(); i++) {
    QChar c = Text[i];
    if (Quoted) {
      if (c == QLatin1Char('"') && i + 1 < Text.size() && Text[i + 1] == QLatin1Char('"')) {
        Field += c, i++;
      } else if (c == QLatin1Char('"')) {
        Quoted = false;
      } else {
        Field += c;
      }
    } else if (c == QLatin1Char('"') && Field.isEmpty() && !WasQuoted) {
      Quoted = WasQuoted = true;
    } else if (c == QLatin1Char(',')) {
      aField.append(Field), Field.clear(), WasQuoted = false;
    } else if (c == QLatin1Char('\r') && i + 1 < Text.size() && Text[i + 1] == QLatin1Char('\n')) {
      aField.append(Field), Field.clear(), WasQuoted = false, i++;
      aRecord.append(aField), aField.clear();
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
               WasQuoted) {
      return {}; // a quote inside a bare field, a bare line end, text after a closing quote
    } else {
      Field += c;
    }
  }
  return Quoted || !Field.isEmpty() || !aField.isEmpty() ? QList<QStringList>() : aRecord;
}

QByteArray ReadFile(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// Three tasks, two of them with names that a spreadsheet or a CSV reader would trip over.
struct ExportBoard {
  ExportBoard() : Board({QStringLiteral("--tasks"), QStringLiteral("0")}), App(Board.Path()) {
    SETTINGS_SetUpdateDelayMs(20);
    Board.Command(QStringLiteral("add 0x2000 Alpha load=20 stack=0x20001000/1024/300"));
    Board.Command(QStringLiteral("add 0x2100 \"Rx, Tx\" load=30"));
    Board.Command(QStringLiteral("add 0x2200 \"=HYPERLINK(x)\" load=5"));
  }
  // All three tasks, each with a few whole cycles measured.
  bool Ready() {
    if (!WaitFor([] { return TASK_GetNumTasks() == 3; }, 20000)) {
      return false;
    }
    int Seen = _NumTimes();
    return WaitFor([Seen] { return _NumTimes() >= Seen + 4 && _NumTimes() >= 8; }, 20000);
  }
  static int _NumTimes() {
    TASK_READ_LOCK Lock;
    return int(Lock.CycleTimes().NumTimes);
  }
  QString File(const char* sName) const { return Config.Home() + QLatin1Char('/') + sName; }
  TempConfig Config;
  SimBoard Board;
  RunningApp App;
};

} // namespace

class ExportTest : public QObject {
  Q_OBJECT

private slots:
  void csvFieldsAreQuotedAndGuarded() {
    const struct {
      const char* sIn;
      const char* sOut;
    } aCase[] = {
        {"Alpha", "Alpha"},
        {"Rx, Tx", "\"Rx, Tx\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"=1+2", "'=1+2"},
        {"+cmd", "'+cmd"},
        {"-2", "'-2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tTab", "'\tTab"},
        {"=a,b", "\"'=a,b\""},
        {"a=b", "a=b"},
        {"", ""},
    };
    for (const auto& c : aCase) {
      QCOMPARE(EXPORT_CsvField(QString::fromUtf8(c.sIn)), QString::fromUtf8(c.sOut));
    }
  }

  // The task table and the histories as CSV: one record a task, one a cycle, oldest first,
  // every record as wide as the header; names arrive whole, a formula as text.
  void csvFilesReadBackAsTheBoardPlayedThem() {
    ExportBoard b;
    QVERIFY(b.Ready());
    QCOMPARE(EXPORT_WriteFile(EXPORT_TASKS_CSV, b.File("tasks.csv")), QString());
    QList<QStringList> aTask = ParseCsv(ReadFile(b.File("tasks.csv")));
    QCOMPARE(aTask.size(), 4);
    QCOMPARE(aTask[0].mid(0, 3), QStringList({"id", "name", "prio"}));
    QCOMPARE(aTask[1][0], QStringLiteral("0x2000"));
    QCOMPARE(aTask[1][1], QStringLiteral("Alpha"));
    QCOMPARE(aTask[2][1], QStringLiteral("Rx, Tx"));
    QCOMPARE(aTask[3][1], QStringLiteral("'=HYPERLINK(x)"));
    int Load = int(aTask[0].indexOf(QStringLiteral("load")));
    int Used = int(aTask[0].indexOf(QStringLiteral("stackUsed")));
    QVERIFY(Load > 0 && Used > 0);
    QCOMPARE(aTask[1][Load], QStringLiteral("20.00"));
    QCOMPARE(aTask[2][Load], QStringLiteral("30.00"));
    QCOMPARE(aTask[1][Used], QStringLiteral("300"));
    for (const QStringList& r : aTask) {
      QCOMPARE(r.size(), aTask[0].size());
    }

    QCOMPARE(EXPORT_WriteFile(EXPORT_HISTORY_CSV, b.File("history.csv")), QString());
    QList<QStringList> aCycle = ParseCsv(ReadFile(b.File("history.csv")));
    QVERIFY(aCycle.size() >= 9);
    QCOMPARE(aCycle[0], QStringList({"time_s", "Alpha", "Rx, Tx", "'=HYPERLINK(x)"}));
    double Last = -1;
    for (int i = 1; i < aCycle.size(); i++) {
      QCOMPARE(aCycle[i].size(), 4);
      double t = aCycle[i][0].toDouble();
      QVERIFY(t > Last);
      Last = t;
    }
    // The newest cycles measured every task over a whole cycle.
    QCOMPARE(aCycle.last().mid(1), QStringList({"20.00", "30.00", "5.00"}));
  }

  void jsonHoldsTheTableAndAlignedHistories() {
    ExportBoard b;
    QVERIFY(b.Ready());
    QCOMPARE(EXPORT_WriteFile(EXPORT_JSON, b.File("all.json")), QString());
    QJsonParseError Error;
    QJsonDocument Doc = QJsonDocument::fromJson(ReadFile(b.File("all.json")), &Error);
    QCOMPARE(Error.error, QJsonParseError::NoError);
    QJsonArray aTime = Doc[QLatin1String("time_s")].toArray();
    QJsonArray aTask = Doc[QLatin1String("tasks")].toArray();
    QVERIFY(aTime.size() >= 8);
    QCOMPARE(aTask.size(), 3);
    QCOMPARE(aTask[1][QLatin1String("name")].toString(), QStringLiteral("Rx, Tx"));
    QCOMPARE(aTask[0][QLatin1String("id")].toInt(), 0x2000);
    QCOMPARE(aTask[0][QLatin1String("stack")][QLatin1String("size")].toInt(), 1024);
    QCOMPARE(aTask[0][QLatin1String("load")].toDouble(), 20.0);
    for (const QJsonValue& Task : aTask) {
      QJsonArray aLoad = Task[QLatin1String("history")].toArray();
      QCOMPARE(aLoad.size(), aTime.size());
      QCOMPARE(aLoad.last().toDouble(), Task[QLatin1String("load")].toDouble());
    }
  }

  // The diagram as shown: a PNG of the window's size with the first task's curve and the
  // grid; an SVG that is well-formed XML with a polyline in each curve's colour.
  void diagramAsPngAndSvg() {
    ExportBoard b;
    QVERIFY(b.Ready());
    ViewWindow* pWindow = ViewTaskLoad_GetWindow();
    QVERIFY(pWindow);
    QCOMPARE(EXPORT_WriteFile(EXPORT_DIAGRAM_PNG, b.File("cpu.png")), QString());
    QImage Png(b.File("cpu.png"));
    QCOMPARE(Png.size(), pWindow->widget()->size());
    int Green = 0, Grid = 0;
    for (int y = 0; y < Png.height(); y++) {
      for (int x = 0; x < Png.width(); x++) {
        Green += Png.pixelColor(x, y) == ViewTaskLoad_PenColor(0);
        Grid += Png.pixelColor(x, y) == QColor(0, 127, 0);
      }
    }
    QVERIFY(Green > 3);
    QVERIFY(Grid > Png.width() * 5);

    QCOMPARE(EXPORT_WriteFile(EXPORT_DIAGRAM_SVG, b.File("cpu.svg")), QString());
    QXmlStreamReader Xml(ReadFile(b.File("cpu.svg")));
    // QSvgGenerator puts a pen on the group around the shapes it draws.
    QStringList aGroupStroke;
    QMap<QString, int> NumLinesOfStroke;
    bool IsSvg = false;
    while (!Xml.atEnd()) {
      QXmlStreamReader::TokenType Token = Xml.readNext();
      if (Token == QXmlStreamReader::EndElement && Xml.name() == QLatin1String("g")) {
        aGroupStroke.removeLast();
      }
      if (Token != QXmlStreamReader::StartElement) {
        continue;
      }
      IsSvg = IsSvg || Xml.name() == QLatin1String("svg");
      if (Xml.name() == QLatin1String("g")) {
        aGroupStroke.append(Xml.attributes().value(QLatin1String("stroke")).toString());
      } else if (Xml.name() == QLatin1String("polyline") && !aGroupStroke.isEmpty()) {
        int NumPoints = int(Xml.attributes().value(QLatin1String("points")).split(u' ').size());
        NumLinesOfStroke[aGroupStroke.last()] += NumPoints > 3; // more than a grid line's two
      }
    }
    QVERIFY2(!Xml.hasError(), qPrintable(Xml.errorString()));
    QVERIFY(IsSvg);
    for (int Pen = 0; Pen < 3; Pen++) {
      QVERIFY2(NumLinesOfStroke.value(ViewTaskLoad_PenColor(Pen).name()) > 0,
               qPrintable(ViewTaskLoad_PenColor(Pen).name()));
    }
  }

  // Edit > Copy: the task list as tab-separated text, header first; the diagram as an image.
  void copyPutsTheActiveViewOnTheClipboard() {
    ExportBoard b;
    QVERIFY(b.Ready());
    QVERIFY(b.App.pMain->Action(CMD_COPY));
    QMdiArea* pArea = b.App.pMain->MdiArea();
    pArea->setActiveSubWindow(ViewTaskList_GetWindow());
    QApplication::clipboard()->clear();
    QTest::qWait(100); // the list's next refresh has the board's values
    b.App.pMain->Dispatch(CMD_COPY);
    QStringList aLine = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    QCOMPARE(aLine.size(), 5); // header, three tasks, and the final line end
    QStringList aHeader = aLine[0].split(QLatin1Char('\t'));
    QCOMPARE(aHeader.mid(0, 3), QStringList({"Prio", "Id", "Name"}));
    QStringList aRow = aLine[2].split(QLatin1Char('\t'));
    QCOMPARE(aRow.size(), aHeader.size());
    QCOMPARE(aRow[2], QStringLiteral("Rx, Tx"));
    QCOMPARE(aRow[7], QStringLiteral("30.00%"));

    // Ctrl+C in the list copies the whole table too, not the current cell alone.
    QApplication::clipboard()->clear();
    QWidget* pTable = ViewTaskList_GetWindow()->widget();
    pTable->setFocus();
    QTest::keyClick(pTable, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("Prio\tId\tName")));

    pArea->setActiveSubWindow(ViewTaskLoad_GetWindow());
    b.App.pMain->Dispatch(CMD_COPY);
    QImage Image = QApplication::clipboard()->image();
    QCOMPARE(Image.size(), ViewTaskLoad_GetWindow()->widget()->size());
  }

  void failuresAreReported() {
    ExportBoard b;
    QVERIFY(b.Ready());
    QVERIFY(!EXPORT_WriteFile(EXPORT_TASKS_CSV, b.File("missing/dir/tasks.csv")).isEmpty());
    ViewTaskLoad_GetWindow()->close();
    QVERIFY(WaitFor([] { return !ViewTaskLoad_GetWindow(); }));
    QCOMPARE(EXPORT_WriteFile(EXPORT_DIAGRAM_PNG, b.File("cpu.png")),
             QStringLiteral("The CPU load window is not open."));
    QVERIFY(!QFile::exists(b.File("cpu.png")));
  }
};

QTEST_MAIN(ExportTest)
#include "export_test.moc"
