#pragma once

#include "StatusCell.h"
#include "UpdateProduct.h"

#include <QMetaType>
#include <QStyledItemDelegate>
#include <QTreeWidget>

class QPainter;

Q_DECLARE_METATYPE(ProductRef)

namespace kestrin {

class PictureStore;

// The main window's product list: four columns (name, installed version, available version,
// status), one row per installation, each row carrying its product record as its tag.
//
// It paints the rows in the system's alternating colours (below the last row too), the status bold
// for rows with an update, and the status and release-notes icons at the right end of the status
// cell. What a press or a double click means is the window's business: the list only reports where
// it was pressed, relative to the cell, before it selects the row in its usual way.
class ProductList : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int columns = 4;
    static constexpr int statusColumn = columns - 1;
    // The role under which column 0 holds the row's ProductRef.
    static constexpr int tagRole = Qt::UserRole;
    // The role under which every cell holds the text it shows. Only the name is also the cell's
    // display text (typing a name's first letters finds its row): a screen reader reading a row
    // reads each cell's display text in turn, and the row's first cell already reads it all.
    static constexpr int textRole = Qt::UserRole + 1;
    // The role under which the status cell holds its mark ("skipped", "important update"), shown
    // beside the status and read with it. The status text itself stays what textRole holds: the
    // window's handlers compare it.
    static constexpr int markRole = Qt::UserRole + 2;

    // `pictures` must outlive the list.
    explicit ProductList(PictureStore &pictures, QWidget *parent = nullptr);

    // The heading row from one line of four tab-separated texts.
    void setHeadings(const QString &tabSeparated);

    int rowCount() const { return topLevelItemCount(); }
    // The selected row, or -1.
    int selectedRow() const;
    // Selects `row`; an index outside the rows (-1 among them) leaves no row selected.
    void selectRow(int row);
    void removeAllRows();
    // Adds a row at the end with its four texts and its tag.
    void addRow(const QStringList &texts, const ProductRef &tag);

    // Tells assistive technology that the keyboard is on the current row, as the list does itself
    // when the current row changes, so that a screen reader reads the row. The list does this when
    // it gains the focus; a window whose popup gave the focus back does it once the popup is gone.
    void reportCurrentRow();

    // Puts `mark` beside the row's status (none when empty), on screen and in the row's reading.
    void setStatusMark(int row, const QString &mark);
    QString statusMark(int row) const;
    // What the status cell shows: the status, and the mark beside it in parentheses.
    static QString shownStatus(const QString &status, const QString &mark);

    QString cellText(int row, int column) const;
    // The row's product record; null when the row has none.
    ProductRef rowTag(int row) const;

    // The cell's rectangle in viewport coordinates.
    QRect cellRect(int row, int column) const;
    // The height of every row, and of the stripes painted below the last one.
    int rowHeight() const;
    // Whether the cell's text is drawn bold: only a status cell of kind update.
    bool isBoldCell(int row, int column) const;
    // The status cell's icon positions for the current column width. Throws kestrin::Error when a
    // picture it measures cannot be loaded.
    StatusCellGeometry statusGeometry() const;
    // The narrowest the list can be with every heading and every status whole, the columns keeping
    // their shares and the status texts clear of their icons. Names and versions are the
    // catalogue's and not counted.
    int widthForTexts() const;

    PictureStore &pictures() const { return m_pictures; }

signals:
    // A left-button press on a cell, `x` and `y` in points from the cell's top-left corner. Sent
    // before the list selects the row.
    void cellPressed(int row, int column, int x, int y);
    // A left-button double click on a row. The press that began it has already been reported; the
    // second click of the pair is reported only as this.
    void doublePressed();
    // The row's menu is wanted at `globalPos`: a right click on the row, the menu key or Shift+F10
    // on the selected row.
    void contextMenuWanted(int row, const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void applyColumnWidths();
    void setReading(QTreeWidgetItem *item);
    void openContextMenuFromKeyboard();

    PictureStore &m_pictures;
    bool m_inDoubleClick = false;
};

// Paints the cells: the row's background colour, the bold status and the status cell's icons. The
// text itself is the standard delegate's.
class ProductListDelegate : public QStyledItemDelegate {
public:
    explicit ProductListDelegate(ProductList &list);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    // The text shown is the cell's text (ProductList::textRole), not its display text.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    void paintStatusIcons(QPainter *painter, const QRect &cell, int row, qreal devicePixelRatio) const;

    ProductList &m_list;
};

} // namespace kestrin

namespace GlobalMod {

// The background of one cell of the product list: nothing for the selected row (the platform's
// selection highlight shows), otherwise the even or odd row colour over the whole cell. Row 0 is
// even.
void PaintListboxCellColour(QPainter *painter, const QRect &cell, int row, bool selected);

} // namespace GlobalMod
