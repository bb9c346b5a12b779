// A catalogue signed by Debian's minisign, fetched over real HTTPS from nginx (a certificate
// authority made for the run) by the program's window run and by --list, both as a build with keys
// runs them (the window driver, wired as the program, with the keys given as
// KESTRIN_CATALOGUE_PUBLIC_KEYS would give them). What an attacker who controls the bucket could
// serve in the catalogue's place must be refused, with the reason a maker can act on, and the one
// user's memory of the newest catalogue is what makes an old one stand out.
#include "E2eSupport.h"
#include "NginxServer.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kestrin;
using namespace kestrin::e2e;
using kestrin::test::readAll;
using namespace std::chrono_literals;

namespace {

const QString kCatalogue = QStringLiteral("bucket/lumora/mac/kestrin/Kestrin.xml");

bool minisignAvailable()
{
    QProcess probe;
    probe.start(QStringLiteral("minisign"), { QStringLiteral("-v") });
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// Debian's minisign, with what it printed when it failed.
bool minisign(const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("minisign"), arguments);
    process.closeWriteChannel();
    const bool done = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return done;
}

QString dateText(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"));
}

// A minisign key pair without password, made by minisign; its id as minisign prints it.
struct MinisignKey {
    QString secret;
    QString publicLine;
    QString id;
};

class FreshCatalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::NginxServer::available() || !minisignAvailable())
            GTEST_SKIP() << "needs nginx (nginx-light) and minisign, which scripts/lib.sh installs";
        ASSERT_TRUE(sandbox.valid());
        QFile::remove(sandbox.app() + QStringLiteral("/KestrinDEBUG.xml"));
        lumora = sandbox.bundle(QStringLiteral("Lumora"), QStringLiteral("1.0.0"));
        ASSERT_TRUE(nginx.start()) << nginx.error().toStdString();
        maker = makeKey(QStringLiteral("maker"));
        stranger = makeKey(QStringLiteral("stranger"));
        nextKey = makeKey(QStringLiteral("next"));
        ASSERT_FALSE(maker.id.isEmpty());
    }

    MinisignKey makeKey(const QString &name)
    {
        const QString secret = sandbox.path(name + QStringLiteral(".key"));
        const QString pub = sandbox.path(name + QStringLiteral(".pub"));
        QString output;
        EXPECT_TRUE(minisign({ "-G", "-W", "-p", pub, "-s", secret }, &output)) << output.toStdString();
        const QList<QByteArray> lines = readAll(pub).split('\n');
        if (lines.size() < 2)
            return {};
        return { secret, QString::fromLatin1(lines.at(1)),
            QString::fromLatin1(lines.at(0).mid(lines.at(0).lastIndexOf(' ') + 1)) };
    }

    // The catalogue offering Lumora `version`, signed by minisign with `key` (its own trusted
    // comment unless one is given; "-l": the legacy "Ed"), served at the catalogue's address. The
    // signature's text.
    QByteArray publish(const QString &version, const MinisignKey &key, const QString &trustedComment = {},
        bool legacy = false)
    {
        const QByteArray text = catalogue({ product(QStringLiteral("Lumora"), lumora, version) });
        const QString file = sandbox.path(QStringLiteral("Kestrin.xml"));
        EXPECT_TRUE(test::writeFile(file, text));
        QFile::remove(file + QStringLiteral(".minisig"));
        QStringList arguments { "-S", "-W", "-s", key.secret, "-m", file };
        if (legacy)
            arguments << QStringLiteral("-l");
        if (!trustedComment.isEmpty())
            arguments << QStringLiteral("-t") << trustedComment;
        QString output;
        EXPECT_TRUE(minisign(arguments, &output)) << output.toStdString();
        const QByteArray signature = readAll(file + QStringLiteral(".minisig"));
        EXPECT_TRUE(nginx.serve(kCatalogue, text));
        EXPECT_TRUE(nginx.serve(kCatalogue + QStringLiteral(".minisig"), signature));
        return signature;
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = sandbox.environment();
        environment.insert(QStringLiteral("KESTRIN_DRIVER_CA_FILE"), nginx.authorityFile());
        environment.insert(QStringLiteral("KESTRIN_DRIVER_CATALOGUE_URL"), nginx.url(QLatin1Char('/') + kCatalogue));
        // A maker moving to a new key: both are in the build.
        environment.insert(QStringLiteral("KESTRIN_DRIVER_CATALOGUE_KEYS"), nextKey.publicLine + QStringLiteral(";") + maker.publicLine);
        return environment;
    }

    Outcome window() { return runProgram(sandbox.driver(), {}, environment(), 40s); }
    Outcome list() { return runProgram(sandbox.driver(), { QStringLiteral("--list") }, environment(), 40s); }

    QString stateFile() const
    {
        return sandbox.path(QStringLiteral("runtime/data/Orvala Software/Kestrin/seen-catalogues.json"));
    }

    // Both ways in refuse what is served, with `reason`; the window shows what a failed retrieval
    // shows: nothing, the report in the log, the run's failure status.
    void expectRefused(const char *what, const QString &reason)
    {
        SCOPED_TRACE(what);
        const Outcome listed = list();
        ASSERT_TRUE(listed.endedInTime);
        EXPECT_EQ(listed.exitCode, 2) << listed.out.toStdString();
        EXPECT_TRUE(listed.out.isEmpty()) << listed.out.toStdString();
        EXPECT_TRUE(listed.err.contains(QLatin1String("frmMain.DownloadXML Error ("))) << listed.err.toStdString();
        EXPECT_TRUE(listed.err.contains(reason)) << reason.toStdString() << "\n" << listed.err.toStdString();

        const Outcome shown = window();
        ASSERT_TRUE(shown.endedInTime);
        EXPECT_FALSE(shown.crashed);
        EXPECT_EQ(shown.exitCode, 2) << shown.out.toStdString();
        EXPECT_FALSE(shown.out.contains(QLatin1String("window: visible=1"))) << "never shown\n" << shown.out.toStdString();
        EXPECT_FALSE(shown.out.contains(QLatin1String("row: "))) << shown.out.toStdString();
        EXPECT_TRUE(shown.err.contains(QLatin1String("frmMain.DownloadXML Error ("))) << shown.err.toStdString();
        EXPECT_TRUE(shown.err.contains(reason)) << reason.toStdString() << "\n" << shown.err.toStdString();
    }

    void expectAccepted(const char *what, const QString &version)
    {
        SCOPED_TRACE(what);
        const Outcome listed = list();
        EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
        EXPECT_TRUE(listed.out.startsWith(QStringLiteral("Lumora\t1.0.0\t%1\t").arg(version))) << listed.out.toStdString();
        const Outcome shown = window();
        EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
        EXPECT_TRUE(shown.out.contains(QStringLiteral("row: Lumora\t1.0.0\t%1").arg(version))) << shown.out.toStdString();
        EXPECT_FALSE(shown.err.contains(QLatin1String(" Error ("))) << shown.err.toStdString();
    }

    Sandbox sandbox;
    test::NginxServer nginx;
    QString lumora;
    MinisignKey maker;
    MinisignKey stranger;
    MinisignKey nextKey;
};

