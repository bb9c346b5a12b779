#pragma once

#include <QByteArray>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QSvgRenderer;

namespace kestrin {

// The seven pictures of the program, by the names the windows use.
namespace PictureName {
inline const QString logo = QStringLiteral("logo");
inline const QString logoDark = QStringLiteral("logo_dm");
inline const QString partnerLogo = QStringLiteral("feldris_logo");
inline const QString partnerLogoDark = QStringLiteral("feldris_logo_dm");
inline const QString download = QStringLiteral("download");
inline const QString ok = QStringLiteral("ok");
inline const QString info = QStringLiteral("info");
} // namespace PictureName

// The program's pictures: SVG documents compiled into the program, each loaded on its first use and
// kept for the rest of the run. A picture that fails to load is not remembered as missing; the next
// use tries again. Pixmaps are rendered for the device pixel ratio they are asked for, so they stay
// sharp on high-resolution screens.
class PictureStore {
public:
    // The SVG document of a picture by name; empty when there is none.
    using Loader = std::function<QByteArray(const QString &name)>;

    explicit PictureStore(Loader loader = &compiledPicture);
    ~PictureStore();
    PictureStore(const PictureStore &) = delete;
    PictureStore &operator=(const PictureStore &) = delete;

    // The picture's natural size in points; an empty size when it cannot be loaded.
    QSize naturalSize(const QString &name);

    // The picture at `size` points (its natural size when `size` is empty), rendered for
    // `devicePixelRatio`. A null pixmap when it cannot be loaded.
    QPixmap pixmap(const QString &name, qreal devicePixelRatio, QSize size = {});

    // The picture as the program ships it: ":/pictures/<name>.svg".
    static QByteArray compiledPicture(const QString &name);

private:
    QSvgRenderer *renderer(const QString &name);

    Loader m_loader;
    QHash<QString, std::shared_ptr<QSvgRenderer>> m_renderers;
    QHash<QString, QPixmap> m_pixmaps;
};

// The program's icon for its windows (the desktop shows it in the title bar and the task switcher):
// the logo, which is wider than high, centred on square pictures from 16 to 256 pixels. Null when
// the logo cannot be loaded.
QIcon applicationIcon(PictureStore &pictures);

} // namespace kestrin
