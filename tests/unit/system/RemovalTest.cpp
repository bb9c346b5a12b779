/*
 * Checks GlobalMod::DeleteUsingShell against real temporary folders. Each case builds a tree with
 * fillTree or writeFile, calls the function once or more, then inspects the file system through
 * present and the log through LogCapture. A full success leaves the log empty, a refused path logs
 * one "Error (22)" line, and a failed removal logs one "Shell Error (n)" line. The cases cover
 * plain files and folders, names full of shell-special characters, symbolic links inside the tree
 * or at the path itself, absent items, the root and dot names, a pseudo file system and a partly
 * unwritable tree.
 */
#include "TestSupport.h"
#include "Removal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kestrin::test;

namespace {
// Every check after a removal goes through this, so a link left behind by DeleteUsingShell is
// noticed even when its target is gone.
bool present(const QString &path)
{
    // A dangling link is still an item to remove; QFileInfo::exists would follow it.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

// A folder with files, sub-folders and an empty folder inside.
void fillTree(const QString &folder)
{
    writeFile(folder + QStringLiteral("/a.txt"), "a");
    // A dot file, which a shell glob such as * skips, so a removal that expanded the folder's
    // contents would leave it behind.
    writeFile(folder + QStringLiteral("/.hidden"), "h");
    writeFile(folder + QStringLiteral("/sub/b.txt"), "b");
    // A larger file at the deepest level, so the removal has to empty three levels of folders
    // before the top one can go.
    writeFile(folder + QStringLiteral("/sub/deeper/c.pkg"), QByteArray(100'000, 'c'));
    // An empty folder, which needs mkpath because no file write creates it.
    QDir().mkpath(folder + QStringLiteral("/sub/empty"));
}
} // namespace

// The neighbour file checks that only the named folder goes, and the empty log checks that a full
// success reports nothing.
TEST(DeleteUsingShell, RemovesAFolderWithEverythingInIt)
{
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/com.orvala.kestrin");
    fillTree(folder);
    writeFile(root.path() + QStringLiteral("/neighbour.txt"), "stays");
    LogCapture log;

    GlobalMod::DeleteUsingShell(folder);

    EXPECT_FALSE(present(folder));
    EXPECT_TRUE(present(root.path() + QStringLiteral("/neighbour.txt")));
    // The joined log text is printed only on failure, to show what was reported.
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST(DeleteUsingShell, RemovesAFile)
{
    QTemporaryDir root;
    const QString file = root.path() + QStringLiteral("/Lumora-12.1.0.pkg");
    writeFile(file, "partial");
    GlobalMod::DeleteUsingShell(file);
    EXPECT_FALSE(present(file));
    // The containing temporary folder must survive the removal of a file inside it.
    EXPECT_TRUE(QFileInfo(root.path()).isDir());
}

// Each name becomes a folder in a fresh root, with a file of the same name inside it, and the
// current folder moves to root. A shell that split the path at blanks, expanded a glob or ran a
// command substitution would then touch "with" or create INJECTED right where the checks look.
TEST(DeleteUsingShell, RemovesExactlyTheNamedItemWhateverCharactersItsNameHolds)
{
    const QString names[] = {
        QStringLiteral("with blanks in it"),
        QStringLiteral("quote's \"double\""),
        QStringLiteral("$(touch INJECTED) `touch INJECTED` ; touch INJECTED"),
        QStringLiteral("line\nfeed"),
        QStringLiteral("-rf"),
        QStringLiteral("* ? [a]"),
        QStringLiteral("Ünïcödé ✓"),
    };
    const QString workingFolder = QDir::currentPath();
    for (const QString &name : names) {
        QTemporaryDir root;
        const QString folder = root.path() + QLatin1Char('/') + name;
        fillTree(folder);
        // Named by the first word of "with blanks in it", so a path split at blanks would remove
        // this file.
        writeFile(root.path() + QStringLiteral("/with"), "a prefix of the name");
        writeFile(folder + QLatin1Char('/') + name, "the same name inside");
        QDir::setCurrent(root.path());

        GlobalMod::DeleteUsingShell(folder);

        EXPECT_FALSE(present(folder)) << name.toStdString();
        EXPECT_TRUE(present(root.path() + QStringLiteral("/with"))) << name.toStdString();
        EXPECT_FALSE(present(root.path() + QStringLiteral("/INJECTED"))) << name.toStdString();
        // Restores the process's current folder before root is destroyed at the end of the
        // iteration.
        QDir::setCurrent(workingFolder);
    }
}

// Links to a folder, to a file and to nowhere sit inside the tree. Removing the tree must unlink
// them without descending into or deleting what they point at.
TEST(DeleteUsingShell, RemovesALinkInsideAsALinkAndLeavesItsTarget)
{
    QTemporaryDir root;
    const QString outside = root.path() + QStringLiteral("/outside");
    fillTree(outside);
    const QString folder = root.path() + QStringLiteral("/temp");
    fillTree(folder);
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/link-to-folder")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/a.txt"), folder + QStringLiteral("/link-to-file")));
    // A dangling link, which present still counts, so the folder's absence proves this link went
    // too.
    ASSERT_TRUE(QFile::link(QStringLiteral("/nowhere/at/all"), folder + QStringLiteral("/sub/dangling")));

    GlobalMod::DeleteUsingShell(folder);

    EXPECT_FALSE(present(folder));
    EXPECT_TRUE(present(outside + QStringLiteral("/a.txt")));
    EXPECT_TRUE(present(outside + QStringLiteral("/sub/deeper/c.pkg")));
    EXPECT_TRUE(present(outside + QStringLiteral("/sub/empty")));
}

// The path itself is a link: the link goes, the real folder keeps its contents, and neither call
// logs anything.
TEST(DeleteUsingShell, APathThatIsALinkLosesOnlyTheLink)
{
    QTemporaryDir root;
    const QString target = root.path() + QStringLiteral("/real");
    fillTree(target);
    const QString link = root.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(target, link));
    LogCapture log;

