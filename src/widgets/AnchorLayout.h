#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

#include <memory>

namespace kestrin {

// Places each widget at its design-time rectangle and keeps the edges it is anchored to at their
// design distance from the window's edges: anchored left and right it grows with the width,
// anchored right only it moves with the right edge, and likewise vertically. This is how the
// windows of this program are laid out, so their geometry can be checked against the design.
class AnchorLayout : public QLayout {
public:
    explicit AnchorLayout(QSize designSize, QWidget *parent = nullptr);
    ~AnchorLayout() override;

    void addAnchored(QWidget *widget, QRect designGeometry, Qt::Edges anchors);

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

    // Where `design` ends up in a window whose content area has `size`.
    static QRect place(QRect design, Qt::Edges anchors, QSize designSize, QSize size);

private:
    struct Entry {
        std::unique_ptr<QLayoutItem> item;
        QRect design;
        Qt::Edges anchors;
    };
    QSize m_designSize;
    QList<Entry *> m_entries;
};

} // namespace kestrin
