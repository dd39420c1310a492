#pragma once
// Guards a step of a test that could block for good (a pipe opened for reading, a lock that
// never comes free): unless destroyed within `seconds`, the watchdog names the step and aborts
// the test program, so that a block fails the test instead of hanging it.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class Watchdog {
public:
    Watchdog(int seconds, std::string step)
        : m_step(std::move(step)), m_thread([this, seconds] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_ended.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) {
                  std::fprintf(stderr, "FAIL! blocked for %d s: %s\n", seconds, m_step.c_str());
                  std::fflush(stderr);
                  std::abort();
              }
          })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_one();
        m_thread.join();
    }

    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::string m_step;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread; // last: it starts once everything it uses is there
};