qint64 timestampOf(const QByteArray &signature)
{
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("trusted comment: timestamp:([0-9]+)")).match(QString::fromLatin1(signature));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

} // namespace

TEST_F(FreshCatalogue, MinisignsSignatureIsBelievedAndNothingTurnsTheClockBack)
{
    // minisign's own way: "ED" and its trusted comment (timestamp, file, "hashed").
    const QByteArray current = publish(QStringLiteral("2.0.0"), maker);
    const qint64 signedAt = timestampOf(current);
    ASSERT_GT(signedAt, 0) << current.constData();
    expectAccepted("the current catalogue", QStringLiteral("2.0.0"));
    struct stat status { };
    ASSERT_EQ(::stat(QFile::encodeName(stateFile()).constData(), &status), 0) << "the newest is remembered";
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "for the user only";
    EXPECT_TRUE(readAll(stateFile()).contains(QByteArray::number(signedAt)));
    // The record for --status names the signed time, whichever run evaluated: the window (last
    // above), then --list.
    const QString record = sandbox.path(QStringLiteral("runtime/data/Orvala Software/Kestrin/last-evaluation.json"));
    const auto recordedTimestamp = [&] {
        return QJsonDocument::fromJson(readAll(record)).object().value(QStringLiteral("catalogueTimestamp")).toDouble();
    };
    EXPECT_EQ(recordedTimestamp(), double(signedAt));
    ASSERT_TRUE(QFile::remove(record));
    ASSERT_EQ(list().exitCode, 0);
    EXPECT_EQ(recordedTimestamp(), double(signedAt));

    const QString now = QString::number(QDateTime::currentSecsSinceEpoch());
    const QString later = QString::number(signedAt + 5);

    // An older catalogue, validly signed back then, served in the current one's place.
    publish(QStringLiteral("1.5.0"), maker,
        QStringLiteral("timestamp:%1\tfile:Kestrin.xml\thashed").arg(signedAt - 30 * 86400));
    expectRefused("replayed", QStringLiteral("older than the catalogue of %1 already seen").arg(dateText(signedAt)));

    publish(QStringLiteral("2.1.0"), maker,
        QStringLiteral("timestamp:%1\tfile:Kestrin.xml\texpires:%2").arg(later).arg(now.toLongLong() - 60));
    expectRefused("expired", QStringLiteral("The catalogue's signature expired on "));

    publish(QStringLiteral("2.1.0"), stranger);
    expectRefused("signed by a key the build does not know",
        QStringLiteral("signed by key %1, which this build does not trust").arg(stranger.id));

    publish(QStringLiteral("2.1.0"), maker, QStringLiteral("timestamp:%1\tfile:Beta.xml").arg(later));
    expectRefused("meant for another catalogue", QStringLiteral("made for the file \"Beta.xml\", not for \"Kestrin.xml\""));

    const QByteArray signature = publish(QStringLiteral("2.1.0"), maker);
    ASSERT_TRUE(nginx.remove(kCatalogue + QStringLiteral(".minisig")));
    expectRefused("without its signature", QStringLiteral("The catalogue's signature is missing: "));

    const QList<QByteArray> lines = signature.split('\n');
    ASSERT_TRUE(nginx.serve(kCatalogue + QStringLiteral(".minisig"), lines.at(0) + '\n' + lines.at(1) + '\n'));
    expectRefused("with a truncated signature", QStringLiteral("it is cut short"));

    // minisign's legacy form: neither of its signatures covers the algorithm, so it is refused.
    publish(QStringLiteral("2.2.0"), maker, QStringLiteral("Release 2.2\ttimestamp:%1\tfile:Kestrin.xml").arg(later), true);
    expectRefused("in the legacy form", QStringLiteral("legacy form \"Ed\" (minisign -l), which is refused"));

    // None of it moved the memory: the current catalogue is still good, and so is a newer one
    // with a trusted comment of the maker's own words and fields.
    ASSERT_TRUE(nginx.serve(kCatalogue, catalogue({ product(QStringLiteral("Lumora"), lumora, QStringLiteral("2.0.0")) })));
    ASSERT_TRUE(nginx.serve(kCatalogue + QStringLiteral(".minisig"), current));
    expectAccepted("the current catalogue again", QStringLiteral("2.0.0"));
    publish(QStringLiteral("2.2.0"), maker, QStringLiteral("Release 2.2\ttimestamp:%1\tfile:Kestrin.xml").arg(later));
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    expectAccepted("a newer one", QStringLiteral("2.2.0"));
    // Kept under its name; never later than the clock was when it was accepted.
    const qint64 kept = QJsonDocument::fromJson(readAll(stateFile()))
                            .object()
                            .value(QStringLiteral("catalogues"))
                            .toObject()
                            .value(QStringLiteral("Kestrin.xml"))
                            .toObject()
                            .value(QStringLiteral("newestTimestamp"))
                            .toInteger();
    EXPECT_GE(kept, std::min(later.toLongLong(), before));
    EXPECT_LE(kept, later.toLongLong());
}

