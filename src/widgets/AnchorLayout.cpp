/*
 * Lays out widgets by anchoring their design-time rectangles to the edges of the content area.
 * Each Entry pairs an owned layout item with its design rectangle and anchors. addAnchored and
 * addItem append entries, and takeAt hands an item back to the caller. setGeometry runs every
 * entry through place, offsets the result to the layout's rectangle and mirrors it when the
 * parent's direction is right-to-left.
 */
#include "AnchorLayout.h"

#include <QGuiApplication>
#include <QStyle>
#include <QWidget>
#include <QWidgetItem>

namespace kestrin {

AnchorLayout::AnchorLayout(QSize designSize, QWidget *parent) : QLayout(parent), m_designSize(designSize)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

AnchorLayout::~AnchorLayout()
{
    // Each Entry owns its item through a unique_ptr, so deleting the entries also deletes the
    // items that takeAt did not hand back.
    qDeleteAll(m_entries);
}

void AnchorLayout::addAnchored(QWidget *widget, QRect designGeometry, Qt::Edges anchors)
{
    addChildWidget(widget);
    m_entries.append(new Entry{std::make_unique<QWidgetItem>(widget), designGeometry, anchors});
    invalidate();
}

void AnchorLayout::addItem(QLayoutItem *item)
{
    // Items added without a rectangle stay where they are and keep their size.
    const QRect design = item->widget() ? item->widget()->geometry() : QRect();
    // Anchored only left and top, such an item keeps its position and size as they were when
    // added; an item without a widget gets an empty rectangle.
    m_entries.append(new Entry{std::unique_ptr<QLayoutItem>(item), design, Qt::LeftEdge | Qt::TopEdge});
}

QLayoutItem *AnchorLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index)->item.get() : nullptr;
}

QLayoutItem *AnchorLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    Entry *entry = m_entries.takeAt(index);
    // Releasing the item hands ownership to the caller, as QLayout::takeAt requires, before the
    // entry itself is deleted.
    QLayoutItem *item = entry->item.release();
    delete entry;
    return item;
}

int AnchorLayout::count() const
{
    return int(m_entries.size());
}

QSize AnchorLayout::sizeHint() const
{
    return m_designSize;
}

QSize AnchorLayout::minimumSize() const
{
    return {0, 0};
}

// dx and dy are how far the area exceeds the design size. Example: design 400x300 in a 500x340
// area, so dx is 100. A rectangle at x 10, 100 wide, anchored left and right becomes 200 wide at x
// 10; anchored right only, it moves to x 110. Without a bottom anchor it keeps its y and height.
QRect AnchorLayout::place(QRect design, Qt::Edges anchors, QSize designSize, QSize size)
{
    const int dx = size.width() - designSize.width();
    const int dy = size.height() - designSize.height();
    QRect placed = design;
    if (anchors.testFlag(Qt::RightEdge)) {
        if (anchors.testFlag(Qt::LeftEdge))
            placed.setWidth(design.width() + dx);
        else
            placed.moveLeft(design.left() + dx);
    }
    if (anchors.testFlag(Qt::BottomEdge)) {
        if (anchors.testFlag(Qt::TopEdge))
            placed.setHeight(design.height() + dy);
        else
            placed.moveTop(design.top() + dy);
    }
    return placed;
}

void AnchorLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    // The design is drawn left to right; a right-to-left window (Arabic) shows its mirror image, as
    // Qt's own layouts and the platform's native windows do.
    const Qt::LayoutDirection direction
        = parentWidget() ? parentWidget()->layoutDirection() : QGuiApplication::layoutDirection();
    for (const Entry *entry : std::as_const(m_entries)) {
        const QRect placed = place(entry->design, entry->anchors, m_designSize, rect.size()).translated(rect.topLeft());
        // visualRect mirrors the placed rectangle horizontally inside rect for right-to-left, and
        // returns it unchanged otherwise.
        entry->item->setGeometry(QStyle::visualRect(direction, rect, placed));
    }
}

} // namespace kestrin
