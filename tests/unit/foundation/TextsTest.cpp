#include "TestSupport.h"
#include "Texts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace kestrin;

TEST(Texts, WithoutATranslationEveryTextIsItsEnglishDefault)
{
    EXPECT_EQ(AppTexts::strUpToDate(), QStringLiteral("Up-to-date"));
    EXPECT_EQ(AppTexts::strMinReq(), QStringLiteral("Update requires macOS [VERSION] or later"));
    EXPECT_EQ(AppTexts::strNoInternet(),
              QStringLiteral("Failed to get update information. Check you are online and your firewall is not "
                             "blocking this app."));
    EXPECT_EQ(GlobalMod::strError(), QStringLiteral("Error"));
    EXPECT_EQ(GlobalMod::strCancel(), QStringLiteral("Cancel"));
    EXPECT_EQ(GlobalMod::strLanguage(), QStringLiteral("en-GB"));
    EXPECT_EQ(AppTexts::strUpToDate(QStringLiteral("fr-FR")), QStringLiteral("Up-to-date")) << "no French shipped";
}

TEST(Texts, TheGermanTranslationIsCompleteAndNamesItsLanguage)
{
    const QString de = QStringLiteral("de-DE");
    EXPECT_EQ(GlobalMod::strLanguage(de), QStringLiteral("de-DE"));
    EXPECT_EQ(AppTexts::strUpToDate(de), QStringLiteral("Aktuell"));
    EXPECT_EQ(AppTexts::strMinReq(de), QStringLiteral("Update erfordert macOS [VERSION] oder neuer"));
    // Every text has its own German wording (none falls back to English), except where the words
    // are the same in both languages.
    const QStringList sameInBoth{QStringLiteral("Name"), QStringLiteral("Status")};
#define KESTRIN_CHECK_GERMAN(name, text)                                                                 \
    if (!sameInBoth.contains(QStringLiteral(text))) {                                                      \
        EXPECT_NE(AppTexts::name(de), QStringLiteral(text)) << #name;                                      \
    }
    KESTRIN_APP_TEXTS(KESTRIN_CHECK_GERMAN)
#undef KESTRIN_CHECK_GERMAN
    EXPECT_EQ(GlobalMod::strError(de), QStringLiteral("Fehler"));
    EXPECT_EQ(GlobalMod::strCancel(de), QStringLiteral("Abbrechen"));
}

TEST(Texts, AnInstalledTranslationServesCallersThatPassNoLanguage)
{
    ASSERT_TRUE(installTranslations(QLocale(QStringLiteral("de_DE"))));
    EXPECT_EQ(AppTexts::strUpToDate(), QStringLiteral("Aktuell"));
    EXPECT_EQ(AppTexts::strUpToDate(), AppTexts::strUpToDate()) << "the same text at every call";
    EXPECT_EQ(GlobalMod::strLanguage(), QStringLiteral("de-DE"));
    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>())
        QCoreApplication::removeTranslator(translator);
    EXPECT_EQ(AppTexts::strUpToDate(), QStringLiteral("Up-to-date"));
    EXPECT_FALSE(installTranslations(QLocale(QStringLiteral("fr_FR"))));
}
