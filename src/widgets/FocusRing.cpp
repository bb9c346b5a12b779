#include "FocusRing.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace kestrin {

FocusRing::FocusRing(QWidget *widget)
    : QObject(widget)
{
    widget->installEventFilter(this);
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        widget->update();
        break;
    case QEvent::Paint: {
        if (!widget->hasFocus())
            break;
        // The widget paints itself first (an event filter is not called again for this), then the ring.
        static_cast<QObject *>(widget)->event(event);
        QPainter painter(widget);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(widget->palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(widget->rect()).adjusted(1, 1, -1, -1), 2, 2);
        return true;
    }
    default:
        break;
    }
    return false;
}

} // namespace kestrin
