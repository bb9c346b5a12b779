#include "Texts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace kestrin {

namespace {
constexpr char kContext[] = "Texts";
constexpr char kTranslationFolder[] = ":/i18n";
constexpr char kTranslationBase[] = "kestrin";

QString translatedFor(const char *key, const QString &language)
{
    if (language.isEmpty())
        return QCoreApplication::translate(kContext, key);
    QTranslator translator;
    if (!translator.load(QLocale(language), QString::fromLatin1(kTranslationBase), QStringLiteral("_"),
                         QString::fromLatin1(kTranslationFolder)))
        return {};
    return translator.translate(kContext, key);
}
} // namespace

QString localizedString(const char *key, const char *defaultText, const QString &language)
{
    QString translated = translatedFor(key, language); // not const: returned by move
    if (translated.isEmpty() || translated == QLatin1String(key))
        return QString::fromUtf8(defaultText);
    return translated;
}

bool installTranslations(const QLocale &locale)
{
    // Owned by the application for the rest of the run.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QString::fromLatin1(kTranslationBase), QStringLiteral("_"),
                          QString::fromLatin1(kTranslationFolder))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace kestrin

#define KESTRIN_DEFINE_APP_TEXT(name, text)                                                               \
    QString AppTexts::name(const QString &language)                                                       \
    {                                                                                                     \
        return kestrin::localizedString("App." #name, text, language);                                   \
    }
KESTRIN_APP_TEXTS(KESTRIN_DEFINE_APP_TEXT)
#undef KESTRIN_DEFINE_APP_TEXT

#define KESTRIN_DEFINE_GLOBALMOD_TEXT(name, text)                                                         \
    QString GlobalMod::name(const QString &language)                                                      \
    {                                                                                                     \
        return kestrin::localizedString("GlobalMod." #name, text, language);                             \
    }
KESTRIN_GLOBALMOD_TEXTS(KESTRIN_DEFINE_GLOBALMOD_TEXT)
#undef KESTRIN_DEFINE_GLOBALMOD_TEXT