TEST_F(FreshCatalogue, AFreshUserAcceptsTheNewest)
{
    // A user who has seen nothing has nothing to compare with; one who has, has.
    publish(QStringLiteral("2.0.0"), maker,
        QStringLiteral("timestamp:%1\tfile:Kestrin.xml").arg(QDateTime::currentSecsSinceEpoch() - 3600));
    expectAccepted("the first catalogue this user sees", QStringLiteral("2.0.0"));
    ASSERT_TRUE(QFile::remove(stateFile()));
    publish(QStringLiteral("1.5.0"), maker,
        QStringLiteral("timestamp:%1\tfile:Kestrin.xml").arg(QDateTime::currentSecsSinceEpoch() - 7200));
    expectAccepted("without a memory, nothing stands out", QStringLiteral("1.5.0"));
}

TEST_F(FreshCatalogue, TheDebugFileNeedsItsSignatureInABuildWithKeys)
{
    // No network is needed: the debug file comes first, and a run with keys believes it only with
    // a signature that holds and has not expired.
    const QByteArray text = catalogue({ product(QStringLiteral("Lumora"), lumora, QStringLiteral("3.0.0")) });
    const QString debugFile = sandbox.app() + QStringLiteral("/KestrinDEBUG.xml");
    sandbox.writeDebugCatalogue(text);
    expectRefused("unsigned", QStringLiteral("needs its signature KestrinDEBUG.xml.minisig"));

    QString output;
    ASSERT_TRUE(minisign({ "-S", "-W", "-s", maker.secret, "-m", debugFile, "-t", "a local preview" }, &output))
        << output.toStdString();
    expectAccepted("signed, with a comment of no fields", QStringLiteral("3.0.0"));
    EXPECT_FALSE(QFileInfo::exists(stateFile())) << "the memory of catalogues seen is not written for it";

    ASSERT_TRUE(minisign({ "-S", "-W", "-s", maker.secret, "-m", debugFile, "-t", "expires:1000" }, &output));
    expectRefused("expired", QStringLiteral("The debug catalogue %1 is refused: The catalogue's signature expired on 1970")
                                 .arg(debugFile));
}

