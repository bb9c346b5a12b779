#pragma once

#include <QString>
#include <QWidget>

namespace kestrin {

class PictureStore;

// A picture area that shows one of the program's pictures as its backdrop, drawn at the area's
// size for the screen's pixel ratio. It takes no focus. A screen reader meets it as a picture,
// named by its accessible name.
class PictureCanvas : public QWidget {
    Q_OBJECT
public:
    // `pictures` must outlive the canvas.
    explicit PictureCanvas(PictureStore &pictures, QWidget *parent = nullptr);

    // Shows the picture `name`. Throws kestrin::Error when it cannot be loaded; the backdrop then
    // stays as it was.
    void setBackdrop(const QString &name);
    QString backdrop() const { return m_backdrop; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PictureStore &m_pictures;
    QString m_backdrop;
};

} // namespace kestrin
