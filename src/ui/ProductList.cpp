#include "ProductList.h"

#include "ErrorReport.h"
#include "FocusRing.h"
#include "Globals.h"
#include "Pictures.h"
#include "Texts.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace GlobalMod {

void PaintListboxCellColour(QPainter *painter, const QRect &cell, int row, bool selected)
{
    kestrin::guarded("GlobalMod.PaintListboxCellColour", [&] {
        if (selected)
            return;
        painter->fillRect(cell, QColor::fromRgb(row % 2 == 0 ? rowColourEven : rowColourOdd));
    });
}

} // namespace GlobalMod

namespace kestrin {

namespace {

double relativeLuminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrastRatio(const QColor &first, const QColor &second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The selected row shows the platform's selection colour; where that is too light for the selected
// text to be read (as with the common light blues on Linux), the list uses a darker shade of it.
void keepSelectionReadable(QWidget &list)
{
    // 4.5:1 is the least for text; the smoothed edges of small glyphs take some of it away on screen.
    constexpr double kReadable = 5.5;
    QPalette palette = list.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = palette.color(group, QPalette::HighlightedText);
        QColor highlight = palette.color(group, QPalette::Highlight);
        for (int step = 0; step < 20 && contrastRatio(text, highlight) < kReadable; ++step)
            highlight = relativeLuminance(text) > 0.5 ? highlight.darker(110) : highlight.lighter(110);
        palette.setColor(group, QPalette::Highlight, highlight);
    }
    list.setPalette(palette);
}

} // namespace

ProductList::ProductList(PictureStore &pictures, QWidget *parent) : QTreeWidget(parent), m_pictures(pictures)
{
    setColumnCount(columns);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAllColumnsShowFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAttribute(Qt::WA_MacShowFocusRect, true);

    QHeaderView *heading = header();
    heading->setSectionsClickable(false);
    heading->setSectionsMovable(false);
    heading->setStretchLastSection(false);
    heading->setSectionResizeMode(QHeaderView::Fixed);
    heading->setSortIndicatorShown(false);

    setItemDelegate(new ProductListDelegate(*this));
    applyColumnWidths();
    keepSelectionReadable(*this);
    new FocusRing(this);
}

void ProductList::setHeadings(const QString &tabSeparated)
{
    QStringList headings = tabSeparated.split(QLatin1Char('\t'));
    while (headings.size() < columns)
        headings << QString();
    setHeaderLabels(headings.mid(0, columns));
}

int ProductList::selectedRow() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void ProductList::selectRow(int row)
{
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        return;
    }
    setCurrentItem(topLevelItem(row));
    topLevelItem(row)->setSelected(true);
}

void ProductList::removeAllRows()
{
    clear();
}

void ProductList::addRow(const QStringList &texts, const ProductRef &tag)
{
    auto *item = new QTreeWidgetItem;
    for (int column = 0; column < columns; ++column)
        item->setData(column, textRole, texts.value(column));
    item->setText(0, texts.value(0));
    item->setData(0, tagRole, QVariant::fromValue(tag));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setReading(item);
    addTopLevelItem(item);
}

void ProductList::setReading(QTreeWidgetItem *item)
{
    // A screen reader reads the row once, in one line, where the keyboard is (its first cell): the
    // texts as shown, each version after its heading, and what Return does there. The status cell
    // says its icons in words, for one who explores the cells.
    QStringList headings;
    QStringList shown;
    for (int column = 0; column < columns; ++column) {
        headings << headerItem()->text(column);
        shown << item->data(column, textRole).toString();
    }
    const QString status = shown.at(statusColumn);
    shown[statusColumn] = shownStatus(status, item->data(statusColumn, markRole).toString());
    const ProductRef tag = item->data(0, tagRole).value<ProductRef>();
    const StatusCellKind kind = statusCellKind(status);
    item->setData(0, Qt::AccessibleTextRole, rowReading(shown, headings, returnActionFor(kind, tag.get())));
    item->setData(statusColumn, Qt::AccessibleDescriptionRole,
                  statusIconsMeaning(kind, tag && !tag->releaseNotesURL.isEmpty()));
}

void ProductList::setStatusMark(int row, const QString &mark)
{
    QTreeWidgetItem *item = topLevelItem(row);
    if (!item || item->data(statusColumn, markRole).toString() == mark)
        return;
    item->setData(statusColumn, markRole, mark);
    setReading(item);
}

