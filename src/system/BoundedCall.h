#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace kestrin {

// Runs `work` on a thread of its own and waits for its result at most `bound`. Nothing when the
// bound passes first (or no thread can be started): the caller goes on, and the work finishes, or
// goes on hanging, on its own thread, which owns everything it touches, and its result is dropped.
// For system calls that may block without end and cannot be interrupted, such as a name lookup.
template <typename T> std::optional<T> callWithin(std::chrono::milliseconds bound, std::function<T()> work)
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<T> result;
    };
    auto shared = std::make_shared<Shared>();
    try {
        std::thread([shared, work = std::move(work)] {
            std::optional<T> value;
            try {
                value = work();
            } catch (...) {
                // A failed call is no answer; nothing may escape a thread.
            }
            const std::lock_guard lock(shared->mutex);
            shared->result = std::move(value);
            shared->finished = true;
            shared->done.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        return std::nullopt;
    }
    std::unique_lock lock(shared->mutex);
    shared->done.wait_for(lock, bound, [&] { return shared->finished; });
    return shared->finished ? std::move(shared->result) : std::nullopt;
}

} // namespace kestrin
