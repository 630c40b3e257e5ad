#pragma once
// One question asked beside the frame loop at a time (a file dialog, the clipboard's image): the work runs
// on a thread of its own, its answer waits for the loop to take it at the start of a frame. The owner ends
// the work's waits (its platform's stop) before this goes, which joins the thread.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "zelto/base/spawn_owned.hpp"

namespace zelto {

template <class T>
class BesideAnswer {
public:
    BesideAnswer() = default;
    BesideAnswer(const BesideAnswer&) = delete;
    BesideAnswer& operator=(const BesideAnswer&) = delete;
    ~BesideAnswer() { join(); }

    // Starts `work` on a thread named `name`; `waker` runs once the answer is there. A work that fails
    // (a broken invariant, memory run out, any exception) answers `failed`'s value for the failure, or an
    // empty answer without it; the failure is logged and counted, never the program's end. False when no
    // thread could start (the reason in `error`). The question before has been answered by now: its
    // thread only has to return.
    bool start(std::string name, std::function<T()> work, std::function<void()> waker, std::string* error = nullptr,
               std::function<T(const ThreadFailure&)> failed = {}) {
        join();
        {
            std::lock_guard lock(m_);
            answer_.reset();
        }
        const auto answer = [this](T got) {
            std::lock_guard lock(m_);
            answer_ = std::move(got);
        };
        auto thread = spawn_owned(
            std::move(name),
            [work = std::move(work), answer, waker] {
                answer(work());
                if (waker) waker();
            },
            [answer, failed = std::move(failed), waker](const ThreadFailure& f) {
                answer(failed ? failed(f) : T{});
                if (waker) waker();
            });
        if (!thread) {
            if (error) *error = thread.error();
            return false;
        }
        thread_ = std::move(*thread);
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
