#include "Texts.h"

#include "Evaluation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace kestrin {

namespace {
constexpr char kContext[] = "Texts";
constexpr char kTranslationFolder[] = ":/i18n";
constexpr char kTranslationBase[] = "kestrin";
constexpr char kBuiltInLanguage[] = "en";

// Loads the translation file of one language we speak. Not QTranslator::load(QLocale): it walks the
// user's whole list for a file, and since English has none (it is built in), "English, then German"
// would get German.
bool loadTranslation(QTranslator &translator, const QString &language)
{
    return translator.load(QString::fromLatin1(kTranslationBase) + QLatin1Char('_') + language,
                           QString::fromLatin1(kTranslationFolder));
}

QString translatedFor(const char *key, const QString &language)
{
    if (language.isEmpty())
        return QCoreApplication::translate(kContext, key);
    const QString spoken = spokenLanguage({language});
    QTranslator translator;
    if (spoken == QLatin1String(kBuiltInLanguage) || !loadTranslation(translator, spoken))
        return {};
    return translator.translate(kContext, key);
}
} // namespace

namespace {
// The translations we ship, with the language each serves. Brazilian Portuguese and simplified
// Chinese carry their country in the name, as the catalogue's codes and the bundle's folders do.
struct Spoken {
    QLocale::Language language;
    const char *name;
};
constexpr Spoken kSpoken[] = {
    {QLocale::English, "en"},  {QLocale::German, "de"},     {QLocale::French, "fr"},  {QLocale::Spanish, "es"},
    {QLocale::Italian, "it"},  {QLocale::Dutch, "nl"},      {QLocale::Portuguese, "pt_BR"},
    {QLocale::Swedish, "sv"},  {QLocale::Japanese, "ja"},   {QLocale::Chinese, "zh_CN"},
    {QLocale::Korean, "ko"},   {QLocale::Arabic, "ar"},
};
} // namespace

QString spokenLanguage(const QStringList &preferredLanguages)
{
    for (const QString &tag : preferredLanguages) {
        const QLocale locale(tag);
        if (locale.language() == QLocale::Chinese && locale.script() != QLocale::SimplifiedHanScript)
            continue;
        for (const Spoken &spoken : kSpoken)
            if (spoken.language == locale.language())
                return QString::fromLatin1(spoken.name);
    }
    return QString::fromLatin1(kBuiltInLanguage);
}

QString englishText(const char *key)
{
    static const struct {
        const char *key;
        const char *english;
    } texts[] = {
#define KESTRIN_APP_TEXT_ROW(name, text) {"App." #name, text},
        KESTRIN_APP_TEXTS(KESTRIN_APP_TEXT_ROW)
#undef KESTRIN_APP_TEXT_ROW
#define KESTRIN_GLOBALMOD_TEXT_ROW(name, text) {"GlobalMod." #name, text},
        KESTRIN_GLOBALMOD_TEXTS(KESTRIN_GLOBALMOD_TEXT_ROW)
#undef KESTRIN_GLOBALMOD_TEXT_ROW
    };
    for (const auto &text : texts)
        if (qstrcmp(key, text.key) == 0)
            return QString::fromUtf8(text.english);
    return {};
}

QStringList spokenLanguages()
{
    QStringList names;
    for (const Spoken &spoken : kSpoken)
        names.append(QString::fromLatin1(spoken.name));
    return names;
}

QLocale spokenLocale(const QString &language)
{
    // strLanguage's code ("fr-FR", "ar-SA") rather than the bare language: QLocale("ar") would be
    // Egypt's, and the catalogue's code is the country the translation was written for.
    return QLocale(GlobalMod::strLanguage(language));
}

QString localizedString(const char *key, const char *defaultText, const QString &language)
{
    QString translated = translatedFor(key, language); // not const: returned by move
    if (translated.isEmpty() || translated == QLatin1String(key))
        return QString::fromUtf8(defaultText);
    return translated;
}

bool installTranslations(const QStringList &preferredLanguages)
{
    const QString language = spokenLanguage(preferredLanguages);
    if (language == QLatin1String(kBuiltInLanguage))
        return false;
    // Owned by the application for the rest of the run.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!loadTranslation(*translator, language)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

StatusTexts statusTexts()
{
    return { AppTexts::strUpToDate(), AppTexts::strUpdateAvailable(), AppTexts::strUpdateAvailableToPurchase(),
        AppTexts::strMinReq(), AppTexts::strHeldByAdministrator() };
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
