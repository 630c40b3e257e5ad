#pragma once
// The network's threads, each running a context of its own. A connection lives on the one it was
// accepted into and a file's strand on the one it was opened on, so a write's or a read's completion
// runs on the thread that started it and wakes no other: with one context run by many threads, every
// completion of 256 members' writes for each batch woke an idle thread, and the pool did less than one
// thread. A hand-over between contexts is a post, made once a context for all of a file's members there
// (SrvConn::send_all).
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace zelto::server {

class SrvIoPool {
public:
    // `main` is the first context: the listener's, the timers' and the lease queries'.
    explicit SrvIoPool(boost::asio::io_context& main) : contexts_{&main} {}
    SrvIoPool(const SrvIoPool&) = delete;
    SrvIoPool& operator=(const SrvIoPool&) = delete;

    // `n` contexts in all, at least one: the main one and those made here, each kept running until
    // `stop`; fewer when the system gives no more. Before `run`, once. How many there are.
    std::size_t size_to(unsigned n);
    std::size_t size() const { return contexts_.size(); }
    boost::asio::io_context& at(std::size_t i) { return *contexts_[i]; }
    // The contexts in turn, for a new connection or a file opened.
    boost::asio::io_context& next();
    // Only the first `n` kept (at least one): before any is used.
    void keep(std::size_t n);
    // Runs context `i` until `stop`, on the calling thread.
    void run(std::size_t i);
    // Every context stops, the main one too; what is queued stays until they go.
    void stop();

private:
    std::vector<boost::asio::io_context*> contexts_;
    std::vector<std::unique_ptr<boost::asio::io_context>> own_;
    std::vector<std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>> work_;
    std::atomic<std::size_t> turn_{0};
};

}  // namespace zelto::server
