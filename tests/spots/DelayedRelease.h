// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For a test of code that must not wait on something (a FIFO, a silent
// service): should it wait all the same, `release` runs on a thread of its
// own after a while, so that the wait ends and the test fails instead of
// hanging. released() says it came to that; the guard's end before then
// cancels it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class DelayedRelease
{
public:
    DelayedRelease(std::chrono::seconds after, std::function<void()> release)
        : m_thread([this, after, release = std::move(release)] {
              std::unique_lock lock(m_mutex);
              if (m_ended.wait_for(lock, after, [this] { return m_done; }))
                  return;
              release();
              m_released = true;
          })
    {
    }
    ~DelayedRelease()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }
    DelayedRelease(const DelayedRelease&) = delete;
    DelayedRelease& operator=(const DelayedRelease&) = delete;

    bool released() const { return m_released; }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::atomic<bool> m_released = false;
    std::thread m_thread; // last: it starts once the rest is made
};
