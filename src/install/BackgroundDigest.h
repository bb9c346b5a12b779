#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrin {

class Sha256;

// The SHA-256 of a download, computed on a thread of its own while the main thread goes on
// receiving and writing the next pieces: on the same thread the digest would add its whole cost to
// the download's (a quarter of the throughput on a fast line), beside it the two overlap.
//
// A piece comes either as a whole buffer the digest takes over (exchange(): no copy, the caller
// gets an emptied buffer of the pool back to fill next) or is copied into a buffer of the pool
// before add() returns. At most a few pieces wait; both block while the queue is full, so memory
// stays bounded when the digest falls behind.
class BackgroundDigest {
public:
    // The bytes a resumed download already holds: the digest begins with them, read on the digest's
    // thread before any piece added. A kept prefix of several gigabytes takes a while on a slow
    // disk, so the download asks for the rest only once `done` has been told.
    struct Prefix {
        QString file;
        qint64 length = 0;
        // A descriptor each piece read is also written to: a partial kept on another file system
        // is copied and checked in one pass. -1: none.
        int copyTo = -1;
        // Called on the digest's thread once the prefix has been read (and copied) whole (true) or
        // could not be (false). Not called when the digest is dropped first.
        std::function<void(bool whole)> done;
    };

    BackgroundDigest();
    explicit BackgroundDigest(Prefix prefix);
    // Stops the thread; a digest not finished is dropped.
    ~BackgroundDigest();
    BackgroundDigest(const BackgroundDigest &) = delete;
    BackgroundDigest &operator=(const BackgroundDigest &) = delete;

    void add(const char *data, qsizetype length);
    // Takes `full` as the next piece and returns an empty buffer to fill next: a hashed one of the
    // pool, with its capacity, when one is free.
    QByteArray exchange(QByteArray full);
    // The digest of everything added (32 bytes), once the queue has drained; empty when the prefix
    // could not be read whole. Call once.
    QByteArray finish();

    static constexpr int maxQueued = 4;

private:
    // Waits for room in the queue; a spare buffer of the pool, or an empty one.
    QByteArray takeSpare(std::unique_lock<std::mutex> &lock);
    void work();
    bool hashPrefix();

    std::unique_ptr<Sha256> m_digest; // used by the thread only, until finish() has joined it
    std::mutex m_mutex;
    std::condition_variable m_wake; // a piece is queued, or the end has come
    std::condition_variable m_room; // a piece has been taken
    std::deque<QByteArray> m_queue;
    std::vector<QByteArray> m_spare; // hashed buffers, kept for the next pieces
    bool m_end = false;
    std::atomic<bool> m_dropped { false }; // the destructor: stop reading the prefix
    bool m_prefixRead = true;
    Prefix m_prefix;
    std::thread m_thread;
};

} // namespace kestrin
