/*
 * Hands owned objects to one background thread that drops them, so the caller never waits for
 * their destruction. releaseLater creates the releaser on first use as a function-local static.
 * Its destructor, run at program exit, ends the thread only once the queue is empty.
 */
#include "platform/LaterRelease.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

class Releaser
{
public:
    Releaser()
        : m_thread([this] { run(); })
    {
    }
    ~Releaser()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    void add(std::shared_ptr<void> held)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(std::move(held));
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty())
                return; // stopping, with nothing left
            std::shared_ptr<void> held = std::move(m_queue.front());
            m_queue.pop_front();
            // Unlocked while the object is freed, so add is never held up by a slow destruction.
            lock.unlock();
            held.reset();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<void>> m_queue;
    bool m_stop = false;
    std::thread m_thread; // last: started once the rest exists
};

} // namespace

void releaseLater(std::shared_ptr<void> held)
{
    static Releaser releaser;
    releaser.add(std::move(held));
}
