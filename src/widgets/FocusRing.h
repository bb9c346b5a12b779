#pragma once

#include <QObject>

class QWidget;

namespace kestrin {

// A ring in the highlight colour around a widget while it has the keyboard, drawn over the edge of
// what the widget paints. The platform styles draw none around a list and only a faint one around
// a button in a dark appearance; a keyboard user must always see where the keys go.
class FocusRing : public QObject {
public:
    // The ring belongs to `widget` and goes with it.
    explicit FocusRing(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace kestrin
