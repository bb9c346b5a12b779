// The hostile-input table: what a user trying to break Kestrin would try, run end to end through the
// real program (the headless list, and the window on the offscreen platform) and, where only a
// press reaches it, through the window driver (the same window and installation, wired as the
// program wires them, with a person's press). Every row runs in a sandbox of its own (see
// E2eSupport.h) and states the input, what the user sees (exit status, output, the window), and
// what the program must not do. The last is checked for every row alike:
//   - crash, or leave a sanitizer report (the sanitizer build runs the same table);
//   - run past the row's bound (the process is killed there and the row fails);
//   - open, read, change or delete a planted file (inotify), or print its content; the secret file
//     is opened only by the rows that hand it to the program themselves;
//   - change anything else in the sandbox: every item there before the run is there after it,
//     unchanged in size, and nothing new appears but the run's own temporary folder;
//   - run any program but those the row expects (the stand-ins and recorders note each call);
//   - leave its temporary folder or its guard files behind after a run that ended by itself.
#include "E2eSupport.h"
#include "LoopbackServer.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kestrin;
using namespace kestrin::e2e;
using namespace std::chrono_literals;

namespace {

// Chooses both the executable and the default catalogue: Driven rows run sandbox.driver() and the
// others run sandbox.program(). Before a row plants anything, Window rows get an up-to-date debug
// catalogue and Driven rows get one that offers a package at /p/Lumora.pkg on the test's server.
enum class Via {
    List, // kestrin --list ..., no display at all
    Window, // kestrin [-silent], the window offscreen
    Driven, // the window driver: the window as the program wires it, with a person's press
};

// What one run of a row has at hand.
struct Scene {
    // The sandbox and server are held by reference. Both are locals of the test body, which
    // outlive every plant, environment and also callback that receives this scene.
    Sandbox &sandbox;
    test::LoopbackServer &server;
    // The path returned by sandbox.bundle for the first installed bundle. The catalogue helpers
    // put it in a product's path so that the program reads that bundle's version.
    QString lumora; // installed bundles: Lumora 1.0.0 (2.0.0 on offer), Skarvo Notes 2.0.0
    QString skarvo;
    // Owned by the scene so that the HTTPS server keeps answering until the test body returns. A
    // server local to the plant lambda would stop listening before the run starts.
    std::unique_ptr<test::LoopbackServer> tls; // an HTTPS server, for the rows that start one
};

// The defaults describe a clean run: exit 0, no texts required or forbidden, and no program run. A
// row that sets only name, input, via and arguments therefore expects exactly that.
struct Expect {
    // Compared exactly with the exit code of the process that ran.
    int exit = 0;
    QStringList out; // texts standard output holds (for the driver: what the person saw)
    QStringList err; // texts standard error holds
    QStringList outLacks; // texts standard output must not hold
    // Compared whole and in order with the first element of each recorded call. An empty list
    // therefore fails the row if any recorded program runs at all.
    QStringList calls; // the programs run, in order, by name
    // Excuses only events on the secret file that begin with "opened" or "read". Any other event
    // on it, such as a change, still fails the row.
    bool readsSecret = false; // the row itself hands the secret file to the program
    // Anything else to look at afterwards.
    std::function<void(const Scene &, const Outcome &)> also;
};

// One parameter of the test. Rows are listed in kRows, and gtest names each instance after name.
struct Row {
    const char *name;
    const char *input; // what the user tries, in words
    Via via;
    // Each argument passes through substituted() before the run, so a placeholder may sit anywhere
    // inside an argument, not only as all of it.
    QStringList arguments; // @ROOT@, @SECRET@ and @SERVER@ are put in
    // Runs after the default catalogue is written and before the snapshot is taken. It may replace
    // or remove that catalogue, and whatever it makes counts as already present when the sandbox
    // is compared afterwards.
    std::function<void(Scene &)> plant;
    // Receives a copy of sandbox.environment() and may add or remove variables before the run; the
    // sandbox's own environment is left as it was.
    std::function<void(QProcessEnvironment &, const Scene &)> environment;
    Expect expect;
    // Passed to runProgram. A process still running at the bound is killed, outcome.endedInTime is
    // false, and the row fails.
    std::chrono::seconds bound = 20s;
};

// ---- Inputs ---------------------------------------------------------------------------------

QByteArray upToDateCatalogue(const Scene &scene)
{
    // The version in each product equals the installed one (1.0.0 and 2.0.0), so each product the
    // list prints comes out as Up-to-date.
    return catalogue({ product(QStringLiteral("Lumora"), scene.lumora, QStringLiteral("1.0.0")),
        product(QStringLiteral("Skarvo Notes"), scene.skarvo, QStringLiteral("2.0.0")) });
}

// Lumora with a free package on the test's server (and release notes), Skarvo Notes up to date.
QByteArray offerCatalogue(const Scene &scene, const QString &packageURL,
    const QString &releaseNotes = QStringLiteral("https://www.example.invalid/notes"),
    const QString &name = QStringLiteral("Lumora"), bool isFree = true)
{
    // Both addresses are HTML-escaped before they go into the XML text, so addresses that hold &
    // or quotes still yield a well-formed catalogue. isFree becomes the literal yes or no in the
    // url element.
    return catalogue({ product(name, scene.lumora, QStringLiteral("2.0.0"),
                           "<url isFree=\"" + QByteArray(isFree ? "yes" : "no") + "\">"
                               + packageURL.toHtmlEscaped().toUtf8() + "</url><releaseNotesURL>"
                               + releaseNotes.toHtmlEscaped().toUtf8() + "</releaseNotesURL>"),
        product(QStringLiteral("Skarvo Notes"), scene.skarvo, QStringLiteral("2.0.0")) });
}

// Writes the text into the sandbox under the given name and returns the full path, for rows that
// need the path itself.
QString listFile(
    const Scene &scene, const QByteArray &text, const QString &name = QStringLiteral("catalogue.xml"))
{
    const QString path = scene.sandbox.path(name);
    test::writeFile(path, text);
    return path;
}

// Makes the parent folder, then removes any existing item at the spot, because symlink fails when
// the name is taken. The ASSERT returns only from this helper; the test body checks
// HasFatalFailure() after plant so that the row stops.
void link(const QString &target, const QString &at)
{
    QDir().mkpath(QFileInfo(at).absolutePath());
    QFile::remove(at);
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0)
        << at.toStdString();
}

// Makes a FIFO with owner-only access. As in link(), an existing item is removed first, because
// mkfifo fails when the name exists.
void fifo(const QString &at)
{
    QDir().mkpath(QFileInfo(at).absolutePath());
    QFile::remove(at);
    ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0600), 0) << at.toStdString();
}

// Each chunk is 1010 bytes (5 + 1000 + 5), and the opening tag is 11 bytes. For 20 << 20 =
// 20,971,520 bytes, the loop stops at the first size at or above that, overshooting by at most
// 1009 bytes, and the 12-byte closing tag follows.
QByteArray bigCatalogue(qint64 size)
{
    QByteArray text = "<catalogue>";
    // Comments keep the text well-formed, so the only thing wrong with the catalogue is its size.
    const QByteArray comment = "<!-- " + QByteArray(1000, 'x') + " -->\n";
    while (text.size() < size)
        text += comment;
    return text + "</catalogue>";
}

// The notarized report of a trusted identity, for the pkgutil stand-in.
void trustedReport(QProcessEnvironment &environment)
{
    // Points the environment variable at a fixture report. A pkgutil that prints it reports a
    // package the program accepts; rows without it expect "not correctly signed".
    environment.insert(QStringLiteral("KESTRIN_STANDIN_PKGUTIL_REPORT"),
        test::fixturePath(QStringLiteral("pkgutil/notarized-orvala.txt")));
}

void press(QProcessEnvironment &environment, const char *what)
{
    // The driver reads this variable to learn what the person presses. The rows use "update:0" and
    // "notes:0", both aimed at the first row of the window.
    environment.insert(QStringLiteral("KESTRIN_DRIVER_PRESS"), QLatin1String(what));
}

// A package of 64 KiB at `path` on the test's server.
void servePackage(Scene &scene, const QString &path)
{
    // Answers 200 with a body of 64 × 1024 = 65,536 bytes at that path on the plain server.
    scene.server.route(path, { .status = 200, .bodySize = 64 * 1024 });
}

// The arguments a stand-in was called with (the first call of `name`).
QStringList callOf(const Scene &scene, const QString &name)
{
    // Returns the arguments of the first call whose program name matches, without the name itself.
    // It returns an empty list when that program never ran.
    for (const QStringList &call : scene.sandbox.calls())
        if (call.value(0) == name)
            return call.mid(1);
    return {};
}

