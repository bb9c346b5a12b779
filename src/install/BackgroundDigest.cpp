#include "BackgroundDigest.h"

#include "Sha256.h"

#include <cstring>

namespace kestrin {

BackgroundDigest::BackgroundDigest()
    : m_digest(std::make_unique<Sha256>())
    , m_thread([this] { work(); })
{
}

BackgroundDigest::~BackgroundDigest()
{
    {
        const std::lock_guard lock(m_mutex);
        m_end = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundDigest::add(const char *data, qsizetype length)
{
    if (length <= 0)
        return;
    QByteArray piece;
    {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_queue.size() < size_t(maxQueued); });
        if (!m_spare.empty()) {
            piece = std::move(m_spare.back());
            m_spare.pop_back();
        }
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

QByteArray BackgroundDigest::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        m_end = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    return m_digest->finish();
}

void BackgroundDigest::work()
{
    for (;;) {
        QByteArray piece;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_queue.empty() || m_end; });
            if (m_queue.empty())
                return; // the end, and everything hashed
            piece = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_room.notify_one();
        m_digest->add(piece.constData(), piece.size());
        const std::lock_guard lock(m_mutex);
        if (m_spare.size() < size_t(maxQueued))
            m_spare.push_back(std::move(piece));
    }
}

} // namespace kestrin
