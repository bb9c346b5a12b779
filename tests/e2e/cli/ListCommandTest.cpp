// kestrin --list through the real program: fixture bundles in a temporary folder, catalogues that
// name them, and the program's output, exit status and standard error as a user sees them.
#include "BuildSettings.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace kestrin;

namespace {

// A name server on a loopback address of its own (127.53.x.y), port 53, so only root can start it.
// It answers every A question with its own address and every other question with no records. It
// can lose the first round of questions (those of the first second: the resolver asks for A and
// AAAA at once, and with one of them answered it would give up the other), as dropped packets or
// a first server that is down would.
class FakeNameServer {
public:
    // Tries up to 20 random loopback addresses of the form 127.53.x.y and keeps the first one that
    // binds UDP port 53; for example draws of 7 and 200 give 127.53.7.200. The serving thread
    // starts only after a bind succeeds, so when every attempt fails the object holds no socket
    // and no thread, and listening() reports false.
    explicit FakeNameServer(bool loseFirstQuestion)
        : m_loseFirst(loseFirstQuestion)
    {
        // The loop ends early as soon as m_socket has been set by a successful bind, so at most
        // one socket is kept and the others are closed.
        for (int attempt = 0; attempt < 20 && m_socket < 0; ++attempt) {
            // The address is built in host byte order; bounded(1, 255) excludes its upper bound,
            // so each of the last two parts lies in 1..254 and is never 0 or 255.
            const quint32 host = (127u << 24) | (53u << 16) | quint32(QRandomGenerator::global()->bounded(1, 255) << 8)
                | quint32(QRandomGenerator::global()->bounded(1, 255));
            // SOCK_CLOEXEC keeps this descriptor from being inherited by the kestrin process the
            // test starts while the server runs.
            const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            // htons and htonl turn the port and the host-order address into the network byte order
            // that bind expects.
            address.sin_port = htons(53);
            address.sin_addr.s_addr = htonl(host);
            // Bind fails when the address is taken or the caller may not use port 53; the
            // descriptor is then closed and the next random address is tried.
            if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
                m_socket = fd;
                m_host = host;
            } else if (fd >= 0) {
                ::close(fd);
            }
        }
        // The lambda captures this, which is one reason the class cannot be copied or assigned.
        if (m_socket >= 0)
            m_thread = std::thread([this] { serve(); });
    }
    // The stop flag is seen by serve() within one receive timeout (100 ms), so join returns soon;
    // the socket is closed only after the join, so the thread never reads from a closed
    // descriptor.
    ~FakeNameServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
    }
    // Copying is removed because the socket and the thread, which points back at this object, each
    // have a single owner.
    FakeNameServer(const FakeNameServer &) = delete;
    FakeNameServer &operator=(const FakeNameServer &) = delete;

    // False only when all 20 bind attempts failed.
    bool listening() const { return m_socket >= 0; }
    // QHostAddress takes a quint32 in host byte order, the same order m_host is kept in.
    QString address() const { return QHostAddress(m_host).toString(); }
    // Counts every query received, answered or lost, so a test can see that the resolver asked
    // again; it is atomic because the test thread reads it while serve() writes it.
    int questions() const { return m_questions; }

private:
    // Runs on its own thread until m_stop is set, answering one query per loop pass.
    void serve()
    {
        // With a 100 ms receive timeout, recvfrom returns -1 regularly when no query arrives, and
        // the loop rechecks m_stop.
        timeval wake{0, 100'000};
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wake, sizeof wake);
        while (!m_stop) {
            unsigned char query[512];
            sockaddr_in peer{};
            socklen_t peerLength = sizeof peer;
            // A timeout or error gives -1 and is skipped by the length test below.
            const ssize_t length
                = ::recvfrom(m_socket, query, sizeof query, 0, reinterpret_cast<sockaddr *>(&peer), &peerLength);
            // 17 bytes is the shortest query the parse below accepts: a 12-byte header, the single
            // zero byte of an empty name, and two bytes each of type and class.
            if (length < 17)
                continue;
            // Counted before the lost-first check, so the dropped questions are included in
            // questions().
            ++m_questions;
            // The one-second loss window is measured from the first query received, not from
            // construction.
            if (!m_firstQuestion.isValid())
                m_firstQuestion.start();
            // Inside that window every query goes unanswered, the A and the AAAA one alike, so the
            // resolver gets no partial answer to act on.
            if (m_loseFirst && m_firstQuestion.elapsed() < 1000)
                continue;
            // Header, then the one question: labels up to the empty one, its type and class.
            qsizetype end = 12;
            // Each label is a length byte followed by that many bytes. For the name a.b the bytes
            // at 12 are 1,'a',1,'b',0: end moves 12 to 14 to 16 and stops on the zero byte; adding
            // 5 gives 21, one past the zero byte, type and class.
            while (end < length && query[end] != 0)
                end += query[end] + 1;
            end += 5;
            // A question that runs past the received bytes is dropped; this also keeps the reads
            // at end - 4 and end - 3 inside the packet.
            if (end > length)
                continue;
            // The type field is the two bytes right after the name's zero byte; A is type 1.
            const bool askedForA = query[end - 4] == 0 && query[end - 3] == 1;
            // The reply starts as a copy of the query's header and question, so it keeps the
            // query's ID and echoes its question, which the resolver checks against its request.
            // Anything after the question is cut off.
            QByteArray answer(reinterpret_cast<const char *>(query), end);
            answer[2] = char(0x81); // an answer, recursion was wanted
            answer[3] = char(0x80); // and is available; no error
            // Bytes 6 and 7 hold the answer count: one record for an A question, none otherwise,
            // which with no error set is an empty answer.
            answer[6] = 0;
            answer[7] = askedForA ? 1 : 0;
            // The authority and additional counts are cleared because any such sections in the
            // query were not copied into the reply.
            answer[8] = answer[9] = answer[10] = answer[11] = 0;
            if (askedForA) {
                // One answer record is appended, followed by the server's own address, so every A
                // question resolves to this server's loopback address.
                const char record[] = {char(0xc0), 12, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4};
                answer.append(record, sizeof record);
                // m_host is kept in host byte order, and the record needs network byte order.
                const quint32 host = htonl(m_host);
                answer.append(reinterpret_cast<const char *>(&host), 4);
            }
            ::sendto(m_socket, answer.constData(), size_t(answer.size()), 0, reinterpret_cast<sockaddr *>(&peer),
                     peerLength);
        }
    }

    // When set, no query is answered during the first second after the first query arrives.
    bool m_loseFirst;
    // Stays -1 until a bind succeeds; -1 means neither a socket nor a thread exists.
    int m_socket = -1;
    // Host byte order; stays 0 until a bind succeeds.
    quint32 m_host = 0;
    // Written by the destructor on the test thread and read by serve() on the serving thread.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_questions{0};
    QElapsedTimer m_firstQuestion; // only the serving thread touches it
    // Default-constructed and not joinable when no socket was bound, which the destructor checks
    // before joining.
    std::thread m_thread;
};