QString ProductList::statusMark(int row) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
    return item ? item->data(statusColumn, markRole).toString() : QString();
}

QString ProductList::shownStatus(const QString &status, const QString &mark)
{
    return mark.isEmpty() ? status : QStringLiteral("%1 (%2)").arg(status, mark);
}

void ProductList::reportCurrentRow()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !QAccessible::isActive())
        return;
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface *table = list ? list->tableInterface() : nullptr;
    QAccessibleInterface *cell = table ? table->cellAt(current.row(), 0) : nullptr;
    if (!cell)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(list->indexOfChild(cell));
    QAccessible::updateAccessibility(&focus);
}

void ProductList::focusInEvent(QFocusEvent *event)
{
    QTreeWidget::focusInEvent(event);
    // Qt reports the list itself as focused once this returns; the row follows it. Back from a
    // popup, the window that opened the popup reports the row when the popup is gone.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            reportCurrentRow();
    });
}

QString ProductList::cellText(int row, int column) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
    return item ? item->data(column, textRole).toString() : QString();
}

ProductRef ProductList::rowTag(int row) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
    return item ? item->data(0, tagRole).value<ProductRef>() : ProductRef();
}

QRect ProductList::cellRect(int row, int column) const
{
    QTreeWidgetItem *item = topLevelItem(row);
    return item ? visualRect(indexFromItem(item, column)) : QRect();
}

int ProductList::rowHeight() const
{
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this) + 1;
    return std::max(fontMetrics().height() + 2 * margin, 18);
}

bool ProductList::isBoldCell(int row, int column) const
{
    return row >= 0 && row < rowCount() && column == statusColumn &&
           statusCellKind(cellText(row, column)) == StatusCellKind::Update;
}

StatusCellGeometry ProductList::statusGeometry() const
{
    const QSize info = m_pictures.naturalSize(PictureName::info);
    const QSize download = m_pictures.naturalSize(PictureName::download);
    if (info.isEmpty() || download.isEmpty())
        throw Error(QStringLiteral("the pictures info and download cannot be loaded"));
    return statusCellGeometry(header()->sectionSize(statusColumn), info.width(), download.width());
}

int ProductList::widthForTexts() const
{
    const QHeaderView &heading = *header();
    const int headingMargins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &heading);
    // The platform's item painting keeps this much clear on either side of a cell's text.
    const int cellMargins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    QList<int> needed(columns, 0);
    for (int column = 0; column < columns; ++column)
        needed[column] = heading.fontMetrics().horizontalAdvance(headerItem()->text(column)) + headingMargins;
    const int iconRoom = heading.sectionSize(statusColumn) - statusGeometry().statusIconX;
    for (int row = 0; row < rowCount(); ++row) {
        QFont font = this->font();
        font.setBold(isBoldCell(row, statusColumn));
        const QString text = cellText(row, statusColumn);
        int width = QFontMetrics(font).horizontalAdvance(text) + cellMargins;
        if (statusCellKind(text) != StatusCellKind::Other)
            width += iconRoom;
        needed[statusColumn] = std::max(needed[statusColumn], width);
    }
    // Its frame, and room for the scroll bar, which comes with more rows than the list shows.
    return listWidthFor(needed) + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void ProductList::mousePressEvent(QMouseEvent *event)
{
    // A press that the double-click handling of the base class passes back here is the second click
    // of a double click: it is reported as the double click alone.
    if (!m_inDoubleClick && event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        const QModelIndex index = indexAt(at);
        if (index.isValid()) {
            const QRect cell = visualRect(index);
            // The cell's design is measured from its leading edge: the right one in a mirrored list.
            const int x = isRightToLeft() ? cell.right() - at.x() : at.x() - cell.left();
            emit cellPressed(index.row(), index.column(), x, at.y() - cell.top());
        }
    }
    QTreeWidget::mousePressEvent(event);
}

void ProductList::contextMenuEvent(QContextMenuEvent *event)
{
    // A right click on a row selects it first (the press did); the menu key and Shift+F10 mean the
    // selected row, and the menu opens at that row rather than where the mouse pointer happens to be.
    if (event->reason() == QContextMenuEvent::Mouse) {
        // A click reaches the list through its viewport, in the viewport's coordinates.
        const QModelIndex index = indexAt(event->pos());
        if (index.isValid())
            emit contextMenuWanted(index.row(), event->globalPos());
        return;
    }
    openContextMenuFromKeyboard();
}

