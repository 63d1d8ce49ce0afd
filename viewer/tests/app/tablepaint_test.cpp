// The tables paint their cells themselves, and skip the style where it would draw nothing;
// Qt's own item painter (QStyledItemDelegate) in the same view is the reference: alarm
// backgrounds, selected, focused, grey, right-aligned and cut-short cells come out pixel for
// pixel as it paints them.
#include "AppTestUtil.h"
#include "MainFrame.h"
#include "SETTINGS.h"
#include "TaskListModel.h"
#include "ViewSysVars.h"
#include "ViewTaskList.h"
#include "ViewWindow.h"

#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {

const QColor _Alarm(255, 160, 160);

QTableView* _Table(ViewWindow* pWindow) {
  return pWindow ? qobject_cast<QTableView*>(pWindow->widget()) : nullptr;
}

int _RowOf(QTableView* pTable, const QString& Name) {
  QAbstractItemModel* pModel = pTable->model();
  for (int Row = 0; Row < pModel->rowCount(); Row++) {
    if (pModel->index(Row, TASKLIST_NAME_COLUMN).data().toString() == Name) {
      return Row;
    }
  }
  return -1;
}

int _NumPixels(const QImage& Image, QColor Color) {
  int n = 0;
  for (int y = 0; y < Image.height(); y++) {
    for (int x = 0; x < Image.width(); x++) {
      n += Image.pixelColor(x, y) == Color;
    }
  }
  return n;
}

// The view's pixels with its own painter and with the style's, taken one after the other
// without a refresh between them.
struct PICTURES {
  QImage Own;
  QImage Styled;
};

PICTURES _Paint(QTableView* pTable) {
  PICTURES Pictures;
  Pictures.Own = pTable->viewport()->grab().toImage();
  QAbstractItemDelegate* pOwn = pTable->itemDelegate();
  QStyledItemDelegate Reference;
  pTable->setItemDelegate(&Reference);
  Pictures.Styled = pTable->viewport()->grab().toImage();
  pTable->setItemDelegate(pOwn);
  return Pictures;
}

int _NumDifferent(const PICTURES& p) {
  if (p.Own.size() != p.Styled.size()) {
    return -1;
  }
  int n = 0;
  for (int y = 0; y < p.Own.height(); y++) {
    for (int x = 0; x < p.Own.width(); x++) {
      n += p.Own.pixel(x, y) != p.Styled.pixel(x, y);
    }
  }
  return n;
}

} // namespace

class TablePaintTest : public QObject {
  Q_OBJECT

private slots:
  // Two tasks above the stack alarm, one of them selected with the focus on its cell, the
  // names cut short, the states in a column too narrow for any text, and grey rows: 92 tasks, of
  // which each list leaves some out.
  void taskListPaintsAsTheStyle() {
    TempConfig Config;
    SimBoard Board({QStringLiteral("--tasks"), QStringLiteral("90")});
    RunningApp App(Board.Path());
    QVERIFY(App.pMain);
    SETTINGS_SetUpdateDelayMs(0);
    QVERIFY(Board.Command(QStringLiteral("add 0x3000 Deep stack=0x20002000/1000/900")));
    QVERIFY(Board.Command(QStringLiteral("add 0x3100 Deeper stack=0x20003000/1000/950")));
    QTableView* pTable = _Table(ViewTaskList_GetWindow());
    QVERIFY(pTable);
    ViewTaskList_GetWindow()->resize(1100, 400);
    QAbstractItemModel* pModel = pTable->model();
    QVERIFY(WaitFor([&] { return _RowOf(pTable, QStringLiteral("Deeper")) >= 0; }, 20000));
    QVERIFY(WaitFor(
        [&] {
          QModelIndex Max =
              pModel->index(_RowOf(pTable, QStringLiteral("Deeper")), TASKLIST_STACK_MAX_COLUMN);
          return Max.data(Qt::BackgroundRole).value<QColor>() == _Alarm;
        },
        20000));
    int Deep = _RowOf(pTable, QStringLiteral("Deep"));
    pTable->scrollTo(pModel->index(Deep, 0), QAbstractItemView::PositionAtCenter);
    pTable->setFocus();
    pTable->selectRow(Deep);
    pTable->setCurrentIndex(pModel->index(Deep, TASKLIST_STACK_PCT_COLUMN));
    pTable->setColumnWidth(TASKLIST_NAME_COLUMN, 40);
    pTable->setColumnWidth(TASKLIST_NAME_COLUMN + 1, 9); // not even the ellipsis fits
    auto IsGreyShown = [&] {
      for (int Row = 0; Row < pModel->rowCount(); Row++) {
        QModelIndex Cell = pModel->index(Row, 0);
        if (Cell.data(Qt::ForegroundRole).isValid() &&
            pTable->visualRect(Cell).intersects(pTable->viewport()->rect())) {
          return true;
        }
      }
      return false;
    };
    QVERIFY(WaitFor(IsGreyShown, 20000));
    PICTURES Pictures = _Paint(pTable);
    QVERIFY(_NumPixels(Pictures.Own, _Alarm) > 0);
    QCOMPARE(_NumDifferent(Pictures), 0);
  }

  // The system variables: names, right-aligned values, a selected row, and every value
  // grey once the board falls silent.
  void sysVarsPaintAsTheStyle() {
    TempConfig Config;
    SimBoard Board;
    RunningApp App(Board.Path());
    QVERIFY(App.pMain);
    SETTINGS_SetUpdateDelayMs(0);
    auto* pTable = qobject_cast<QTableWidget*>(ViewSysVars_GetWindow()->widget());
    QVERIFY(pTable);
    ViewSysVars_GetWindow()->resize(300, 220);
    QVERIFY(WaitFor([&] { return pTable->item(2, 1)->text() != QStringLiteral("Blank"); }));
    pTable->selectRow(1);
    pTable->clearFocus();
    QCOMPARE(_NumDifferent(_Paint(pTable)), 0);
    QVERIFY(Board.Command(QStringLiteral("silent 3000")));
    QVERIFY(WaitFor([&] { return pTable->item(2, 1)->data(Qt::ForegroundRole).isValid(); }));
    QCOMPARE(_NumDifferent(_Paint(pTable)), 0);
  }
};

QTEST_MAIN(TablePaintTest)
#include "tablepaint_test.moc"
