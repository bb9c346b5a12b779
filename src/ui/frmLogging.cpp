/*
 * A log window that lists diagnostic rows, with buttons that clear the list, copy it to the
 * clipboard, or write it as UTF-8 text into a time-stamped file on the desktop. A sink writes into
 * that window: it opens one on the first line and opens a new one whenever the previous window has
 * been closed. Each handler runs inside kestrin::guarded under its own label. The window's clock
 * is injected, so a test can fix the saved file's name.
 */
#include "frmLogging.h"

#include "AccessibleRole.h"
#include "AnchorLayout.h"
#include "App.h"
#include "ErrorReport.h"
#include "Globals.h"

#include <QClipboard>
#include <cerrno>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

using kestrin::guarded;

frmLogging::frmLogging(Clock now, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_now(std::move(now))
{
    setObjectName(QStringLiteral("frmLogging"));
    kestrin::setAccessibleRole(this, QAccessible::Window);
    // Closing deletes the window, and the sink's QPointer then reads null, so the next logged line
    // opens a fresh window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Log"));
    resize(designSize);
    setMinimumSize(64, 64);

    lstLogs = new QListWidget(this);
    lstLogs->setObjectName(QStringLiteral("lstLogs"));
    lstLogs->setSelectionMode(QAbstractItemView::SingleSelection);
    lstLogs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstLogs->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lstLogs->setAttribute(Qt::WA_MacShowFocusRect, false);
    lstLogs->setDragEnabled(false);

    // Neither default nor auto-default, so Return pressed in the list presses none of the three
    // buttons.
    const auto makeButton = [this](const char *name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    };
    btnSave = makeButton("btnSave", QStringLiteral("Save to Desktop"));
    btnCopy = makeButton("btnCopy", QStringLiteral("Copy all"));
    btnClear = makeButton("btnClear", QStringLiteral("Clear"));

    auto *layout = new kestrin::AnchorLayout(designSize, this);
    const Qt::Edges all = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
    const Qt::Edges rightBottom = Qt::RightEdge | Qt::BottomEdge;
    layout->addAnchored(lstLogs, {0, 0, 600, 356}, all);
    layout->addAnchored(btnSave, {115, 368, 134, 20}, rightBottom);
    layout->addAnchored(btnCopy, {280, 368, 134, 20}, rightBottom);
    layout->addAnchored(btnClear, {446, 368, 134, 20}, rightBottom);
    setTabOrder(lstLogs, btnSave);
    setTabOrder(btnSave, btnCopy);
    setTabOrder(btnCopy, btnClear);

    connect(btnClear, &QPushButton::clicked, this, &frmLogging::btnClear_Pressed);
    connect(btnCopy, &QPushButton::clicked, this, &frmLogging::btnCopy_Pressed);
    connect(btnSave, &QPushButton::clicked, this, &frmLogging::btnSave_Pressed);
    // Runs after resize(designSize), so width() and height() are already the design size when the
    // window is placed.
    Opening();
}

void frmLogging::Opening()
{
    guarded("frmLogging.Opening", [&] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect available = screen->availableGeometry();
        // Puts the window in the bottom-right corner of the available area: with an area of
        // 1440×875 starting at (0, 25), it moves to (840, 500).
        move(available.left() + available.width() - width(), available.top() + available.height() - height());
    });
}

void frmLogging::Log(const QString &text)
{
    guarded("frmLogging.Log", [&] {
        lstLogs->addItem(text);
        lstLogs->scrollToBottom();
    });
}

QString frmLogging::GetListboxString() const
{
    return guarded("frmLogging.GetListboxString", QString(), [&] {
        QString text;
        // Every row ends with a line feed, the last one included: rows "a" and "b" give "a\nb\n".
        for (int row = 0; row < lstLogs->count(); ++row)
            text += lstLogs->item(row)->text() + QLatin1Char('\n');
        return text;
    });
}

QString frmLogging::saveFileName(const QString &title, const QDateTime &when)
{
    QString stamp = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // For example, 2023-05-01 14:03:22 becomes "2023-05-01 14.03.22".
    stamp.replace(QLatin1Char(':'), QLatin1Char('.'));
    return title + QLatin1Char(' ') + stamp + QStringLiteral(".txt");
}

void frmLogging::btnClear_Pressed()
{
    guarded("frmLogging.btnClear.Pressed", [&] { lstLogs->clear(); });
}

void frmLogging::btnCopy_Pressed()
{
    guarded("frmLogging.btnCopy.Pressed", [&] { QGuiApplication::clipboard()->setText(GetListboxString()); });
}

void frmLogging::btnSave_Pressed()
{
    guarded("frmLogging.btnSave.Pressed", [&] {
        const QString content = GetListboxString();
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        // A missing or empty desktop location is reported as ENOENT before any file is opened.
        if (desktop.isEmpty() || !QDir(desktop).exists())
            throw kestrin::Error(ENOENT, QStringLiteral("no desktop folder"));
        QFile file(QDir(desktop).filePath(saveFileName(GlobalMod::appTitle, m_now())));
        // The name only goes down to the second, so a second save within the same second truncates
        // and overwrites the first file.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw kestrin::Error(int(file.error()), file.errorString());
        const QByteArray bytes = content.toUtf8();
        // A short write counts as a failure, just as an error does.
        if (file.write(bytes) != bytes.size())
            throw kestrin::Error(int(file.error()), file.errorString());
    });
}

namespace kestrin {

LogWindowSink::~LogWindowSink()
{
    // If the user already closed the window, the QPointer is null and this delete does nothing.
    delete m_window;
}

void LogWindowSink::write(const QString &line)
{
    if (!m_window) {
        m_window = new frmLogging();
        // The callback hears of the window before it is shown.
        if (m_opened)
            m_opened(m_window);
        m_window->show();
    }
    m_window->Log(line);
}

void attachLogWindow(App &app)
{
    // The lambda holds app by reference, so app must outlive this sink.
    app.setWindowLog(std::make_unique<LogWindowSink>([&app](QWidget *window) { app.trackWindow(window); }));
}

} // namespace kestrin