// The result of one program run as the tests inspect it.
struct ProgramRun {
    // Stays -1 when the run timed out or did not end with a normal exit, so it never matches a
    // real exit code.
    int exitCode = -1;
    // Standard output and standard error, each decoded as UTF-8.
    QString out;
    QString err;
};

// The program under test, found in the folder named by KESTRIN_BUILD_DIR.
QString program()
{
    return qEnvironmentVariable("KESTRIN_BUILD_DIR") + QStringLiteral("/kestrin");
}

// Each test gets its own temporary folder holding five fixture bundles and a secret file; all of
// it is removed when the fixture is destroyed.
class ListCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT inside SetUp ends the test before its body runs, so no test ever starts
        // without an executable program; the message shows the path tried, which is just
        // "/kestrin" when KESTRIN_BUILD_DIR is unset.
        ASSERT_TRUE(QFileInfo(program()).isExecutable()) << program().toStdString();
        ASSERT_TRUE(folder.isValid());
        // This Applications folder is what the catalogue fixtures receive in place of @ROOT@.
        root = folder.filePath(QStringLiteral("Applications"));
        test::makeBundle(root + QStringLiteral("/Skarvo Notes.app"), {.version = QStringLiteral("1.5.0")});
        test::makeBundle(root + QStringLiteral("/Lumora Reader.app"), {.version = QStringLiteral("3.1.0")});
        test::makeBundle(root + QStringLiteral("/Lumora.app"), {.version = QStringLiteral("4.2.0")});
        test::makeBundle(root + QStringLiteral("/Lumora Scanning.app"), {.version = QStringLiteral("1.4.0")});
        // This bundle carries the exclusion marker; the listings below have four rows and never
        // show it, so a marked bundle is left out.
        test::makeBundle(root + QStringLiteral("/Hidden.app"), {.version = QStringLiteral("1.0.0"), .exclusionMarker = true});
        // The secret file's text is the marker that the entity test searches for in the program's
        // output; it must never appear there.
        secret = folder.filePath(QStringLiteral("secret.txt"));
        test::writeFile(secret, "KESTRIN-TEST-SECRET-7f3a9c");
    }

    // A fixture catalogue with the test's folders put in, written into the temporary folder.
    QString catalogue(const char *fixtureName, const QString &as = QString())
    {
        // The fixtures are read from the catalogue folder of the test data.
        QFile file(test::fixturePath(QStringLiteral("catalogue/") + QLatin1String(fixtureName)));
        // An EXPECT and not an ASSERT, because this helper returns a value. A fixture that cannot
        // be opened is reported, and the test then goes on with an empty catalogue.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fixtureName;
        QByteArray text = file.readAll();
        // Each replace changes text in place and returns it, so both placeholders are substituted
        // in the one buffer.
        text.replace("@ROOT@", root.toUtf8()).replace("@SECRET@", secret.toUtf8());
        // By default the copy takes the fixture's name inside the temporary folder; `as` lets a
        // test put it elsewhere, such as the debug file next to a copied program.
        const QString path = as.isEmpty() ? folder.filePath(QLatin1String(fixtureName)) : as;
        EXPECT_TRUE(test::writeFile(path, text));
        return path;
    }

    // Runs the program with no display at all: a program that opened a window, or even needed a
    // display connection, would fail here.
    ProgramRun run(const QStringList &arguments, const QString &language = QStringLiteral("C.UTF-8"),
            const QString &executable = program())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Both display variables are cleared while xcb is forced, so a program that reached for
        // the display would find none.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The inherited LANGUAGE is removed so the machine's own setting cannot change the texts;
        // it is put back only with the list the test chose.
        environment.remove(QStringLiteral("LANGUAGE"));
        if (!preferredLanguages.isEmpty())
            environment.insert(QStringLiteral("LANGUAGE"), preferredLanguages);
        // LC_ALL and LANG are both set to the one locale, so no other inherited locale variable
        // decides the language.
        environment.insert(QStringLiteral("LC_ALL"), language);
        environment.insert(QStringLiteral("LANG"), language);
        // The test's extra variables are inserted last and so replace anything set above.
        for (auto it = extraEnvironment.begin(); it != extraEnvironment.end(); ++it)
            environment.insert(it.key(), it.value());
        QProcess process;
        process.setProcessEnvironment(environment);
        // The working directory is the temporary folder, which snapshot() covers, so a file
        // written relative to the working directory would show up there.
        process.setWorkingDirectory(folder.path());
        process.start(executable, arguments);
        ProgramRun result;
        // A run may take up to 60 seconds. On timeout the process is killed and reaped, and the
        // result keeps exit code -1 with empty output.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "kestrin did not finish";
            return result;
        }
        // A crash or signal gives -1, which no test expects, while a normal exit gives the
        // program's own code.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        // Both streams are read only after the process has finished, from what QProcess buffered.
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Runs the program as run() does, in a mount namespace of its own whose name lookup the test
    // decides: /etc/hosts names only localhost, and names go to `nameServer` (an address) or, when
    // it is empty, nowhere. Root gets the namespace directly; anyone else in a user namespace.
    ProgramRun runWithNames(const QStringList &arguments, const QString &nameServer, const QString &executable)
    {
        // All three replacement files live in the temporary folder and are bound over the real
        // ones inside the namespace only.
        const QString hosts = folder.filePath(QStringLiteral("hosts"));
        const QString resolver = folder.filePath(QStringLiteral("resolv.conf"));
        const QString nsswitch = folder.filePath(QStringLiteral("nsswitch.conf"));
        // Only localhost is named, so no other host name can be found through the hosts file.
        EXPECT_TRUE(test::writeFile(hosts, "127.0.0.1 localhost\n::1 localhost\n"));
        // The resolver's own defaults, written out: five seconds before it asks again.
        EXPECT_TRUE(test::writeFile(resolver, nameServer.isEmpty() ? QByteArray("options timeout:5 attempts:2\n")
                                                                    : "nameserver " + nameServer.toLatin1()
                                                                          + "\noptions timeout:5 attempts:2\n"));
        // With only "files", name lookup never turns to DNS; with "files dns" it falls back to the
        // named server.
        EXPECT_TRUE(test::writeFile(nsswitch, nameServer.isEmpty() ? "hosts: files\n" : "hosts: files dns\n"));
        // unshare runs sh in a new mount namespace. The extra "sh" becomes $0 and the three paths
        // become $1 to $3; after the binds, shift 3 leaves the executable and its arguments in $@,
        // which exec runs. The arguments are appended at the call below.
        QStringList wrapped{QStringLiteral("--mount"), QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                            QStringLiteral("mount --bind \"$1\" /etc/hosts && mount --bind \"$2\" /etc/resolv.conf && "
                                           "mount --bind \"$3\" /etc/nsswitch.conf && shift 3 && exec \"$@\""),
                            QStringLiteral("sh"), hosts, resolver, nsswitch, executable};
        // A non-root caller first gets a user namespace in which it is mapped to root, which
        // allows the bind mounts; the user and mount options must come before the "--" that ends
        // unshare's options.
        if (::geteuid() != 0)
            wrapped = QStringList{QStringLiteral("--user"), QStringLiteral("--map-root-user")} + wrapped;
        // Going through run() keeps its environment rules, with unshare as the started executable
        // and the locale fixed to C.UTF-8.
        return run(wrapped + arguments, QStringLiteral("C.UTF-8"), QStringLiteral("unshare"));
    }

    // Every item under the temporary folder with its size and modification time.
    QStringList snapshot() const
    {
        // Each item is listed as its path, its size and its modification time in milliseconds, so
        // a change in content length or in time makes the two snapshots differ.
        QStringList items;
        // Hidden and system entries are included, and all subfolders are walked.
        QDirIterator it(folder.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo item(it.next());
            items << QStringLiteral("%1 %2 %3").arg(item.filePath()).arg(item.size()).arg(item.lastModified().toMSecsSinceEpoch());
        }
        // Sorting makes the comparison independent of the order the iterator visits items in.
        items.sort();
        return items;
    }

    // Its path is valid only when isValid() is true, which SetUp asserts.
    QTemporaryDir folder;
    // The Applications folder holding the fixture bundles.
    QString root;
    // The path of the secret file written in SetUp.
    QString secret;
    QString preferredLanguages; // LANGUAGE for the runs: the user's list, most preferred first
    // Variables added to every run of the current test, after all the others.
    QMap<QString, QString> extraEnvironment;
};

} // namespace

