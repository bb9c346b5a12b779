/*
 * Loads SVG pictures by name through a replaceable loader, keeps a renderer for each name, and
 * renders and caches pixmaps by name, size and pixel ratio. naturalSize and pixmap both go through
 * renderer(). It stores only documents that parse and have a non-empty default size, so a failure
 * is retried on the next use. applicationIcon centres the logo's pixmaps on transparent squares of
 * several sizes.
 */
#include "Pictures.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace kestrin {

PictureStore::PictureStore(Loader loader) : m_loader(std::move(loader)) {}

PictureStore::~PictureStore() = default;

QByteArray PictureStore::compiledPicture(const QString &name)
{
    QFile file(QStringLiteral(":/pictures/") + name + QStringLiteral(".svg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QSvgRenderer *PictureStore::renderer(const QString &name)
{
    if (auto found = m_renderers.constFind(name); found != m_renderers.constEnd())
        return found->get();
    // A loader left empty behaves as one that finds no document.
    const QByteArray document = m_loader ? m_loader(name) : QByteArray();
    if (document.isEmpty())
        return nullptr;
    auto loaded = std::make_shared<QSvgRenderer>(document);
    if (!loaded->isValid() || loaded->defaultSize().isEmpty())
        return nullptr;
    m_renderers.insert(name, loaded);
    return loaded.get();
}

QSize PictureStore::naturalSize(const QString &name)
{
    QSvgRenderer *svg = renderer(name);
    return svg ? svg->defaultSize() : QSize();
}

QPixmap PictureStore::pixmap(const QString &name, qreal devicePixelRatio, QSize size)
{
    QSvgRenderer *svg = renderer(name);
    if (!svg)
        return {};
    if (size.isEmpty())
        size = svg->defaultSize();
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // For example "logo@120x40@2". Entries are never removed, so each distinct size and ratio
    // stays for the run.
    const QString key = QStringLiteral("%1@%2x%3@%4").arg(name).arg(size.width()).arg(size.height()).arg(ratio);
    if (auto found = m_pixmaps.constFind(key); found != m_pixmaps.constEnd())
        return *found;

    // Rounded up so a fractional ratio does not cut the edge: 101 points at 1.25 give 127 pixels.
    QPixmap rendered(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
    rendered.fill(Qt::transparent);
    {
        QPainter painter(&rendered);
        painter.setRenderHint(QPainter::Antialiasing);
        svg->render(&painter, QRectF(QPointF(0, 0), QSizeF(rendered.size())));
    }
    rendered.setDevicePixelRatio(ratio);
    m_pixmaps.insert(key, rendered);
    return rendered;
}

QIcon applicationIcon(PictureStore &pictures)
{
    const QSize logo = pictures.naturalSize(PictureName::logo);
    if (logo.isEmpty())
        return {};
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        // A logo of 200×80 at side 32 scales to 32×12 and is drawn at (0, 10).
        const QSize drawn = logo.scaled(side, side, Qt::KeepAspectRatio);
        QPixmap square(side, side);
        square.fill(Qt::transparent);
        QPainter painter(&square);
        painter.drawPixmap((side - drawn.width()) / 2, (side - drawn.height()) / 2,
                           pictures.pixmap(PictureName::logo, 1.0, drawn));
        painter.end();
        icon.addPixmap(square);
    }
    return icon;
}

} // namespace kestrin
