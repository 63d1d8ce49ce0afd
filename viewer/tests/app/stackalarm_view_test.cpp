// Stack alarms in the window against a simulated board whose task calls deeper: the task
// list's percentages and their colour, the log line, and the threshold of the Setup dialog.
#include "AppOptions.h"
#include "AppTestUtil.h"
#include "LOG.h"
#include "MainFrame.h"
#include "STACKALARM.h"
#include "SetupDialog.h"
#include "TASK.h"
#include "TaskListModel.h"
#include "ViewTaskList.h"
#include "ViewWindow.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

const QColor _Alarm(255, 160, 160);

QTableView* _Table() {
  return ViewTaskList_GetWindow() ? qobject_cast<QTableView*>(ViewTaskList_GetWindow()->widget())
                                  : nullptr;
}

int _RowOf(const QString& Name) {
  QAbstractItemModel* pModel = _Table()->model();
  for (int Row = 0; Row < pModel->rowCount(); Row++) {
    if (pModel->index(Row, TASKLIST_NAME_COLUMN).data().toString() == Name) {
      return Row;
    }
  }
  return -1;
}

QString _Cell(const QString& Name, int Column) {
  int Row = _RowOf(Name);
  return Row < 0 ? QString() : _Table()->model()->index(Row, Column).data().toString();
}

// The colour the table paints the cell's background with, read from its pixels beside the
// text (a right-aligned number leaves the cell's left part free).
QColor _Painted(const QString& Name, int Column) {
  QTableView* pTable = _Table();
  QModelIndex Index = pTable->model()->index(_RowOf(Name), Column);
  pTable->scrollTo(Index);
  QRect Cell = pTable->visualRect(Index);
  QImage Image = pTable->viewport()->grab().toImage();
  return Image.pixelColor(Cell.left() + 3, Cell.center().y());
}

// The log's lines from its creation on: the log itself keeps only its newest characters.
class LogReader {
public:
  LogReader() {
    Count("");
    _Text.clear();
  }
  int Count(const char* sText) {
    char ac[LOG_TEXT_SIZE + 1];
    int n;
    while ((n = LOG_CopySince(&_Pos, ac, sizeof(ac) - 1, nullptr)) > 0) {
      _Text.append(ac, n);
    }
    return *sText ? int(_Text.count(sText)) : 0;
  }

private:
  uint64_t _Pos = 0;
  QByteArray _Text;
};

struct DeepBoard {
  DeepBoard() : Board({QStringLiteral("--tasks"), QStringLiteral("0")}), App(Board.Path()) {
    SETTINGS_SetUpdateDelayMs(20);
    Board.Command(QStringLiteral("add 0x3000 Deep stack=0x20002000/1000/500"));
    Board.Command(QStringLiteral("add 0x3100 Flat stack=0x20003000/2048/100"));
    if (ViewTaskList_GetWindow()) {
      ViewTaskList_GetWindow()->resize(1100, 200);
    }
  }
  bool Shows(const char* sName, int Column, const char* sText) {
    return WaitFor([&] { return _Cell(QLatin1String(sName), Column) == QLatin1String(sText); });
  }
  TempConfig Config;
  SimBoard Board;
  RunningApp App;
};

} // namespace

