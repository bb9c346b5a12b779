// The Settings window: reached and used by keyboard alone, what the administrator sets shown and
// not written, and what it writes read back as the next run's settings.
#include "OfferState.h"
#include "TestSupport.h"
#include "frmSettings.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using kestrin::Policy;
using kestrin::SettingsWindowServices;

namespace {

// The window's writer lambda appends every map it is asked to keep and answers with failure, where
// an empty answer means the write succeeded. Because the lambda captures this, the Recorded must
// outlive each window given its services.
struct Recorded {
    QList<QVariantMap> kept;
    QString failure;
    SettingsWindowServices services(Policy policy)
    {
        return {std::move(policy), [this](const QVariantMap &values) {
                    kept << values;
                    return failure;
                }};
    }
};

// Returns an empty name when the widget has no accessible interface.
QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(widget);
    return access ? access->text(QAccessible::Name) : QString();
}

// Gives the Name of the first widget that labels this one through the accessibility Label
// relation, or empty when there is none.
QString labelOf(QWidget *widget)
{
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(widget);
    if (!access)
        return {};
    const auto labels = access->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

} // namespace

TEST(SettingsWindow, EveryChoiceIsMadeAndWrittenByKeyboardAlone)
{
    Recorded recorded;
    frmSettings window(recorded.services(Policy()));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(window.chkAutomaticChecks->hasFocus());
    EXPECT_TRUE(window.chkAutomaticChecks->isChecked());
    EXPECT_EQ(window.cboInterval->currentText(), QStringLiteral("Daily"));
    EXPECT_EQ(window.cboChannel->currentText(), QStringLiteral("Release"));
    // What a screen reader calls each control is what the window shows.
    EXPECT_EQ(accessibleName(window.chkAutomaticChecks), QStringLiteral("Check for updates automatically"));
    // A combo box on Linux reads its current item as its name, and is labelled by its label.
    EXPECT_EQ(labelOf(window.cboInterval), QStringLiteral("How often:"));
    EXPECT_EQ(labelOf(window.cboChannel), QStringLiteral("Channel:"));

    // Each key goes to whatever has focus at that moment, so the Tab presses and the focus checks
    // follow the window's real tab order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window.cboInterval);
    // Down moves Daily to the next item, which is written as 168 hours. Down on the channel moves
    // Release to the value written as "beta": the written values are not the shown texts.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window.cboChannel);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    // Return accepts the window and writes exactly once, with all three keys.
    ASSERT_EQ(recorded.kept.size(), 1);
    EXPECT_EQ(recorded.kept.first(), (QVariantMap{{QStringLiteral("AutomaticChecks"), false},
                                                   {QStringLiteral("CheckIntervalHours"), 168},
                                                   {QStringLiteral("Channel"), QStringLiteral("beta")}}));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
}

TEST(SettingsWindow, EscapeWritesNothingAndAFailedWriteKeepsTheWindowOpen)
{
    Recorded recorded;
    {
        frmSettings window(recorded.services(Policy()));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(recorded.kept.isEmpty());
    }
    recorded.failure = QStringLiteral("/home/someone/.config/Orvala Software/Kestrin.conf cannot be written");
    frmSettings window(recorded.services(Policy()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.btnOK->click();
    // The write was attempted once, but its non-empty answer keeps the window open and is shown
    // word for word in lblProblem.
    EXPECT_EQ(recorded.kept.size(), 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.lblProblem->isVisible());
    EXPECT_EQ(window.lblProblem->text(), recorded.failure);
}

TEST(SettingsWindow, WhatTheSystemScopeSetsIsShownDisabledAndNeverWritten)
{
    Policy policy;
    const QString etc = QStringLiteral("/etc/xdg/Orvala Software/Kestrin.conf");
    // Only Channel and CheckIntervalHours come from the system file; AutomaticChecks is left
    // unset, so its checkbox stays editable.
    policy.set(QStringLiteral("Channel"), {QStringLiteral("nightly"), etc, true});
    policy.set(QStringLiteral("CheckIntervalHours"), {12, etc, true});
    Recorded recorded;
    frmSettings window(recorded.services(policy));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_TRUE(window.chkAutomaticChecks->isEnabled());
    EXPECT_FALSE(window.lblAutomaticChecksForced->isVisible());
    EXPECT_FALSE(window.cboInterval->isEnabled());
    // An interval of 12 hours is neither of the two listed choices, yet the box still shows it as
    // "Every 12 hours".
    EXPECT_EQ(window.cboInterval->currentText(), QStringLiteral("Every 12 hours"));
    EXPECT_FALSE(window.cboChannel->isEnabled());
    EXPECT_EQ(window.cboChannel->currentText(), QStringLiteral("nightly"));
    for (QLabel *label : {window.lblIntervalForced, window.lblChannelForced}) {
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), QStringLiteral("Set by your administrator"));
    }
    EXPECT_EQ(window.cboChannel->accessibleDescription(), QStringLiteral("Set by your administrator"));
    // Tab passes the disabled controls over.
    window.chkAutomaticChecks->setFocus();
    QTest::keyClick(window.chkAutomaticChecks, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.btnCancel);

    window.btnOK->click();
    ASSERT_EQ(recorded.kept.size(), 1);
    // Only the key the user could change is written; the administrator's two are left out of the
    // map entirely.
    EXPECT_EQ(recorded.kept.first(), (QVariantMap{{QStringLiteral("AutomaticChecks"), true}}));
}

TEST(SettingsWindow, WhatIsWrittenToTheUsersFileIsTheNextRunsPolicyUnderTheAdministrators)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const kestrin::SettingsFile system{folder.filePath(QStringLiteral("etc/Kestrin.conf")), QSettings::IniFormat, true};
    const kestrin::SettingsFile user{folder.filePath(QStringLiteral("home/Kestrin.conf")), QSettings::IniFormat, false};
    // keepUserSettings returns an empty string on success. The system file gets an interval of 48
    // hours, and the user file a DeferDays of 3 before the window's values are written.
    ASSERT_TRUE(kestrin::keepUserSettings(system, {{QStringLiteral("CheckIntervalHours"), 48}}).isEmpty());
    ASSERT_TRUE(kestrin::keepUserSettings(user, {{QStringLiteral("DeferDays"), 3}}).isEmpty());

    ASSERT_EQ(kestrin::keepUserSettings(user, {{QStringLiteral("AutomaticChecks"), false},
                                               {QStringLiteral("CheckIntervalHours"), 168},
                                               {QStringLiteral("Channel"), QStringLiteral("beta")}}),
              QString());
    // Reading both files: the user's 168 hours loses to the system's 48, and DeferDays survives
    // the later write, so a write keeps the user's keys it does not mention.
    Policy policy = kestrin::readPolicy({system, user});
    EXPECT_FALSE(policy.automaticChecks());
    EXPECT_EQ(policy.channel(), QStringLiteral("beta"));
    EXPECT_EQ(policy.checkIntervalHours(), 48) << "the administrator's value holds";
    EXPECT_EQ(policy.deferDays(), 3) << "the user's other settings stay";

    // Writing "release" reads back as an empty channel, so "release" is the value that channel()
    // reports as empty.
    ASSERT_EQ(kestrin::keepUserSettings(user, {{QStringLiteral("Channel"), QStringLiteral("release")}}), QString());
    policy = kestrin::readPolicy({system, user});
    EXPECT_EQ(policy.channel(), QString());
}
