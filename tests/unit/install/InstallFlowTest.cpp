/*
 * Tests the package hand-off of InstallFlow and the start of an update in UpdateStarter, using
 * fakes that each append a labelled step to one shared Sequence, so a test can check both which
 * collaborators were called and in what order. The InstallFlowTest fixture writes a package into
 * an app-named folder under a QTemporaryDir and brings a recording window to the installing title.
 * install() then builds an InstallFlow from the fakes, a real PackageHandOff, the windows and a
 * close-main callback. Tests read back the steps, where `package` ends up, which hand-off folders
 * exist and the window's texts. UpdateStarterTest does the same for UpdateStarter, and
 * HandOffFolders drives PackageHandOff and ClearHandOffFolders directly.
 */
#include "InstallFlow.h"

#include "HandOff.h"
#include "Launcher.h"
#include "ProcessRunner.h"
#include "RecordingWindows.h"
#include "RunModes.h"
#include "TestSupport.h"
#include "UpdateStarter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

using namespace kestrin;
using namespace kestrin::test;

namespace {

// Every seam of the hand-off writes into one shared sequence, so the order is visible.
struct Sequence {
    // Each fake appends one string such as "validate Lumora.pkg" or "kill <path>", so tests can
    // compare the whole list at once or look at single positions.
    QStringList steps;
};

// Records each validation and returns the verdict fixed at construction, which picks the rejected
// or accepted branch of InstallProduct.
class FakeValidator : public PackageValidator {
public:
    FakeValidator(Sequence &sequence, bool verdict)
        : m_sequence(sequence)
        , m_verdict(verdict)
    {
    }
    bool validate(const QString &packagePath) const override
    {
        m_sequence.steps << QStringLiteral("validate ") + QFileInfo(packagePath).fileName();
        // Notes whether the package was on disk at the moment it was validated.
        seenExisting = QFile::exists(packagePath);
        return m_verdict;
    }
    // Mutable because validate() is const in the base.
    mutable bool seenExisting = false;

private:
    Sequence &m_sequence;
    bool m_verdict;
};

// The base needs a runner that exists before it does; the fake never runs anything with it.
const ProcessRunner &unusedRunner()
{
    // A function-local static, so the reference handed to each FakeLauncher's base stays valid for
    // every test.
    static const ProcessRunner runner;
    return runner;
}

// Records browser and file opens without launching anything; openFile() answers with `opens`, so a
// test can make the installer fail to open.
class FakeLauncher : public Launcher {
public:
    explicit FakeLauncher(Sequence &sequence)
        : Launcher(unusedRunner())
        , m_sequence(sequence)
    {
    }
    bool openURL(const QString &url) const override
    {
        m_sequence.steps << QStringLiteral("browser ") + url;
        return true;
    }
    bool openFile(const QString &path) const override
    {
        m_sequence.steps << QStringLiteral("open ") + path;
        return opens;
    }
    // Set to false, the flow sees the package as not openable;
    // PackageThatCannotBeOpenedEndsNothing checks that nothing is then killed or closed.
    bool opens = true;

private:
    Sequence &m_sequence;
};

// Reports a fixed running state and records a kill without ending any process.
class FakeProcesses : public ProcessControl {
public:
    FakeProcesses(Sequence &sequence, bool running)
        : m_sequence(sequence)
        , m_running(running)
    {
    }
    bool IsAppRunning(const QString &bundlePath) const override
    {
        m_sequence.steps << QStringLiteral("running? ") + bundlePath;
        return m_running;
    }
    void KillRunningApp(const QString &bundlePath) const override
    {
        m_sequence.steps << QStringLiteral("kill ") + bundlePath;
    }

private:
    Sequence &m_sequence;
    bool m_running;
};

// Builds a new product on each call, so a test that changes its copy leaves the others untouched.
ProductRef lumora()
{
    auto product = std::make_shared<updateProduct>();
    product->name = QStringLiteral("Lumora");
    product->installedPath = QStringLiteral("/Applications/Lumora.app");
    product->latestVersion = QStringLiteral("2.1.0");
    product->updateURL = QStringLiteral("https://h.example/mac/Lumora.pkg");
    return product;
}

class InstallFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The app-named folder sits one level below root, so hand-off folders made beside it also
        // land inside root and go away with it.
        tempDir = root.filePath(QStringLiteral("com.orvala.kestrin"));
        ASSERT_TRUE(QDir().mkpath(tempDir));
        package = tempDir + QStringLiteral("/Lumora.pkg");
        ASSERT_TRUE(writeFile(package, "xar!package"));
        // Driving the window through Downloading and then Installing gives each test the
        // "Installing..." title with its Cancel button, the state a failed open must leave in
        // place.
        windows.open(); // the download's window, at the installing title
        windows.window->Downloading(QStringLiteral("Lumora"), QStringLiteral("2.1.0"));
        windows.window->Installing();
    }

    // Runs the hand-off as the connection would once the package has arrived.
    void install(bool isSelf, bool verdict, bool running, bool opens = true)
    {
        // The fakes are locals that outlive only this one InstallProduct call; InstallFlow takes
        // them as references.
        FakeValidator validator(sequence, verdict);
        FakeLauncher launcher(sequence);
        launcher.opens = opens;
        FakeProcesses processes(sequence, running);
        PackageHandOff handOff;
        InstallFlow flow({ validator, launcher, processes, handOff, windows,
            [this] { sequence.steps << QStringLiteral("close main"); } });
        // `package` and `modes` are fixture members that tests read afterwards: the accepted cases
        // expect `package` to name the handed-off copy, and self-updates expect modes.updatingSelf
        // set.
        flow.InstallProduct(isSelf, product, tempDir, package, modes);
    }

    // The hand-off folders beside the temporary folder.
    QStringList handOffFolders() const
    {
        // Lists only direct subfolders of root with the hand-off prefix, hidden ones included.
        return QDir(root.path()).entryList({ QStringLiteral("com.orvala.kestrin.handoff-*") },
            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir root;
    QString tempDir;
    QString package;
    ProductRef product = lumora();
    Sequence sequence;
    RecordingWindows windows;
    RunModes modes;
    // Captures log output, so tests can count error lines or expect none.
    LogCapture log;
};

} // namespace