class StackAlarmViewTest : public QObject {
  Q_OBJECT

private slots:
  // Above 80 % the cells turn red and the log says so once; the session's maximum stays
  // after the use fell, red as long as it is above the threshold.
  void crossingColoursTheCellsAndLogsOnce() {
    DeepBoard b;
    QVERIFY(_Table());
    QVERIFY(b.Shows("Deep", TASKLIST_STACK_PCT_COLUMN, "50%"));
    QCOMPARE(_Table()->model()->headerData(TASKLIST_STACK_PCT_COLUMN, Qt::Horizontal).toString(),
             QStringLiteral("Stack%"));
    QCOMPARE(_Cell(QStringLiteral("Deep"), TASKLIST_STACK_MAX_COLUMN), QStringLiteral("50%"));
    QVERIFY(b.Shows("Flat", TASKLIST_STACK_PCT_COLUMN, "4%"));
    QVERIFY(_Painted(QStringLiteral("Deep"), TASKLIST_STACK_PCT_COLUMN) != _Alarm);

    LogReader Log;
    QVERIFY(b.Board.Command(QStringLiteral("stack Deep 900")));
    QVERIFY(b.Shows("Deep", TASKLIST_STACK_PCT_COLUMN, "90%"));
    QVERIFY(b.Shows("Deep", TASKLIST_STACK_MAX_COLUMN, "90%"));
    QCOMPARE(_Painted(QStringLiteral("Deep"), TASKLIST_STACK_PCT_COLUMN), _Alarm);
    QCOMPARE(_Painted(QStringLiteral("Deep"), TASKLIST_STACK_MAX_COLUMN), _Alarm);
    QVERIFY(_Painted(QStringLiteral("Flat"), TASKLIST_STACK_PCT_COLUMN) != _Alarm);
    QVERIFY(WaitFor([&] { return Log.Count("Stack alarm: task Deep (id 3000)") == 1; }));

    QVERIFY(b.Board.Command(QStringLiteral("stack Deep 300")));
    QVERIFY(b.Shows("Deep", TASKLIST_STACK_PCT_COLUMN, "30%"));
    QCOMPARE(_Cell(QStringLiteral("Deep"), TASKLIST_STACK_MAX_COLUMN), QStringLiteral("90%"));
    QVERIFY(_Painted(QStringLiteral("Deep"), TASKLIST_STACK_PCT_COLUMN) != _Alarm);
    QCOMPARE(_Painted(QStringLiteral("Deep"), TASKLIST_STACK_MAX_COLUMN), _Alarm);
    QVERIFY(b.Board.Command(QStringLiteral("stack Deep 950")));
    QVERIFY(b.Shows("Deep", TASKLIST_STACK_MAX_COLUMN, "95%"));
    QTest::qWait(200);
    QCOMPARE(Log.Count("Stack alarm: task Deep"), 1);
    QCOMPARE(Log.Count("Stack alarm: task Flat"), 0);
  }

  // The Setup dialog's threshold takes effect at Apply, recolours the cells and is kept in
  // options.ini for the next start.
  void thresholdFromSetupIsAppliedAndKept() {
    TempConfig Config;
    {
      SimBoard Board({QStringLiteral("--tasks"), QStringLiteral("0")});
      RunningApp App(Board.Path());
      SETTINGS_SetUpdateDelayMs(20);
      LogReader Log;
      QVERIFY(Board.Command(QStringLiteral("add 0x3000 Deep stack=0x20002000/1000/850")));
      QVERIFY(_Table());
      ViewTaskList_GetWindow()->resize(1100, 200);
      QCOMPARE(STACKALARM_GetThreshold(), STACKALARM_DEFAULT_PCT);
      QVERIFY(WaitFor([] { return _Cell(QStringLiteral("Deep"), 9) == QLatin1String("85%"); }));
      QVERIFY(WaitFor([] { return _Painted(QStringLiteral("Deep"), 9) == _Alarm; }));
      SetupDialog Dialog(App.pMain);
      Dialog.Tabs()->setCurrentIndex(SETUP_PAGE_GENERAL);
      QCOMPARE(Dialog.StackAlarm()->value(), STACKALARM_DEFAULT_PCT);
      Dialog.StackAlarm()->setValue(90);
      QVERIFY(Dialog.Buttons()->button(QDialogButtonBox::Apply)->isEnabled());
      Dialog.Buttons()->button(QDialogButtonBox::Apply)->click();
      QCOMPARE(STACKALARM_GetThreshold(), 90);
      QVERIFY(WaitFor([] { return _Painted(QStringLiteral("Deep"), 9) != _Alarm; }));
      QVERIFY(_Painted(QStringLiteral("Deep"), TASKLIST_STACK_MAX_COLUMN) != _Alarm);
      QTest::qWait(200);
      QCOMPARE(Log.Count("Stack alarm: task Deep"), 1); // for 80 %, not again for 90 %
    }
    QString OptionsFile =
        QFileInfo(Config.SettingsFile()).dir().filePath(QStringLiteral("options.ini"));
    QCOMPARE(QSettings(OptionsFile, QSettings::IniFormat)
                 .value(QLatin1String(APPOPT_STACK_ALARM_PCT))
                 .toInt(),
             90);
    STACKALARM_SetThreshold(STACKALARM_DEFAULT_PCT);
    BoxWatcher Boxes; // the warning that no port opened
    RunningApp Again(QStringLiteral("/nonexistent/karvel-test-port"));
    QCOMPARE(STACKALARM_GetThreshold(), 90);
  }
};

QTEST_MAIN(StackAlarmViewTest)
#include "stackalarm_view_test.moc"
