/*
 * Draws one named picture from a shared PictureStore as a widget's backdrop. setBackdrop checks
 * that the picture loads before keeping its name, and each paint asks the store for a pixmap at
 * the widget's current size and pixel ratio.
 */
#include "PictureCanvas.h"

#include "AccessibleRole.h"
#include "ErrorReport.h"
#include "Pictures.h"

#include <QPainter>

namespace kestrin {

PictureCanvas::PictureCanvas(PictureStore &pictures, QWidget *parent) : QWidget(parent), m_pictures(pictures)
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleRole(this, QAccessible::Graphic);
}

void PictureCanvas::setBackdrop(const QString &name)
{
    if (m_pictures.naturalSize(name).isEmpty())
        throw Error(QStringLiteral("the picture %1 cannot be loaded").arg(name));
    m_backdrop = name;
    update();
}

void PictureCanvas::paintEvent(QPaintEvent *)
{
    if (m_backdrop.isEmpty())
        return;
    // The store caches by size, so a resize renders once more and later paints reuse the result.
    const QPixmap picture = m_pictures.pixmap(m_backdrop, devicePixelRatioF(), size());
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}

} // namespace kestrin
