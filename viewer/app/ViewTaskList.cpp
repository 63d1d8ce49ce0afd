#include "ViewTaskList.h"

#include "LINK.h"
#include "OS.h"
#include "STACKALARM.h"
#include "TaskListModel.h"
#include "ViewWindow.h"

#include <cstring>
#include <tuple>

#include <QApplication>
#include <QHash>
#include <QHelpEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolTip>

#define _DEFAULT_WIDTH 400
#define _DEFAULT_HEIGHT 100
#define _CELL_PADDING 8 // beside the style's own margins, so that a fitted text is not elided
// Shaped texts kept for cells painted again unchanged: a screenful of rows many times over,
// a few hundred kilobytes.
#define _MAX_SHAPED_TEXTS 2048
#define _INK_SLACK 1.0 // pixels around a glyph's box that antialiasing may touch

static QPointer<ViewWindow> _pWindow;

namespace {

// The style's own item painter lays out and shapes a cell's text up to three times for each
// paint (to size the item, to elide it, to draw it). This one shapes each distinct text once
// for its font and width and keeps it, and leaves the style only the item's panel and focus
// frame, without any text. A plain cell (no background, not selected, focused or hovered)
// has no panel, so the style is not asked for it; and a text whose ink lies inside its cell
// is drawn without a clip. Both cost more than the text itself: the style sets a clip
// region for each cell, and each new clip makes the raster engine allocate and clear one
// line record for each line of the window before the first glyph goes through it.
class CellPainter : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* p, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override {
    // The style draws the focus frame over the text, and it tints what lies below it: the
    // one focused cell is left to the style.
    if (Option.state & QStyle::State_HasFocus) {
      QStyledItemDelegate::paint(p, Option, Index);
      return;
    }
    QStyleOptionViewItem Item = Option;
    initStyleOption(&Item, Index);
    QString Text = Item.text;
    Item.text.clear();
    Item.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget* pWidget = Item.widget;
    QStyle* pStyle = pWidget ? pWidget->style() : QApplication::style();
    if (_HasPanel(Item)) {
      pStyle->drawControl(QStyle::CE_ItemViewItem, &Item, p, pWidget);
    }
    int Margin = pStyle->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, pWidget) + 1;
    QRect Area = Item.rect.adjusted(Margin, 0, -Margin, 0);
    if (Text.isEmpty() || Area.width() <= 0) {
      return;
    }
    const SHAPED& Shaped = _Shaped(Text, Item, Area.width());
    // Placed as the style places its one line of text: the line's whole pixels centred.
    QSizeF Size = Shaped.Text.size();
    QRect Line = QStyle::alignedRect(Item.direction, Item.displayAlignment,
                                     QSize(Area.width(), int(Size.height())), Area);
    Qt::Alignment Horizontal = QStyle::visualAlignment(Item.direction, Item.displayAlignment);
    qreal Free = Line.width() - Size.width();
    QPointF At(Line.left() + ((Horizontal & Qt::AlignRight)     ? Free
                              : (Horizontal & Qt::AlignHCenter) ? Free / 2
                                                                : 0),
               Line.top());
    // The style clips a cell's text to the cell; ink that stays inside needs no clip.
    bool IsClipped = !QRectF(Item.rect).contains(Shaped.Ink.translated(At));
    if (IsClipped) {
      p->save();
      p->setClipRect(Area);
    }
    p->setFont(Item.font);
    p->setPen(Item.palette.color(_ColorGroup(Item), (Item.state & QStyle::State_Selected)
                                                        ? QPalette::HighlightedText
                                                        : QPalette::Text));
    p->drawStaticText(At, Shaped.Text);
    if (IsClipped) {
      p->restore();
    }
  }

private:
  struct SHAPED {
    QStaticText Text;
    QRectF Ink; // where its glyphs may put ink, from the top left of the text
  };

  static bool _HasPanel(const QStyleOptionViewItem& Item) {
    const QStyle::State Marked = QStyle::State_Selected | QStyle::State_MouseOver;
    return (Item.state & Marked) || Item.backgroundBrush.style() != Qt::NoBrush ||
           (Item.features & ~QStyleOptionViewItem::ViewItemFeatures(
                                QStyleOptionViewItem::WrapText | QStyleOptionViewItem::Alternate));
  }

  static QPalette::ColorGroup _ColorGroup(const QStyleOptionViewItem& Item) {
    if (!(Item.state & QStyle::State_Enabled)) {
      return QPalette::Disabled;
    }
    return (Item.state & QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
  }

  // A text too wide for its cell is cut with an ellipsis, as the style would.
  const SHAPED& _Shaped(const QString& Text, const QStyleOptionViewItem& Item, int Width) const {
    if (Item.font != _ShapedFont) {
      _aShaped.clear();
      _ShapedFont = Item.font;
    }
    SHAPED_KEY Key(Text, Width);
    auto It = _aShaped.constFind(Key);
    if (It != _aShaped.constEnd()) {
      return *It;
    }
    if (_aShaped.size() >= _MAX_SHAPED_TEXTS) {
      _aShaped.clear();
    }
    // The prepared line's width is the text's advance, so the text is shaped once unless it
    // has to be cut.
    QString Shown = Text;
    SHAPED Shaped{_Prepared(Shown, Item.font), QRectF()};
    if (qRound(Shaped.Text.size().width()) > Width) {
      Shown = QFontMetrics(Item.font).elidedText(Text, Item.textElideMode, Width);
      Shaped.Text = _Prepared(Shown, Item.font);
    }
    // The glyphs' boxes, a pixel wider on each side for antialiasing and a fraction of a
    // pixel in the placement.
    QFontMetricsF Metrics(Item.font);
    Shaped.Ink = Metrics.tightBoundingRect(Shown)
                     .translated(0, Metrics.ascent())
                     .adjusted(-_INK_SLACK, -_INK_SLACK, _INK_SLACK, _INK_SLACK);
    return *_aShaped.insert(Key, Shaped);
  }

  static QStaticText _Prepared(const QString& Text, const QFont& Font) {
    QStaticText Prepared(Text);
    Prepared.setTextFormat(Qt::PlainText);
    Prepared.prepare(QTransform(), Font);
    return Prepared;
  }

  using SHAPED_KEY = QPair<QString, int>; // the text and the width it had to fit
  mutable QHash<SHAPED_KEY, SHAPED> _aShaped;
  mutable QFont _ShapedFont; // the font of every text in _aShaped
};

