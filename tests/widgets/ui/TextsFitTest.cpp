// Texts that fit: the main window, the progress window and the Settings window in every language
// the program speaks,
// and in a pseudo-language (each English text 40 % longer, its letters accented and the whole
// bracketed, as translators' tools make them), show every label, button, column heading and cell
// whole: each widget's size hint within its shown size, each cell's painted text within its column
// (the status text before the icons). Registered twice, at 100 % and at 200 %
// (QT_SCALE_FACTOR=2). With KESTRIN_SCREENSHOT_DIR naming a folder it also saves a picture of
// each, for a person to look at.
#include "DownloadFailure.h"
#include "StatusCell.h"
#include "Texts.h"
#include "WindowHarness.h"
#include "frmSettings.h"
#include "wAutoUpdate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cmath>

using kestrin::test::Entry;
using kestrin::test::WindowHarness;

namespace {

// The English text made longer by 40 %, accented and bracketed; the placeholders ("[NAME]") stay,
// since the program fills them in.
QString pseudo(const QString &english)
{
    static const QString plain = QStringLiteral("aceinouyACEINOUY");
    static const QString accented = QStringLiteral("åçéîñöûýÅÇÉÎÑÖÛÝ");
    static const QRegularExpression placeholder(QStringLiteral("\\[[A-Z]+\\]"));
    QString text;
    qsizetype from = 0;
    const auto accent = [&](QStringView part) {
        for (const QChar c : part) {
            const qsizetype at = plain.indexOf(c);
            text += at < 0 ? c : accented.at(at);
        }
    };
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(english)) {
        accent(QStringView(english).mid(from, match.capturedStart() - from));
        text += match.captured();
        from = match.capturedEnd();
    }
    accent(QStringView(english).mid(from));
    const int longer = int(std::ceil(english.size() * 1.4)) - int(english.size()) - 2; // the brackets count
    return QLatin1Char('[') + text + QString(std::max(longer, 1), QLatin1Char('~')) + QLatin1Char(']');
}

class PseudoTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *key, const char *, int) const override
    {
        // The catalogue's code stays English, so that the catalogue's entries are the English ones.
        if (qstrcmp(context, "Texts") != 0 || qstrcmp(key, "GlobalMod.strLanguage") == 0)
            return {};
        return pseudo(kestrin::englishText(key));
    }
};

void removeTranslations()
{
    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// What of the window's labels and buttons does not fit, one line each.
QStringList cutControls(QWidget &window)
{
    QStringList cut;
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                            : label->sizeHint().width() <= label->width();
        if (!fits)
            cut << QStringLiteral("label %1 \"%2\": needs %3, has %4x%5")
                       .arg(label->objectName(), label->text())
                       .arg(label->sizeHint().width())
                       .arg(label->width())
                       .arg(label->height());
    }
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->sizeHint().width() > button->width())
            cut << QStringLiteral("button %1 \"%2\": needs %3, has %4")
                       .arg(button->objectName(), button->text())
                       .arg(button->sizeHint().width())
                       .arg(button->width());
    }
    // A combo box's size hint is that of its longest item.
    for (QComboBox *choice : window.findChildren<QComboBox *>()) {
        if (choice->isVisible() && choice->sizeHint().width() > choice->width())
            cut << QStringLiteral("choice %1 \"%2\": needs %3, has %4")
                       .arg(choice->objectName(), choice->currentText())
                       .arg(choice->sizeHint().width())
                       .arg(choice->width());
    }
    return cut;
}

// What of the main window's texts does not fit: its controls, headings and cells.
QStringList cutTexts(frmMain &window)
{
    QStringList cut = cutControls(window);
    kestrin::ProductList &list = *window.lstMain;
    const QHeaderView &header = *list.header();
    // A heading's text between the margins the platform's header painting keeps.
    const int headingMargins = 2 * list.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int column = 0; column < kestrin::ProductList::columns; ++column) {
        const QString text = list.headerItem()->text(column);
        const int needed = header.fontMetrics().horizontalAdvance(text) + headingMargins;
        if (needed > header.sectionSize(column))
            cut << QStringLiteral("heading %1 \"%2\": needs %3, has %4").arg(column).arg(text).arg(needed).arg(header.sectionSize(column));
    }
    // A cell's text between the margins the platform's item painting keeps on either side.
    const int margins = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
    const kestrin::StatusCellGeometry geometry = list.statusGeometry();
    for (int row = 0; row < list.rowCount(); ++row) {
        for (int column = 0; column < kestrin::ProductList::columns; ++column) {
            QFont font = list.font();
            font.setBold(list.isBoldCell(row, column));
            const QString text = list.cellText(row, column);
            const int needed = QFontMetrics(font).horizontalAdvance(text) + margins;
            // A status with icons ends before them.
            const bool icons = column == kestrin::ProductList::statusColumn
                               && kestrin::statusCellKind(text) != kestrin::StatusCellKind::Other;
            const int room = icons ? geometry.statusIconX : header.sectionSize(column);
            if (needed > room)
                cut << QStringLiteral("cell %1,%2 \"%3\": needs %4, has %5").arg(row).arg(column).arg(text).arg(needed).arg(room);
        }
    }
    return cut;
}

} // namespace

