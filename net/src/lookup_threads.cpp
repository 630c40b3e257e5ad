#include "lookup_threads.hpp"

#include "zelto/base/spawn_owned.hpp"

namespace zelto::net {

namespace {

std::atomic<std::uint64_t> lookups_let_go{0};

}  // namespace

std::expected<LookupThread, std::string> LookupThread::start(std::function<void()> body) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto t = spawn_owned("net-lookup", [body = std::move(body), done] {
        struct SetOnExit {
            std::atomic<bool>& d;
            ~SetOnExit() { d.store(true); }
        } mark{*done};
        body();
    });
    if (!t) return std::unexpected(std::move(t.error()));
    return LookupThread(std::move(*t), std::move(done));
}

LookupThread::~LookupThread() {
    if (!thread_.joinable()) return;
    if (done_->load()) {
        thread_.join();
        return;
    }
    lookups_let_go.fetch_add(1);
    thread_.detach();
}

void LookupThread::join() {
    if (thread_.joinable()) thread_.join();
}

std::uint64_t LookupThread::let_go() { return lookups_let_go.load(); }

}  // namespace zelto::net