// A rejected package is only validated: nothing is opened or killed, the file is deleted, the
// window shows the signing error with OK, and nothing is logged.
TEST_F(InstallFlowTest, RejectedPackageIsReportedAndRemoved)
{
    install(false, false, true);
    EXPECT_EQ(sequence.steps, QStringList { QStringLiteral("validate Lumora.pkg") });
    EXPECT_FALSE(QFile::exists(package));
    EXPECT_EQ(windows.window->texts().title, QStringLiteral("Error (The installer is not correctly signed)"));
    EXPECT_EQ(windows.window->texts().buttonCaption, QStringLiteral("OK"));
    EXPECT_FALSE(modes.updatingSelf);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(InstallFlowTest, RejectedOwnPackageLeavesTheUpdaterRunning)
{
    // updatingSelf is set even though validation then fails, and the window stays open so the
    // updater keeps running.
    install(true, false, false);
    EXPECT_TRUE(modes.updatingSelf);
    EXPECT_EQ(sequence.steps, QStringList { QStringLiteral("validate Lumora.pkg") });
    EXPECT_FALSE(QFile::exists(package));
    EXPECT_FALSE(windows.window->closed);
    EXPECT_EQ(windows.window->texts().title, QStringLiteral("Error (The installer is not correctly signed)"));
}

TEST_F(InstallFlowTest, AcceptedPackageIsOpenedBeforeTheRunningProductIsEnded)
{
    // The installer is opened first and only then is the product's path checked and killed, so a
    // failing open never costs a running app.
    install(false, true, true);
    EXPECT_EQ(sequence.steps,
        (QStringList { QStringLiteral("validate Lumora.pkg"), QStringLiteral("open ") + package,
            QStringLiteral("running? /Applications/Lumora.app"), QStringLiteral("kill /Applications/Lumora.app") }));
    EXPECT_TRUE(QFile::exists(package)); // the installer reads it from here
    EXPECT_EQ(windows.window->texts().title, QStringLiteral("Download complete"));
    EXPECT_EQ(windows.window->events.last(), QStringLiteral("UpdateComplete "));
}

TEST_F(InstallFlowTest, AnyOpenedPackageOutlivesTheTemporaryFolder)
{
    // A person closes the updater right after an ordinary update: the window's close removes the
    // temporary folder, and the installer must still find the package it was given.
    install(false, true, false);
    // The package was moved out of the temporary folder and `package` was rewritten to its new
    // path.
    EXPECT_FALSE(package.startsWith(tempDir + QLatin1Char('/'))) << package.toStdString();
    EXPECT_EQ(handOffFolders().size(), 1);
    EXPECT_EQ(QFileInfo(package).dir().dirName(), handOffFolders().value(0));
    EXPECT_EQ(sequence.steps.value(1), QStringLiteral("open ") + package);
    ASSERT_TRUE(QDir(tempDir).removeRecursively());
    QFile kept(package);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("xar!package"));
    // The hand-off folder was just made, so it is too young to be cleared.
    EXPECT_EQ(ClearHandOffFolders(tempDir), 0) << "kept until a later launch a day on";
}

