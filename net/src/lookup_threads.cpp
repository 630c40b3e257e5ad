#include "lookup_threads.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "zelto/base/spawn_owned.hpp"

namespace zelto::net {

namespace {

class LookupThreads {
public:
    ~LookupThreads() {
        std::lock_guard lock(m_);
        for (Entry& e : threads_)
            if (e.thread.joinable()) e.thread.join();
    }

    std::expected<void, std::string> start(std::function<void()> body) {
        std::lock_guard lock(m_);
        std::erase_if(threads_, [](Entry& e) {
            if (!e.done->load()) return false;
            e.thread.join();
            return true;
        });
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto t = spawn_owned("net-lookup", [body = std::move(body), done] {
            struct SetOnExit {
                std::atomic<bool>& d;
                ~SetOnExit() { d.store(true); }
            } mark{*done};
            body();
        });
        if (!t) return std::unexpected(std::move(t.error()));
        threads_.push_back(Entry{std::move(*t), std::move(done)});
        return {};
    }

private:
    struct Entry {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex m_;
    std::vector<Entry> threads_;
};

LookupThreads& lookup_threads() {
    static LookupThreads threads;
    return threads;
}

}  // namespace

std::expected<void, std::string> lookup_thread_start(std::function<void()> body) {
    return lookup_threads().start(std::move(body));
}

}  // namespace zelto::net
