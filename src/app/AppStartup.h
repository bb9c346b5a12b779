#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace GlobalMod {

// Fills the process-wide globals: application folder, row colours, bundle identifier and title.
void AppStartup();

// Sets the two row colours from the system's alternating colours, or the defaults (white and
// 0xF4F5F5) unless the system gives exactly two.
void QueryRowColours();

} // namespace GlobalMod

namespace kestrin {

// The row colours for the colours the system offers: its pair when it gives exactly two.
struct RowColours {
    QRgb even = 0xFFFFFF;
    QRgb odd = 0xF4F5F5;
};
RowColours rowColoursFrom(const QList<QColor> &systemColours);

// The application's name with every ".debug" removed, letter case ignored.
QString titleWithoutDebug(QString name);

// The bundle identifier to use: the platform's, unless it is empty or could not name a plain folder
// (it names the temporary folder, which is deleted at every launch), then the build's fallback.
QString usableBundleIdentifier(const QString &platformIdentifier);

// What the start-up reports when a bundle gives no usable identifier and `used` stands in for it.
QString unusableIdentifierMessage(const QString &platformIdentifier, const QString &used);

} // namespace kestrin
