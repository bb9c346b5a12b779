/*
 * Tests propertyListString, which reads one string value from the top-level dictionary of an XML
 * property list. It also tests bundleShortVersionOutput, which prints a bundle's short version
 * followed by a newline, or empty output. Anything that is not read as expected gives nothing
 * rather than an error: binary lists, other document kinds, non-string values, nested keys, entity
 * declarations, runaway nesting, and an Info.plist that is missing, huge or a folder.
 */
#include "BundleVersion.h"
#include "ProcessRunner.h"
#include "PropertyList.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrin;

namespace {
const QString kVersionKey = QStringLiteral("CFBundleShortVersionString");
}

TEST(PropertyList, ReadsAStringOfTheTopLevelDictionary)
{
    // test::infoPlist builds an XML property list from the given key and value pairs.
    const QByteArray plist = test::infoPlist({{QStringLiteral("CFBundleName"), QStringLiteral("Lumora")},
                                              {kVersionKey, QStringLiteral("3.2.1")}});
    EXPECT_EQ(propertyListString(plist, kVersionKey), QStringLiteral("3.2.1"));
    EXPECT_EQ(propertyListString(plist, QStringLiteral("CFBundleName")), QStringLiteral("Lumora"));
    // A missing key gives nullopt, not an empty string.
    EXPECT_EQ(propertyListString(plist, QStringLiteral("Missing")), std::nullopt);
}

TEST(PropertyList, GivesNothingForWhatIsNoReadablePropertyList)
{
    // Several documents below do hold the key in some form; neither an inline nor an external
    // entity may supply the value, and 100000 opening tags that are never closed must also give
    // nothing.
    const struct {
        const char *what;
        QByteArray document;
    } table[] = {
        {"empty", ""},
        {"malformed", "<plist><dict><key>CFBundleShortVersionString</key><string>1.0"},
        {"binary", QByteArray("bplist00\xd1\x01\x02_\x10\x1a" "CFBundleShortVersionString", 37)},
        {"not a plist", "<html><dict><key>CFBundleShortVersionString</key><string>1.0.0</string></dict></html>"},
        {"value is no string", "<plist><dict><key>CFBundleShortVersionString</key><integer>1</integer></dict></plist>"},
        {"key in a nested dictionary", "<plist><dict><key>Other</key><dict><key>CFBundleShortVersionString</key>"
                                       "<string>9.9.9</string></dict></dict></plist>"},
        {"entity declarations",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY v \"6.6.6\">]>"
         "<plist><dict><key>CFBundleShortVersionString</key><string>&v;</string></dict></plist>"},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY v SYSTEM \"file:///etc/hostname\">]>"
         "<plist><dict><key>CFBundleShortVersionString</key><string>&v;</string></dict></plist>"},
        {"nested without end", QByteArray("<plist>") + QByteArray(100000, 'x').replace("x", "<a>")},
    };
    for (const auto &row : table)
        EXPECT_EQ(propertyListString(row.document, kVersionKey), std::nullopt) << row.what;
}

TEST(BundleVersion, AnswersAsThePreferencesToolWould)
{
    QTemporaryDir dir;
    const ProcessRunner runner;
    const QString bundle = test::makeBundle(dir.filePath(QStringLiteral("A.app")), {.version = QStringLiteral("2.0.1")});
    // The answer is raw bytes: the version followed by a newline.
    EXPECT_EQ(bundleShortVersionOutput(bundle, runner), QByteArray("2.0.1\n"));

    const QString noKey = test::makeBundle(dir.filePath(QStringLiteral("B.app")), {.versionKey = false});
    // A bundle without the key and a bundle that does not exist both give empty output.
    EXPECT_EQ(bundleShortVersionOutput(noKey, runner), QByteArray());
    EXPECT_EQ(bundleShortVersionOutput(dir.filePath(QStringLiteral("None.app")), runner), QByteArray());

    // A huge Info.plist is not read at all: the neutral answer, quickly and without a memory blow-up.
    const QString huge = dir.filePath(QStringLiteral("Huge.app"));
    ASSERT_TRUE(test::writeFile(huge + QStringLiteral("/Contents/Info.plist"), {}));
    QFile file(huge + QStringLiteral("/Contents/Info.plist"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // resize makes the file 100 MiB long without writing any data.
    ASSERT_TRUE(file.resize(100LL * 1024 * 1024)); // sparse: 100 MB of zeros
    file.close();
    EXPECT_EQ(bundleShortVersionOutput(huge, runner), QByteArray());

    // Info.plist that is a folder.
    const QString folder = dir.filePath(QStringLiteral("Folder.app"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Contents/Info.plist")));
    // A folder named Info.plist cannot be read as a file, and it too gives empty output.
    EXPECT_EQ(bundleShortVersionOutput(folder, runner), QByteArray());
}
