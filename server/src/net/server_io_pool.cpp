#include "net/server_io_pool.hpp"

#include <algorithm>
#include <exception>

#include "zelto/base/spawn_owned.hpp"

namespace zelto::server {

std::size_t SrvIoPool::size_to(unsigned n) {
    for (unsigned i = 1; i < std::max(n, 1U); ++i) {
        try {
            // Run by one thread each: its scheduler hands a completion to the thread that made it.
            own_.push_back(std::make_unique<boost::asio::io_context>(1));
        } catch (const std::exception&) {
            // Out of descriptors or memory: the contexts made serve.
            break;
        }
        work_.emplace_back(std::in_place, own_.back()->get_executor());
        contexts_.push_back(own_.back().get());
    }
    return contexts_.size();
}

void SrvIoPool::keep(std::size_t n) {
    n = std::max<std::size_t>(n, 1);
    while (contexts_.size() > n) {
        contexts_.pop_back();
        work_.pop_back();
        own_.pop_back();
    }
}

boost::asio::io_context& SrvIoPool::next() { return *contexts_[turn_.fetch_add(1) % contexts_.size()]; }

void SrvIoPool::run(std::size_t i) {
    boost::asio::io_context& io = *contexts_[i];
    // A handler that throws (logged and counted by the guard) ends its own work, not its thread's.
    while (!run_owned("server-io", [&io] { io.run(); })) {
    }
}

void SrvIoPool::stop() {
    for (auto& w : work_) w.reset();
    for (boost::asio::io_context* io : contexts_) io->stop();
}

}  // namespace zelto::server