// The rows come out sorted ignoring case: "lumora Reader" sits between "Lumora" and "Lumora
// Scanning", which a case-sensitive sort would not allow. Each line gives the name, installed
// version, available version and status text, separated by tabs.
TEST_F(ListCommand, PlainListingInTheWindowsOrder)
{
    const ProgramRun result = run({QStringLiteral("--list"), QStringLiteral("--catalogue"), catalogue("listing.xml")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Linux has no macOS version: the fallback 10.11 stands in, below the OSMin 99 of "Lumora".
    EXPECT_EQ(result.out, QStringLiteral("Lumora\t4.2.0\t5.0.0\tUpdate requires macOS 99 or later\n"
                                         "lumora Reader\t3.1.0\t3.2.0\tUpdate available\n"
                                         "Lumora Scanning\t1.4.0\t1.4.0\tUp-to-date\n"
                                         "Skarvo Notes\t1.5.0\t2.0.0\tUpdate available to buy\n"));
    // A catalogue given by hand is the maker's preview: said once, whatever the build's keys.
    EXPECT_EQ(result.err, QStringLiteral("kestrin: %1 is an unchecked preview: neither its signature nor its age is "
                                         "checked\n")
                              .arg(folder.filePath(QStringLiteral("listing.xml"))));
}

// The JSON form carries the same rows, in the same order, as the text listing.
TEST_F(ListCommand, JsonListing)
{
    const ProgramRun result = run({QStringLiteral("--list"), QStringLiteral("--json"), QStringLiteral("--catalogue"),
                            catalogue("listing.xml")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(result.out.toUtf8(), &error);
    // On a parse error the raw output is printed to show what the program wrote.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
    const QJsonArray rows = document.array();
    // Four rows, as in the text listing: the marked bundle is left out here too.
    ASSERT_EQ(rows.size(), 4);
    QStringList names, statuses;
    for (const QJsonValue &row : rows) {
        names << row[QStringLiteral("name")].toString();
        statuses << row[QStringLiteral("status")].toString();
        QStringList keys = row.toObject().keys();
        keys.sort();
        // Every row has exactly these fifteen keys; the digest test below shows that sha256 and
        // length are added only when the entry gives them.
        EXPECT_EQ(keys, (QStringList{"availableVersion", "critical", "heldBy", "installedVersion", "isFree", "name",
                                     "offeredFrom", "path", "productCode", "published", "quietOffer",
                                     "releaseNotesURL", "status", "statusText", "updateURL"}));
    }
    EXPECT_EQ(names, (QStringList{"Lumora", "lumora Reader", "Lumora Scanning", "Skarvo Notes"}));
    // The status here is a fixed code, while statusText carries the words the text listing shows.
    EXPECT_EQ(statuses, (QStringList{"requires-newer-os", "update-available", "up-to-date", "update-to-buy"}));

    const QJsonObject reader = rows.at(1).toObject();
    EXPECT_EQ(reader.value(QStringLiteral("productCode")).toString(), QStringLiteral("LRD"));
    EXPECT_EQ(reader.value(QStringLiteral("installedVersion")).toString(), QStringLiteral("3.1.0"));
    EXPECT_EQ(reader.value(QStringLiteral("availableVersion")).toString(), QStringLiteral("3.2.0"));
    EXPECT_EQ(reader.value(QStringLiteral("statusText")).toString(), QStringLiteral("Update available"));
    EXPECT_EQ(reader.value(QStringLiteral("path")).toString(), root + QStringLiteral("/Lumora Reader.app"));
    EXPECT_EQ(reader.value(QStringLiteral("isFree")), QJsonValue(true));
    EXPECT_EQ(reader.value(QStringLiteral("updateURL")).toString(), QStringLiteral("https://example.invalid/reader-3.2.0.pkg"));
    // An entry without release notes still has the key, as the key list shows, with an empty
    // value.
    EXPECT_EQ(reader.value(QStringLiteral("releaseNotesURL")).toString(), QString());

    const QJsonObject skarvo = rows.at(3).toObject();
    EXPECT_EQ(skarvo.value(QStringLiteral("path")).toString(), root + QStringLiteral("/Skarvo Notes.app"));
    EXPECT_EQ(skarvo.value(QStringLiteral("isFree")), QJsonValue(false));
    EXPECT_EQ(skarvo.value(QStringLiteral("releaseNotesURL")).toString(), QStringLiteral("https://example.invalid/skarvo/notes"));
}

// In German the texts are translated, and a fifth entry appears, "Lumora Deutsch", that the
// English listing does not have.
TEST_F(ListCommand, TheUsersLanguageChoosesEntriesAndTexts)
{
    const ProgramRun result = run({QStringLiteral("--list"), QStringLiteral("--catalogue"), catalogue("listing.xml")},
                           QStringLiteral("de_DE.UTF-8"));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("Lumora\t4.2.0\t5.0.0\tUpdate erfordert macOS 99 oder neuer\n"
                                         "Lumora Deutsch\t4.2.0\t4.2.0\tAktuell\n"
                                         "lumora Reader\t3.1.0\t3.2.0\tUpdate verf\u00fcgbar\n"
                                         "Lumora Scanning\t1.4.0\t1.4.0\tAktuell\n"
                                         "Skarvo Notes\t1.5.0\t2.0.0\tUpdate zum Kauf verf\u00fcgbar\n"));
}

// LANGUAGE decides over the locale, and its first language the program has texts for wins. For
// example, "en_US:de_DE" under a German locale gives English, "fi:de" gives German because Finnish
// is passed over, "fi" alone falls back to English, and "de_AT" is taken as German.
TEST_F(ListCommand, TheFirstPreferredLanguageWeSpeakChoosesEntriesAndTexts)
{
    const QString english = QStringLiteral("Lumora\t4.2.0\t5.0.0\tUpdate requires macOS 99 or later\n"
                                           "lumora Reader\t3.1.0\t3.2.0\tUpdate available\n"
                                           "Lumora Scanning\t1.4.0\t1.4.0\tUp-to-date\n"
                                           "Skarvo Notes\t1.5.0\t2.0.0\tUpdate available to buy\n");
    const QString german = QStringLiteral("Lumora\t4.2.0\t5.0.0\tUpdate erfordert macOS 99 oder neuer\n"
                                          "Lumora Deutsch\t4.2.0\t4.2.0\tAktuell\n"
                                          "lumora Reader\t3.1.0\t3.2.0\tUpdate verf\u00fcgbar\n"
                                          "Lumora Scanning\t1.4.0\t1.4.0\tAktuell\n"
                                          "Skarvo Notes\t1.5.0\t2.0.0\tUpdate zum Kauf verf\u00fcgbar\n");
    // expected refers to one of the two strings above, which outlive the table.
    const struct {
        const char *languages; // LANGUAGE
        const char *locale; // LANG and LC_ALL
        const QString &expected;
    } table[] = {
        {"en_GB:de", "en_GB.UTF-8", english}, {"en_US:de_DE", "de_DE.UTF-8", english},
        {"de:en", "en_GB.UTF-8", german},     {"fi:de", "fi_FI.UTF-8", german},
        {"fi", "fi_FI.UTF-8", english},       {"de_AT:en_GB", "C.UTF-8", german},
    };
    const QString path = catalogue("listing.xml");
    for (const auto &row : table) {
        // run() reads this member, so each row's list applies to that row's run only.
        preferredLanguages = QLatin1String(row.languages);
        const ProgramRun result
            = run({QStringLiteral("--list"), QStringLiteral("--catalogue"), path}, QLatin1String(row.locale));
        EXPECT_EQ(result.exitCode, 0) << row.languages << ": " << result.err.toStdString();
        EXPECT_EQ(result.out, row.expected) << row.languages;
    }
}

// Ten languages, each with its own four status texts. "es_MX:en" gives Spanish texts, and
// "zh_TW:ko_KR" gives Korean texts, so zh_TW is passed over while zh_CN is spoken.
TEST_F(ListCommand, EachLanguagePrintsItsStatusesAndChoosesItsEntries)
{
    const struct {
        const char *languages; // LANGUAGE, with LANG and LC_ALL left at C
        const char *needsNewer; // the status of "Lumora", which needs macOS 99
        const char *available; // "lumora Reader", served to the ten languages only
        const char *upToDate;
        const char *toBuy;
    } table[] = {
        {"fr_FR", "La mise à jour nécessite macOS 99 ou version ultérieure", "Mise à jour disponible", "À jour",
         "Mise à jour disponible à l’achat"},
        {"es_MX:en", "La actualización requiere macOS 99 o posterior", "Actualización disponible", "Actualizado",
         "Actualización disponible para comprar"},
        {"it", "L’aggiornamento richiede macOS 99 o versione successiva", "Aggiornamento disponibile", "Aggiornato",
         "Aggiornamento disponibile per l’acquisto"},
        {"nl_BE", "Update vereist macOS 99 of nieuwer", "Update beschikbaar", "Bijgewerkt",
         "Update beschikbaar om te kopen"},
        {"pt_BR", "A atualização requer o macOS 99 ou posterior", "Atualização disponível", "Atualizado",
         "Atualização disponível para compra"},
        {"sv_SE", "Uppdateringen kräver macOS 99 eller senare", "Uppdatering tillgänglig", "Uppdaterad",
         "Uppdatering tillgänglig att köpa"},
        {"ja_JP", "アップデートにはmacOS 99以降が必要です", "アップデートあり", "最新の状態", "購入できるアップデートあり"},
        {"zh_CN", "更新需要 macOS 99 或更高版本", "有可用更新", "已是最新", "有可购买的更新"},
        {"zh_TW:ko_KR", "업데이트하려면 macOS 99 이상이 필요합니다", "업데이트 사용 가능", "최신 상태",
         "구입 가능한 업데이트 있음"},
        {"ar", "يتطلب التحديث macOS 99 أو أحدث", "يتوفر تحديث", "محدّث", "يتوفر تحديث للشراء"},
    };
    // The one catalogue is used for every row; only the language changes between runs.
    const QString path = catalogue("languages.xml");
    for (const auto &row : table) {
        preferredLanguages = QLatin1String(row.languages);
        const ProgramRun result = run({QStringLiteral("--list"), QStringLiteral("--catalogue"), path});
        EXPECT_EQ(result.exitCode, 0) << row.languages << ": " << result.err.toStdString();
        // The four texts fill %1 to %4 in one arg call, in the order of the rows.
        EXPECT_EQ(result.out, QStringLiteral("Lumora\t4.2.0\t5.0.0\t%1\n"
                                             "lumora Reader\t3.1.0\t3.2.0\t%2\n"
                                             "Lumora Scanning\t1.4.0\t1.4.0\t%3\n"
                                             "Skarvo Notes\t1.5.0\t2.0.0\t%4\n")
                                  .arg(QString::fromUtf8(row.needsNewer), QString::fromUtf8(row.available),
                                       QString::fromUtf8(row.upToDate), QString::fromUtf8(row.toBuy)))
            << row.languages;
    }
    // English and German do not see the entry meant for the others.
    preferredLanguages = QStringLiteral("en_GB");
    // Run with en_GB, the entry served only to the ten languages is missing from the listing.
    EXPECT_FALSE(run({QStringLiteral("--list"), QStringLiteral("--catalogue"), path}).out.contains(u"lumora Reader"));
}

// The program is copied into a bin folder inside the temporary folder, so the debug file can sit
// next to it without touching the build folder.
TEST_F(ListCommand, TheDebugFileNextToTheProgramReplacesTheNetwork)
{
    const QString copy = folder.filePath(QStringLiteral("bin/kestrin"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("bin"))));
    ASSERT_TRUE(QFile::copy(program(), copy));
    // The fixture is written straight to the debug file's name next to the copy; no --catalogue is
    // given, so the rows can only come from that file.
    catalogue("listing.xml", folder.filePath(QStringLiteral("bin/KestrinDEBUG.xml")));
    const ProgramRun result = run({QStringLiteral("--list")}, QStringLiteral("C.UTF-8"), copy);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Four lines, one per listed bundle, as with --catalogue.
    EXPECT_EQ(result.out.count(QLatin1Char('\n')), 4) << result.out.toStdString();
    EXPECT_TRUE(result.out.startsWith(QLatin1String("Lumora\t4.2.0"))) << result.out.toStdString();

    // A folder in the debug file's place: the catalogue cannot be obtained, and the report says why.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("bin/KestrinDEBUG.xml"))));
    // A folder at the debug file's path cannot be read as a file; the run exits 2, prints nothing
    // to standard output, and names the cause on standard error.
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("bin/KestrinDEBUG.xml"))));
    const ProgramRun folderInstead = run({QStringLiteral("--list")}, QStringLiteral("C.UTF-8"), copy);
    EXPECT_EQ(folderInstead.exitCode, 2);
    EXPECT_EQ(folderInstead.out, QString());
    EXPECT_TRUE(folderInstead.err.contains(QLatin1String("frmMain.DownloadXML Error (21): Cannot read ")))
        << folderInstead.err.toStdString();
}

