#pragma once

#include <QList>
#include <QObject>

class QSocketNotifier;

namespace kestrin {

// SIGTERM, SIGINT and SIGHUP (a logout, `kill`, a closed terminal) end a run in order, as closing
// its window does, rather than at once with the temporary folder, its claim and a downloaded
// package left behind. The handler only writes the signal's number into a pipe; a socket notifier on
// the pipe's other end reports it on the event loop, where the run ends itself. A second signal of
// the same kind ends the process at once (the system's default action), for a run that cannot end.
//
// A signal that arrived ignored (`nohup`) stays ignored. One per process, for as long as the run
// lasts; its end gives each signal the action it had before. Shared by the window run and the
// headless run.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

    // The signals that are routed: SIGTERM, SIGINT, SIGHUP.
    static QList<int> routed();
    // Whether they are (no pipe could be had: reported, and the signals keep their default action).
    bool isRouting() const { return m_notifier != nullptr; }

signals:
    // One of the routed signals arrived; emitted from the event loop, never from the handler.
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace kestrin
