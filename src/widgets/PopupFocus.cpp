#include "PopupFocus.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace kestrin {

namespace {
// The keyboard comes back to the window at once when its popup closes (by way of no window at all
// on some systems); a return after longer is the person coming back from elsewhere.
constexpr qint64 kReturnWithinMs = 1000;
} // namespace

PopupFocusQuiet::PopupFocusQuiet(QWidget *window) : QObject(window), m_widget(window)
{
    // The platform window exists only once the widget is shown (and may be made anew later).
    window->installEventFilter(this);
    attach();
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &PopupFocusQuiet::focusWindowChanged);
}

void PopupFocusQuiet::attach()
{
    QWindow *window = m_widget->windowHandle();
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

void PopupFocusQuiet::focusWindowChanged(QWindow *now)
{
    if (!m_lostToPopup || now == m_popup || (now && now == m_window))
        return;
    if (now) {
        // The popup handed the keyboard to another window: coming back later is a real return.
        m_lostToPopup = false;
        return;
    }
    m_popupLeft.start();
}

bool PopupFocusQuiet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget) {
        if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
            attach();
        return false;
    }
    if (watched != m_window || (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut))
        return false;
    // The platform window's own focus events carry nothing else a widget needs in these cases: the
    // widgets inside hear of the popup through their own focus events, which pass.
    const auto *focus = static_cast<QFocusEvent *>(event);
    if (event->type() == QEvent::FocusOut) {
        if (focus->reason() != Qt::PopupFocusReason)
            return false;
        if (m_popup)
            disconnect(m_popup, nullptr, this, nullptr);
        m_popup = QGuiApplication::focusWindow();
        m_lostToPopup = true;
        m_popupLeft.invalidate();
        // Closing the popup hides its window, or destroys it, and the keyboard comes back from
        // no window at all.
        if (m_popup) {
            connect(m_popup, &QWindow::visibleChanged, this, [this](bool visible) {
                if (!visible)
                    m_popupLeft.start();
            });
            connect(m_popup, &QObject::destroyed, this, [this] { m_popupLeft.start(); });
        }
        return true;
    }
    const bool back = m_lostToPopup
        && (focus->reason() == Qt::PopupFocusReason
            || (m_popupLeft.isValid() && m_popupLeft.elapsed() < kReturnWithinMs));
    m_lostToPopup = false;
    return back;
}

} // namespace kestrin