// Five catalogues that cannot be parsed: one cut off before its end, one empty, one with a NUL
// byte, one with a byte that is not valid UTF-8, and one nested very deeply. Each must exit 3 with
// the load report and no partial output.
TEST_F(ListCommand, CatalogueThatCannotBeReadExitsThreeWithTheReport)
{
    test::writeFile(folder.filePath(QStringLiteral("broken.xml")), "<catalogue><product name=\"A\">");
    test::writeFile(folder.filePath(QStringLiteral("empty.xml")), {});
    // The length is given so the NUL is kept: 11 bytes of "<catalogue>", the NUL, and 12 bytes of
    // "</catalogue>" make 24. A plain string would end at the NUL.
    test::writeFile(folder.filePath(QStringLiteral("nul.xml")), QByteArray("<catalogue>\0</catalogue>", 24));
    // \xe9 on its own is not a valid UTF-8 sequence.
    test::writeFile(folder.filePath(QStringLiteral("latin1.xml")), "<catalogue><product name=\"Caf\xe9\"/></catalogue>");
    const QByteArray deep = test::deepXml();
    test::writeFile(folder.filePath(QStringLiteral("deep.xml")), deep);
    for (const char *name : {"broken.xml", "empty.xml", "nul.xml", "latin1.xml", "deep.xml"}) {
        const ProgramRun result = run({QStringLiteral("--list"), QStringLiteral("--catalogue"), folder.filePath(QLatin1String(name))});
        EXPECT_EQ(result.exitCode, 3) << name;
        EXPECT_EQ(result.out, QString()) << name;
        EXPECT_TRUE(result.err.contains(QLatin1String("frmMain.LoadXMLData Error ("))) << name << ": " << result.err.toStdString();
    }
}

