#include "wAutoUpdate.h"

#include "AnchorLayout.h"
#include "Announcer.h"
#include "ErrorReport.h"
#include "FocusRing.h"
#include "Removal.h"
#include "Texts.h"
#include "cAutoUpdate.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

using kestrin::guarded;

namespace {
// The bar takes the keyboard (Tab), so that a screen reader reads it with its meaning: what it
// measures, its percentage and how many megabytes that is. The megabytes are its description,
// brought up to date whenever the keyboard arrives rather than at every step while it stays there,
// where each change would be read out.
class DownloadBar : public QProgressBar {
public:
    explicit DownloadBar(QWidget *parent) : QProgressBar(parent)
    {
        setFocusPolicy(Qt::TabFocus);
        new kestrin::FocusRing(this);
    }

    void setDetail(const QString &detail)
    {
        m_detail = detail;
        if (!hasFocus() && accessibleDescription() != detail)
            setAccessibleDescription(detail);
    }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        if (accessibleDescription() != m_detail)
            setAccessibleDescription(m_detail);
        QProgressBar::focusInEvent(event);
    }

private:
    QString m_detail;
};

// Tests find controls by these names; a screen reader never hears them (it hears the visible texts).
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
// Where the title stands in the design.
constexpr QRect titleDesign { 20, 17, 360, 20 };
constexpr QRect progressDesign { 20, 70, 253, 20 };

} // namespace

