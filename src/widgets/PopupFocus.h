#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace kestrin {

// Qt reports a window as activated anew to assistive technology when one of its popups (a context
// menu) takes the keyboard, and again when the popup gives it back, though the window never
// stopped being the active one. A screen reader then announces the window in the middle of the
// menu, or after it, in place of where the focus returns. Attached to a top-level window, this
// keeps those two reports back; every other change of the window's focus is reported as before.
class PopupFocusQuiet : public QObject {
public:
    // Belongs to `window` and goes with it.
    explicit PopupFocusQuiet(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach();
    void focusWindowChanged(QWindow *now);

    QWidget *m_widget;
    QPointer<QWindow> m_window;
    // The popup that took the keyboard from the window, and since when it no longer has it.
    QPointer<QWindow> m_popup;
    bool m_lostToPopup = false;
    QElapsedTimer m_popupLeft;
};

} // namespace kestrin
