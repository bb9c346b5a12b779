#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>

class QLocalServer;

namespace kestrin {

// Where the guard of a windowed run lives, next to the temporary folder it guards; both in the
// user's own run folder (userRunFolder), where no other user can hold or plant them.
struct SingleRunPlace {
    QString lockFile; // <run folder>/<appID>.lock
    QString serverName; // <run folder>/<appID>.socket, the local socket of the run
};

// The place for the temporary folder <runFolder>/<appID>; an empty `runFolder` (none could be
// had) gives an empty place, which a SingleRun claims as Unguarded.
SingleRunPlace singleRunPlace(const QString &runFolder, const QString &appID);

// One windowed run at a time for one user. Every launch empties the temporary folder, and the
// download of the run in hand lives there, so a second run (a silent check started while a person
// has the window open, or the program started twice) would destroy the first one's package. The
// first run holds a lock file beside the folder for as long as its main window exists and listens
// on a local socket; a later run finds the lock held, tells the first run through the socket and
// ends. The headless list reads nothing from the folder and takes no part.
//
// A lock is stale only when the process that took it is gone (a run that was killed), never by its
// age: a window may stay open for days.
class SingleRun : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First, // this run holds the lock: it may use the temporary folder
        Second, // another run of this user holds it and has been told: this run must end
        Unguarded, // no lock could be had (a temporary root that is no folder or not writable, a
                   // lock of another user): reported, and the run goes on as it would without one
    };

    explicit SingleRun(SingleRunPlace place, QObject *parent = nullptr);
    ~SingleRun() override;
    SingleRun(const SingleRun &) = delete;
    SingleRun &operator=(const SingleRun &) = delete;

    // Claims the run. `wantsWindow` when a person started this run (not a silent check): the run
    // that holds the lock is then asked to show its window. A run that holds the lock but does not
    // answer within `patience` may be ending (its event loop has stopped): the lock is waited for
    // that long once more before this run counts as the second.
    Claim claim(bool wantsWindow, std::chrono::milliseconds patience = std::chrono::seconds(2));

    // Gives up the lock and stops listening (the main window is gone; the folder with it).
    void release();

    // Answers, at once, the later runs that have called while this run was too busy to take the
    // call (a run's event loop answers them otherwise), waiting at most `bound` for what each one
    // says. Runs no event loop; windowWanted is emitted from inside this call.
    void answerWaiting(std::chrono::milliseconds bound = std::chrono::milliseconds(500));

    const SingleRunPlace &place() const { return m_place; }

signals:
    // A later run started by a person asked for the window.
    void windowWanted();

private:
    void listen();
    void answer();
    bool tell(bool wantsWindow, std::chrono::milliseconds patience) const;

    SingleRunPlace m_place;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace kestrin
