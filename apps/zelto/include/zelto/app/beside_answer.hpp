#pragma once
// One question asked beside the frame loop at a time (a file dialog, the clipboard's image): the work runs
// on a thread of its own, its answer waits for the loop to take it at the start of a frame. The owner ends
// the work's waits (its platform's stop) before this goes, which joins the thread.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "zelto/app/control.hpp"

namespace zelto {

template <class T>
class BesideAnswer {
public:
    BesideAnswer() = default;
    BesideAnswer(const BesideAnswer&) = delete;
    BesideAnswer& operator=(const BesideAnswer&) = delete;
    ~BesideAnswer() { join(); }

    // Starts `work` on a thread named `name`; `waker` runs once the answer is there. False when no thread
    // could start (the reason in `error`). The question before has been answered by now: its thread only
    // has to return.
    bool start(std::string name, std::function<T()> work, std::function<void()> waker, std::string* error = nullptr) {
        join();
        {
            std::lock_guard lock(m_);
            answer_.reset();
        }
        try {
            thread_ = std::thread([this, name = std::move(name), work = std::move(work), waker = std::move(waker)] {
                set_current_thread_name(name);
                T got = work();
                {
                    std::lock_guard lock(m_);
                    answer_ = std::move(got);
                }
                if (waker) waker();
            });
        } catch (const std::system_error& e) {
            if (error) *error = e.what();
            return false;
        }
        return true;
    }
    // The answer once it has come, else none.
    std::optional<T> take() {
        std::optional<T> got;
        {
            std::lock_guard lock(m_);
            got = std::exchange(answer_, std::nullopt);
        }
        if (got) join();
        return got;
    }

private:
    void join() {
        if (thread_.joinable()) thread_.join();
    }

    std::thread thread_;
    std::mutex m_;
    std::optional<T> answer_;  // under m_
};

}  // namespace zelto