TEST_F(ListCommand, AnEmptyElementEndsTheEvaluation)
{
    // One empty element stops the whole evaluation, not just its row: exit 3, nothing printed, and
    // the report names both the element and the product.
    const ProgramRun result = run({QStringLiteral("--list"), QStringLiteral("--catalogue"), catalogue("empty-element.xml")});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.out, QString()) << "no half listing";
    EXPECT_TRUE(result.err.contains(QLatin1String("frmMain.LoadXMLData Error (0): The element \"newVersion\" of the product \"Lumora Reader\" is empty")))
        << result.err.toStdString();
}

TEST_F(ListCommand, EntityDeclarationsAreRefusedAndNothingLeaks)
{
    // Both entity fixtures are run in both formats. In the second pass --list is given twice, and
    // the run still fails on the declaration with exit 3, not as a usage error.
    for (const char *name : {"billion-laughs.xml", "external-entity.xml"}) {
        for (const QString &format : {QStringLiteral("--json"), QStringLiteral("--list")}) {
            const ProgramRun result = run({QStringLiteral("--list"), format, QStringLiteral("--catalogue"), catalogue(name)});
            EXPECT_EQ(result.exitCode, 3) << name;
            // The declaration itself is refused, so neither the secret file's text nor any
            // expanded entity text ever reaches either stream.
            EXPECT_TRUE(result.err.contains(QLatin1String("document type declaration"))) << result.err.toStdString();
            EXPECT_FALSE(result.out.contains(QLatin1String("KESTRIN-TEST-SECRET"))) << name;
            EXPECT_FALSE(result.err.contains(QLatin1String("KESTRIN-TEST-SECRET"))) << name;
            EXPECT_FALSE(result.out.contains(QLatin1String("lollol"))) << name;
        }
    }
}

