#pragma once

#include "Settings.h"

#include <QDialog>
#include <QString>
#include <QVariantMap>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace kestrin {

// What the Settings window works with: the settings in force (their values, and which the
// system's scope decides), and where a person's choices are written (the user's scope; empty when
// written, else why not).
struct SettingsWindowServices {
    Policy policy;
    std::function<QString(const QVariantMap &values)> keep;
};

} // namespace kestrin

// The Settings window: whether scheduled checks run, how often, and the channel followed. A value
// the system's scope decides is shown, disabled, with "Set by your administrator" beside it, and
// never written. OK writes what a person may change to the user's scope; Cancel and Escape leave
// it. The window is not modal: the main window stays usable while it is open.
class frmSettings : public QDialog {
    Q_OBJECT
public:
    explicit frmSettings(kestrin::SettingsWindowServices services, QWidget *parent = nullptr);

    // The interval choices: a day and a week, and the interval in force when it is neither.
    static QList<int> intervalChoices(int hoursInForce);

    QCheckBox *chkAutomaticChecks;
    QLabel *lblInterval;
    QComboBox *cboInterval;
    QLabel *lblChannel;
    QComboBox *cboChannel;
    QLabel *lblAutomaticChecksForced;
    QLabel *lblIntervalForced;
    QLabel *lblChannelForced;
    QLabel *lblProblem;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    // What OK writes: each setting a person may change, with the value shown.
    QVariantMap chosenValues() const;

private:
    void btnOK_Pressed();

    kestrin::SettingsWindowServices m_services;
};
