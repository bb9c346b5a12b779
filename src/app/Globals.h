#pragma once

#include <QRgb>
#include <QString>

// The process-wide globals. AppStartup sets them once; everything else only reads them.
namespace GlobalMod {

// The folder that holds the application bundle (for /Some/Folder/Kestrin.app: /Some/Folder).
inline QString appFolder;
// The bundle identifier; never empty, it names the temporary folder.
inline QString appID;
// The application's name as the system reports it, without ".debug"; names a saved log file.
inline QString appTitle = QStringLiteral("Lumora");
// Background colours of the product list's even and odd rows, 24-bit RGB.
inline QRgb rowColourEven = 0;
inline QRgb rowColourOdd = 0;

} // namespace GlobalMod