TEST_F(InstallFlowTest, ProductThatDoesNotRunIsLeftAlone)
{
    install(false, true, false);
    // validate, open and "running?" only; a product that is not running is not killed.
    EXPECT_EQ(sequence.steps.size(), 3);
    EXPECT_FALSE(sequence.steps.join(QLatin1Char('|')).contains(QStringLiteral("kill")));
    EXPECT_EQ(windows.window->texts().title, QStringLiteral("Download complete"));
}

TEST_F(InstallFlowTest, OwnPackageIsHandedOffThenBothWindowsClose)
{
    // For the updater's own package there is no running check or kill: the installer is opened and
    // then the main window is closed, which ends the run.
    install(true, true, true);
    EXPECT_TRUE(modes.updatingSelf);
    ASSERT_EQ(sequence.steps.size(), 3);
    EXPECT_EQ(sequence.steps[0], QStringLiteral("validate Lumora.pkg"));
    EXPECT_TRUE(sequence.steps[1].startsWith(QStringLiteral("open ")));
    EXPECT_EQ(sequence.steps[2], QStringLiteral("close main"));
    EXPECT_TRUE(windows.window->closed);
    EXPECT_FALSE(windows.window->events.join(QLatin1Char('|')).contains(QStringLiteral("UpdateComplete")));

    // The package now lives beside the temporary folder, not in it: removing the temporary folder
    // (as the main window's closing does) leaves it for the installer.
    EXPECT_EQ(sequence.steps[1], QStringLiteral("open ") + package);
    EXPECT_FALSE(package.startsWith(tempDir + QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(package).dir().dirName().startsWith(QStringLiteral("com.orvala.kestrin.handoff-")));
    // The package's grandparent equals the temporary folder's parent, so the hand-off folder sits
    // beside the temporary folder.
    EXPECT_EQ(QFileInfo(QFileInfo(package).absolutePath()).absolutePath(), QFileInfo(tempDir).absolutePath());
    ASSERT_TRUE(QDir(tempDir).removeRecursively());
    ASSERT_TRUE(QFile::exists(package));
    QFile kept(package);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("xar!package"));
    // The hand-off folder grants no read or write to group or others.
    EXPECT_EQ(QFileInfo(QFileInfo(package).absolutePath()).permissions()
            & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
        QFile::Permissions());
}

TEST_F(InstallFlowTest, PackageThatCannotBeOpenedEndsNothing)
{
    const QString downloaded = package;
    install(false, true, true, false);
    EXPECT_EQ(sequence.steps.size(), 2); // validated, tried to open; no process asked or ended
    // The failed open is logged exactly once as an InstallProduct error.
    EXPECT_EQ(log.matching(QStringLiteral("frmMain.InstallProduct Error (")).size(), 1);
    // The window stays at the installing title with its cancel button, which then removes the package
    // from the temporary folder: nothing of the hand-off is left behind.
    EXPECT_EQ(windows.window->texts().title, QStringLiteral("Installing..."));
    EXPECT_EQ(windows.window->texts().buttonCaption, QStringLiteral("Cancel"));
    // `package` names the downloaded path again: the handed-off file was moved back.
    EXPECT_EQ(package, downloaded);
    EXPECT_TRUE(QFile::exists(package));
    EXPECT_EQ(handOffFolders(), QStringList());

    // The updater's own package likewise: no window closes, so the run does not end uninstalled,
    // and the package is back where Cancel (or the close) removes it.
    sequence.steps.clear();
    install(true, true, true, false);
    EXPECT_FALSE(sequence.steps.contains(QStringLiteral("close main")));
    EXPECT_FALSE(windows.window->closed);
    EXPECT_EQ(package, downloaded);
    EXPECT_TRUE(QFile::exists(package));
    EXPECT_EQ(handOffFolders(), QStringList());
}