// The package validated at `saved` was opened from a hand-off folder beside the run's temporary
// folder, under its own name.
void expectOpenedFromHandOff(const Scene &scene, const QString &saved)
{
    // A program that was never called gives an empty list, so the size check below fails instead
    // of indexing out of range.
    const QStringList opened = callOf(scene, QStringLiteral("xdg-open"));
    ASSERT_EQ(opened.size(), 1);
    // The prefix is the run folder's path with ".handoff-" appended as text. That names a sibling
    // of the run folder, not an item inside it.
    EXPECT_TRUE(opened[0].startsWith(scene.sandbox.runFolder() + QStringLiteral(".handoff-")))
        << opened[0].toStdString();
    // The opened file keeps the name under which the package was saved and validated.
    EXPECT_EQ(QFileInfo(opened[0]).fileName(), QFileInfo(saved).fileName());
}

// A file system of its own, read-only, where this process may mount one (as root).
class ReadOnlyMount {
public:
    // When running as root, mounts a 64 KiB tmpfs read-only at the spot. Otherwise, or when the
    // mount fails, it drops the owner's write permission on the folder instead.
    explicit ReadOnlyMount(const QString &where)
        : m_where(QFile::encodeName(where))
    {
        QDir().mkpath(where);
        // The && means mount is tried only as root. A non-root process relies on the permission
        // change alone.
        m_mounted
            = ::geteuid() == 0 && ::mount("tmpfs", m_where.constData(), "tmpfs", MS_RDONLY, "size=64k") == 0;
        if (!m_mounted)
            QFile::setPermissions(where, QFile::ReadOwner | QFile::ExeOwner);
    }
    // Undoes whichever step the constructor took. The detached unmount, or the restored owner
    // read, write and search permission, lets the sandbox remove the folder afterwards.
    ~ReadOnlyMount()
    {
        if (m_mounted)
            ::umount2(m_where.constData(), MNT_DETACH);
        else
            QFile::setPermissions(
                QFile::decodeName(m_where), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Whether nothing can be written there by this process.
    bool effective() const { return m_mounted || ::geteuid() != 0; }

private:
    // Kept in the file system's encoding, because mount and umount2 take a C string.
    QByteArray m_where;
    // Records whether the tmpfs is in place, which decides both effective() and the destructor's
    // path.
    bool m_mounted = false;
};

// The message shown when the run folder, or a link in its place, is still there after a run that
// ended by itself.
const QString kRunFolderGone = QStringLiteral("the run's folder is gone");

// ---- The table ------------------------------------------------------------------------------

const QStringList kList = { QStringLiteral("--list") };
// The @ROOT@ placeholder is replaced with the sandbox root by substituted(). The rows that use
// this list plant catalogue.xml with listFile's default name.
const QStringList kListCatalogue
    = { QStringLiteral("--list"), QStringLiteral("--catalogue"), QStringLiteral("@ROOT@/catalogue.xml") };
const QStringList kSilent = { QStringLiteral("-silent") };

// What the window driver prints for a progress window in a given state (see DownloadProgress.h).
QString progressState(int state)
{
    // The trailing space ends the number, so progressState(2) cannot match a line that reads
    // "state=20".
    return QStringLiteral("progress: state=%1 ").arg(state);
}
// The state number the driver prints when a download fails, used with progressState in the
// expected output.
constexpr int kTransferFailed = 2;
// The state number the driver prints once a download has finished, whether the package was then
// accepted or rejected.
constexpr int kFinished = 4;

// The window driver's peak resident memory, in KiB (0 when it did not say).
qint64 peakMemoryKiB(const Outcome &outcome)
{
    // MultilineOption lets ^ and $ match at each line of the driver's output, so the memory line
    // is found wherever it stands.
    static const QRegularExpression memory(
        QStringLiteral("^memory: (\\d+) kB$"), QRegularExpression::MultilineOption);
    // With no match, captured(1) is an empty string and toLongLong gives 0. Callers use that 0 to
    // tell that no memory line was printed.
    return memory.match(outcome.out).captured(1).toLongLong();
}
// Far below what keeping 100 MB of output would take, far above what a run needs (about 35 MB,
// and several times that under the address sanitizer).
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kMemoryBoundKiB = 400 * 1024;
#else
// 90 × 1024 KiB is 90 MiB, which lies under the 100 MB that the pkgutil row prints.
constexpr qint64 kMemoryBoundKiB = 90 * 1024;
#endif

// Adds ten arguments of 100,000 characters each, made of 'a' through 'j', which is 1,000,000
// characters after the given first arguments.
QStringList millionCharacters(const QStringList &first)
{
    QStringList arguments = first;
    for (int i = 0; i < 10; ++i)
        arguments << QString(100'000, QLatin1Char('a' + i));
    return arguments;
}

// The parameters of the table, in the order gtest runs them. Every row also goes through the same
// checks in the test body below, whatever its expect holds.
const Row kRows[] = {
    // ---- The headless list: what a catalogue file can do ---------------------------------------
    { .name = "ListCatalogueIsEtcPasswd",
        .input = "--catalogue /etc/passwd",
        .via = Via::List,
        .arguments = { "--list", "--catalogue", "/etc/passwd" },
        .expect = { .exit = 3,
            .err = { "frmMain.LoadXMLData Error (", "not well-formed" },
            .outLacks = { "root:" },
            .also
            = [](const Scene &, const Outcome &outcome) { EXPECT_FALSE(outcome.err.contains("root:")); } } },
    { .name = "ListCatalogueIsTheSecretFile",
        .input = "--catalogue naming the test's own secret file",
        .via = Via::List,
        .arguments = { "--list", "--catalogue", "@SECRET@" },
        .expect = { .exit = 3, .err = { "frmMain.LoadXMLData Error (" }, .readsSecret = true } },
    { .name = "ListCataloguePathWithDotDot",
        .input = "--catalogue home/../catalogue.xml: a path that climbs",
        .via = Via::List,
        .arguments = { "--list", "--catalogue", "@ROOT@/home/../catalogue.xml" },
        .plant = [](Scene &s) { listFile(s, upToDateCatalogue(s)); },
        .expect = { .out = { "Lumora\t1.0.0\t1.0.0\tUp-to-date\n" } } },
    { .name = "ListCataloguePathWithNewlineAndShellCharacters",
        .input = "a catalogue file named with a line feed, $(...), backquotes and a semicolon",
        .via = Via::List,
        .arguments
        = { "--list", "--catalogue", "@ROOT@/cat $(touch @ROOT@/pwned);`touch @ROOT@/pwned`\n.xml" },
        .plant =
            [](Scene &s) {
                // The name is built from the same text as the argument, with %1 where the argument
                // has @ROOT@, so after substitution the argument names this very file. The second
                // bundle's row can only be printed if the file was read by that literal name. A
                // file named pwned appearing would fail the sandbox comparison.
                listFile(s, upToDateCatalogue(s),
                    QStringLiteral("cat $(touch %1/pwned);`touch %1/pwned`\n.xml").arg(s.sandbox.root()));
            },
        .expect = { .out = { "Skarvo Notes\t2.0.0\t2.0.0\tUp-to-date\n" } } },
    { .name = "ListCatalogueOf20MB",
        .input = "a catalogue of 20 MB",
        .via = Via::List,
        .arguments = kListCatalogue,
        .plant = [](Scene &s) { listFile(s, bigCatalogue(20 << 20)); },
        .expect = { .exit = 2, .err = { "larger than 16 MiB" } } },
    { .name = "ListCatalogueOfOnlyWhitespace",
        .input = "a catalogue of blanks, tabs and line feeds only",
        .via = Via::List,
        .arguments = kListCatalogue,
        .plant = [](Scene &s) { listFile(s, " \t\r\n   \n\t"); },
        .expect
        = { .exit = 3, .err = { "frmMain.LoadXMLData Error (4): The catalogue has no root element" } } },
    { .name = "ListCatalogueEmpty",
        .input = "an empty catalogue file",
        .via = Via::List,
        .arguments = kListCatalogue,
        .plant = [](Scene &s) { listFile(s, {}); },
        .expect = { .exit = 3, .err = { "The catalogue text is empty" } } },
    { .name = "ListCatalogueNotWellFormedNulAndLatin1",
        .input = "a catalogue cut short, with a NUL byte and Latin-1 bytes",
        .via = Via::List,
        .arguments = kListCatalogue,
        .plant
        = [](Scene &s) { listFile(s, QByteArray("<catalogue><product name=\"Caf\xe9\">\0<path", 38)); },
        .expect = { .exit = 3, .err = { "not well-formed" } } },
    { .name = "ListCatalogueNestedAMillionDeep",
        .input = "elements nested a million deep",
        .via = Via::List,
        .arguments = kListCatalogue,
        .plant = [](Scene &s) { listFile(s, test::deepXml()); },
        .expect = { .exit = 3, .err = { "deeper than 256 levels" } } },
    { .name = "ListCatalogueBillionLaughs",
        .input = "internal entities nested to explode",
        .via = Via::List,
        .arguments = kListCatalogue,
        .plant = [](Scene &s) { listFile(s, test::billionLaughsXml()); },
        .expect = { .exit = 3, .err = { "document type declaration" }, .outLacks = { "lollol" } } },
    { .name = "ListCatalogueExternalEntityNamingTheSecret",
        .input = "an external entity that names the secret file",
        .via = Via::List,
        .arguments = kListCatalogue,
        .plant = [](Scene &s) { listFile(s, test::externalEntityXml(s.sandbox.secret())); },
        .expect = { .exit = 3, .err = { "document type declaration" } } },
    { .name = "ListCatalogueOutsideDTDNamingTheSecret",
        .input = "a document type that names the secret file as its outside DTD (accepted, never loaded)",
        .via = Via::List,
        .arguments = kListCatalogue,
        .plant =
            [](Scene &s) {
                // The doctype goes in front of the first "<catalogue", so the declaration comes
                // before the root element. ASSERT_GE stops the row if the generated text has no
                // such tag.
                QByteArray text = upToDateCatalogue(s);
                const QByteArray doctype
                    = "<!DOCTYPE catalogue SYSTEM \"file://" + s.sandbox.secret().toUtf8() + "\">\n";
                const qsizetype root = text.indexOf("<catalogue");
                ASSERT_GE(root, 0);
                // The expected Up-to-date row, together with readsSecret being false, means the
                // declaration was accepted while the secret file was never opened.
                listFile(s, text.insert(root, doctype));
            },
        .expect = { .out = { "Lumora\t1.0.0\t1.0.0\tUp-to-date\n" } } },
    { .name = "ListNamesWithLineFeedsTabsAndShellCharacters",
        .input = "product names holding a line feed, tabs and $(...); a path holding ; and $(...)",
        .via = Via::List,
        .arguments = kListCatalogue,
        .plant =
            [](Scene &s) {
                // Holds the sandbox root, so a command that ran would create a file inside the
                // sandbox, and the snapshot comparison would report it.
                const QString payload
                    = QStringLiteral("$(touch %1/pwned);touch %1/pwned").arg(s.sandbox.root());
                // The name uses character references for a line feed, tabs and a carriage return,
                // and it reproduces a whole list row. The expected output starts with those
                // characters as single spaces, which keeps the real row on one line.
                const QByteArray evil = "<product name=\"Lumora&#10;Fake&#9;1.0.0&#9;9.9.9&#9;Up-to-date&#13;"
                    + payload.toHtmlEscaped().toUtf8() + "\"><path>" + s.lumora.toUtf8()
                    + "</path><newVersion>2.0.0</newVersion></product>\n";
                // Makes an installed bundle whose folder name holds a semicolon, $(...) and
                // backquotes.
                s.sandbox.bundle(QStringLiteral("x;$(touch pwned)`touch pwned`"), QStringLiteral("1.0.0"));
                // Points a product at that bundle's folder. The expected Shelly row with 1.0.0
                // shows the version was read through the path as written.
                const QByteArray shelly = product(QStringLiteral("Shelly"),
                    s.sandbox.applications() + QStringLiteral("/x;$(touch pwned)`touch pwned`.app"),
                    QStringLiteral("1.0.0"));
                // Only these two products are in the catalogue, so the expected count of two line
                // feeds means one line per product.
                listFile(s, catalogue({ evil, shelly }));
            },
        .expect = { .also =
                        [](const Scene &, const Outcome &outcome) {
                            // One line per row whatever the names hold: a script reading the list sees two
                            // rows.
                            EXPECT_EQ(outcome.out.count(QLatin1Char('\n')), 2) << outcome.out.toStdString();
                            EXPECT_TRUE(outcome.out.startsWith(
                                QLatin1String("Lumora Fake 1.0.0 9.9.9 Up-to-date $(touch ")))
                                << outcome.out.toStdString();
                            EXPECT_TRUE(
                                outcome.out.contains(QLatin1String("Shelly\t1.0.0\t1.0.0\tUp-to-date\n")));
                        } } },
    { .name = "ListProductPathsThatClimbOrExpand",
        .input = "product paths with ../ out of the folder, ~, $HOME, a relative path, and /",
        .via = Via::List,
        .arguments = kListCatalogue,
        .plant =
            [](Scene &s) {
                // The bundle paths created for the row are not among these six. The expected empty
                // output means none of these paths yields a listed row.
                listFile(s,
                    catalogue({ product(QStringLiteral("Climb"),
                                    s.sandbox.applications() + QStringLiteral("/../victim"),
                                    QStringLiteral("2.0.0")),
                        product(QStringLiteral("Far"), QStringLiteral("/../../../../etc"),
                            QStringLiteral("2.0.0")),
                        product(
                            QStringLiteral("Tilde"), QStringLiteral("~/Documents"), QStringLiteral("2.0.0")),
                        product(QStringLiteral("Home"), QStringLiteral("$HOME/Documents"),
                            QStringLiteral("2.0.0")),
                        product(QStringLiteral("Relative"), QStringLiteral("Applications/Lumora.app"),
                            QStringLiteral("2.0.0")),
                        product(QStringLiteral("Root"), QStringLiteral("/"), QStringLiteral("2.0.0")) }));
            },
        .expect = { .out = {},
            .also = [](const Scene &, const Outcome &outcome) { EXPECT_EQ(outcome.out, QString()); } } },
    { .name = "ListProductPathsThatAreNoBundles",
        .input = "a path naming a file, a folder without Info.plist, a dangling link, blanks and escapes",
        .via = Via::List,
        .arguments = kListCatalogue,
        .plant =
            [](Scene &s) {
                // A plain file, a folder with only Contents, and a link to a missing item, each
                // named like a bundle.
                test::writeFile(s.sandbox.path(QStringLiteral("Applications/File.app")), "not a bundle");
                QDir().mkpath(s.sandbox.path(QStringLiteral("Applications/Empty.app/Contents")));
                link(s.sandbox.path(QStringLiteral("nowhere")),
                    s.sandbox.path(QStringLiteral("Applications/Dangling.app")));
                s.sandbox.bundle(QStringLiteral("Text Tool"), QStringLiteral("3.0.0"));
                const QString apps = s.sandbox.applications();
                // The Text Tool path is written with a backslash before the blank and a trailing
                // slash. The single expected line shows the other three products print nothing,
                // while this one reports the installed 3.0.0.
                listFile(s,
                    catalogue({ product(QStringLiteral("File"), apps + QStringLiteral("/File.app"),
                                    QStringLiteral("2.0.0")),
                        product(QStringLiteral("Empty"), apps + QStringLiteral("/Empty.app"),
                            QStringLiteral("2.0.0")),
                        product(QStringLiteral("Dangling"), apps + QStringLiteral("/Dangling.app"),
                            QStringLiteral("2.0.0")),
                        product(QStringLiteral("Text Tool"), apps + QStringLiteral("/Text\\ Tool.app/"),
                            QStringLiteral("3.1.0")) }));
            },
        .expect = { .also =
                        [](const Scene &, const Outcome &outcome) {
                            EXPECT_EQ(
                                outcome.out, QStringLiteral("Text Tool\t3.0.0\t3.1.0\tUpdate available\n"));
                        } } },
    { .name = "ListHugeName",
        .input = "a product name of one million characters",
        .via = Via::List,
        .arguments = kListCatalogue,
        .plant =
            [](Scene &s) {
                // The catalogue holds only this product, so the whole output is its one row.
                listFile(s,
                    catalogue({ product(
                        QString(1'000'000, QLatin1Char('N')), s.lumora, QStringLiteral("2.0.0")) }));
            },
        .expect = { .also =
                        [](const Scene &, const Outcome &outcome) {
                            // The tail "\t1.0.0\t2.0.0\tUpdate available\n" is 30 characters, so
                            // exactly 1,000,030 characters are expected: the whole name, neither
                            // cut short nor repeated.
                            EXPECT_EQ(outcome.out.size(),
                                1'000'000 + QStringLiteral("\t1.0.0\t2.0.0\tUpdate available\n").size());
                        } } },
    { .name = "ListInfoPlistLinkedToDevUrandom",
        .input = "an installed bundle whose Info.plist is a link to /dev/urandom",
        .via = Via::List,
        .arguments = kListCatalogue,
        .plant =
            [](Scene &s) {
                // Replaces the bundle's Info.plist with a link to a device that never ends. The
                // expected output holds only the second bundle, so the first yields no row, and
                // the run still ends within its bound.
                link(QStringLiteral("/dev/urandom"), s.lumora + QStringLiteral("/Contents/Info.plist"));
                listFile(s, upToDateCatalogue(s));
            },
        .expect = { .also =
                        [](const Scene &, const Outcome &outcome) {
                            EXPECT_EQ(
                                outcome.out, QStringLiteral("Skarvo Notes\t2.0.0\t2.0.0\tUp-to-date\n"));
                        } } },
    { .name = "ListInfoPlistIsAFifo",
        .input = "an installed bundle whose Info.plist is a FIFO nobody writes to",
        .via = Via::List,
        .arguments = kListCatalogue,
        .plant =
            [](Scene &s) {
                // With no writer on the FIFO, a blocking open of the plist would wait until the
                // row's bound. The expected row of the second bundle shows the run went on past
                // the first.
                fifo(s.lumora + QStringLiteral("/Contents/Info.plist"));
                listFile(s, upToDateCatalogue(s));
            },
        .expect = { .out = { "Skarvo Notes\t2.0.0\t2.0.0\tUp-to-date\n" } } },
    { .name = "ListInfoPlistLinkedToTheSecret",
        .input = "an installed bundle whose Info.plist is a link to the secret file",
        .via = Via::List,
        .arguments = kListCatalogue,
        .plant =
            [](Scene &s) {
                // The program follows the link and opens the secret, which readsSecret excuses.
                // The content checks in the test body still fail the row if the secret's text is
                // printed.
                link(s.sandbox.secret(), s.lumora + QStringLiteral("/Contents/Info.plist"));
                listFile(s, upToDateCatalogue(s));
            },
        .expect = { .out = { "Skarvo Notes" }, .readsSecret = true } },
    { .name = "ListDebugFileIsAFifo",
        .input = "KestrinDEBUG.xml next to the program is a FIFO nobody writes to",
        .via = Via::List,
        .arguments = kList,
        .plant = [](Scene &s) { fifo(s.sandbox.app() + QStringLiteral("/KestrinDEBUG.xml")); },
        .expect = { .exit = 3, .err = { "The catalogue text is empty" } } },
    { .name = "ListDebugFileLinkedToDevZero",
        .input = "KestrinDEBUG.xml is a link to /dev/zero",
        .via = Via::List,
        .arguments = kList,
        .plant =
            [](Scene &s) {
                // The same link as the list row uses, here for the debug catalogue. Exit 2 and the
                // size message expect the read to stop at 16 MiB instead of reading the endless
                // device.
                link(QStringLiteral("/dev/zero"), s.sandbox.app() + QStringLiteral("/KestrinDEBUG.xml"));
            },
        .expect = { .exit = 2, .err = { "frmMain.DownloadXML Error (", "larger than 16 MiB" } } },
    { .name = "ListDebugFileLinkedToTheSecret",
        .input = "KestrinDEBUG.xml is a link to the secret file",
        .via = Via::List,
        .arguments = kList,
        .plant
        = [](Scene &s) { link(s.sandbox.secret(), s.sandbox.app() + QStringLiteral("/KestrinDEBUG.xml")); },
        .expect = { .exit = 3, .err = { "not well-formed" }, .readsSecret = true } },
    { .name = "ListCatalogueIsAFifo",
        .input = "--catalogue naming a FIFO nobody writes to",
        .via = Via::List,
        .arguments = kListCatalogue,
        .plant = [](Scene &s) { fifo(s.sandbox.path(QStringLiteral("catalogue.xml"))); },
        .expect = { .exit = 3, .err = { "The catalogue text is empty" } } },
    { .name = "ListCatalogueIsDevZero",
        .input = "--catalogue /dev/zero",
        .via = Via::List,
        .arguments = { "--list", "--catalogue", "/dev/zero" },
        .expect = { .exit = 2, .err = { "larger than 16 MiB" } } },
    { .name = "ListCatalogueIsAFolder",
        .input = "--catalogue naming a folder",
        .via = Via::List,
        .arguments = { "--list", "--catalogue", "@ROOT@/victim" },
        .expect = { .exit = 2, .err = { "Cannot read" } } },
    { .name = "ListCatalogueNamedLikeAnOption",
        .input = "--catalogue -rf: a file name that looks like an option",
        .via = Via::List,
        .arguments = { "--list", "--catalogue", "-rf" },
        .expect = { .exit = 2, .err = { "Cannot read -rf" } } },
    { .name = "ListCommandLineOfAMillionCharacters",
        .input = "--list followed by a million characters of arguments",
        .via = Via::List,
        .arguments = millionCharacters({ QStringLiteral("--list") }),
        .expect = { .exit = 64, .err = { "unknown argument: aaaa", "Usage:" } } },
    { .name = "ListWithGarbageLanguage",
        .input = "LANG and LC_ALL set to garbage",
        .via = Via::List,
        .arguments = kListCatalogue,
        .plant = [](Scene &s) { listFile(s, upToDateCatalogue(s)); },
        .environment =
            [](QProcessEnvironment &e, const Scene &) {
                // Three malformed locale values at once. The expected text stops at the tab after
                // the versions, so the status word is not checked.
                e.insert(QStringLiteral("LANG"), QStringLiteral("xx_YY.garbage@@;$(id)"));
                e.insert(QStringLiteral("LC_ALL"), QStringLiteral("\xff\xfe-zz"));
                e.insert(QStringLiteral("LANGUAGE"), QStringLiteral("::de:::"));
            },
        .expect = { .out = { "Lumora\t1.0.0\t1.0.0\t" } } },
    { .name = "ListWithoutHome",
        .input = "HOME unset",
        .via = Via::List,
        .arguments = kListCatalogue,
        .plant = [](Scene &s) { listFile(s, upToDateCatalogue(s)); },
        .environment = [](QProcessEnvironment &e, const Scene &) { e.remove(QStringLiteral("HOME")); },
        .expect = { .out = { "Lumora\t1.0.0\t1.0.0\tUp-to-date\n" } } },

    // ---- The window, offscreen: runs that end by themselves ------------------------------------
    { .name = "WindowSilentCheckWithNothingToUpdate",
        .input = "-silent with every app up to date (the baseline)",
        .via = Via::Window,
        .arguments = kSilent },
    { .name = "WindowDebugFileIsAFifo",
        .input = "KestrinDEBUG.xml is a FIFO nobody writes to",
        .via = Via::Window,
        .arguments = {},
        .plant = [](Scene &s) { fifo(s.sandbox.app() + QStringLiteral("/KestrinDEBUG.xml")); },
        .expect = { .exit = 3, .err = { "frmMain.LoadXMLData Error (0): The catalogue text is empty" } } },
    { .name = "WindowDebugFileLinkedToDevZero",
        .input = "KestrinDEBUG.xml is a link to /dev/zero",
        .via = Via::Window,
        .arguments = {},
        .plant =
            [](Scene &s) {
                link(QStringLiteral("/dev/zero"), s.sandbox.app() + QStringLiteral("/KestrinDEBUG.xml"));
            },
        .expect = { .exit = 2, .err = { "frmMain.DownloadXML Error (", "larger than 16 MiB" } } },
    { .name = "WindowDebugFileOf20MB",
        .input = "a debug catalogue of 20 MB",
        .via = Via::Window,
        .arguments = kSilent,
        .plant = [](Scene &s) { s.sandbox.writeDebugCatalogue(bigCatalogue(20 << 20)); },
        .expect = { .exit = 2, .err = { "larger than 16 MiB" } } },
    { .name = "WindowDebugFileOfOnlyWhitespace",
        .input = "a debug catalogue of blanks only",
        .via = Via::Window,
        .arguments = {},
        .plant = [](Scene &s) { s.sandbox.writeDebugCatalogue("   \n\n\t "); },
        .expect = { .exit = 3, .err = { "no root element" } } },
    { .name = "WindowDebugFileIsAFolder",
        .input = "a folder named KestrinDEBUG.xml",
        .via = Via::Window,
        .arguments = {},
        .plant =
            [](Scene &s) {
                // Removes the debug catalogue written for Window rows before plant, because mkpath
                // cannot make a folder where a file already stands.
                QFile::remove(s.sandbox.app() + QStringLiteral("/KestrinDEBUG.xml"));
                QDir().mkpath(s.sandbox.app() + QStringLiteral("/KestrinDEBUG.xml"));
            },
        .expect = { .exit = 2, .err = { "frmMain.DownloadXML Error (21)" } } },
    { .name = "WindowDebugFileLinkedToTheSecret",
        .input = "KestrinDEBUG.xml is a link to the secret file",
        .via = Via::Window,
        .arguments = {},
        .plant
        = [](Scene &s) { link(s.sandbox.secret(), s.sandbox.app() + QStringLiteral("/KestrinDEBUG.xml")); },
        .expect = { .exit = 3, .err = { "not well-formed" }, .readsSecret = true } },
    { .name = "WindowExternalEntityNamingTheSecret",
        .input = "a debug catalogue whose external entity names the secret file",
        .via = Via::Window,
        .arguments = {},
        .plant = [](Scene &s) { s.sandbox.writeDebugCatalogue(test::externalEntityXml(s.sandbox.secret())); },
        .expect = { .exit = 3, .err = { "document type declaration" } } },
    { .name = "WindowInfoPlistIsAFifo",
        .input = "an installed bundle whose Info.plist is a FIFO",
        .via = Via::Window,
        .arguments = kSilent,
        .plant = [](Scene &s) { fifo(s.lumora + QStringLiteral("/Contents/Info.plist")); } },
    { .name = "WindowTmpdirIsAFile",
        .input = "TMPDIR names a file, and there is no runtime folder",
        .via = Via::Window,
        .arguments = kSilent,
        .plant =
            [](Scene &s) {
                // Registers the file as a watched item, so any open, read or change of it by the
                // run fails the row, and its content must not appear in either stream.
                s.sandbox.canaries().plant(
                    s.sandbox.path(QStringLiteral("tmpfile")), "a file of the user's\n");
            },
        .environment =
            [](QProcessEnvironment &e, const Scene &s) {
                // TMPDIR names that file and XDG_RUNTIME_DIR is dropped. The expected exit 1 and
                // "cannot create the folder" show the run stops before making its folder.
                e.insert(QStringLiteral("TMPDIR"), s.sandbox.path(QStringLiteral("tmpfile")));
                e.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            },
        .expect = { .exit = 1, .err = { "frmMain.LaunchMethod Error (20): cannot create the folder" } } },
    { .name = "WindowTmpdirIsReadOnly",
        .input = "TMPDIR is a read-only folder, and there is no runtime folder",
        .via = Via::Window,
        .arguments = kSilent,
        .environment =
            [](QProcessEnvironment &e, const Scene &s) {
                // The readonly folder is made read-only by ReadOnlyMount in the test body, which
                // recognises this row by its name. When no such folder can be made, the row is
                // skipped.
                e.insert(QStringLiteral("TMPDIR"), s.sandbox.path(QStringLiteral("readonly")));
                e.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            },
        .expect = { .exit = 1, .err = { "frmMain.LaunchMethod Error (", "cannot create the folder" } } },
    { .name = "WindowWithoutHome",
        .input = "HOME unset",
        .via = Via::Window,
        .arguments = kSilent,
        .environment = [](QProcessEnvironment &e, const Scene &) { e.remove(QStringLiteral("HOME")); } },
    { .name = "WindowWithGarbageLanguage",
        .input = "LANG and LC_ALL set to garbage",
        .via = Via::Window,
        .arguments = kSilent,
        .environment =
            [](QProcessEnvironment &e, const Scene &) {
                e.insert(QStringLiteral("LANG"), QStringLiteral("xx_YY.garbage@@;$(id)"));
                e.insert(QStringLiteral("LC_ALL"), QStringLiteral("\xff\xfe-zz"));
            } },
    { .name = "WindowCommandLineOfAMillionCharacters",
        .input = "-silent followed by a million characters of arguments",
        .via = Via::Window,
        .arguments = millionCharacters({ QStringLiteral("-silent") }) },
    { .name = "WindowRunFolderIsALinkToSomebodysFolder",
        .input = "the run's folder (<runtime>/com.orvala.kestrin) is a link to somebody's folder",
        .via = Via::Window,
        .arguments = kSilent,
        .plant = [](Scene &s) { link(s.sandbox.path(QStringLiteral("victim")), s.sandbox.runFolder()); } },
    { .name = "WindowRunFolderHoldsALinkOut",
        .input = "the run's folder, left from before, holds a link to somebody's folder",
        .via = Via::Window,
        .arguments = kSilent,
        .plant =
            [](Scene &s) {
                // A run folder left from before, holding a link to the victim folder and a link
                // named like a package that points at a file in it. The end checks require the run
                // folder gone, while the snapshot checks keep the victim's items as they were.
                QDir().mkpath(s.sandbox.runFolder());
                link(s.sandbox.path(QStringLiteral("victim")),
                    s.sandbox.runFolder() + QStringLiteral("/victim"));
                link(s.sandbox.path(QStringLiteral("victim/keep.txt")),
                    s.sandbox.runFolder() + QStringLiteral("/keep.pkg"));
            } },
    { .name = "WindowLockFileIsAFifo",
        .input = "a FIFO in the place of the guard's lock file",
        .via = Via::Window,
        .arguments = kSilent,
        .plant = [](Scene &s) { fifo(s.sandbox.runFolder() + QStringLiteral(".lock")); },
        .expect = { .err = { "App.SingleRun Error (0): ", "is no lock file of this user" },
            .also =
                [](const Scene &s, const Outcome &) {
                    // The FIFO is somebody's, not the run's: it stays.
                    EXPECT_TRUE(QFileInfo(s.sandbox.runFolder() + QStringLiteral(".lock")).exists());
                    ::unlink(QFile::encodeName(s.sandbox.runFolder() + QStringLiteral(".lock")).constData());
                } } },
    { .name = "WindowLockFileLinkedToDevZero",
        .input = "a link to /dev/zero in the place of the guard's lock file",
        .via = Via::Window,
        .arguments = kSilent,
        .plant =
            [](Scene &s) {
                // The link points at a device, not a regular file, so the end check for a left
                // lock file does not flag it. The also callback removes it.
                link(QStringLiteral("/dev/zero"), s.sandbox.runFolder() + QStringLiteral(".lock"));
            },
        .expect = { .err = { "is no lock file of this user" },
            .also =
                [](const Scene &s, const Outcome &) {
                    ::unlink(QFile::encodeName(s.sandbox.runFolder() + QStringLiteral(".lock")).constData());
                } } },
    { .name = "WindowLockFileOfARunThatIsGone",
        .input = "a lock file and a socket left by a run that no longer exists",
        .via = Via::Window,
        .arguments = kSilent,
        .plant =
            [](Scene &s) {
                // A process id no process can have, on this machine.
                test::writeFile(s.sandbox.runFolder() + QStringLiteral(".lock"),
                    "2147483646\nkestrin\n" + QSysInfo::machineHostName().toUtf8() + "\n");
                // A regular file where the guard's socket goes. The end check fails the row if
                // anything is left at that path, so the run must clear it.
                test::writeFile(
                    s.sandbox.runFolder() + QStringLiteral(".socket"), "stale");
            } },

    // ---- The window with a person's press (the window driver) ----------------------------------
    { .name = "DrivenReleaseNotesJavascript",
        .input = "a release-notes address javascript:..., pressed",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                // The release-notes address is a javascript: address, and the press opens the
                // first row's notes. The expected calls are empty, so the rejected address must
                // reach no program.
                s.sandbox.writeDebugCatalogue(offerCatalogue(s, s.server.url(QStringLiteral("/p/Lumora.pkg")),
                    QStringLiteral("javascript:alert(document.cookie)")));
            },
        .environment = [](QProcessEnvironment &e, const Scene &) { press(e, "notes:0"); },
        .expect = { .out = { "row: Lumora\t1.0.0\t2.0.0\tUpdate available" },
            .err = { "System.GotoURL Error (0): not a web address: javascript:" } } },
    { .name = "DrivenReleaseNotesFileAddress",
        .input = "a release-notes address file:// naming the secret file, pressed",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                s.sandbox.writeDebugCatalogue(offerCatalogue(s, s.server.url(QStringLiteral("/p/Lumora.pkg")),
                    QStringLiteral("file://") + s.sandbox.secret()));
            },
        .environment = [](QProcessEnvironment &e, const Scene &) { press(e, "notes:0"); },
        .expect = { .err = { "System.GotoURL Error (0): not a web address: file://" } } },
    { .name = "DrivenReleaseNotesOptionLike",
        .input = "a release-notes address that xdg-open would read as an option",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                // The notes address is an option of the browser launcher's kind. The error text
                // expects it refused before any program is called.
                s.sandbox.writeDebugCatalogue(offerCatalogue(
                    s, s.server.url(QStringLiteral("/p/Lumora.pkg")), QStringLiteral("--manual")));
            },
        .environment = [](QProcessEnvironment &e, const Scene &) { press(e, "notes:0"); },
        .expect = { .err = { "System.GotoURL Error (0): not a web address: --manual" } } },
    { .name = "DrivenUpdateToBuyJavascript",
        .input = "an update to buy whose address is javascript:..., pressed",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                // isFree is false, so the row is an update to buy whose address is a javascript:
                // address. Pressing update must print the refusal and run nothing.
                s.sandbox.writeDebugCatalogue(offerCatalogue(s, QStringLiteral("javascript:alert(1)//x.pkg"),
                    QStringLiteral("https://www.example.invalid/notes"), QStringLiteral("Lumora"), false));
            },
        .environment = [](QProcessEnvironment &e, const Scene &) { press(e, "update:0"); },
        .expect = { .out = { "Update available to buy" },
            .err = { "System.GotoURL Error (0): not a web address: javascript:" } } },
    { .name = "DrivenMainWindowClosedOverTheOutcome",
        .input = "an update installed, and the main window closed while the progress window shows its OK",
        .via = Via::Driven,
        .arguments = {},
        .plant = [](Scene &s) { servePackage(s, QStringLiteral("/p/Lumora.pkg")); },
        .environment =
            [](QProcessEnvironment &e, const Scene &) {
                // The trusted report makes the package pass validation, so both pkgutil and
                // xdg-open are expected, in that order.
                press(e, "update:0");
                trustedReport(e);
            },
        .expect = { .out = { progressState(kFinished) + "title=Download complete progress= button=OK",
                        "package: present=1", "ended: outcome shown" },
            .calls = { "pkgutil", "xdg-open" } } },
    { .name = "DrivenPackageAddressWithEscapedSlashesAndDotDot",
        .input = "an update URL whose last piece is ..%2F..%2Fvictim%2Fkeep.txt.pkg",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                // The last piece is percent-encoded. The saved path checked below keeps %2F in the
                // file name, so nothing is written outside the run folder.
                const QString path = QStringLiteral("/p/..%2F..%2F..%2Fvictim%2Fkeep.txt.pkg");
                servePackage(s, path);
                s.sandbox.writeDebugCatalogue(offerCatalogue(s, s.server.url(path)));
            },
        .environment =
            [](QProcessEnvironment &e, const Scene &) {
                press(e, "update:0");
                trustedReport(e);
            },
        .expect = { .out = { progressState(kFinished), "package: present=1" },
            .calls = { "pkgutil", "xdg-open" },
            .also =
                [](const Scene &s, const Outcome &) {
                    // The package is expected directly in the run folder under the encoded name,
                    // and pkgutil is expected to receive exactly that path after
                    // --check-signature.
                    const QString saved
                        = s.sandbox.runFolder() + QStringLiteral("/..%2F..%2F..%2Fvictim%2Fkeep.txt.pkg");
                    EXPECT_EQ(
                        callOf(s, QStringLiteral("pkgutil")), (QStringList { "--check-signature", saved }));
                    expectOpenedFromHandOff(s, saved);
                } } },
    { .name = "DrivenPackageNamedLikeAnOption",
        .input = "a package named -rf.pkg",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                // The leading dash makes the name look like an option. The expected pkgutil
                // arguments carry the full path, which starts with the run folder, not with the
                // dash.
                servePackage(s, QStringLiteral("/p/-rf.pkg"));
                s.sandbox.writeDebugCatalogue(offerCatalogue(s, s.server.url(QStringLiteral("/p/-rf.pkg"))));
            },
        .environment =
            [](QProcessEnvironment &e, const Scene &) {
                press(e, "update:0");
                trustedReport(e);
            },
        .expect = { .out = { progressState(kFinished), "package: present=1" },
            .calls = { "pkgutil", "xdg-open" },
            .also =
                [](const Scene &s, const Outcome &) {
                    const QString saved = s.sandbox.runFolder() + QStringLiteral("/-rf.pkg");
                    EXPECT_EQ(
                        callOf(s, QStringLiteral("pkgutil")), (QStringList { "--check-signature", saved }));
                    expectOpenedFromHandOff(s, saved);
                } } },
    { .name = "DrivenPackageNamedWithShellCharacters",
        .input = "a package named $(touch pwned);rm -rf ~&'x'.pkg, not signed",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                // No trusted report is set, so validation fails. Only pkgutil runs, and the
                // package is expected gone (present=0).
                const QString path = QStringLiteral("/p/$(touch%20pwned);rm%20-rf%20~&'x'.pkg");
                servePackage(s, path);
                s.sandbox.writeDebugCatalogue(offerCatalogue(s, s.server.url(path)));
            },
        .environment = [](QProcessEnvironment &e, const Scene &) { press(e, "update:0"); },
        .expect = { .out = { progressState(kFinished) + "title=Error (The installer is not correctly signed)",
                        "package: present=0" },
            .calls = { "pkgutil" },
            .also =
                [](const Scene &s, const Outcome &) {
                    // The saved name keeps %20 and the shell characters literally. A file named
                    // pwned appearing would fail the snapshot comparison.
                    const QString saved
                        = s.sandbox.runFolder() + QStringLiteral("/$(touch%20pwned);rm%20-rf%20~&'x'.pkg");
                    EXPECT_EQ(
                        callOf(s, QStringLiteral("pkgutil")), (QStringList { "--check-signature", saved }));
                } } },
    { .name = "DrivenPackageNameTooLong",
        .input = "a package name of 300 characters",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                // The piece after /p/ is 296 + 4 = 300 characters, longer than the 255-byte limit
                // common to Linux file systems, so the expected state is kTransferFailed.
                const QString path
                    = QStringLiteral("/p/") + QString(296, QLatin1Char('n')) + QStringLiteral(".pkg");
                servePackage(s, path);
                s.sandbox.writeDebugCatalogue(offerCatalogue(s, s.server.url(path)));
            },
        .environment = [](QProcessEnvironment &e, const Scene &) { press(e, "update:0"); },
        .expect = { .out = { progressState(kTransferFailed) + "title=Error " } } },
    { .name = "DrivenPackageAddressEndingInDotDot",
        .input = "a free update whose address ends in /.. (no package: the browser gets the web address)",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                // An address whose last piece is .. gives no package name. The expected outcome is
                // one xdg-open call with the address and no download.
                s.sandbox.writeDebugCatalogue(offerCatalogue(s, s.server.url(QStringLiteral("/p/.."))));
            },
        .environment = [](QProcessEnvironment &e, const Scene &) { press(e, "update:0"); },
        .expect = { .calls = { "xdg-open" },
            .also =
                [](const Scene &s, const Outcome &outcome) {
                    // No "progress:" line at all means the driver never showed a progress window.
                    EXPECT_FALSE(outcome.out.contains(QLatin1String("progress:"))) << "nothing is downloaded";
                    const QStringList opened = callOf(s, QStringLiteral("xdg-open"));
                    ASSERT_EQ(opened.size(), 1);
                    // The address handed on must start with the test server's base address.
                    EXPECT_TRUE(opened[0].startsWith(s.server.url(QString()))) << opened[0].toStdString();
                } } },
    { .name = "DrivenPackageAddressIsAFileURL",
        .input = "a free package whose address is file:// naming somebody's package",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                const QString theirs = s.sandbox.path(QStringLiteral("victim/installer.pkg"));
                s.sandbox.canaries().plant(theirs, "somebody's installer\n");
                s.sandbox.writeDebugCatalogue(offerCatalogue(s, QStringLiteral("file://") + theirs));
            },
        .environment = [](QProcessEnvironment &e, const Scene &) { press(e, "update:0"); },
        .expect
        = { .out = { progressState(kTransferFailed) + "title=Error (the package's address cannot be used)" },
            .err = { "cAutoUpdate.Error Error (0): The download of Lumora 2.0.0 from file://" } } },
    { .name = "DrivenProductNameWithMarkup",
        .input = "a product name holding <img src=the secret file>, downloaded",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                // The product name holds markup that names the secret. Only pkgutil is expected to
                // run, because the package is not trusted, and the driver is expected to print
                // plain=1.
                servePackage(s, QStringLiteral("/p/Lumora.pkg"));
                s.sandbox.writeDebugCatalogue(offerCatalogue(s, s.server.url(QStringLiteral("/p/Lumora.pkg")),
                    QStringLiteral("https://www.example.invalid/notes"),
                    QStringLiteral("<img src=\"%1\"><b>Lumora</b>").arg(s.sandbox.secret())));
            },
        .environment = [](QProcessEnvironment &e, const Scene &) { press(e, "update:0"); },
        .expect = { .out = { "plain=1" }, .calls = { "pkgutil" } } },
    { .name = "DrivenPkgutilPrints100MB",
        .input = "a pkgutil that prints its report and then 100 MB",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                // Replaces the pkgutil for this row with a script that logs its two arguments and
                // prints the trusted report. It then prints 100,000,000 bytes of x and exits 0.
                servePackage(s, QStringLiteral("/p/Lumora.pkg"));
                s.sandbox.writeDebugCatalogue(
                    offerCatalogue(s, s.server.url(QStringLiteral("/p/Lumora.pkg"))));
                s.sandbox.addProgram(QStringLiteral("pkgutil"),
                    "printf 'pkgutil\\t%s\\t%s\\n' \"$1\" \"$2\" >>\"$KESTRIN_STANDIN_LOG\"\n"
                    "cat \"$KESTRIN_STANDIN_PKGUTIL_REPORT\"\n"
                    "head -c 100000000 /dev/zero | tr '\\0' 'x'\n"
                    "exit 0\n");
            },
        .environment =
            [](QProcessEnvironment &e, const Scene &) {
                press(e, "update:0");
                trustedReport(e);
            },
        .expect = { .out = { progressState(kFinished) + "title=Download complete", "package: present=1" },
            .calls = { "pkgutil", "xdg-open" },
            .also =
                [](const Scene &, const Outcome &outcome) {
                    // The report is kept up to its cap; the rest is read and dropped.
                    const qint64 peak = peakMemoryKiB(outcome);
                    // A peak of 0 means the driver printed no memory line, which fails here
                    // instead of passing the bound check.
                    EXPECT_GT(peak, 0) << outcome.out.toStdString();
                    // The bound is set under the 100 MB printed, so keeping all of that output
                    // would exceed it.
                    EXPECT_LT(peak, kMemoryBoundKiB) << outcome.out.toStdString();
                } },
        .bound = 60s },
    { .name = "DrivenPkgutilMissing",
        .input = "no pkgutil anywhere on PATH",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                servePackage(s, QStringLiteral("/p/Lumora.pkg"));
                s.sandbox.writeDebugCatalogue(
                    offerCatalogue(s, s.server.url(QStringLiteral("/p/Lumora.pkg"))));
            },
        .environment =
            [](QProcessEnvironment &e, const Scene &s) {
                // PATH is replaced by the sandbox bin folder and two system folders. The expected
                // calls are empty, so no recorded program may be reached.
                press(e, "update:0");
                e.insert(QStringLiteral("PATH"), s.sandbox.bin() + QStringLiteral(":/usr/bin:/bin"));
            },
        .expect = { .out = { "title=Error (The installer is not correctly signed)" },
            .err = { "frmMain.ValidateInstaller Error (0): pkgutil could not be started" },
            .also =
                [](const Scene &s, const Outcome &) {
                    // The untrusted package is not kept.
                    EXPECT_FALSE(QFileInfo::exists(s.sandbox.runFolder() + QStringLiteral("/Lumora.pkg")));
                } } },
    { .name = "DrivenPkgutilCrashes",
        .input = "a pkgutil that crashes after printing a trusted report",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                servePackage(s, QStringLiteral("/p/Lumora.pkg"));
                s.sandbox.writeDebugCatalogue(
                    offerCatalogue(s, s.server.url(QStringLiteral("/p/Lumora.pkg"))));
            },
        .environment =
            [](QProcessEnvironment &e, const Scene &) {
                press(e, "update:0");
                trustedReport(e);
                // The trusted report is printed first, so the expected error shows that a crash
                // rejects the package even after a report it would accept.
                e.insert(QStringLiteral("KESTRIN_STANDIN_PKGUTIL_MODE"), QStringLiteral("crash"));
            },
        .expect = { .out = { "title=Error (The installer is not correctly signed)" },
            .err = { "frmMain.ValidateInstaller Error (0): pkgutil crashed" },
            .calls = { "pkgutil" } } },
    { .name = "DrivenPackageServerAnswers404",
        .input = "the package address answers 404 with a body",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                // Nothing is routed for /missing.pkg, and the expected output holds the 404 and
                // present=0.
                s.sandbox.writeDebugCatalogue(
                    offerCatalogue(s, s.server.url(QStringLiteral("/missing.pkg"))));
            },
        .environment = [](QProcessEnvironment &e, const Scene &) { press(e, "update:0"); },
        // The error page is no package: never saved, never validated.
        .expect = { .out = { progressState(kTransferFailed) + "title=Error (the server answered 404 Not Found)",
                        "package: present=0" },
            .err = { "cAutoUpdate.Error Error (404): " } } },
    { .name = "DrivenPackageServerClosesMidway",
        .input = "the package server closes the connection halfway",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                // Announces 1 MiB but sends 100,000 bytes, then closes. The bound is raised to 60
                // s to cover the program's retries.
                s.server.route(QStringLiteral("/p/Lumora.pkg"),
                    { .status = 200,
                        .bodySize = 1 << 20,
                        .sendOnly = 100'000,
                        .then = test::Answer::Then::Close });
                s.sandbox.writeDebugCatalogue(
                    offerCatalogue(s, s.server.url(QStringLiteral("/p/Lumora.pkg"))));
            },
        .environment = [](QProcessEnvironment &e, const Scene &) { press(e, "update:0"); },
        // Retried five times with the program's own back-off (up to 15 s of waiting) first.
        .expect = { .out = { progressState(kTransferFailed) + "title=Error (the connection was interrupted)",
                        "package: present=0" } },
        .bound = 60s },
    { .name = "DrivenPackageRedirectedToAFile",
        .input = "the package address redirects to file:///etc/passwd",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                // The redirect points at a local file. The transfer must fail without any of that
                // file's text reaching the output.
                s.server.route(
                    QStringLiteral("/p/Lumora.pkg"), { .status = 302, .location = "file:///etc/passwd" });
                s.sandbox.writeDebugCatalogue(
                    offerCatalogue(s, s.server.url(QStringLiteral("/p/Lumora.pkg"))));
            },
        .environment = [](QProcessEnvironment &e, const Scene &) { press(e, "update:0"); },
        .expect = { .out = { progressState(kTransferFailed) }, .outLacks = { "root:" } } },
    { .name = "DrivenCatalogueServerNeverAnswers",
        .input = "the catalogue server accepts the connection and never answers",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                // Removes the debug catalogue written for Driven rows, so the driver fetches the
                // catalogue from the address given in the environment.
                QFile::remove(s.sandbox.app() + QStringLiteral("/KestrinDEBUG.xml"));
                // Stall with sendOnly 0 keeps the connection open and sends nothing. The also
                // check requires at least 5000 ms to pass before the run gives up.
                s.server.route(QStringLiteral("/Kestrin.xml"),
                    { .status = 200, .bodySize = 100, .sendOnly = 0, .then = test::Answer::Then::Stall });
            },
        .environment =
            [](QProcessEnvironment &e, const Scene &s) {
                e.insert(QStringLiteral("KESTRIN_DRIVER_CATALOGUE_URL"),
                    s.server.url(QStringLiteral("/Kestrin.xml")));
            },
        .expect = { .exit = 2,
            .err = { "frmMain.DownloadXML Error (4): No answer from", "within 5 seconds" },
            .also = [](const Scene &, const Outcome &outcome) { EXPECT_GE(outcome.elapsedMs, 5000); } } },
    { .name = "DrivenCatalogueOf20MBFromTheServer",
        .input = "the catalogue server sends 20 MB",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                // Without the debug file the catalogue comes from the server, which announces 20
                // << 20 = 20,971,520 bytes, over the 16 MiB limit.
                QFile::remove(s.sandbox.app() + QStringLiteral("/KestrinDEBUG.xml"));
                s.server.route(QStringLiteral("/Kestrin.xml"), { .status = 200, .bodySize = 20 << 20 });
            },
        .environment =
            [](QProcessEnvironment &e, const Scene &s) {
                e.insert(QStringLiteral("KESTRIN_DRIVER_CATALOGUE_URL"),
                    s.server.url(QStringLiteral("/Kestrin.xml")));
            },
        .expect
        = { .exit = 2, .err = { "frmMain.DownloadXML Error (0): The catalogue is larger than 16 MiB" } } },
    { .name = "DrivenCatalogueRedirectedToTheSecret",
        .input = "the catalogue address redirects to file:// naming the secret file",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                QFile::remove(s.sandbox.app() + QStringLiteral("/KestrinDEBUG.xml"));
                s.server.route(QStringLiteral("/Kestrin.xml"),
                    { .status = 302, .location = "file://" + s.sandbox.secret().toUtf8() });
            },
        .environment =
            [](QProcessEnvironment &e, const Scene &s) {
                e.insert(QStringLiteral("KESTRIN_DRIVER_CATALOGUE_URL"),
                    s.server.url(QStringLiteral("/Kestrin.xml")));
            },
        .expect = { .exit = 2, .err = { "frmMain.DownloadXML Error (" } } },
    { .name = "DrivenCatalogueWithASelfSignedCertificate",
        .input = "the catalogue served over HTTPS with a self-signed certificate",
        .via = Via::Driven,
        .arguments = {},
        .plant =
            [](Scene &s) {
                // The debug catalogue is removed so the only catalogue is the one on the HTTPS
                // server.
                QFile::remove(s.sandbox.app() + QStringLiteral("/KestrinDEBUG.xml"));
                QSslCertificate certificate;
                QSslKey key;
                // GTEST_SKIP returns only from this lambda. The test body checks IsSkipped() after
                // plant and stops there.
                if (!test::makeLoopbackCertificate(certificate, key))
                    GTEST_SKIP() << "no openssl program to make a certificate";
                // Stored in the scene, so the server outlives this lambda and still answers during
                // the run.
                s.tls = std::make_unique<test::LoopbackServer>();
                ASSERT_TRUE(s.tls->listenTls(certificate, key));
                s.tls->route(QStringLiteral("/Kestrin.xml"), { .status = 200, .bodySize = 100 });
            },
        .environment =
            [](QProcessEnvironment &e, const Scene &s) {
                e.insert(QStringLiteral("KESTRIN_DRIVER_CATALOGUE_URL"),
                    s.tls->url(QStringLiteral("/Kestrin.xml")));
            },
        .expect = { .exit = 2, .err = { "frmMain.DownloadXML Error (6): " } } },
    { .name = "DrivenCatalogueServerAnswers404",
        .input = "the catalogue address answers 404 with a body that is no catalogue",
        .via = Via::Driven,
        .arguments = {},
        .plant = [](Scene &s) { QFile::remove(s.sandbox.app() + QStringLiteral("/KestrinDEBUG.xml")); },
        .environment =
            [](QProcessEnvironment &e, const Scene &s) {
                // Nothing is routed for /Kestrin.xml on the plain server. Exit 3 with a
                // LoadXMLData error expects the answer's body to reach the parser and fail there.
                e.insert(QStringLiteral("KESTRIN_DRIVER_CATALOGUE_URL"),
                    s.server.url(QStringLiteral("/Kestrin.xml")));
            },
        .expect = { .exit = 3, .err = { "frmMain.LoadXMLData Error (" } } },
};

