#pragma once

#include "UpdateProduct.h"

#include <QString>

#include <functional>

struct RunModes;

namespace kestrin {

class Launcher;
class PackageHandOff;
class ProcessRunner;
class ProgressWindows;

// Whether a downloaded package may be opened.
class PackageValidator {
public:
    virtual ~PackageValidator() = default;
    virtual bool validate(const QString &packagePath) const = 0;
};

// The real check: the system's package utility, through `runner`.
class SignatureValidator : public PackageValidator {
public:
    explicit SignatureValidator(const ProcessRunner &runner)
        : m_runner(runner)
    {
    }
    bool validate(const QString &packagePath) const override;

private:
    const ProcessRunner &m_runner;
};

// The running copy of the product being updated.
class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    // GlobalMod.IsAppRunning and GlobalMod.KillRunningApp by default.
    virtual bool IsAppRunning(const QString &bundlePath) const;
    virtual void KillRunningApp(const QString &bundlePath) const;
};

// The installation hand-off, run when a package has arrived: validate it; a rejected package is
// reported in the progress window and removed; an accepted one is opened with the application the
// system associates with it (the system installer), then the running product is ended and the
// outcome shown. The updater's own package closes the progress window and the main window instead,
// which ends the run. Every accepted package is first moved to a hand-off folder so that the
// temporary folder's removal at close does not take it from the installer; when the opener fails,
// it goes back and the hand-off folder with it.
class InstallFlow {
public:
    struct Seams {
        const PackageValidator &validator;
        const Launcher &launcher;
        const ProcessControl &processes;
        const PackageHandOff &handOff;
        ProgressWindows &windows;
        std::function<void()> closeMainWindow;
        // Told of each package the installer has been given (for the record of hand-offs).
        std::function<void(const ProductRef &product)> handedOver = {};
    };
    explicit InstallFlow(Seams seams)
        : m_seams(std::move(seams))
    {
    }

    // `downloadedFile` follows the package when it is handed off; `modes.updatingSelf` is set from
    // `isSelf`. Reports under "frmMain.InstallProduct"; what was done before a failure stays done.
    void InstallProduct(bool isSelf, const ProductRef &selectedProduct, const QString &tempDir,
        QString &downloadedFile, RunModes &modes) const;

private:
    Seams m_seams;
};

} // namespace kestrin
