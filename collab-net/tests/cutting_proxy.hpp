#pragma once
// A loopback relay for the network tests: pipes bytes both ways to an upstream port, cuts every
// connection on demand or each one after a planned number of bytes, and while held keeps a new
// connection waiting unanswered until released.
#include <gtest/gtest.h>
#include <poll.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "zelto/collab_net/ip_address.hpp"
#include "zelto/collab_net/transport/socket.hpp"

namespace zelto::test {

class CuttingProxy {
public:
    // `cut_after[i]`: connection i (in the order they came) ends once that many bytes went through
    // it, both ways together; later connections are not cut.
    explicit CuttingProxy(std::uint16_t upstream, std::vector<std::size_t> cut_after = {})
        : upstream_(upstream), cut_after_(std::move(cut_after)) {
        auto l = tcp_listen(*parse_ip_address("127.0.0.1"), 0);
        EXPECT_TRUE(l.has_value());
        listener_ = std::move(*l);
        acceptor_ = std::thread([this] { accept_loop(); });
    }
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;
    ~CuttingProxy() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        shutdown_socket(listener_.fd.get());
        acceptor_.join();
        cut();
        for (auto& t : pumps_) t.join();
    }
    std::uint16_t port() const { return listener_.port; }
    void hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }
    // Every open connection ends, both ways.
    void cut() {
        std::lock_guard lock(mutex_);
        for (auto& p : pairs_) {
            shutdown_socket(p->first.get());
            shutdown_socket(p->second.get());
        }
    }
    // True once `n` connections came in; false when a minute passes first.
    bool wait_accepted(std::size_t n) {
        std::unique_lock lock(mutex_);
        return accepted_cv_.wait_for(lock, std::chrono::seconds(60), [&] { return accepted_ >= n; });
    }

private:
    using Pair = std::pair<UniqueFd, UniqueFd>;
    void accept_loop() {
        for (;;) {
            auto acc = tcp_accept(listener_.fd.get());
            if (!acc) return;
            std::unique_lock lock(mutex_);
            const std::size_t index = accepted_++;
            accepted_cv_.notify_all();
            released_.wait(lock, [&] { return !held_ || stopping_; });
            if (stopping_) return;
            lock.unlock();
            auto up = tcp_connect(SocketAddress{*parse_ip_address("127.0.0.1"), upstream_});
            if (!up) continue;
            auto p = std::make_shared<Pair>(std::move(acc->fd), std::move(*up));
            const std::optional<std::size_t> limit =
                index < cut_after_.size() ? std::optional(cut_after_[index]) : std::nullopt;
            lock.lock();
            pairs_.push_back(p);
            pumps_.emplace_back([p, limit] { pump(*p, limit); });
        }
    }
    static void pump(Pair& p, std::optional<std::size_t> limit) {
        std::vector<std::uint8_t> buf(65536);
        std::size_t passed = 0;
        pollfd fds[2] = {{p.first.get(), POLLIN, 0}, {p.second.get(), POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0) break;
            bool done = false;
            for (int i = 0; i < 2 && !done; ++i) {
                if (fds[i].revents == 0) continue;
                // Up to the cut and no further, so it can fall inside a frame.
                const std::size_t room = limit ? std::min(buf.size(), *limit - passed) : buf.size();
                const auto got = socket_recv(fds[i].fd, std::span(buf).first(room));
                done = !got || *got == 0 || !socket_send_all(fds[1 - i].fd, std::span(buf).first(*got));
                if (!done) passed += *got;
                done = done || (limit && passed >= *limit);
            }
            if (done) break;
        }
        shutdown_socket(p.first.get());
        shutdown_socket(p.second.get());
    }

    std::uint16_t upstream_;
    std::vector<std::size_t> cut_after_;
    TcpListener listener_;
    std::thread acceptor_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::condition_variable accepted_cv_;
    bool held_ = false;
    bool stopping_ = false;
    std::size_t accepted_ = 0;
    std::vector<std::shared_ptr<Pair>> pairs_;
    std::vector<std::thread> pumps_;
};

}  // namespace zelto::test