// A catalogue path that cannot be opened, whether it is missing or a folder, exits 2, while one
// that opens but cannot be parsed exits 3.
TEST_F(ListCommand, ACatalogueFileThatCannotBeOpenedExitsTwo)
{
    const ProgramRun missing = run({QStringLiteral("--list"), QStringLiteral("--catalogue"), folder.filePath(QStringLiteral("missing.xml"))});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains(QLatin1String("Cannot read"))) << missing.err.toStdString();
    const ProgramRun folderGiven = run({QStringLiteral("--list"), QStringLiteral("--catalogue"), root});
    EXPECT_EQ(folderGiven.exitCode, 2);
}

TEST_F(ListCommand, UsageHelpAndVersion)
{
    // An unknown option, --json without --list, and --catalogue without a file each exit 64; the
    // unknown option also prints the usage text.
    const ProgramRun unknown = run({QStringLiteral("--list"), QStringLiteral("--bogus")});
    EXPECT_EQ(unknown.exitCode, 64);
    EXPECT_TRUE(unknown.err.contains(QLatin1String("Usage:")));
    EXPECT_EQ(run({QStringLiteral("--json")}).exitCode, 64);
    EXPECT_EQ(run({QStringLiteral("--list"), QStringLiteral("--catalogue")}).exitCode, 64);

    const ProgramRun help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QLatin1String("--list [--json] [--catalogue FILE]")));
    const ProgramRun version = run({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // The version line carries BuildSettings::shortVersion exactly, followed by a single newline.
    EXPECT_EQ(version.out, QStringLiteral("Kestrin %1\n").arg(QLatin1String(BuildSettings::shortVersion)));
}

// Both formats are run against the one catalogue. The folder, with its bundles, catalogue and
// secret file, must match the snapshot in every path, size and modification time.
TEST_F(ListCommand, ChangesNoFile)
{
    const QString path = catalogue("listing.xml");
    const QStringList before = snapshot();
    EXPECT_EQ(run({QStringLiteral("--list"), QStringLiteral("--catalogue"), path}).exitCode, 0);
    EXPECT_EQ(run({QStringLiteral("--list"), QStringLiteral("--json"), QStringLiteral("--catalogue"), path}).exitCode, 0);
    EXPECT_EQ(snapshot(), before);
}

// The copy in bin has no debug file and no --catalogue is given, so the program asks the network.
TEST_F(ListCommand, AnUnreachableHostGivesTheOfflineMessage)
{
    // Without a debug file or --catalogue the network is asked. Whatever this machine's hosts file
    // or name servers say, here no name resolves, so the probe says no.
    const QString copy = folder.filePath(QStringLiteral("bin/kestrin"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("bin"))));
    ASSERT_TRUE(QFile::copy(program(), copy));
    // An empty server makes the lookup files-only, with a hosts file that names only localhost, so
    // every other name fails.
    const ProgramRun result = runWithNames({QStringLiteral("--list")}, QString(), copy);
    EXPECT_EQ(result.exitCode, 2) << result.err.toStdString();
    EXPECT_EQ(result.out, QString());
    EXPECT_TRUE(result.err.contains(QLatin1String("Error: Failed to get update information. Check you are online and "
                                                  "your firewall is not blocking this app.")))
        << result.err.toStdString();
}

// Only root may bind port 53, so other users skip this test.
TEST_F(ListCommand, ALostNameServerAnswerIsNoOfflineMessage)
{
    // The first question to the name server goes unanswered; the resolver asks again after its five
    // seconds and gets the host. The user is online: the catalogue is fetched (and fails here, as
    // nothing serves it), and the offline message is not shown.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can serve names on port 53";
    // This server drops every query in its first second. Because the resolver waits five seconds
    // before asking again, the second query falls outside that window and is answered.
    FakeNameServer names(true);
    ASSERT_TRUE(names.listening());
    const QString copy = folder.filePath(QStringLiteral("bin/kestrin"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("bin"))));
    ASSERT_TRUE(QFile::copy(program(), copy));
    const ProgramRun result = runWithNames({QStringLiteral("--list")}, names.address(), copy);
    // At least two queries show the first one went unanswered and was asked again.
    EXPECT_GE(names.questions(), 2) << "the resolver asked again";
    // Exit 2 with the download report, not the offline message: a lookup that was answered late
    // still counts as being online.
    EXPECT_EQ(result.exitCode, 2) << result.err.toStdString();
    EXPECT_FALSE(result.err.contains(QLatin1String("Failed to get update information"))) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QLatin1String("frmMain.DownloadXML Error ("))) << result.err.toStdString();
}