TEST(TextsFit, EveryLanguageAndThePseudoLanguageShowTheirTextsWhole)
{
    QStringList languages = kestrin::spokenLanguages();
    languages << QStringLiteral("pseudo");
    const QString folder = qEnvironmentVariable("KESTRIN_SCREENSHOT_DIR");
    const QString scale = QString::number(qRound(qGuiApp->devicePixelRatio() * 100));
    for (const QString &language : languages) {
        removeTranslations();
        if (language == QLatin1String("pseudo")) {
            auto *translator = new PseudoTranslator;
            translator->setParent(QCoreApplication::instance()); // so removed and deleted above, or below
            QCoreApplication::installTranslator(translator);
        } else
            kestrin::installTranslations({language});
        WindowHarness harness;
        const auto entry = [&](const QString &name, const QString &installed, Entry e) {
            e.name = name;
            e.path = QStringLiteral("/Applications/%1.app").arg(name);
            harness.install(e.path, installed);
            return e;
        };
        const QString notes = QStringLiteral("https://notes.example.test/");
        // Every entry for every language ("*"), so that each language lists the same four.
        harness.catalogue.obtain(kestrin::test::catalogueXml({
            entry(QStringLiteral("Lumora Photo"), QStringLiteral("4.1.0"),
                  {.newVersion = QStringLiteral("4.2.0"), .releaseNotesURL = notes}),
            entry(QStringLiteral("Lumora Scanning"), QStringLiteral("2.3.1"), {.newVersion = QStringLiteral("2.3.1")}),
            entry(QStringLiteral("Merrow Notes"), QStringLiteral("1.8.0"),
                  {.newVersion = QStringLiteral("2.0.0"), .isFree = false, .releaseNotesURL = notes}),
            entry(QStringLiteral("Text Tool"), QStringLiteral("3.0.0"),
                  {.newVersion = QStringLiteral("3.1.0"), .osMin = QStringLiteral("99")}),
        }));
        frmMain &window = harness.make();
        window.OSVersionNumber = 13;
        window.LoadXMLData(0);
        ASSERT_EQ(window.lstMain->rowCount(), 4) << language.toStdString();
        for (const QSize size : {QSize(816, 273), QSize(700, 273)}) {
            window.resize(size);
            QCoreApplication::processEvents();
            EXPECT_EQ(cutTexts(window).join(u'\n').toStdString(), "")
                << language.toStdString() << " at " << size.width() << " points wide, " << scale.toStdString() << " %";
            if (!folder.isEmpty())
                window.grab().save(QDir(folder).filePath(
                    QStringLiteral("main-%1-%2-%3.png").arg(language).arg(size.width()).arg(scale)));
        }

        // The progress window in each of its states with a title of its own, the longest failure
        // sentence among them.
        wAutoUpdate progress([] {}, &window);
        progress.show();
        const auto check = [&](const char *state) {
            QCoreApplication::processEvents();
            EXPECT_EQ(cutControls(progress).join(u'\n').toStdString(), "")
                << language.toStdString() << ", progress window " << state << ", " << scale.toStdString() << " %";
        };
        progress.Downloading(QStringLiteral("Lumora Photo"), QStringLiteral("4.2.0"));
        progress.ReceivingProgressed(1288490189, 2 * 1073741824LL);
        check("downloading");
        progress.Retrying({kestrin::RetryNotice::Reason::ConnectionLost, 30, 4, 5});
        check("retrying after a lost connection");
        progress.Retrying({kestrin::RetryNotice::Reason::ServerBusy, 30, 4, 5});
        check("retrying for a busy server");
        progress.CheckingKept(1288490189);
        check("checking the kept part");
        progress.Resuming(1288490189);
        check("resuming");
        progress.TransferFailed(kestrin::userSentence({kestrin::DownloadProblem::BadCatalogueDigest}));
        check("failed");
        if (!folder.isEmpty())
            progress.grab().save(QDir(folder).filePath(QStringLiteral("progress-%1-%2.png").arg(language, scale)));

        // The Settings window as a person meets it first, and with every value the administrator's,
        // each then saying so beside it, and the interval one neither daily nor weekly.
        kestrin::Policy administered;
        const QString etc = QStringLiteral("/etc/xdg/Orvala Software/Kestrin.conf");
        administered.set(QStringLiteral("AutomaticChecks"), {true, etc, true});
        administered.set(QStringLiteral("CheckIntervalHours"), {12, etc, true});
        administered.set(QStringLiteral("Channel"), {QStringLiteral("beta"), etc, true});
        for (const auto &[policy, state] : {std::pair{kestrin::Policy(), "defaults"}, std::pair{administered, "administered"}}) {
            frmSettings settings({policy, [](const QVariantMap &) { return QString(); }}, &window);
            settings.show();
            QCoreApplication::processEvents();
            EXPECT_EQ(cutControls(settings).join(u'\n').toStdString(), "")
                << language.toStdString() << ", Settings window, " << state << ", " << scale.toStdString() << " %";
            if (!folder.isEmpty())
                settings.grab().save(
                    QDir(folder).filePath(QStringLiteral("settings-%1-%2-%3.png").arg(language, QLatin1String(state), scale)));
        }
    }
    removeTranslations();
}