// Rows sort by the column whose header was clicked, by value rather than by text; until
// then they keep the board's order.
class TaskListView : public QTableView {
public:
  TaskListView() : _pModel(new TaskListModel(this)), _pSorted(new QSortFilterProxyModel(this)) {
    _pSorted->setSourceModel(_pModel);
    _pSorted->setSortRole(TASKLIST_SORT_ROLE);
    setModel(_pSorted);
    setItemDelegate(new CellPainter(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setSortIndicatorClearable(true);
    setSortingEnabled(true);
    _FitNames = _HasDefaultWidths();
    for (int i = 0; i < TASKLIST_NUM_COLUMNS; i++) {
      setColumnWidth(i, _FitNames ? _FittedWidth(i) : Settings.taskListColumnWidth[i]);
    }
    connect(VIEW_GetRefreshTimer(), &QTimer::timeout, this, &TaskListView::_Refresh);
  }

  // The columns that the list does not have are stored as 0.
  ~TaskListView() override {
    for (int i = 0; i < SETTINGS_NUM_TASKLIST_COLUMNS; i++) {
      Settings.taskListColumnWidth[i] = i < TASKLIST_NUM_COLUMNS ? columnWidth(i) : 0;
    }
  }

protected:
  // A cell too narrow for its text shows the whole text as a tool tip.
  bool viewportEvent(QEvent* pEvent) override {
    if (pEvent->type() != QEvent::ToolTip) {
      return QTableView::viewportEvent(pEvent);
    }
    auto* pHelp = static_cast<QHelpEvent*>(pEvent);
    QModelIndex Index = indexAt(pHelp->pos());
    QString Text = Index.data().toString();
    if (Index.isValid() && _TextWidth(Text) > columnWidth(Index.column())) {
      QToolTip::showText(pHelp->globalPos(), Text, viewport(), visualRect(Index));
    } else {
      QToolTip::hideText();
    }
    return true;
  }

private:
  // Widths that nobody has changed yet are those of a first start.
  static bool _HasDefaultWidths() {
    SETTINGS Defaults;
    SETTINGS_InitDefaults(&Defaults);
    return !memcmp(Defaults.taskListColumnWidth, Settings.taskListColumnWidth,
                   sizeof(Defaults.taskListColumnWidth));
  }

  int _TextWidth(const QString& Text) const {
    int Margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    return fontMetrics().horizontalAdvance(Text) + Margin;
  }

  int _FittedWidth(int Column) const {
    return qMax(_TextWidth(TaskListModel::WidestText(Column)),
                horizontalHeader()->sectionSizeHint(Column)) +
           _CELL_PADDING;
  }

  // The rows are rewritten only when a cycle committed, the stack maxima moved or the alarm
  // threshold changed; the counts are taken before the copy, so a change during it is seen
  // on the next beat. The stale grey follows the clock.
  void _Refresh() {
    _pModel->SetStale(LINK_IsStale(OS_GetTickMs()));
    SOURCES Sources(TASK_GetNumChanges(), STACKALARM_GetNumChanges(), STACKALARM_GetThreshold());
    if (Sources == _ShownSources) {
      return;
    }
    _ShownSources = Sources;
    TARGET_SNAPSHOT Committed;
    {
      TASK_READ_LOCK Lock;
      Committed = Lock.Snapshot();
    }
    _pModel->Update(Committed);
    // The names are known only once the board has told them.
    if (_FitNames && _pModel->rowCount()) {
      _FitNames = false;
      setColumnWidth(TASKLIST_NAME_COLUMN, qMax(columnWidth(TASKLIST_NAME_COLUMN),
                                                sizeHintForColumn(TASKLIST_NAME_COLUMN)));
    }
  }

  using SOURCES = std::tuple<uint32_t, uint32_t, int>; // snapshot, stack maxima, threshold
  SOURCES _ShownSources{~0u, ~0u, -1};
  TaskListModel* _pModel; // a child, so that it outlives the view's own clean-up
  QSortFilterProxyModel* _pSorted;
  bool _FitNames; // a first start, until the first names arrived
};

} // namespace

ViewWindow* ViewTaskList_Open(QMdiArea* pArea) {
  if (_pWindow) {
    return _pWindow;
  }
  static const VIEW_DESC Desc = {
      "Task list",    &Settings.taskListRect, &Settings.taskListOpen,
      _DEFAULT_WIDTH, _DEFAULT_HEIGHT,        "Settings for tasklist window illegal..."};
  _pWindow = ViewWindow::Open(pArea, Desc, new TaskListView);
  return _pWindow;
}

QAbstractItemDelegate* ViewTaskList_CreateCellPainter(QObject* pParent) {
  return new CellPainter(pParent);
}

ViewWindow* ViewTaskList_GetWindow(void) {
  return _pWindow;
}