wAutoUpdate::wAutoUpdate(std::function<void()> refreshList, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::WindowMinimizeButtonHint)
    , m_refreshList(std::move(refreshList))
{
    setObjectName(QStringLiteral("wAutoUpdate"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setSizeGripEnabled(false);
    setFixedSize(designSize);

    // The title carries the product's name and version from the catalogue, and error texts that
    // quote its addresses: plain text, never markup. Rich text would let a name such as
    // "<img src=/some/file>" make the window open local files (and hang on a FIFO).
    stTitle = named(new QLabel(this), "stTitle");
    stTitle->setTextFormat(Qt::PlainText);
    QFont bold = stTitle->font();
    bold.setBold(true);
    stTitle->setFont(bold);
    pbDownload = named(new DownloadBar(this), "pbDownload");
    pbDownload->setRange(0, 100);
    pbDownload->setValue(0);
    pbDownload->setTextVisible(false);
    stProgress = named(new QLabel(this), "stProgress");
    stProgress->setTextFormat(Qt::PlainText);
    btnCancel = named(new QPushButton(GlobalMod::strCancel(), this), "btnCancel");
    btnCancel->setAutoDefault(false);
    btnCancel->setDefault(false);
    new kestrin::FocusRing(btnCancel);

    auto *layout = new kestrin::AnchorLayout(designSize, this);
    // At the design's size as drawn; widened for a long title or progress line (fitToTexts), the
    // title, the bar and the progress line grow with it and the button keeps to the right edge.
    const Qt::Edges topLeft = Qt::LeftEdge | Qt::TopEdge;
    const Qt::Edges across = topLeft | Qt::RightEdge;
    layout->addAnchored(stTitle, titleDesign, across);
    layout->addAnchored(pbDownload, { 20, 49, 360, 20 }, across);
    layout->addAnchored(stProgress, progressDesign, across);
    layout->addAnchored(btnCancel, { 300, 81, 80, 20 }, Qt::TopEdge | Qt::RightEdge);

    connect(btnCancel, &QPushButton::clicked, this, &wAutoUpdate::btnCancel_Pressed);
    // The keyboard starts on the button (the bar comes before it in the window, and on Tab).
    btnCancel->setFocus(Qt::OtherFocusReason);
}

wAutoUpdate::~wAutoUpdate()
{
    // The connection goes with the window (it is a child); stop it first, quietly.
    if (m_updater)
        m_updater->Disconnect();
}

kestrin::cAutoUpdate *wAutoUpdate::Updater() const
{
    return m_updater;
}

void wAutoUpdate::Associate(kestrin::cAutoUpdate *connection)
{
    if (!connection || connection == m_updater)
        return;
    connection->setParent(this);
    m_updater = connection;
}

void wAutoUpdate::Downloading(const QString &name, const QString &version)
{
    m_progress.downloading(name, version);
    render();
}

void wAutoUpdate::ReceivingProgressed(qint64 bytesReceived, qint64 totalBytes)
{
    m_progress.progressed(bytesReceived, totalBytes);
    render();
}

void wAutoUpdate::Retrying(const kestrin::RetryNotice &notice)
{
    m_progress.retrying(notice);
    render();
}

void wAutoUpdate::Resuming(qint64 at)
{
    m_progress.resuming(at);
    render();
}

void wAutoUpdate::CheckingKept(qint64 at)
{
    m_progress.checkingKept(at);
    render();
}

void wAutoUpdate::TransferFailed(const QString &message)
{
    m_progress.failed(message);
    render();
}

void wAutoUpdate::Installing()
{
    m_progress.installing();
    render();
}

void wAutoUpdate::UpdateComplete(const QString &errorText)
{
    guarded("wAutoUpdate.UpdateComplete", [&] {
        m_progress.finished(errorText);
        render();
    });
}

void wAutoUpdate::render()
{
    const kestrin::ProgressWords words = kestrin::progressWords();
    const kestrin::ProgressTexts texts = m_progress.texts(words);
    if (!texts.windowTitle.isEmpty())
        setWindowTitle(texts.windowTitle);
    stTitle->setText(texts.title);
    stProgress->setText(texts.progress);
    fitToTexts();
    if (pbDownload->maximum() != texts.barMaximum)
        pbDownload->setRange(0, texts.barMaximum);
    pbDownload->setValue(texts.barValue);
    if (pbDownload->accessibleName() != texts.barName)
        pbDownload->setAccessibleName(texts.barName);
    static_cast<DownloadBar *>(pbDownload)->setDetail(texts.barDetail);
    btnCancel->setText(texts.buttonCaption);
    btnCancel->setDefault(texts.buttonIsDefault);
    pbDownload->setVisible(texts.barVisible);
    // At the end the button closes the window: the keyboard rests there.
    if (texts.ended)
        btnCancel->setFocus(Qt::OtherFocusReason);
    const bool newState = texts.announcement != m_announced;
    announce(texts.announcement);
    // The time left changes with every report; a listener hears it now and then, and never in the
    // same breath as a new state.
    const QString timeLeft = m_progress.timeLeftToTell(words);
    if (!timeLeft.isEmpty() && !newState && isVisible())
        kestrin::announce(this, timeLeft);
}

int wAutoUpdate::widestWidth()
{
    return 2 * designSize.width();
}

int wAutoUpdate::progressLineWidth(int windowWidth)
{
    return windowWidth - (designSize.width() - progressDesign.width());
}

void wAutoUpdate::fitToTexts()
{
    // Only wider, never narrower while open, so the window does not jump as the texts change; at
    // most twice the design's width (a failure quoting a long address may still be cut there).
    const int needed = std::max(stTitle->sizeHint().width() + (designSize.width() - titleDesign.width()),
                                stProgress->sizeHint().width() + (designSize.width() - progressDesign.width()));
    const int wanted = std::min(std::max(width(), needed), widestWidth());
    if (wanted != width())
        setFixedWidth(wanted);
}

void wAutoUpdate::announce(const QString &announcement)
{
    if (announcement == m_announced)
        return;
    // The state the window opens with is read with the window itself (its title and texts); each
    // later one is told as it comes, wherever the reader is.
    if (!m_announced.isEmpty())
        kestrin::announce(this, announcement);
    m_announced = announcement;
}

void wAutoUpdate::btnCancel_Pressed()
{
    guarded("wAutoUpdate.btnCancel.Pressed", [&] {
        // The caption is the record of the button's role: "OK" once the outcome is shown.
        const bool finished = btnCancel->text().compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0;
        const QString partial = m_updater ? m_updater->localPath : QString();
        // A person's Cancel keeps nothing of this package, here or for later; the program closing
        // the window (a quit, the main window going) keeps what can be resumed next time.
        if (m_updater && !finished && !m_closedByProgram)
            m_updater->Cancel();
        else if (m_updater)
            m_updater->Disconnect();
        closeWindow(finished ? Closing::Plain : Closing::Cancelled);
        if (finished) {
            if (m_refreshList)
                m_refreshList();
        } else if (!partial.isEmpty()) {
            GlobalMod::DeleteUsingShell(partial);
        }
    });
}

void wAutoUpdate::Close()
{
    closeWindow(Closing::Plain);
}

void wAutoUpdate::BringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void wAutoUpdate::closeWindow(Closing how)
{
    if (m_closing)
        return;
    m_closing = true;
    if (how == Closing::Cancelled) {
        m_progress.cancelled();
        kestrin::announceWhenActive(parentWidget(), m_progress.texts(kestrin::progressWords()).announcement);
    } else {
        m_progress.closed();
    }
    // Inside a close event the window is closing already; a second close() would be ignored.
    if (!m_inCloseEvent)
        close();
}

void wAutoUpdate::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        // The window's close control does what the button does, so a partial package does not
        // stay behind and a finished operation still refreshes the list.
        m_inCloseEvent = true;
        m_closedByProgram = !event->spontaneous();
        btnCancel_Pressed();
        m_closedByProgram = false;
        m_inCloseEvent = false;
    }
    // QWidget's handler, not QDialog's: QDialog::closeEvent goes through reject(), which this
    // window overrides to do what its button does, and would then ignore the close.
    if (m_closing)
        QWidget::closeEvent(event); // NOLINT(bugprone-parent-virtual-call)
    else
        event->ignore();
}

void wAutoUpdate::reject()
{
    if (m_closing)
        return;
    btnCancel->click();
}

void wAutoUpdate::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter press the button where the keyboard is, as Space does, and the default
    // button from anywhere in the window; on the bar during a download they do nothing. (A dialog
    // presses only its default button.)
    const bool plain = event->modifiers() == Qt::NoModifier
        || (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (btnCancel->isVisible() && btnCancel->isEnabled() && (btnCancel->hasFocus() || btnCancel->isDefault()))
            btnCancel->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace kestrin {

wAutoUpdateWindows::wAutoUpdateWindows(QWidget *mainWindow, std::function<void()> refreshList)
    : m_mainWindow(mainWindow)
    , m_refreshList(std::move(refreshList))
{
}

ProgressWindow &wAutoUpdateWindows::open()
{
    if (wAutoUpdate *window = this->window())
        return *window;
    m_window = new wAutoUpdate(m_refreshList, m_mainWindow);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return *m_window;
}

ProgressWindow *wAutoUpdateWindows::current()
{
    return window();
}

wAutoUpdate *wAutoUpdateWindows::window() const
{
    if (!m_window || m_window->state() == ProgressState::Closed)
        return nullptr;
    return m_window;
}

} // namespace kestrin