// keep() moves the package into a hand-off folder; once the temporary folder is gone, giveBack()
// still reports true and removes the hand-off folder, so root ends empty.
TEST(HandOffFolders, APackageThatCannotGoBackGoesWithItsFolder)
{
    QTemporaryDir root;
    const QString tempDir = root.filePath(QStringLiteral("com.orvala.kestrin"));
    ASSERT_TRUE(QDir().mkpath(tempDir));
    const QString package = tempDir + QStringLiteral("/Lumora.pkg");
    ASSERT_TRUE(writeFile(package, "xar!"));
    const PackageHandOff handOff;
    const QString kept = handOff.keep(package, tempDir);
    ASSERT_TRUE(QDir(tempDir).removeRecursively()); // nowhere to go back to
    EXPECT_TRUE(handOff.giveBack(kept, package));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(kept).absolutePath()));
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// With no product selected, no collaborator is called and the downloaded package stays.
TEST_F(InstallFlowTest, WithoutASelectedProductNothingHappens)
{
    product.reset();
    install(false, true, true);
    EXPECT_TRUE(sequence.steps.isEmpty());
    EXPECT_TRUE(QFile::exists(package));
}

TEST(HandOffFolders, LaterLaunchClearsOnlyOldHandOffFoldersOfItsOwn)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString tempDir = root.filePath(QStringLiteral("com.orvala.kestrin"));
    ASSERT_TRUE(QDir().mkpath(tempDir));
    // Writes a package into a folder named under root and sets the folder's access and
    // modification times `ageSeconds` into the past.
    const auto makeAged = [&](const QString &name, qint64 ageSeconds) {
        const QString path = root.filePath(name);
        writeFile(path + QStringLiteral("/Kestrin.pkg"), "pkg");
        const time_t when = time(nullptr) - ageSeconds;
        struct utimbuf times {
            when, when
        };
        ::utime(QFile::encodeName(path).constData(), &times);
        return path;
    };
    // Two days old and the app's own prefix: the only folder expected to be cleared, hence the
    // count of 1.
    const QString old = makeAged(QStringLiteral("com.orvala.kestrin.handoff-AAAAAA"), 2 * 24 * 3600);
    // One hour old, so it is kept although its name matches.
    const QString fresh = makeAged(QStringLiteral("com.orvala.kestrin.handoff-BBBBBB"), 3600);
    // Older still but with another app's prefix, so it is never matched.
    const QString other = makeAged(QStringLiteral("com.other.app.handoff-CCCCCC"), 5 * 24 * 3600);
    // A link named like a hand-off folder is not followed.
    const QString target = makeAged(QStringLiteral("precious"), 5 * 24 * 3600);
    // A link named like an own hand-off folder but pointing at an old folder: both the link and
    // its target's contents must survive.
    const QString link = root.filePath(QStringLiteral("com.orvala.kestrin.handoff-LINK00"));
    ASSERT_TRUE(QFile::link(target, link));

    EXPECT_EQ(ClearHandOffFolders(tempDir), 1);
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(fresh + QStringLiteral("/Kestrin.pkg")));
    EXPECT_TRUE(QFile::exists(other + QStringLiteral("/Kestrin.pkg")));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/Kestrin.pkg")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The temporary folder itself, passed as the anchor, is not touched.
    EXPECT_TRUE(QFile::exists(tempDir));
}

namespace {

// Runs UpdateStarter against a FakeLauncher and recording windows; selectedProduct and
// downloadedFile are written by UpdateProgram, and each install request's isSelf flag is pushed
// onto `installs`.
class UpdateStarterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        tempDir = root.filePath(QStringLiteral("com.orvala.kestrin"));
        ASSERT_TRUE(QDir().mkpath(tempDir));
    }
    void start(const ProductRef &product)
    {
        FakeLauncher launcher(sequence);
        UpdateStarter starter({ launcher, windows, [this](bool isSelf) { installs.push_back(isSelf); }, {} });
        starter.UpdateProgram(product, selectedProduct, tempDir, downloadedFile);
    }
    ProductRef product(bool isFree, const QString &url)
    {
        // Copies the base product and changes only whether it is free and where its update lives.
        auto p = std::make_shared<updateProduct>(*lumora());
        p->isFree = isFree;
        p->updateURL = url;
        return p;
    }

    QTemporaryDir root;
    QString tempDir;
    Sequence sequence;
    RecordingWindows windows;
    ProductRef selectedProduct;
    QString downloadedFile;
    std::vector<bool> installs;
    LogCapture log;
};

} // namespace