// A channel is a catalogue of its own beside the release one, signed for its own file name: the
// setting, which a person chooses in the Settings window, chooses which the runs follow, and
// neither can be served in the other's place.
TEST_F(FreshCatalogue, AChannelFollowsItsOwnSignedCatalogueAndNoOther)
{
    const QString betaPath = QStringLiteral("bucket/lumora/mac/kestrin/Kestrin-beta.xml");
    struct Signed {
        QByteArray text;
        QByteArray signature;
    };
    // The catalogue offering Lumora `version`, signed by minisign as the file `name` (which its
    // trusted comment names).
    const auto signedAs = [&](const QString &name, const QString &version) {
        const QByteArray text = catalogue({ product(QStringLiteral("Lumora"), lumora, version) });
        const QString file = sandbox.path(name);
        EXPECT_TRUE(test::writeFile(file, text));
        QFile::remove(file + QStringLiteral(".minisig"));
        QString output;
        EXPECT_TRUE(minisign({ "-S", "-W", "-s", maker.secret, "-m", file }, &output)) << output.toStdString();
        return Signed { text, readAll(file + QStringLiteral(".minisig")) };
    };
    const auto serveAt = [&](const QString &path, const Signed &published) {
        EXPECT_TRUE(nginx.serve(path, published.text));
        EXPECT_TRUE(nginx.serve(path + QStringLiteral(".minisig"), published.signature));
    };
    const QString settings = sandbox.path(QStringLiteral("runtime/config/Orvala Software/Kestrin.conf"));
    const Signed release = signedAs(QStringLiteral("Kestrin.xml"), QStringLiteral("2.0.0"));
    const Signed beta = signedAs(QStringLiteral("Kestrin-beta.xml"), QStringLiteral("3.0.0"));
    serveAt(kCatalogue, release);
    serveAt(betaPath, beta);

    expectAccepted("the release channel by default", QStringLiteral("2.0.0"));
    // A person chooses Beta in the Settings window, by keyboard: from the list, Ctrl+comma opens
    // it on its first control; Tab, Tab reach the channel, Down chooses Beta, Return is OK.
    QProcessEnvironment person = environment();
    person.insert(QStringLiteral("KESTRIN_DRIVER_KEYS"), QStringLiteral("Ctrl+, Tab Tab Down Return"));
    const Outcome chosen = runProgram(sandbox.driver(), {}, person, 40s);
    ASSERT_EQ(chosen.exitCode, 0) << chosen.out.toStdString() << chosen.err.toStdString();
    ASSERT_TRUE(chosen.out.contains(QLatin1String("ended: keys typed"))) << chosen.out.toStdString();
    ASSERT_TRUE(readAll(settings).contains("Channel=beta")) << readAll(settings).constData();
    expectAccepted("the beta channel fetches its own file", QStringLiteral("3.0.0"));
    EXPECT_TRUE(nginx.requests().contains(QStringLiteral("GET /") + betaPath + QStringLiteral(" 200")))
        << nginx.requests().join(QLatin1Char('\n')).toStdString();

    serveAt(betaPath, release);
    expectRefused("the release catalogue served as the beta one",
        QStringLiteral("made for the file \"Kestrin.xml\", not for \"Kestrin-beta.xml\""));
    ASSERT_TRUE(nginx.remove(betaPath));
    ASSERT_TRUE(nginx.remove(betaPath + QStringLiteral(".minisig")));
    expectRefused("a channel the server does not have, with no fall-back",
        QStringLiteral("The catalogue of the channel \"beta\" could not be obtained: "));

    ASSERT_TRUE(test::writeFile(settings, "[General]\nChannel=release\n"));
    serveAt(kCatalogue, beta);
    expectRefused("the beta catalogue served as the release one",
        QStringLiteral("made for the file \"Kestrin-beta.xml\", not for \"Kestrin.xml\""));
}