    GlobalMod::DeleteUsingShell(link);
    EXPECT_FALSE(present(link));
    EXPECT_TRUE(present(target + QStringLiteral("/sub/b.txt")));

    // With a trailing slash too: the link is still what the path names.
    ASSERT_TRUE(QFile::link(target, link));
    // With the trailing slash the path would resolve through the link to the folder; the expected
    // result is still that only the link goes.
    GlobalMod::DeleteUsingShell(link + QStringLiteral("/"));
    EXPECT_FALSE(present(link));
    EXPECT_TRUE(present(target + QStringLiteral("/sub/b.txt")));
    EXPECT_TRUE(log.lines().isEmpty());
}

// Three ways for an item to be missing: absent in an existing folder, below a missing folder, and
// below a plain file. None of them counts as an error.
TEST(DeleteUsingShell, AnAbsentItemDoesNothingAndLogsNothing)
{
    QTemporaryDir root;
    LogCapture log;
    GlobalMod::DeleteUsingShell(root.path() + QStringLiteral("/never-there"));
    GlobalMod::DeleteUsingShell(root.path() + QStringLiteral("/no-folder/never-there"));
    writeFile(root.path() + QStringLiteral("/file"), "x");
    GlobalMod::DeleteUsingShell(root.path() + QStringLiteral("/file/below-a-file"));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
    // The file that stood in for a folder is untouched.
    EXPECT_TRUE(present(root.path() + QStringLiteral("/file")));
}

TEST(DeleteUsingShell, RefusesTheRootAndDotNamesWithAReport)
{
    QTemporaryDir root;
    writeFile(root.path() + QStringLiteral("/sub/keep.txt"), "x");
    // The empty string, the root written three ways, and paths ending in . or .. inside root;
    // /sub/.. would name root itself.
    const QString refused[] = {
        QString(), QStringLiteral("/"), QStringLiteral("//"), QStringLiteral("/."),
        root.path() + QStringLiteral("/sub/.."), root.path() + QStringLiteral("/sub/."),
    };
    for (const QString &path : refused) {
        LogCapture log;
        GlobalMod::DeleteUsingShell(path);
        // ASSERT ends the test on a wrong count, so first() below never runs on an empty list.
        ASSERT_EQ(log.lines().size(), 1) << path.toStdString();
        EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("GlobalMod.DeleteUsingShell Error (22): ")))
            << log.lines().first().toStdString();
    }
    EXPECT_TRUE(present(root.path() + QStringLiteral("/sub/keep.txt")));
}

// /proc/self/comm exists but cannot be removed, so the removal fails and the line ends with the
// failure number in brackets.
TEST(DeleteUsingShell, AFailedRemovalIsReportedWithItsNumber)
{
    // A pseudo file system refuses removal even to the super-user.
    if (!QFileInfo(QStringLiteral("/proc/self/comm")).exists())
        GTEST_SKIP() << "no /proc here";
    LogCapture log;
    GlobalMod::DeleteUsingShell(QStringLiteral("/proc/self/comm"));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("GlobalMod.DeleteUsingShell Shell Error (")))
        << log.lines().first().toStdString();
    // The number closes the line, whereas the refusal lines go on after the colon.
    EXPECT_TRUE(log.lines().first().endsWith(QLatin1Char(')')));
}

// One subfolder is made readable and searchable but not writable, so its file cannot be removed.
// The rest of the tree must still go, and exactly one line is logged.
TEST(DeleteUsingShell, RemovesWhatItCanWhenPartOfTheTreeResists)
{
    if (rerunWithoutRoot())
        return; // permissions do not bind the super-user: the case runs as an unprivileged user

    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/temp");
    fillTree(folder);
    QFile::setPermissions(folder + QStringLiteral("/sub/deeper"), QFile::ReadOwner | QFile::ExeOwner);
    LogCapture log;

    GlobalMod::DeleteUsingShell(folder);

    // The whole report is a single line with the number and no text after it.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("GlobalMod.DeleteUsingShell Shell Error (13)")});
    EXPECT_TRUE(present(folder + QStringLiteral("/sub/deeper/c.pkg")));
    EXPECT_FALSE(present(folder + QStringLiteral("/a.txt")));
    // Write permission is restored so the temporary folder can delete its tree when the test ends.
    QFile::setPermissions(folder + QStringLiteral("/sub/deeper"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