TEST_F(UpdateStarterTest, UpdatesToBuyAndNonPackagesGoToTheBrowser)
{
    // A product that is not free, a free one whose address does not end in a package, and one with
    // a query after ".pkg" all go to the browser.
    for (const ProductRef &p : { product(false, QStringLiteral("https://h.example/mac/Lumora.pkg")),
             product(true, QStringLiteral("https://h.example/buy/Lumora")),
             product(true, QStringLiteral("https://h.example/mac/Lumora.pkg?ref=1")) }) {
        sequence.steps.clear();
        start(p);
        // The product is still recorded as selected, yet no window is made and no download path is
        // set.
        EXPECT_EQ(selectedProduct, p);
        EXPECT_EQ(sequence.steps, QStringList { QStringLiteral("browser ") + p->updateURL });
        EXPECT_EQ(windows.created, 0); // no progress window
        EXPECT_TRUE(downloadedFile.isEmpty());
    }
}

TEST_F(UpdateStarterTest, FreePackageIsDownloadedIntoTheTemporaryFolder)
{
    // The address points nowhere that answers: only the start is looked at here.
    auto entry = std::make_shared<updateProduct>(*product(true, QStringLiteral("http://127.0.0.1:9/a/b/Lumora%2F..%2Fx.PKG")));
    entry->length = 123'456;
    const ProductRef p = entry;
    start(p);
    EXPECT_EQ(selectedProduct, p);
    // The local name is the address's last segment as it stands: the escaped slashes are not
    // decoded, and the upper-case extension still counts as a package.
    EXPECT_EQ(downloadedFile, tempDir + QStringLiteral("/Lumora%2F..%2Fx.PKG"));
    ASSERT_EQ(windows.created, 1);
    ASSERT_NE(windows.window->associated, nullptr);
    EXPECT_EQ(windows.window->associated->UpdateURL, p->updateURL);
    EXPECT_EQ(windows.window->associated->UpdateName, QStringLiteral("Lumora"));
    EXPECT_EQ(windows.window->associated->UpdateVersion, QStringLiteral("2.1.0"));
    EXPECT_EQ(windows.window->associated->localPath, downloadedFile);
    // The entry's length and product go with it: the download must match the one, and keeps at most
    // one partial package for the other.
    EXPECT_EQ(windows.window->associated->UpdateLength, std::optional<qint64>(123'456));
    EXPECT_EQ(windows.window->associated->UpdateProductID, p->productID);
    EXPECT_EQ(windows.window->texts().title, QStringLiteral("Downloading Lumora 2.1.0"));
    delete windows.window->associated; // the recording window does not own it
}

// While a download window is open, any further request, for a package or for the browser, only
// brings that window to the front and leaves the first download's state as it was.
TEST_F(UpdateStarterTest, SecondRequestWhileTheWindowIsOpenBringsItToTheFront)
{
    const ProductRef first = product(true, QStringLiteral("http://127.0.0.1:9/Lumora.pkg"));
    start(first);
    ASSERT_EQ(windows.created, 1);
    const QString firstFile = downloadedFile;

    for (const ProductRef &second : { product(true, QStringLiteral("http://127.0.0.1:9/Other.pkg")),
             product(false, QStringLiteral("https://h.example/buy")) }) {
        start(second);
        EXPECT_EQ(windows.created, 1);
        EXPECT_EQ(windows.window->events.last(), QStringLiteral("BringToFront"));
        EXPECT_EQ(selectedProduct, first); // still the product being downloaded
        EXPECT_EQ(downloadedFile, firstFile);
        EXPECT_TRUE(sequence.steps.isEmpty());
    }
    delete windows.window->associated;
}

// Without a temporary folder no window is made and one error is logged; a null product makes no
// window either.
TEST_F(UpdateStarterTest, NoTemporaryFolderNoDownload)
{
    tempDir.clear();
    start(product(true, QStringLiteral("http://127.0.0.1:9/Lumora.pkg")));
    EXPECT_EQ(windows.created, 0);
    EXPECT_TRUE(downloadedFile.isEmpty());
    EXPECT_EQ(log.matching(QStringLiteral("frmMain.UpdateProgram Error (0): ")).size(), 1);
    start(nullptr);
    EXPECT_EQ(windows.created, 0);
}