namespace {

// A CDN that still serves the signature of the upload before to whoever does not ask past it.
class LaggingCache : public FreshCatalogue {
protected:
    void SetUp() override
    {
        nginx.serveStaleUnlessNoCache(QStringLiteral(".minisig"));
        FreshCatalogue::SetUp();
    }
};

} // namespace

TEST_F(LaggingCache, ASignatureThatLagsItsCatalogueIsFetchedOnceMorePastTheCache)
{
    const QByteArray earlier = publish(QStringLiteral("1.5.0"), maker);
    ASSERT_TRUE(nginx.serve(QStringLiteral("stale/") + kCatalogue + QStringLiteral(".minisig"), earlier));
    publish(QStringLiteral("2.0.0"), maker);
    const QString retried = QStringLiteral("frmMain.DownloadXML Error (0): The catalogue and its signature did not match (The "
                                           "catalogue's signature by key %1 was not made over this catalogue")
                                .arg(maker.id);
    const Outcome listed = list();
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.startsWith(QLatin1String("Lumora\t1.0.0\t2.0.0\t"))) << listed.out.toStdString();
    EXPECT_TRUE(listed.err.contains(retried)) << listed.err.toStdString();
    EXPECT_TRUE(listed.err.contains(QLatin1String("both fetched once more with Cache-Control: no-cache")))
        << listed.err.toStdString();
    const Outcome shown = window();
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_TRUE(shown.out.contains(QLatin1String("row: Lumora\t1.0.0\t2.0.0"))) << shown.out.toStdString();

    // When the host itself still has the earlier signature, one retry is all: the run reports it.
    ASSERT_TRUE(nginx.serve(kCatalogue + QStringLiteral(".minisig"), earlier));
    expectRefused("the host lags as well", QStringLiteral("was not made over this catalogue"));
}

// A site's mirror of the maker's catalogue folder, copied with any tool that copies files: what it
// serves counts only with the maker's signature, and the newest catalogue seen is kept per file
// name, so a mirror left behind cannot take back what the maker's host already gave.
TEST_F(FreshCatalogue, AMirrorIsBelievedAsTheMakersHostAndCannotTurnTheClockBack)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString settings = sandbox.path(QStringLiteral("runtime/config/Orvala Software/Kestrin.conf"));
    const QByteArray mirrorSetting = "[General]\nCatalogueMirror=" + nginx.url(QStringLiteral("/mirror")).toUtf8() + "\n";
    const auto copyToMirror = [&] {
        const QString mirror = nginx.served() + QStringLiteral("/mirror");
        QDir(mirror).removeRecursively();
        EXPECT_TRUE(QDir().mkpath(mirror));
        EXPECT_EQ(QProcess::execute(QStringLiteral("cp"), { QStringLiteral("-a"), nginx.served() + QStringLiteral("/bucket"), mirror }), 0);
    };

    publish(QStringLiteral("2.0.0"), maker, QStringLiteral("timestamp:%1\tfile:Kestrin.xml").arg(now - 100));
    copyToMirror();
    ASSERT_TRUE(test::writeFile(settings, mirrorSetting));
    expectAccepted("the mirror's copy", QStringLiteral("2.0.0"));
    ASSERT_TRUE(nginx.remove(kCatalogue));
    expectAccepted("from the mirror alone, the maker's host has none", QStringLiteral("2.0.0"));

    // The maker publishes a newer catalogue; a run that reaches the maker's host sees it.
    publish(QStringLiteral("2.1.0"), maker, QStringLiteral("timestamp:%1\tfile:Kestrin.xml").arg(now - 50));
    ASSERT_TRUE(test::writeFile(settings, "[General]\n"));
    expectAccepted("the maker's host", QStringLiteral("2.1.0"));
    ASSERT_TRUE(test::writeFile(settings, mirrorSetting));
    expectRefused("the mirror still serving the older one",
        QStringLiteral("older than the catalogue of %1 already seen").arg(dateText(now - 50)));
    copyToMirror();
    expectAccepted("the mirror once it has copied again", QStringLiteral("2.1.0"));
}
