#include "frmSettings.h"

#include "CheckBoxEdge.h"
#include "ErrorReport.h"
#include "FocusRing.h"
#include "Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kAutomaticChecks = QStringLiteral("AutomaticChecks");
const QString kCheckIntervalHours = QStringLiteral("CheckIntervalHours");
const QString kChannel = QStringLiteral("Channel");
constexpr int kDay = 24;
constexpr int kWeek = 7 * 24;

template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QString intervalText(int hours)
{
    if (hours == kDay)
        return AppTexts::strDaily();
    if (hours == kWeek)
        return AppTexts::strWeekly();
    return AppTexts::strEveryHours().replace(QLatin1String("[HOURS]"), QString::number(hours));
}

// A combo box reads its current item as its name: it is named by its label as shown, without the
// colon that introduces it on screen, as the main window's list is.
void nameByLabel(QWidget *control, QLabel *label)
{
    label->setBuddy(control);
    QString name = label->text().trimmed();
    while (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    control->setAccessibleName(name.trimmed());
}

// The label that says a control's value is the administrator's; the control describes itself with
// the same words, so a screen reader on it hears why it cannot be changed.
QLabel *forcedLabel(QWidget *control, bool forced, const char *name, QWidget *parent)
{
    auto *label = named(new QLabel(AppTexts::strSetByAdministrator(), parent), name);
    label->setVisible(forced);
    control->setEnabled(!forced);
    if (forced)
        control->setAccessibleDescription(label->text());
    return label;
}

// A layout, not a widget of its own: the control and its label stay children of the window, where a
// screen reader looks for the label of a control.
QHBoxLayout *withForcedLabel(QWidget *control, QLabel *label)
{
    auto *layout = new QHBoxLayout;
    layout->addWidget(control);
    layout->addWidget(label);
    layout->addStretch();
    return layout;
}

} // namespace

frmSettings::frmSettings(kestrin::SettingsWindowServices services, QWidget *parent)
    : QDialog(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(AppTexts::strSettingsTitle());
    const kestrin::Policy &policy = m_services.policy;

    chkAutomaticChecks = named(new QCheckBox(AppTexts::strCheckAutomatically(), this), "chkAutomaticChecks");
    chkAutomaticChecks->setChecked(policy.automaticChecks());
    // The platform styles show no focus on a check box until a key has moved it, and Qt's own
    // style loses its box in a dark appearance.
    new kestrin::FocusRing(chkAutomaticChecks);
    kestrin::keepCheckBoxEdgeVisible(chkAutomaticChecks);
    lblAutomaticChecksForced = forcedLabel(chkAutomaticChecks, policy.setting(kAutomaticChecks).forced,
                                           "lblAutomaticChecksForced", this);

    cboInterval = named(new QComboBox(this), "cboInterval");
    for (const int hours : intervalChoices(policy.checkIntervalHours()))
        cboInterval->addItem(intervalText(hours), hours);
    cboInterval->setCurrentIndex(cboInterval->findData(policy.checkIntervalHours()));
    lblInterval = named(new QLabel(AppTexts::strHowOften(), this), "lblInterval");
    nameByLabel(cboInterval, lblInterval);
    lblIntervalForced =
        forcedLabel(cboInterval, policy.setting(kCheckIntervalHours).forced, "lblIntervalForced", this);

    // The release channel is the empty name; another channel than Beta, named by the
    // administrator, is shown by its name.
    cboChannel = named(new QComboBox(this), "cboChannel");
    cboChannel->addItem(AppTexts::strRelease(), QString());
    cboChannel->addItem(AppTexts::strBeta(), QStringLiteral("beta"));
    const QString channel = policy.channel();
    if (cboChannel->findData(channel) < 0)
        cboChannel->addItem(channel, channel);
    cboChannel->setCurrentIndex(cboChannel->findData(channel));
    lblChannel = named(new QLabel(AppTexts::strChannel(), this), "lblChannel");
    nameByLabel(cboChannel, lblChannel);
    lblChannelForced = forcedLabel(cboChannel, policy.setting(kChannel).forced, "lblChannelForced", this);

    lblProblem = named(new QLabel(this), "lblProblem");
    lblProblem->setWordWrap(true);
    lblProblem->hide();

    btnOK = named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    btnOK->setDefault(true);
    btnCancel = named(new QPushButton(GlobalMod::strCancel(), this), "btnCancel");
    new kestrin::FocusRing(btnOK);
    new kestrin::FocusRing(btnCancel);
    connect(btnOK, &QPushButton::clicked, this, &frmSettings::btnOK_Pressed);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(withForcedLabel(chkAutomaticChecks, lblAutomaticChecksForced));
    form->addRow(lblInterval, withForcedLabel(cboInterval, lblIntervalForced));
    form->addRow(lblChannel, withForcedLabel(cboChannel, lblChannelForced));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblProblem);
    layout->addStretch();
    layout->addLayout(buttons);
    setTabOrder(chkAutomaticChecks, cboInterval);
    setTabOrder(cboInterval, cboChannel);
    setTabOrder(cboChannel, btnCancel);
    setTabOrder(btnCancel, btnOK);
}

QList<int> frmSettings::intervalChoices(int hoursInForce)
{
    QList<int> hours{kDay, kWeek};
    if (!hours.contains(hoursInForce))
        hours.prepend(hoursInForce);
    return hours;
}

QVariantMap frmSettings::chosenValues() const
{
    QVariantMap values;
    const kestrin::Policy &policy = m_services.policy;
    if (!policy.setting(kAutomaticChecks).forced)
        values.insert(kAutomaticChecks, chkAutomaticChecks->isChecked());
    if (!policy.setting(kCheckIntervalHours).forced)
        values.insert(kCheckIntervalHours, cboInterval->currentData().toInt());
    if (!policy.setting(kChannel).forced) {
        const QString channel = cboChannel->currentData().toString();
        values.insert(kChannel, channel.isEmpty() ? QStringLiteral("release") : channel);
    }
    return values;
}

void frmSettings::btnOK_Pressed()
{
    kestrin::guarded("frmSettings.btnOK.Pressed", [&] {
        const QVariantMap values = chosenValues();
        if (const QString problem = values.isEmpty() ? QString() : m_services.keep(values); !problem.isEmpty()) {
            // Said where the person is, and kept open: the choices are not lost.
            lblProblem->setText(problem);
            lblProblem->show();
            throw kestrin::Error(problem);
        }
        accept();
    });
}
