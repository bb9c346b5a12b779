#include "BundleVersion.h"

#include "ProcessRunner.h"

namespace kestrin {

QByteArray bundleShortVersionOutput(const QString &bundlePath, const ProcessRunner &runner)
{
    // defaults takes the plist's path without its extension.
    const ProcessResult result =
        runner.run(QStringLiteral("/usr/bin/defaults"),
                   {QStringLiteral("read"), bundlePath + QStringLiteral("/Contents/Info"),
                    QStringLiteral("CFBundleShortVersionString")},
                   std::chrono::seconds(30));
    return result.standardOutput;
}

} // namespace kestrin
