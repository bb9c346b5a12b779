/*
 * Hashes a download's pieces with SHA-256 on a worker thread that the constructor starts. add and
 * exchange queue buffers under m_mutex and block on m_room while maxQueued pieces are waiting.
 * work first hashes the resumed prefix from disk, then pops pieces, hashes them outside the lock,
 * and keeps up to maxQueued hashed buffers in m_spare for reuse. finish sets m_end, joins once the
 * queue has drained, and only then reads the digest. The destructor instead clears the queue and
 * sets m_dropped.
 */
#include "BackgroundDigest.h"

#include "Sha256.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace kestrin {

BackgroundDigest::BackgroundDigest()
    : BackgroundDigest(Prefix {})
{
}

// m_thread is declared last, so the thread starts only after the digest, the mutex, the queue and
// the prefix have been constructed.
BackgroundDigest::BackgroundDigest(Prefix prefix)
    : m_digest(std::make_unique<Sha256>())
    , m_prefix(std::move(prefix))
    , m_thread([this] { work(); })
{
}

BackgroundDigest::~BackgroundDigest()
{
    // This is set before the lock is taken, because hashPrefix runs without the lock and checks
    // the flag between pieces.
    m_dropped = true;
    {
        const std::lock_guard lock(m_mutex);
        m_end = true;
        // Pieces still queued are discarded, so the thread ends on its next wake without hashing
        // them.
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

QByteArray BackgroundDigest::takeSpare(std::unique_lock<std::mutex> &lock)
{
    // Blocks while maxQueued (4) pieces wait. The worker's notify on m_room after each pop
    // releases it.
    m_room.wait(lock, [this] { return m_queue.size() < size_t(maxQueued); });
    QByteArray spare;
    if (!m_spare.empty()) {
        spare = std::move(m_spare.back());
        m_spare.pop_back();
    }
    return spare;
}

void BackgroundDigest::add(const char *data, qsizetype length)
{
    if (length <= 0)
        return;
    QByteArray piece;
    {
        std::unique_lock lock(m_mutex);
        piece = takeSpare(lock);
    }
    // The copy is made outside the lock; the buffer belongs to this thread until it is queued.
    piece.resize(length);
    std::memcpy(piece.data(), data, size_t(length));
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(piece));
    }
    m_wake.notify_one();
}

QByteArray BackgroundDigest::exchange(QByteArray full)
{
    QByteArray spare;
    {
        std::unique_lock lock(m_mutex);
        spare = takeSpare(lock);
        if (!full.isEmpty())
            m_queue.push_back(std::move(full));
    }
    m_wake.notify_one();
    spare.resize(0); // keeps its capacity
    return spare;
}

QByteArray BackgroundDigest::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        m_end = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    QByteArray digest = m_digest->finish();
    // A prefix not read whole yields an empty result, so a digest that skipped bytes is never
    // returned.
    return m_prefixRead ? digest : QByteArray();
}

bool BackgroundDigest::hashPrefix()
{
    QFile file(m_prefix.file);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (qint64 left = m_prefix.length; left > 0;) {
        // A dropped digest stops within one piece, so a cancelled download is not held up.
        if (m_dropped)
            return false;
        const qint64 read = file.read(buffer.data(), std::min<qint64>(left, buffer.size()));
        // A file shorter than m_prefix.length reads 0 before left reaches 0, and the prefix counts
        // as not read.
        if (read <= 0)
            return false;
        m_digest->add(buffer.constData(), qsizetype(read));
        for (qint64 done = 0; m_prefix.copyTo >= 0 && done < read;) {
            const ssize_t wrote = ::write(m_prefix.copyTo, buffer.constData() + done, size_t(read - done));
            // An interrupted write is retried. A partial write only advances done, and the loop
            // writes the rest.
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                return false;
            done += wrote;
        }
        left -= read;
    }
    return true;
}

void BackgroundDigest::work()
{
    if (!m_prefix.file.isEmpty() && m_prefix.length > 0) {
        m_prefixRead = hashPrefix();
        if (m_prefix.done && !m_dropped)
            m_prefix.done(m_prefixRead);
    }
    for (;;) {
        QByteArray piece;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_queue.empty() || m_end; });
            // m_end alone does not stop the loop: the thread returns only with an empty queue, so
            // finish's digest covers every queued piece.
            if (m_queue.empty())
                return; // the end, and everything hashed
            piece = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_room.notify_one();
        m_digest->add(piece.constData(), piece.size());
        const std::lock_guard lock(m_mutex);
        // At most maxQueued spare buffers are kept; any further buffer is freed when piece goes
        // out of scope.
        if (m_spare.size() < size_t(maxQueued))
            m_spare.push_back(std::move(piece));
    }
}

} // namespace kestrin