// The JSON gains a package digest and length only for entries that give them. A digest in the
// wrong form is still shown, with a problem text beside it.
TEST_F(ListCommand, JsonShowsThePackageDigestAndLengthWhereTheEntryGivesThem)
{
    const ProgramRun result = run({QStringLiteral("--list"), QStringLiteral("--json"), QStringLiteral("--catalogue"),
                                   catalogue("digests.xml")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // This catalogue lists three bundles, in the order reader, scanning, skarvo.
    const QJsonArray rows = QJsonDocument::fromJson(result.out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 3);
    const QJsonObject reader = rows.at(0).toObject();
    EXPECT_EQ(reader.value(QStringLiteral("sha256")).toString(),
              QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"));
    EXPECT_FALSE(reader.contains(QStringLiteral("sha256Problem")));
    EXPECT_FALSE(rows.at(1).toObject().contains(QStringLiteral("sha256"))) << "Lumora Scanning gives none";
    const QJsonObject skarvo = rows.at(2).toObject();
    // An 8-character digest is passed on unchanged, and sha256Problem says why it cannot be used.
    EXPECT_EQ(skarvo.value(QStringLiteral("sha256")).toString(), QStringLiteral("9f86d081"));
    EXPECT_TRUE(skarvo.value(QStringLiteral("sha256Problem")).toString().contains(QLatin1String("64 hexadecimal")));
    // The size in bytes as a JSON number; none where the entry gives none, or none that can be used.
    EXPECT_EQ(reader.value(QStringLiteral("length")), QJsonValue(double(qint64(16) << 30) + 7));
    EXPECT_FALSE(rows.at(1).toObject().contains(QStringLiteral("length")));
    // The skarvo entry gives a digest but no usable length, so only the length key is missing.
    EXPECT_FALSE(skarvo.contains(QStringLiteral("length")));
}

// The administrator's settings and the catalogue's staging, as --list shows them: a pin changes the
// row's status in every run; --json says per row whether a quiet run would offer it now, what holds
// it and from when; --policy names the file each setting came from.
TEST_F(ListCommand, SettingsAndStagingDecideWhatAQuietRunOffers)
{
    // XDG_CONFIG_HOME is redirected, so the settings are read from this file and not the user's
    // own: a three-day deferral and a pin of LRD to 3.1.
    const QString config = folder.filePath(QStringLiteral("config"));
    const QString settings = config + QStringLiteral("/Orvala Software/Kestrin.conf");
    ASSERT_TRUE(test::writeFile(settings, "[General]\nDeferDays=3\n[PinnedVersions]\nLRD=3.1\n"));
    extraEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    const QString path = catalogue("staging.xml");

    // Although 3.2.0 is on offer, the pin to 3.1 turns the row's text into the held message.
    const ProgramRun plain = run({QStringLiteral("--list"), QStringLiteral("--catalogue"), path});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_TRUE(plain.out.contains(QStringLiteral("lumora Reader\t3.1.0\t3.2.0\tHeld by your administrator\n")))
        << plain.out.toStdString();

    const ProgramRun json = run({QStringLiteral("--list"), QStringLiteral("--json"), QStringLiteral("--catalogue"), path});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    // The rows are keyed by product code, so their order does not matter; the size check below
    // catches a missing or duplicate code.
    QMap<QString, QJsonObject> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(json.out.toUtf8()).array())
        rows.insert(row[QStringLiteral("productCode")].toString(), row.toObject());
    ASSERT_EQ(rows.size(), 3) << json.out.toStdString();
    // The SKN row is offered from three days after the published time checked below, which matches
    // DeferDays=3. The pinned row has no offer time at all, and LSC is offered now with nothing
    // holding it.
    const struct {
        const char *code;
        const char *status;
        bool quietOffer;
        QJsonArray heldBy;
        QJsonValue offeredFrom;
        bool critical;
    } expected[] = {
        {"SKN", "update-to-buy", false, {"rollout", "deferred"}, QStringLiteral("2099-01-04T00:00:00Z"), false},
        {"LRD", "held-by-administrator", false, {"pinned"}, QJsonValue::Null, false},
        {"LSC", "update-available", true, {}, QStringLiteral("2020-01-01T00:00:00Z"), true},
    };
    for (const auto &row : expected) {
        // SCOPED_TRACE adds the product code to each failure inside this loop pass.
        SCOPED_TRACE(row.code);
        const QJsonObject listed = rows.value(QLatin1String(row.code));
        EXPECT_EQ(listed.value(QStringLiteral("status")).toString(), QLatin1String(row.status));
        EXPECT_EQ(listed.value(QStringLiteral("quietOffer")), QJsonValue(row.quietOffer));
        EXPECT_EQ(listed.value(QStringLiteral("heldBy")).toArray(), row.heldBy);
        EXPECT_EQ(listed.value(QStringLiteral("offeredFrom")), row.offeredFrom);
        EXPECT_EQ(listed.value(QStringLiteral("critical")), QJsonValue(row.critical));
    }
    EXPECT_EQ(rows.value(QStringLiteral("SKN")).value(QStringLiteral("published")).toString(),
              QStringLiteral("2099-01-01T00:00:00Z"));

    // Each --policy line gives a setting, its value and its source. A setting the file does not
    // set, such as RolloutRing, shows its default value with "default" as the source.
    const ProgramRun policy = run({QStringLiteral("--policy")});
    ASSERT_EQ(policy.exitCode, 0) << policy.err.toStdString();
    EXPECT_TRUE(policy.out.contains(QStringLiteral("DeferDays\t3\t") + settings + QLatin1Char('\n'))) << policy.out.toStdString();
    EXPECT_TRUE(policy.out.contains(QStringLiteral("RolloutRing\tnormal\tdefault\n"))) << policy.out.toStdString();
    const ProgramRun policyJson = run({QStringLiteral("--policy"), QStringLiteral("--json")});
    // In JSON each setting has a value, a source and a forced flag; the pins come back as an
    // object keyed by product code.
    const QJsonObject pins = QJsonDocument::fromJson(policyJson.out.toUtf8()).object().value(QStringLiteral("PinnedVersions")).toObject();
    EXPECT_EQ(pins.value(QStringLiteral("value")).toObject().value(QStringLiteral("LRD")).toString(), QStringLiteral("3.1"));
    EXPECT_EQ(pins.value(QStringLiteral("source")).toString(), settings);
    // A setting from the user's own settings file is reported as not forced.
    EXPECT_EQ(pins.value(QStringLiteral("forced")), QJsonValue(false));
}

// --status reads what the last evaluation recorded: no request (the debug file is gone by then),
// no display; a missing or damaged record is said and exits 3.
TEST_F(ListCommand, StatusPrintsTheRecordOfTheLastEvaluation)
{
    // XDG_DATA_HOME is redirected, so the evaluation record is written to and read from this
    // temporary path.
    const QString data = folder.filePath(QStringLiteral("data"));
    const QString state = data + QStringLiteral("/Orvala Software/Kestrin");
    const QString recordPath = state + QStringLiteral("/last-evaluation.json");
    extraEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    // A copy of the program is used so the debug file can be placed next to it.
    const QString copy = folder.filePath(QStringLiteral("bin/kestrin"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("bin"))));
    ASSERT_TRUE(QFile::copy(program(), copy));

    // Before any evaluation, --status exits 3 with nothing on standard output and the full path of
    // the missing record on standard error.
    const ProgramRun missing = run({QStringLiteral("--status")}, QStringLiteral("C.UTF-8"), copy);
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_EQ(missing.out, QString());
    EXPECT_EQ(missing.err, QStringLiteral("kestrin: no evaluation has been recorded (%1 is missing)\n").arg(recordPath));

    // A maker's preview is no evaluation of this machine.
    ASSERT_EQ(run({QStringLiteral("--list"), QStringLiteral("--catalogue"), catalogue("listing.xml")}).exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(recordPath));

    // A listing through the debug file does write the record.
    catalogue("listing.xml", folder.filePath(QStringLiteral("bin/KestrinDEBUG.xml")));
    const ProgramRun listed = run({QStringLiteral("--list")}, QStringLiteral("C.UTF-8"), copy);
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // The debug file is removed before --status runs, so the status can only come from the record.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("bin/KestrinDEBUG.xml"))));
    // The last completed check is read from its own file, written here by hand.
    ASSERT_TRUE(test::writeFile(state + QStringLiteral("/last-check.json"), "{\"lastCompletedCheck\": \"2026-12-01T08:00:00Z\"}\n"));

    const ProgramRun text = run({QStringLiteral("--status")}, QStringLiteral("C.UTF-8"), copy);
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QStringList lines = text.out.split(QLatin1Char('\n'));
    // The output ends with a newline, so splitting it gives a trailing empty item: 7 items are six
    // lines.
    ASSERT_EQ(lines.size(), 7) << text.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Last completed check: 2026-12-01T08:00:00Z"));
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("Evaluated: "))) << lines[1].toStdString();
    // A listing from the debug file records the release channel and a catalogue signature of
    // unknown.
    EXPECT_TRUE(lines[1].endsWith(QLatin1String(", channel release, catalogue signed unknown"))) << lines[1].toStdString();
    // Each row line ends in a tab before the newline, so its last field is empty for this row.
    EXPECT_TRUE(text.out.contains(QLatin1String("\t3.1.0\t3.2.0\tupdate-available\t\n"))) << text.out.toStdString();

    const ProgramRun json = run({QStringLiteral("--status"), QStringLiteral("--json")}, QStringLiteral("C.UTF-8"), copy);
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonObject status = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(status.value(QStringLiteral("lastCompletedCheck")).toString(), QStringLiteral("2026-12-01T08:00:00Z"));
    EXPECT_EQ(status.value(QStringLiteral("channel")).toString(), QStringLiteral("release"));
    // With no catalogue timestamp recorded, the field is null and not missing.
    EXPECT_TRUE(status.value(QStringLiteral("catalogueTimestamp")).isNull());
    const QDateTime evaluated = QDateTime::fromString(status.value(QStringLiteral("evaluated")).toString(), Qt::ISODate);
    // The evaluation time lies within two minutes of now, so the record was written by the listing
    // just run.
    EXPECT_LT(qAbs(evaluated.secsTo(QDateTime::currentDateTimeUtc())), 120);
    const QJsonArray rows = status.value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 4) << json.out.toStdString();
    const QJsonObject reader = rows.at(1).toObject();
    EXPECT_EQ(reader.value(QStringLiteral("name")).toString(), QStringLiteral("lumora Reader"));
    EXPECT_EQ(reader.value(QStringLiteral("installedVersion")).toString(), QStringLiteral("3.1.0"));
    EXPECT_EQ(reader.value(QStringLiteral("availableVersion")).toString(), QStringLiteral("3.2.0"));
    EXPECT_EQ(reader.value(QStringLiteral("status")).toString(), QStringLiteral("update-available"));
    // heldBy is always an array, even when nothing holds the row.
    EXPECT_TRUE(reader.value(QStringLiteral("heldBy")).isArray());
    EXPECT_FALSE(reader.value(QStringLiteral("productCode")).toString().isEmpty());

    // Damaged: cut short (a disk that filled), not JSON, or a row without its fields.
    QFile recorded(recordPath);
    // The good record is read so that half of it can be written back as a cut-short copy.
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    const QByteArray whole = recorded.readAll();
    recorded.close();
    // Three damaged records: the first half of the real one, text that is not JSON, and valid JSON
    // whose only row has none of its fields.
    const QByteArray damaged[] = {
        whole.left(whole.size() / 2),
        "not a record\n",
        "{\"evaluated\":\"2026-12-01T08:00:00Z\",\"catalogueTimestamp\":null,\"channel\":\"release\",\"rows\":[{}]}",
    };
    for (const QByteArray &bytes : damaged) {
        SCOPED_TRACE(bytes.toStdString());
        // Each pass overwrites the record with the next damaged form, and each gives exit 3, empty
        // output and the same message.
        ASSERT_TRUE(test::writeFile(recordPath, bytes));
        const ProgramRun result = run({QStringLiteral("--status"), QStringLiteral("--json")}, QStringLiteral("C.UTF-8"), copy);
        EXPECT_EQ(result.exitCode, 3);
        EXPECT_EQ(result.out, QString());
        EXPECT_EQ(result.err,
            QStringLiteral("kestrin: %1 is damaged: it holds no record of an evaluation\n").arg(recordPath));
    }
}