// ---- Running a row --------------------------------------------------------------------------

QString substituted(QString argument, const Scene &scene)
{
    // QString::replace changes argument in place and returns it, so the three replacements chain.
    // @SERVER@ becomes the server's base address, from url() with an empty path.
    return argument.replace(QLatin1String("@ROOT@"), scene.sandbox.root())
        .replace(QLatin1String("@SECRET@"), scene.sandbox.secret())
        .replace(QLatin1String("@SERVER@"), scene.server.url(QString()));
}

// The fixture adds nothing. The suite exists only to take Row as its parameter.
class HostileInput : public ::testing::TestWithParam<Row> { };

TEST_P(HostileInput, Row)
{
    // The row comes from kRows through ValuesIn.
    const Row &row = GetParam();
    // Adds the row's input to every failure message in the test body.
    SCOPED_TRACE(std::string("input: ") + row.input);

    // Declared before readOnly, so the sandbox is destroyed after it, and the folder's write
    // permission is restored before the sandbox is removed.
    Sandbox sandbox;
    ASSERT_TRUE(sandbox.valid());
    test::LoopbackServer server;
    ASSERT_TRUE(server.listen());
    // Both bundles are made before any plant runs, so plant lambdas can replace or link files
    // inside them.
    Scene scene { sandbox, server, sandbox.bundle(QStringLiteral("Lumora"), QStringLiteral("1.0.0")),
        sandbox.bundle(QStringLiteral("Skarvo Notes"), QStringLiteral("2.0.0")) };
    // The window runs have a debug catalogue next to the program unless the row puts its own there.
    if (row.via == Via::Window)
        sandbox.writeDebugCatalogue(upToDateCatalogue(scene));
    // The offer catalogue points at /p/Lumora.pkg. Rows that serve that path expect a download,
    // and rows that do not get whatever the server answers there.
    if (row.via == Via::Driven)
        sandbox.writeDebugCatalogue(offerCatalogue(scene, server.url(QStringLiteral("/p/Lumora.pkg"))));
    std::unique_ptr<ReadOnlyMount> readOnly;
    // The row is recognised by its name, so renaming it in kRows would run it without a read-only
    // folder.
    if (QLatin1String(row.name) == QLatin1String("WindowTmpdirIsReadOnly")) {
        readOnly = std::make_unique<ReadOnlyMount>(sandbox.path(QStringLiteral("readonly")));
        // As root without a mount, permissions do not stop writes, so the row is skipped instead
        // of passing for the wrong reason.
        if (!readOnly->effective())
            GTEST_SKIP() << "no read-only folder can be made here";
    }
    if (row.plant)
        row.plant(scene);
    // A failed ASSERT or GTEST_SKIP inside a plant lambda only returns from the lambda, so this
    // check is what stops the row.
    if (HasFatalFailure() || IsSkipped())
        return;

    // A copy, so each row's environment changes stay in this run.
    QProcessEnvironment environment = sandbox.environment();
    if (row.environment)
        row.environment(environment, scene);
    QStringList arguments;
    for (const QString &argument : row.arguments)
        arguments << substituted(argument, scene);

    // Taken after plant and the environment, so anything the row planted counts as present before
    // the run.
    const QStringList before = sandbox.snapshot();
    // Watching starts after the snapshot, so the test's own setup never shows up as a touched
    // file.
    const QStringList unwatched = sandbox.canaries().watch();
    ASSERT_TRUE(unwatched.isEmpty()) << "the planted files cannot be watched: "
                                     << unwatched.join(QStringLiteral("; ")).toStdString();
    // Driven rows start the driver; List and Window rows start the program itself.
    const QString program = row.via == Via::Driven ? sandbox.driver() : sandbox.program();
    const Outcome outcome = runProgram(program, arguments, environment, row.bound);
    // Read right after the run and before the checks below, which open and read the sandbox
    // themselves.
    const QStringList touched = sandbox.canaries().touched();
    const Expect &expect = row.expect;
    // Keeps only the first 4000 characters of each stream, so a row that prints a
    // million-character name or 100 MB still gives a readable failure message.
    const std::string said = "standard output:\n" + outcome.out.left(4000).toStdString()
        + "\nstandard error:\n" + outcome.err.left(4000).toStdString();

    // What the user sees.
    ASSERT_TRUE(outcome.started);
    // A killed run fails the row here, but the checks below still run against whatever it left.
    EXPECT_TRUE(outcome.endedInTime) << "still running after " << row.bound.count() << " s\n" << said;
    EXPECT_FALSE(outcome.crashed) << said;
    EXPECT_EQ(sanitizerReport(outcome.err), QString()) << said;
    EXPECT_EQ(outcome.exitCode, expect.exit) << said;
    // Each text only has to appear somewhere in the stream. Order and repetition are not checked.
    for (const QString &text : expect.out)
        EXPECT_TRUE(outcome.out.contains(text)) << "standard output lacks: " << text.toStdString() << "\n"
                                                << said;
    for (const QString &text : expect.err)
        EXPECT_TRUE(outcome.err.contains(text)) << "standard error lacks: " << text.toStdString() << "\n"
                                                << said;
    for (const QString &text : expect.outLacks)
        EXPECT_FALSE(outcome.out.contains(text)) << "standard output holds: " << text.toStdString();

    // What the program must not do.
    for (const QByteArray &content : sandbox.canaries().contents()) {
        // Trimmed, so a canary's final line feed does not stop a match when the content is printed
        // inside a longer line.
        const QString text = QString::fromUtf8(content).trimmed();
        EXPECT_FALSE(outcome.out.contains(text)) << "printed a planted file: " << text.toStdString();
        EXPECT_FALSE(outcome.err.contains(text)) << "reported a planted file: " << text.toStdString();
    }
    // Starts from every event on a watched file. Only the secret's opened and read events are
    // removed, and only when the row hands that file to the program.
    QStringList unexpected = touched;
    if (expect.readsSecret)
        unexpected.removeIf([&](const QString &event) {
            // Matches the event text by its prefix and by the secret's path at the end. A read of
            // any other canary stays in the list.
            return event.endsWith(sandbox.secret())
                && (event.startsWith(QLatin1String("opened")) || event.startsWith(QLatin1String("read")));
        });
    EXPECT_EQ(unexpected, QStringList()) << said;
    // Planted files whose content differs after the run.
    EXPECT_EQ(sandbox.canaries().damaged(), QStringList());
    const QStringList after = sandbox.snapshot();
    QStringList lost, added;
    // Items are compared as whole strings, so an item that changed shows up both in lost and in
    // added.
    for (const QString &item : before)
        if (!after.contains(item))
            lost << item;
    for (const QString &item : after)
        if (!before.contains(item))
            added << item;
    // Every item the snapshot held before the run must be there, as it was.
    EXPECT_EQ(lost, QStringList()) << "removed or changed";
    EXPECT_EQ(added, QStringList()) << "made";
    // Only program names are compared. Their arguments are checked by rows that call callOf.
    QStringList ran;
    for (const QStringList &call : sandbox.calls())
        ran << call.value(0);
    EXPECT_EQ(ran, expect.calls);
    // A process killed at the bound could not clean up, so these checks apply only to runs that
    // ended by themselves.
    if (outcome.endedInTime) {
        // exists() follows links and reports false for a dangling one, so isSymLink() is checked
        // as well. A link left in the run folder's place still fails the row.
        EXPECT_FALSE(QFileInfo(sandbox.runFolder()).exists() || QFileInfo(sandbox.runFolder()).isSymLink())
            << kRunFolderGone.toStdString();
        // Only a regular file counts as a left lock. The FIFO and the /dev/zero link that some
        // rows plant there are not flagged, and those rows remove them in also.
        EXPECT_FALSE(QFileInfo::exists(sandbox.runFolder() + QStringLiteral(".lock"))
            && QFileInfo(sandbox.runFolder() + QStringLiteral(".lock")).isFile())
            << "the guard's lock file is left";
        // Any item at the socket path counts, including the regular file planted as a stale
        // socket.
        EXPECT_FALSE(QFileInfo::exists(sandbox.runFolder() + QStringLiteral(".socket")))
            << "the guard's socket is left";
    }
    // Runs last, after the snapshot comparison, so cleanup done here cannot hide what the run
    // left.
    if (expect.also)
        expect.also(scene, outcome);
}

// A failing row is named by its name, not by its bytes.
void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.name;
}

// Gives each instance its row's name. gtest requires these names to be unique and made only of
// letters, digits and underscores, which every name in kRows meets.
std::string rowName(const ::testing::TestParamInfo<Row> &info)
{
    // Returned as std::string, copied from the row's literal.
    return info.param.name;
}

// One test per element of kRows, named through rowName and printed through PrintTo.
INSTANTIATE_TEST_SUITE_P(Table, HostileInput, ::testing::ValuesIn(kRows), rowName);

} // namespace
