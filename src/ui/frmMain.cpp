// The main window: construction and layout, the list's and the button's handlers, messages and the
// entry point of every update. The launch sequence is in frmMainLaunch.cpp, the evaluation in
// frmMainEvaluation.cpp.
#include "frmMain.h"

#include "AccessibleRole.h"
#include "AnchorLayout.h"
#include "Appearance.h"
#include "ErrorReport.h"
#include "FocusRing.h"
#include "Launcher.h"
#include "MenuAccess.h"
#include "MessageDialog.h"
#include "PictureCanvas.h"
#include "PopupFocus.h"
#include "Pictures.h"
#include "ProductList.h"
#include "Texts.h"
#include "frmSettings.h"
#include "OfferState.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <utility>

using kestrin::guarded;
using kestrin::ProductList;
using kestrin::StatusCellKind;

namespace {

// Tests find controls by these names; a screen reader never hears them (it hears the visible texts).
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The heading over the list names the list, without the colon that introduces it on screen.
QString listName(const QString &heading)
{
    QString name = heading.trimmed();
    while (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

// The Settings window over `owner`, with the settings in force now and the user's file to write;
// the one already open comes forward instead.
void openSettings(QWidget *owner)
{
    if (auto *open = owner->findChild<frmSettings *>()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto *window = new frmSettings({kestrin::readRunPolicy(),
                                    [](const QVariantMap &values) {
                                        return kestrin::keepUserSettings(kestrin::userSettingsFile(), values);
                                    }},
                                   owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

QTimer *launchTimer(QObject *owner, const char *name)
{
    // Created idle; the launch sequence arms each one once, and it fires once, 200 ms later.
    auto *timer = new QTimer(owner);
    timer->setObjectName(QLatin1String(name));
    timer->setSingleShot(true);
    timer->setInterval(200);
    return timer;
}

// Where the title and the list stand in the design; both stretch with the window's width.
constexpr QRect titleDesign{20, 10, 712, 34};
constexpr QRect listDesign{20, 52, 776, 163};

} // namespace

frmMain::frmMain(RunModes &runModes, const kestrin::MainWindowServices &services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_runModes(runModes), m_services(services),
      m_pictures(std::make_unique<kestrin::PictureStore>(m_services.pictures))
{
    setObjectName(QStringLiteral("frmMain"));
    kestrin::setAccessibleRole(this, QAccessible::Window);
    // Closing deletes the window, though not with Qt's WA_DeleteOnClose (see closeEvent).
    setWindowTitle(QStringLiteral("Kestrin"));

    // One menu, "Kestrin", with "Settings…" and "Quit". Where the platform shows a menu bar of its
    // own (macOS) both go where the system puts them, in the application menu; elsewhere the menu
    // bar stands above the controls, and the window grows by its height: the controls keep their
    // design size and places.
    KestrinMenu = named(new QMenuBar(this), "KestrinMenu");
    QMenu *kestrinMenu = named(KestrinMenu->addMenu(QStringLiteral("Kestrin")), "mnuKestrin");
    QAction *settingsAction = named(kestrinMenu->addAction(AppTexts::strSettingsMenu()), "actSettings");
    settingsAction->setMenuRole(QAction::PreferencesRole);
    settingsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(settingsAction, &QAction::triggered, this, [this] { openSettings(this); });
    QAction *quitAction = named(kestrinMenu->addAction(AppTexts::strQuit()), "actQuit");
    quitAction->setMenuRole(QAction::QuitRole);
    quitAction->setShortcut(QKeySequence::Quit);
    connect(quitAction, &QAction::triggered, this, &QWidget::close);
    const int menuHeight = KestrinMenu->isNativeMenuBar() ? 0 : KestrinMenu->sizeHint().height();
    resize(designSize + QSize(0, menuHeight));
    setMinimumSize(designMinimumWidth, 273 + menuHeight);
    setMaximumSize(1500, 1500);

    lstMain = named(new ProductList(*m_pictures, this), "lstMain");
    lstMain->setHeadings(AppTexts::strName() + QLatin1Char('\t') + AppTexts::strInstalledVersion() +
                         QLatin1Char('\t') + AppTexts::strAvailableVersion() + QLatin1Char('\t') +
                         AppTexts::strStatus());
    connect(lstMain, &ProductList::itemSelectionChanged, this, &frmMain::lstMain_SelectionChanged);
    connect(lstMain, &ProductList::cellPressed, this, &frmMain::lstMain_CellPressed);
    connect(lstMain, &ProductList::doublePressed, this, &frmMain::lstMain_DoublePressed);
    connect(lstMain, &ProductList::contextMenuWanted, this, &frmMain::lstMain_ContextMenu);

    btnUpdate = named(new QPushButton(AppTexts::strUpdate(), this), "btnUpdate");
    btnUpdate->setDefault(true);
    btnUpdate->setAutoDefault(false);
    btnUpdate->setEnabled(false);
    new kestrin::FocusRing(btnUpdate);
    connect(btnUpdate, &QPushButton::clicked, this, &frmMain::btnUpdate_Pressed);

    cnvLogo = named(new kestrin::PictureCanvas(*m_pictures, this), "cnvLogo");
    cnvLogo->setAccessibleName(AppTexts::strOrvalaLogo());

    lblTitle = named(new QLabel(AppTexts::strAvailableOrvalaUpdates(), this), "lblTitle");
    lblTitle->setTextInteractionFlags(Qt::NoTextInteraction);
    lblTitle->setWordWrap(false);
    // The title is the list's heading: it labels the list for a screen reader too.
    lblTitle->setBuddy(lstMain);
    lstMain->setAccessibleName(listName(lblTitle->text()));
    // Black as designed, except on a dark appearance, where black would not be read at all.
    if (!kestrin::isDarkAppearance()) {
        QPalette titlePalette = lblTitle->palette();
        titlePalette.setColor(QPalette::WindowText, QColor(Qt::black));
        lblTitle->setPalette(titlePalette);
    }

    lblVersion = named(new QLabel(QStringLiteral("11.0.0"), this), "lblVersion");
    lblVersion->setTextInteractionFlags(Qt::NoTextInteraction);
    lblVersion->setWordWrap(false);
    QPalette versionPalette = lblVersion->palette();
    versionPalette.setColor(QPalette::WindowText, QColor::fromRgb(0x999999));
    lblVersion->setPalette(versionPalette);
    QFont versionFont = lblVersion->font();
    versionFont.setPointSize(11);
    lblVersion->setFont(versionFont);

    tmrLoadXML = launchTimer(this, "tmrLoadXML");
    connect(tmrLoadXML, &QTimer::timeout, this, &frmMain::tmrLoadXML_Action);
    tmrLaunch = launchTimer(this, "tmrLaunch");
    connect(tmrLaunch, &QTimer::timeout, this, &frmMain::tmrLaunch_Action);

    auto *layout = new kestrin::AnchorLayout(designSize, this);
    if (!KestrinMenu->isNativeMenuBar())
        layout->setMenuBar(KestrinMenu);
    const Qt::Edges all = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
    layout->addAnchored(lblTitle, titleDesign, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
    layout->addAnchored(lstMain, listDesign, all);
    layout->addAnchored(btnUpdate, {656, 233, 140, 20}, Qt::RightEdge | Qt::BottomEdge);
    layout->addAnchored(lblVersion, {20, 237, 78, 16}, Qt::LeftEdge | Qt::BottomEdge);
    layout->addAnchored(cnvLogo, {737, 11, 59, 32}, Qt::TopEdge | Qt::RightEdge);
    setTabOrder(lstMain, btnUpdate);
    // The row menu takes the keyboard and gives it back without the window ever being left.
    new kestrin::PopupFocusQuiet(this);

    fitToTexts();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move(available.center() - QPoint(width() / 2, height() / 2));
    }

    Opening();
}

void frmMain::fitToTexts()
{
    guarded("frmMain.fitToTexts", [&] {
        // From the design, since the window may not have been laid out yet: both stretch with it.
        const int forList = lstMain->widthForTexts() + (designSize.width() - listDesign.width());
        const int forTitle = lblTitle->sizeHint().width() + (designSize.width() - titleDesign.width());
        const int least = std::min(std::max({designMinimumWidth, forList, forTitle}), maximumWidth());
        setMinimumWidth(least);
        if (width() < least)
            resize(least, height());
    });
}

void frmMain::setUpdateProgram(kestrin::UpdateProgramBody body)
{
    m_updateProgram = std::move(body);
}

void frmMain::setInstallProduct(kestrin::InstallProductBody body)
{
    m_installProduct = std::move(body);
}

void frmMain::InstallProduct(bool isSelf)
{
    guarded("frmMain.InstallProduct", [&] {
        if (m_installProduct)
            m_installProduct(isSelf);
    });
}

void frmMain::showWindow()
{
    show();
    raise();
    activateWindow();
}

void frmMain::keyPressEvent(QKeyEvent *event)
{
    // The Update button is the window's default button: Return presses it while it is enabled. On a
    // row without an update, Return opens the row's release notes, as the row's reading says.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && btnUpdate->isDefault()) {
        if (btnUpdate->isEnabled()) {
            // The update starts at once: an animated click would hold it back for its tenth of a
            // second. The button shows the press for that moment all the same.
            const QPointer<QPushButton> button(btnUpdate);
            button->click();
            if (button) {
                button->setDown(true);
                QTimer::singleShot(100, button, [button] { button->setDown(false); });
            }
        } else if (lstMain->hasFocus()) {
            const int row = lstMain->selectedRow();
            const ProductRef product = lstMain->rowTag(row);
            const StatusCellKind kind = kestrin::statusCellKind(lstMain->cellText(row, ProductList::statusColumn));
            if (product && kestrin::returnActionFor(kind, product.get()) == kestrin::ReturnAction::OpenReleaseNotes)
                m_services.launcher.GotoURL(product->releaseNotesURL);
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmMain::ShowMessage(const QString &message, const QString &explanation, const QString &buttonCaption)
{
    guarded("frmMain.ShowMessage", [&] {
        if (m_closed)
            return;
        const LoopScope loop(*this);
        m_services.messages.present(this, message, explanation, buttonCaption);
    });
}

void frmMain::UpdateProgram(const ProductRef &product)
{
    guarded("frmMain.UpdateProgram", [&] {
        selectedProduct = product;
        if (m_updateProgram)
            m_updateProgram(product);
    });
}

void frmMain::lstMain_SelectionChanged()
{
    guarded("frmMain.lstMain.SelectionChanged", [&] {
        const int row = lstMain->selectedRow();
        btnUpdate->setEnabled(row >= 0 && kestrin::statusCellKind(lstMain->cellText(row, ProductList::statusColumn)) ==
                                              StatusCellKind::Update);
    });
}

bool frmMain::rowOffersUpdate(int row) const
{
    return row >= 0 && row < lstMain->rowCount() &&
           kestrin::statusCellKind(lstMain->cellText(row, ProductList::statusColumn)) != StatusCellKind::UpToDate;
}

bool frmMain::rowOffersReleaseNotes(const ProductRef &product)
{
    return product && !product->releaseNotesURL.isEmpty();
}

void frmMain::lstMain_CellPressed(int row, int column, int x, int)
{
    m_pressStartedUpdate = -1;
    guarded("frmMain.lstMain.CellPressed", [&] {
        if (row >= lstMain->rowCount() || column != ProductList::statusColumn)
            return;
        const kestrin::StatusCellGeometry geometry = lstMain->statusGeometry();
        const ProductRef product = lstMain->rowTag(row);
        if (!product)
            throw kestrin::Error(QStringLiteral("row %1 has no product record").arg(row));
        if (geometry.inStatusIconArea(x)) {
            if (rowOffersUpdate(row)) {
                m_pressStartedUpdate = row;
                UpdateProgram(product);
            }
        } else if (geometry.inReleaseNotesArea(x)) {
            if (rowOffersReleaseNotes(product))
                m_services.launcher.GotoURL(product->releaseNotesURL);
        }
    });
}

void frmMain::lstMain_ContextMenu(int row, const QPoint &globalPos)
{
    guarded("frmMain.lstMain.ContextMenu", [&] {
        // What the row's icons offer, by the same rules, for those who use no mouse or see no icon.
        const ProductRef product = lstMain->rowTag(row);
        if (!product)
            return;
        const bool update = rowOffersUpdate(row);
        const bool notes = rowOffersReleaseNotes(product);
        if (!update && !notes)
            return;
        // On the heap and not run in a loop of its own: the window may close or the list be
        // refilled while the menu is open, and each item holds the product it was opened for. It
        // goes as it closes (after the chosen item has run); once it is gone, the list tells a
        // screen reader where the keyboard is back, with nothing left of the menu to announce.
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("lstMainMenu"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        kestrin::presentMenuWithin(menu, lstMain);
        connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
        connect(menu, &QObject::destroyed, lstMain, [list = lstMain] {
            QTimer::singleShot(0, list, [list] {
                if (list->hasFocus())
                    list->reportCurrentRow();
            });
        });
        if (update) {
            QAction *action = menu->addAction(AppTexts::strUpdate());
            action->setObjectName(QStringLiteral("actUpdate"));
            connect(action, &QAction::triggered, this, [this, product] { UpdateProgram(product); });
        }
        if (notes) {
            QAction *action = menu->addAction(AppTexts::strReleaseNotes());
            action->setObjectName(QStringLiteral("actReleaseNotes"));
            connect(action, &QAction::triggered, this,
                    [this, product] { m_services.launcher.GotoURL(product->releaseNotesURL); });
        }
        const bool personOffer = row < m_offers.size() && m_rows.at(row).product == product &&
                                 m_offers.at(row).personOffer();
        const QList<kestrin::PersonChoice> choices =
            kestrin::choicesFor(*product, m_services.readChoices(), personOffer);
        if (!choices.isEmpty())
            menu->addSeparator();
        for (const kestrin::PersonChoice choice : choices) {
            QAction *action = nullptr;
            switch (choice) {
            case kestrin::PersonChoice::SkipVersion:
                action = named(menu->addAction(AppTexts::strSkipThisVersion()), "actSkipVersion");
                break;
            case kestrin::PersonChoice::OfferAgain:
                action = named(menu->addAction(AppTexts::strOfferThisVersionAgain()), "actOfferAgain");
                break;
            case kestrin::PersonChoice::RemindTomorrow:
                action = named(menu->addAction(AppTexts::strRemindMeTomorrow()), "actRemindTomorrow");
                break;
            }
            connect(action, &QAction::triggered, this, [this, product, choice] { keepChoice(product, choice); });
        }
        menu->popup(globalPos);
        // The first item is active at once, so a screen reader announces the menu as it opens.
        menu->setActiveAction(menu->actions().constFirst());
    });
}

void frmMain::keepChoice(const ProductRef &product, kestrin::PersonChoice choice)
{
    guarded("frmMain.lstMain.KeepChoice", [&] {
        const kestrin::UserChoices choices =
            kestrin::withChoice(m_services.readChoices(), *product, choice, m_services.clock());
        if (const QString failure = m_services.keepChoices(choices); !failure.isEmpty())
            throw kestrin::Error(failure);
        // The list stays as it is (a re-evaluation would close a quiet run's window once its last
        // update is skipped); only the decision is asked again, for the marks.
        QList<kestrin::ProductRow> rows = m_rows;
        const QList<kestrin::Offer> offers = m_services.offerDecision(rows).offers;
        if (offers.size() == m_rows.size())
            m_offers = offers;
        showMarks();
    });
}

void frmMain::showMarks()
{
    // A person's "not this version" is shown where it holds; a critical release where it is offered.
    for (int row = 0; row < lstMain->rowCount() && row < m_offers.size(); ++row) {
        const kestrin::Offer &offer = m_offers.at(row);
        const ProductRef product = lstMain->rowTag(row);
        QString mark;
        if (offer.heldBy.contains(kestrin::Hold::Skipped))
            mark = AppTexts::strSkippedMark();
        else if (offer.personOffer() && product && product->staging.critical)
            mark = AppTexts::strImportantUpdate();
        lstMain->setStatusMark(row, mark);
    }
    lstMain->viewport()->update();
}

void frmMain::lstMain_DoublePressed()
{
    // The first click of this double click pressed the status icon and started the update already.
    const int startedByPress = std::exchange(m_pressStartedUpdate, -1);
    guarded("frmMain.lstMain.DoublePressed", [&] {
        const int row = lstMain->selectedRow();
        if (row < 0 || row == startedByPress)
            return;
        if (!rowOffersUpdate(row))
            return;
        UpdateProgram(lstMain->rowTag(row));
    });
}

void frmMain::btnUpdate_Pressed()
{
    // Nothing to update without a selected row (the button is disabled then, but Return or a list
    // emptied under it must not reach a row that is not there).
    const int row = lstMain->selectedRow();
    if (row < 0)
        return;
    if (const ProductRef product = lstMain->rowTag(row))
        UpdateProgram(product);
}
