#include "ResultListView.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>

#include "ResultListModel.h"
#include "RowFocusDelegate.h"
#include "RowText.h"
#include "SortMarkHeader.h"

namespace lumbrix {

ResultListView::ResultListView(const ResultStore& store, ResultList list, QWidget* parent)
    : QTableView(parent), mModel(new ResultListModel(store, list, this)) {
    // The header first: the one the table made would lay itself out for the model's columns too.
    setHorizontalHeader(new SortMarkHeader(this));
    setModel(mModel);
    setItemDelegate(new RowFocusDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    // As in a list: Tab leaves the view rather than walking its cells, and long locations can be
    // scrolled into view bit by bit rather than a column at a time.
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // The rows are sized for the cells' text, which may be smaller than the header's own floor.
    rows->setMinimumSectionSize(1);
    fitRowHeight();

    QHeaderView* columns = horizontalHeader();
    columns->setSectionsClickable(true);
    columns->setSectionsMovable(false);
    // The location, shown last, takes what the window has to spare.
    columns->setStretchLastSection(true);
    // Every column of a selected row is selected; a table would mark all the captions for it.
    columns->setHighlightSections(false);
    columns->setSortIndicatorShown(true);
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    setTextElideMode(Qt::ElideMiddle);
    fitColumns();
    // A comparison adds or takes away the growth column; every column is fitted again.
    connect(mModel, &QAbstractItemModel::columnsInserted, this, &ResultListView::fitColumns);
    connect(mModel, &QAbstractItemModel::columnsRemoved, this, &ResultListView::fitColumns);
    connect(columns, &QHeaderView::sectionClicked, this, &ResultListView::columnClicked);
    connect(columns, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        keepNumbersWhole(column, width);
        if (mSizing || column < 0 || column >= mModel->columnCount()) return;
        const ResultColumns::Field field = mModel->columns()[std::size_t(column)].field;
        if (field != ResultColumns::Field::Location)
            mUserWidths[field] = horizontalHeader()->sectionSize(column);
    });
}

void ResultListView::appendRows(std::span<const RowId> rows) {
    mModel->appendRows(rows);
    if (rows.empty()) return;
    // The largest number of a batch has the widest text; comparing numbers costs less than
    // making the text of every row.
    for (int column = 0; column < int(mNumberWidths.size()); ++column) {
        if (mNumberWidths[std::size_t(column)] == 0) continue;
        RowId largest = rows.front();
        for (const RowId row : rows)
            if (mModel->compare(column, largest, row) < 0) largest = row;
        const int width = numberWidth(mModel->text(column, largest));
        if (width > mNumberWidths[std::size_t(column)]) {
            mNumberWidths[std::size_t(column)] = width;
            const QScopedValueRollback sizing(mSizing, true);
            if (horizontalHeader()->sectionSize(column) < width)
                horizontalHeader()->resizeSection(column, width);
        }
    }
}

void ResultListView::showSortKey(int key) {
    horizontalHeader()->setSortIndicator(key == 0 ? -1 : std::abs(key) - 1,
                                         key < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ResultListView::fitColumns() {
    QHeaderView* columns = horizontalHeader();
    const std::vector<ResultColumns::Column>& table = mModel->columns();
    // The growth column comes last in the model but is shown before the location, which stays
    // the last, stretched column: a comparison's figures are in view without scrolling. Moved
    // first, so that the room the others leave is measured with the location stretched.
    const auto location = std::find_if(table.begin(), table.end(), [](const auto& column) {
        return column.field == ResultColumns::Field::Location;
    });
    const int locationColumn = static_cast<int>(location - table.begin());
    const QScopedValueRollback sizing(mSizing, true);
    if (location != table.end() && columns->visualIndex(locationColumn) != columns->count() - 1)
        columns->moveSection(columns->visualIndex(locationColumn), columns->count() - 1);
    mNumberWidths.assign(table.size(), 0);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int column = static_cast<int>(i);
        QString widest;
        switch (table[i].field) {
            case ResultColumns::Field::Size:
            case ResultColumns::Field::DiskSize:
                widest = RowText::size(9'999'999'999);
                break;
            case ResultColumns::Field::Ratio:
                widest = RowText::ratio(1, 1);
                break;
            case ResultColumns::Field::Growth:
                widest = RowText::growth(Growth{false, true, 9'999'999'999});
                break;
            case ResultColumns::Field::Group:
                widest = RowText::size(99'999);
                break;
            case ResultColumns::Field::Modified:
                widest = QStringLiteral("0000/00/00 00:00");
                break;
            case ResultColumns::Field::Name:
            case ResultColumns::Field::Location:
            case ResultColumns::Field::Kind:
                break;
        }
        if (!widest.isEmpty()) mNumberWidths[i] = numberWidth(widest);
        // The location, stretched over the rest of the list, gives way when the others grew.
        const int designed = table[i].field == ResultColumns::Field::Location ? 0 : table[i].width;
        const int least = std::max({designed, columns->sectionSizeHint(column), mNumberWidths[i]});
        if (table[i].field == ResultColumns::Field::Name) {
            mNameColumn = column;
            mNameLeast = least;
        }
        const auto byUser = mUserWidths.find(table[i].field);
        columns->resizeSection(
            column, byUser == mUserWidths.end() ? least : std::max(least, byUser->second));
    }
    shareNameWidth();
}

std::map<ResultColumns::Field, int> ResultListView::userWidths() const { return mUserWidths; }

void ResultListView::setUserWidths(const std::map<ResultColumns::Field, int>& widths) {
    mUserWidths = widths;
    mUserWidths.erase(ResultColumns::Field::Location);
    fitColumns();
}

int ResultListView::cellWidth(const QString& text) const {
    QStyleOptionViewItem cell;
    initViewItemOption(&cell);
    cell.features |= QStyleOptionViewItem::HasDisplay;
    cell.text = text;
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), this).width();
}

int ResultListView::numberWidth(const QString& text) const {
    const QFontMetrics metrics(font());
    QChar widestDigit = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit)
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QChar(digit);
    QString widest = text;
    for (QChar& character : widest)
        if (character.isDigit()) character = widestDigit;
    return cellWidth(widest);
}

void ResultListView::keepNumbersWhole(int column, int width) {
    if (column < 0 || column >= int(mNumberWidths.size())) return;
    const int least = mNumberWidths[std::size_t(column)];
    if (width < least) horizontalHeader()->resizeSection(column, least);
}

int ResultListView::rowCount() const { return mModel->rowCount(); }

// Rows are selected whole, so each row of a selection range is counted at its first column only.

int ResultListView::selectedCount() const {
    int count = 0;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        if (range.left() == 0) count += range.height();
    return count;
}

int ResultListView::firstSelected() const { return nextSelectedBelow(-1); }

int ResultListView::nextSelectedBelow(int row) const {
    int next = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (range.left() != 0 || range.bottom() <= row) continue;
        const int candidate = std::max(range.top(), row + 1);
        if (next < 0 || candidate < next) next = candidate;
    }
    return next;
}

std::vector<int> ResultListView::selectedRows() const {
    // Taken from the selection's ranges rather than row by row, so that a selection of a million
    // rows costs one pass over them.
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        ranges.emplace_back(range.top(), range.bottom());
    std::sort(ranges.begin(), ranges.end());
    std::vector<int> rows;
    for (const auto& [top, bottom] : ranges)
        for (int row = std::max(top, rows.empty() ? top : rows.back() + 1); row <= bottom; ++row)
            rows.push_back(row);
    return rows;
}

void ResultListView::selectRow(int row) {
    selectionModel()->select(mModel->index(row, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

int ResultListView::rowAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

void ResultListView::suspendUpdates() {
    if (mSuspended++ == 0) setUpdatesEnabled(false);
}

void ResultListView::resumeUpdates() {
    if (mSuspended > 0 && --mSuspended == 0) setUpdatesEnabled(true);
}

QModelIndex ResultListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    switch (cursorAction) {
        case MoveHome:
        case MoveEnd:
            // A table stays on the row and goes to its first or last cell unless Ctrl is held.
            return QTableView::moveCursor(cursorAction, modifiers | Qt::ControlModifier);
        case MoveLeft:
        case MoveRight: {
            QScrollBar* bar = horizontalScrollBar();
            const int step = cursorAction == MoveLeft ? -bar->singleStep() : bar->singleStep();
            bar->setValue(bar->value() + (isRightToLeft() ? -step : step));
            return currentIndex();
        }
        default:
            return QTableView::moveCursor(cursorAction, modifiers);
    }
}

void ResultListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The table redraws only the two cells, but the focus frame goes round their whole rows.
    for (const QModelIndex& index : {previous, current})
        if (index.isValid()) viewport()->update(rowRect(index.row()));
}

void ResultListView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid()) return;
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    // Some styles draw the frame only once the keyboard has been used; item views always show it.
    frame.state |= QStyle::State_KeyboardFocusChange;
    frame.rect = rowRect(current.row());
    frame.backgroundColor = frame.palette.color(
        selectionModel()->isSelected(current) ? QPalette::Highlight : QPalette::Base);
    QPainter painter(viewport());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

void ResultListView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    shareNameWidth();
}

void ResultListView::shareNameWidth() {
    if (mNameColumn < 0 || mUserWidths.contains(ResultColumns::Field::Name)) return;
    // What the name and the location share: the list's width less the columns of numbers.
    int shared = viewport()->width();
    for (int column = 0; column < int(mNumberWidths.size()); ++column)
        if (mNumberWidths[std::size_t(column)] > 0)
            shared -= horizontalHeader()->sectionSize(column);
    const QScopedValueRollback sizing(mSizing, true);
    horizontalHeader()->resizeSection(mNameColumn, std::max(mNameLeast, shared * kNameShare / 100));
}

bool ResultListView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
    // Only a name or location shortened in the middle has its whole text to show.
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const ResultColumns::Field field = index.isValid()
                                           ? mModel->columns()[std::size_t(index.column())].field
                                           : ResultColumns::Field::Size;
    const QString text =
        index.isValid() ? mModel->text(index.column(), mModel->rowId(index.row())) : QString();
    const QRect cell = visualRect(index);
    // A size written in units has its exact bytes as its tooltip.
    if (const QVariant exact = index.data(Qt::ToolTipRole); exact.isValid()) {
        QToolTip::showText(help->globalPos(), exact.toString(), viewport(), cell);
        return true;
    }
    if ((field == ResultColumns::Field::Name || field == ResultColumns::Field::Location) &&
        cellWidth(text) > cell.width())
        QToolTip::showText(help->globalPos(), text, viewport(), cell);
    else
        QToolTip::hideText();
    return true;
}

void ResultListView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fitRowHeight();
        fitColumns();
    }
}

void ResultListView::fitRowHeight() {
    // Measured once for all rows: the sizes of rows are never asked of the cells themselves, which
    // would cost a pass over every row.
    QStyleOptionViewItem cell;
    initViewItemOption(&cell);
    cell.features |= QStyleOptionViewItem::HasDisplay;
    cell.text = QStringLiteral("0");
    const int height =
        style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), this).height();
    verticalHeader()->setDefaultSectionSize(height);
}

QRect ResultListView::rowRect(int row) const {
    const int lastColumn = mModel->columnCount() - 1;
    return visualRect(mModel->index(row, 0)).united(visualRect(mModel->index(row, lastColumn)));
}

}  // namespace lumbrix