void ProductList::keyPressEvent(QKeyEvent *event)
{
    // The menu key reaches the list as a context-menu event only on some platforms; Shift+F10 is the
    // other key that opens a menu on Windows and Linux desktops.
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        openContextMenuFromKeyboard();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void ProductList::openContextMenuFromKeyboard()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const QRect cell = cellRect(row, 0);
    const int x = isRightToLeft() ? cell.right() - cell.height() : cell.left() + cell.height();
    emit contextMenuWanted(row, viewport()->mapToGlobal(QPoint(x, cell.bottom())));
}

void ProductList::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_inDoubleClick = true;
    QTreeWidget::mouseDoubleClickEvent(event);
    m_inDoubleClick = false;
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit doublePressed();
}

void ProductList::paintEvent(QPaintEvent *event)
{
    QTreeWidget::paintEvent(event);
    // Below the last row the list goes on in the alternating colours, as a list on macOS does.
    QPainter painter(viewport());
    const int height = rowHeight();
    const int rows = rowCount();
    int top = rows > 0 ? visualItemRect(topLevelItem(rows - 1)).bottom() + 1 : 0;
    for (int row = rows; top < viewport()->height(); ++row, top += height)
        GlobalMod::PaintListboxCellColour(&painter, QRect(0, top, viewport()->width(), height), row, false);
}

bool ProductList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        applyColumnWidths();
    return QTreeWidget::viewportEvent(event);
}

void ProductList::applyColumnWidths()
{
    const QList<int> widths = columnWidthsFor(viewport()->width());
    for (int column = 0; column < columns; ++column)
        header()->resizeSection(column, widths.at(column));
}

ProductListDelegate::ProductListDelegate(ProductList &list) : QStyledItemDelegate(&list), m_list(list) {}

void ProductListDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = index.data(ProductList::textRole).toString();
    if (index.column() == ProductList::statusColumn)
        option->text = ProductList::shownStatus(option->text, index.data(ProductList::markRole).toString());
    if (!option->text.isEmpty())
        option->features |= QStyleOptionViewItem::HasDisplay;
}

QSize ProductListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), m_list.rowHeight()};
}

void ProductListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const int row = index.row();
    const int column = index.column();
    const bool inRows = row < m_list.rowCount();
    const bool statusCell = inRows && column == ProductList::statusColumn;

    QStyleOptionViewItem cell(option);
    painter->save();
    guarded("frmMain.lstMain.PaintCellBackground", [&] {
        GlobalMod::PaintListboxCellColour(painter, option.rect, row, option.state.testFlag(QStyle::State_Selected));
        if (statusCell)
            cell.font.setBold(m_list.isBoldCell(row, column));
    });
    painter->restore();

    // The standard text (and, on the selected row, the platform's highlight).
    QStyledItemDelegate::paint(painter, cell, index);

    if (statusCell) {
        painter->save();
        guarded("frmMain.lstMain.PaintCellText", [&] {
            const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
            paintStatusIcons(painter, option.rect, row, ratio);
        });
        painter->restore();
    }
}

void ProductListDelegate::paintStatusIcons(QPainter *painter, const QRect &cell, int row, qreal ratio) const
{
    const StatusCellGeometry geometry = m_list.statusGeometry();
    const ProductRef product = m_list.rowTag(row);
    if (!product)
        throw Error(QStringLiteral("row %1 has no product record").arg(row));

    QString statusPicture;
    switch (statusCellKind(m_list.cellText(row, ProductList::statusColumn))) {
    case StatusCellKind::UpToDate:
        statusPicture = PictureName::ok;
        break;
    case StatusCellKind::Update:
        statusPicture = PictureName::download;
        break;
    case StatusCellKind::Other:
        return;
    }
    const auto draw = [&](const QString &name, int x) {
        const QPixmap picture = m_list.pictures().pixmap(name, ratio);
        if (picture.isNull())
            throw Error(QStringLiteral("the picture %1 cannot be loaded").arg(name));
        // Mirrored in a right-to-left list: the icons keep their distance from the cell's far end.
        const int width = qRound(picture.deviceIndependentSize().width());
        const int left = m_list.isRightToLeft() ? cell.width() - x - width : x;
        painter->drawPixmap(cell.topLeft() + QPoint(left, 0), picture);
    };
    draw(statusPicture, geometry.statusIconX);
    if (!product->releaseNotesURL.isEmpty())
        draw(PictureName::info, geometry.infoIconX);
}

} // namespace kestrin
