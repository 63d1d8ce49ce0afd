/*
 * Turns the task model, the load histories and the CPU load diagram into files or clipboard
 * contents. EXPORT_SaveAs asks for a path and passes it to EXPORT_WriteFile, which picks the
 * writer by kind. For CSV and JSON that function copies the model under a read lock, builds the
 * whole text in memory and then writes it; the diagram kinds take their data from the CPU load
 * window instead. Failures travel back as text, with an empty string for success. EXPORT_CopyView
 * is a separate path that works on the widget inside the given window.
 */
#include "Export.h"

#include "TaskFormat.h"
#include "ViewTaskLoad.h"
#include "ViewWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStringList>
#include <QSvgGenerator>

#include <cstring>
#include <memory>

#define _CSV_LINE_END "\r\n" // RFC 4180

struct _KIND_INFO {
  const char* sTitle;
  const char* sFilter;
  const char* sSuffix;
};

// Indexed by EXPORT_KIND, so the rows must keep the order of that enumeration.
static const _KIND_INFO _aKind[EXPORT_NUM_KINDS] = {
    {"Export task table", "CSV files (*.csv)", "csv"},
    {"Export load history", "CSV files (*.csv)", "csv"},
    {"Export tasks and history", "JSON files (*.json)", "json"},
    {"Export diagram", "PNG images (*.png)", "png"},
    {"Export diagram", "SVG images (*.svg)", "svg"},
};

// The names must match the field order in EXPORT_TasksCsv, one for one; nothing checks this at
// build time.
static const char* const _asTaskColumn[] = {"id",        "name",      "prio",    "status",
                                            "state",     "data",      "timeout", "stackBase",
                                            "stackSize", "stackUsed", "load",    "contextSwitches"};

// Clamps the reported task count, so that loops over the slots stay inside the TASK_MAX_TASKS
// histories that EXPORT_WriteFile allocates.
static int _NumSlots(const TARGET_SNAPSHOT& s) {
  return qBound(0, int(s.NumTasks), TASK_MAX_TASKS);
}

static QString _Name(const TASK_INFO& t) {
  // The length is bounded by TASK_NAME_SIZE, so a name that fills its array without a terminating
  // zero is still read correctly.
  return QString::fromLatin1(t.Name, qsizetype(strnlen(t.Name, TASK_NAME_SIZE)));
}

static QString _State(const TASK_INFO& t) {
  char acState[FORMAT_TEXT_SIZE];
  FormatTaskState(acState, t.Status);
  return QString::fromLatin1(acState);
}

static QString _Hex(uint32_t v) {
  return QString::asprintf("0x%X", unsigned(v));
}

// Hundredths of a percent as a percentage with two decimals.
static QString _Percent(int32_t Load) {
  // Integer arithmetic keeps both decimals exact: 1234 gives "12.34", and 5 gives "0.05" because
  // the remainder is padded to two digits.
  return QString::asprintf("%d.%.2d", int(Load / 100), int(Load % 100));
}

// Each field is quoted before the join, so the separating commas themselves stay outside the
// quotes.
static QByteArray _CsvLine(const QStringList& aField) {
  QStringList aQuoted;
  for (const QString& Field : aField) {
    aQuoted.append(EXPORT_CsvField(Field));
  }
  return (aQuoted.join(QLatin1Char(',')) + QStringLiteral(_CSV_LINE_END)).toUtf8();
}

// A field that begins with = + - @ (or a tab or carriage return, which some spreadsheets skip
// before looking) would be run as a formula when the file is opened in a spreadsheet: a task
// name is the board's text, so it is prefixed with an apostrophe, which the spreadsheet shows
// as text. Quoted as RFC 4180 asks where it holds a comma, a quote or a line end.
QString EXPORT_CsvField(const QString& Text) {
  static const QString _sFormulaStart = QStringLiteral("=+-@\t\r");
  QString Field = Text;
  // The apostrophe goes in before the quoting step, so it ends up inside the quotes: =A1,B becomes
  // '=A1,B and then "'=A1,B".
  if (!Field.isEmpty() && _sFormulaStart.contains(Field[0])) {
    Field.prepend(QLatin1Char('\''));
  }
  if (Field.contains(QLatin1Char(',')) || Field.contains(QLatin1Char('"')) ||
      Field.contains(QLatin1Char('\n')) || Field.contains(QLatin1Char('\r'))) {
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too: a"b becomes "a""b".
    Field.replace(QLatin1String("\""), QLatin1String("\"\""));
    Field = QLatin1Char('"') + Field + QLatin1Char('"');
  }
  return Field;
}

