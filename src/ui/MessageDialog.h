#pragma once

#include <QString>

#include <chrono>

class QWidget;

namespace kestrin {

// How the main window shows a one-button message. The real one is a dialog; a test records.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows `message` with `explanation` under it (nothing when empty) and one button captioned
    // `buttonCaption`, modal over `mainWindow`, and returns when the user has dismissed it.
    virtual void present(QWidget *mainWindow, const QString &message, const QString &explanation,
                         const QString &buttonCaption) = 0;
};

// The message as a dialog: after a pause (half a second in the program), during which the event
// loop keeps running, an information alert with exactly one button. It is modal over the main
// window while that is visible, and modal over the whole application while it is hidden, so that a
// message at launch still blocks what would follow it. No title is set.
class DialogMessagePresenter : public MessagePresenter {
public:
    explicit DialogMessagePresenter(std::chrono::milliseconds pause = std::chrono::milliseconds(500));

    void present(QWidget *mainWindow, const QString &message, const QString &explanation,
                 const QString &buttonCaption) override;

private:
    std::chrono::milliseconds m_pause;
};

} // namespace kestrin