QByteArray EXPORT_TasksCsv(const TARGET_SNAPSHOT& s) {
  QStringList aHeader;
  for (const char* sColumn : _asTaskColumn) {
    aHeader.append(QLatin1String(sColumn));
  }
  QByteArray Text = _CsvLine(aHeader);
  for (int i = 0; i < _NumSlots(s); i++) {
    const TASK_INFO& t = s.Tasks[i];
    Text +=
        _CsvLine({_Hex(t.Id), _Name(t), QString::number(t.Prio), QString::number(t.Status),
                  _State(t), QString::number(t.Data), QString::number(t.Timeout),
                  _Hex(t.Stack.Base), QString::number(t.Stack.Size), QString::number(t.Stack.Used),
                  _Percent(t.Load), QString::number(t.NumContextSwitches)});
  }
  return Text;
}

// Limits the cycle count to TASK_NUM_SAMPLES, the bound for the index shared by cycle times and
// load samples.
static int _NumCycles(const TASK_CYCLE_TIMES& c) {
  return qMin(int(c.NumTimes), TASK_NUM_SAMPLES);
}

// Oldest cycle first, as a spreadsheet reads time; a cycle that did not report a task, or
// one before the task appeared, leaves its cell empty.
QByteArray EXPORT_HistoryCsv(const TARGET_SNAPSHOT& s, const TASK_LOAD_HISTORY* paHistory,
                             const TASK_CYCLE_TIMES& c) {
  QStringList aHeader = {QStringLiteral("time_s")};
  for (int j = 0; j < _NumSlots(s); j++) {
    aHeader.append(_Name(s.Tasks[j]));
  }
  QByteArray Text = _CsvLine(aHeader);
  // Index 0 is the newest cycle, so counting down puts the oldest first. With no cycles the result
  // is the header line alone.
  for (int i = _NumCycles(c) - 1; i >= 0; i--) {
    QStringList aField = {QString::number(double(TASK_GetCycleMs(c, i)) / 1000.0, 'f', 3)};
    for (int j = 0; j < _NumSlots(s); j++) {
      const TASK_LOAD_HISTORY& h = paHistory[j];
      // Sample i belongs to cycle i. With three cycles and a task that has one sample, the rows
      // for 2 and 1 get an empty cell and the row for 0 gets the load. The count is tested first,
      // so Samples is not read beyond what the task has.
      bool Has = uint32_t(i) < h.NumSamples && h.Samples[i] != TASK_SAMPLE_GAP;
      aField.append(Has ? _Percent(h.Samples[i]) : QString());
    }
    Text += _CsvLine(aField);
  }
  return Text;
}

QByteArray EXPORT_Json(const TARGET_SNAPSHOT& s, const TASK_LOAD_HISTORY* paHistory,
                       const TASK_CYCLE_TIMES& c) {
  QJsonArray aTime;
  for (int i = _NumCycles(c) - 1; i >= 0; i--) {
    aTime.append(double(TASK_GetCycleMs(c, i)) / 1000.0);
  }
  QJsonArray aTask;
  for (int j = 0; j < _NumSlots(s); j++) {
    const TASK_INFO& t = s.Tasks[j];
    const TASK_LOAD_HISTORY& h = paHistory[j];
    // Aligned with the times: null before the task appeared and where a cycle missed it.
    QJsonArray aLoad;
    for (int i = _NumCycles(c) - 1; i >= 0; i--) {
      bool Has = uint32_t(i) < h.NumSamples && h.Samples[i] != TASK_SAMPLE_GAP;
      // A default QJsonValue is null, which keeps the array as long as time_s; leaving the entry
      // out would shift the later loads against their times.
      aLoad.append(Has ? QJsonValue(double(h.Samples[i]) / 100.0) : QJsonValue());
    }
    // Loads become percentages here as well, 1234 giving 12.34, but id and stack base are plain
    // numbers, unlike the hexadecimal text in the CSV.
    aTask.append(QJsonObject{
        {"id", double(t.Id)},
        {"name", _Name(t)},
        {"prio", t.Prio},
        {"status", t.Status},
        {"state", _State(t)},
        {"data", double(t.Data)},
        {"timeout", double(t.Timeout)},
        {"stack", QJsonObject{{"base", double(t.Stack.Base)},
                              {"size", double(t.Stack.Size)},
                              {"used", double(t.Stack.Used)}}},
        {"load", double(t.Load) / 100.0},
        {"contextSwitches", double(t.NumContextSwitches)},
        {"history", aLoad},
    });
  }
  QJsonObject Root{{"cycles", double(s.NumCycles)}, {"time_s", aTime}, {"tasks", aTask}};
  return QJsonDocument(Root).toJson(QJsonDocument::Indented);
}

// Reads the display text through the model it is given, so a sorting model yields its sorted
// order. A model without rows still yields the header line.
QString EXPORT_TableText(const QAbstractItemModel* pModel) {
  QStringList aLine;
  QStringList aCell;
  for (int Column = 0; Column < pModel->columnCount(); Column++) {
    aCell.append(pModel->headerData(Column, Qt::Horizontal).toString());
  }
  aLine.append(aCell.join(QLatin1Char('\t')));
  for (int Row = 0; Row < pModel->rowCount(); Row++) {
    aCell.clear();
    for (int Column = 0; Column < pModel->columnCount(); Column++) {
      aCell.append(pModel->index(Row, Column).data().toString());
    }
    aLine.append(aCell.join(QLatin1Char('\t')));
  }
  return aLine.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The diagram as the window shows it, at the window's size in pixels.
static bool _GetDiagram(TASKLOAD_DATA* pData, TASKLOAD_SPAN* pSpan, QSet<QString>* pHidden,
                        QSize* pSize) {
  ViewWindow* pWindow = ViewTaskLoad_GetWindow();
  // The outputs may be used only after a true result; without a window, GetShown is not called at
  // all.
  if (!pWindow || !ViewTaskLoad_GetShown(pData, pSpan, pHidden)) {
    return false;
  }
  *pSize = pWindow->widget()->size();
  return true;
}

static QImage _DiagramImage(void) {
  TASKLOAD_DATA Data;
  TASKLOAD_SPAN Span;
  QSet<QString> Hidden;
  QSize Size;
  if (!_GetDiagram(&Data, &Span, &Hidden, &Size)) {
    return QImage();
  }
  // A new QImage has undefined pixels, so ViewTaskLoad_Paint has to cover the full area.
  QImage Image(Size, QImage::Format_RGB32);
  ViewTaskLoad_Paint(&Image, Data, Span, Hidden);
  return Image;
}

static QString _WriteSvg(const QString& Path) {
  TASKLOAD_DATA Data;
  TASKLOAD_SPAN Span;
  QSet<QString> Hidden;
  QSize Size;
  if (!_GetDiagram(&Data, &Span, &Hidden, &Size)) {
    return QStringLiteral("The CPU load window is not open.");
  }
  QSvgGenerator Svg;
  Svg.setFileName(Path);
  Svg.setSize(Size);
  // A view box equal to the size makes one drawing unit one pixel, so the drawing code can use the
  // window's coordinates.
  Svg.setViewBox(QRect(QPoint(0, 0), Size));
  Svg.setTitle(QStringLiteral("CPU load vs. time"));
  QPainter p;
  if (!p.begin(&Svg)) {
    return QStringLiteral("Could not write %1.").arg(Path);
  }
  ViewTaskLoad_Draw(p, Size, Data, Span, Hidden);
  // Ending the painter finishes the SVG document, so it is done here, where its result can still
  // be reported.
  return p.end() ? QString() : QStringLiteral("Could not write %1.").arg(Path);
}

static QString _WriteBytes(const QString& Path, const QByteArray& Bytes) {
  // QSaveFile writes to a temporary file and replaces the target only in commit(). If opening or
  // writing fails, the chain stops before that and an existing file keeps its contents.
  QSaveFile File(Path);
  if (File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size() && File.commit()) {
    return QString();
  }
  // The two-argument form of arg() fills both places in one pass, so a "%2" within the path is not
  // replaced.
  return QStringLiteral("Could not write %1: %2").arg(Path, File.errorString());
}

QString EXPORT_WriteFile(EXPORT_KIND Kind, const QString& Path) {
  if (Kind == EXPORT_DIAGRAM_SVG) {
    return _WriteSvg(Path);
  }
  if (Kind == EXPORT_DIAGRAM_PNG) {
    QImage Image = _DiagramImage();
    if (Image.isNull()) {
      return QStringLiteral("The CPU load window is not open.");
    }
    QSaveFile File(Path);
    if (File.open(QIODevice::WriteOnly) && Image.save(&File, "PNG") && File.commit()) {
      return QString();
    }
    return QStringLiteral("Could not write %1: %2").arg(Path, File.errorString());
  }
  // A copy of the whole model, so that the lock is not held while the text is built.
  auto pSnapshot = std::make_unique<TARGET_SNAPSHOT>();
  auto paHistory = std::make_unique<TASK_LOAD_HISTORY[]>(TASK_MAX_TASKS);
  auto pTimes = std::make_unique<TASK_CYCLE_TIMES>();
  {
    // All three parts are copied under one lock, because samples and times are matched by index; a
    // cycle committed between two copies would shift one against the other.
    TASK_READ_LOCK Lock;
    *pSnapshot = Lock.Snapshot();
    // Copies every history in one block, which relies on them lying next to each other in memory,
    // starting at History(0).
    memcpy(paHistory.get(), &Lock.History(0), sizeof(TASK_LOAD_HISTORY) * TASK_MAX_TASKS);
    *pTimes = Lock.CycleTimes();
  }
  // Any kind not handled by name up to here is written as JSON.
  QByteArray Bytes = Kind == EXPORT_TASKS_CSV ? EXPORT_TasksCsv(*pSnapshot)
                     : Kind == EXPORT_HISTORY_CSV
                         ? EXPORT_HistoryCsv(*pSnapshot, paHistory.get(), *pTimes)
                         : EXPORT_Json(*pSnapshot, paHistory.get(), *pTimes);
  return _WriteBytes(Path, Bytes);
}

void EXPORT_SaveAs(QWidget* pParent, EXPORT_KIND Kind) {
  const _KIND_INFO& Info = _aKind[Kind];
  QFileDialog Dialog(pParent, QLatin1String(Info.sTitle), QString(),
                     QLatin1String(Info.sFilter) + QStringLiteral(";;All files (*)"));
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Added when the typed name has no suffix: "tasks" becomes "tasks.csv". The format follows Kind,
  // whatever suffix the user types.
  Dialog.setDefaultSuffix(QLatin1String(Info.sSuffix));
  if (!Dialog.exec() || Dialog.selectedFiles().isEmpty()) {
    return;
  }
  QString Error = EXPORT_WriteFile(Kind, Dialog.selectedFiles().constFirst());
  if (!Error.isEmpty()) {
    QMessageBox::warning(pParent, QLatin1String(Info.sTitle), Error);
  }
}

bool EXPORT_CopyView(QMdiSubWindow* pWindow) {
  QWidget* pContent = pWindow ? pWindow->widget() : nullptr;
  if (!pContent) {
    return false;
  }
  if (auto* pTable = qobject_cast<QAbstractItemView*>(pContent)) {
    QApplication::clipboard()->setText(EXPORT_TableText(pTable->model()));
    return true;
  }
  // findChild searches only below the content widget, so the case where the content is itself the
  // text edit needs its own test next. With nothing selected, copy() leaves the clipboard alone,
  // yet the result is true.
  if (auto* pText = pContent->findChild<QPlainTextEdit*>()) {
    pText->copy();
    return true;
  }
  if (auto* pEdit = qobject_cast<QPlainTextEdit*>(pContent)) {
    pEdit->copy();
    return true;
  }
  // The diagram is recognised by its window, not by a widget type, and is drawn afresh from the
  // shown data.
  if (pWindow == ViewTaskLoad_GetWindow()) {
    QApplication::clipboard()->setImage(_DiagramImage());
    return true;
  }
  return false;
}
