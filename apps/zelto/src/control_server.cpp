#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <list>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "control_connection.hpp"
#include "zelto/base/spawn_owned.hpp"
#include "logging.hpp"
#include "zelto/app/control.hpp"

namespace zelto {

struct ControlServer::Impl {
    ControlShared shared;
    int listener = -1;
    std::uint16_t port = 0;
    std::thread accept_thread;
    std::list<std::unique_ptr<ControlConnection>> conns;  // under shared.mutex
    bool stopped = false;

    ~Impl() {
        if (listener >= 0) ::close(listener);
        if (shared.wake_fd >= 0) ::close(shared.wake_fd);
    }

    // Sleeps up to `d`, or less when the server stops; false once it stops.
    bool pause(std::chrono::milliseconds d) const {
        pollfd p{shared.wake_fd, POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(d.count()));
        return !(r > 0 && p.revents != 0);
    }

    void accept_loop() {
        std::chrono::milliseconds backoff{0};
        for (;;) {
            pollfd p[2] = {{listener, POLLIN, 0}, {shared.wake_fd, POLLIN, 0}};
            if (::poll(p, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (p[1].revents != 0) break;
            if (p[0].revents == 0) continue;
            int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED) continue;
                // Out of descriptors or memory: the peer stays queued and the listener stays readable, so
                // trying again at once would spin.
                backoff = std::min(std::max(backoff * 2, std::chrono::milliseconds(10)), std::chrono::milliseconds(1000));
                if (!pause(backoff)) break;
                continue;
            }
            backoff = std::chrono::milliseconds(0);
            admit(fd);
        }
    }

    // Starts a connection thread for `fd` when a place is free or can be freed; else closes it.
    void admit(int fd) {
        ControlConnection* evict = nullptr;
        {
            std::lock_guard lock(shared.mutex);
            reap_locked();
            if (conns.size() >= static_cast<std::size_t>(kControlMaxConnections)) {
                // Full: a connection that never got a request through and is not waiting for the UI gives
                // way, the longest silent first; connections that proved themselves are kept.
                for (auto& c : conns)
                    if (!c->proven && !c->busy && !c->closing && (!evict || c->last_heard < evict->last_heard))
                        evict = c.get();
                if (!evict) {
                    ::close(fd);
                    return;
                }
                evict->closing = true;
                if (!evict->done) ::shutdown(evict->fd, SHUT_RDWR);
            }
        }
        if (evict) {
            evict->thread.join();
            std::lock_guard lock(shared.mutex);
            conns.remove_if([&](const auto& c) { return c.get() == evict; });
        }
        auto conn = std::make_unique<ControlConnection>();
        conn->fd = fd;
        conn->last_heard = std::chrono::steady_clock::now();
        ControlConnection& ref = *conn;
        std::lock_guard lock(shared.mutex);
        auto thread = spawn_owned("zelto-control-conn", [this, &ref] { control_serve_connection(shared, ref); });
        if (!thread) {
            ::close(fd);
            log_control()->error("control connection thread: {}", thread.error());
            return;
        }
        conn->thread = std::move(*thread);
        conns.push_back(std::move(conn));
    }

    // Joins the connection threads that have ended. Their last step after `done` is closing the socket.
    void reap_locked() {
        for (auto it = conns.begin(); it != conns.end();) {
            if ((*it)->done) {
                (*it)->thread.join();
                it = conns.erase(it);
            } else {
                ++it;
            }
        }
    }

    void stop() {
        if (stopped) return;
        stopped = true;
        std::uint64_t one = 1;
        while (::write(shared.wake_fd, &one, sizeof one) < 0 && errno == EINTR) {}
        if (accept_thread.joinable()) accept_thread.join();
        {
            // Every wait of a connection also watches the wake descriptor; only the wait for the UI needs a push.
            std::lock_guard lock(shared.mutex);
            for (auto& c : conns) {
                c->closing = true;
                if (c->waiting) c->waiting->close();
            }
        }
        // No new connection can arrive now, so the list is only ours.
        for (auto& c : conns) c->thread.join();
        conns.clear();
        ::close(listener);
        listener = -1;
    }
};

ControlServer::ControlServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ControlServer::~ControlServer() { stop(); }

std::uint16_t ControlServer::port() const { return impl_->port; }

void ControlServer::stop() { impl_->stop(); }

std::unique_ptr<ControlServer> ControlServer::start(std::uint16_t port, std::shared_ptr<ControlQueue> queue,
                                                    std::shared_ptr<ContextSlot> slot, std::chrono::milliseconds timeout) {
    auto impl = std::make_unique<Impl>();
    impl->shared.queue = std::move(queue);
    impl->shared.slot = std::move(slot);
    impl->shared.timeout = timeout;
    impl->shared.wake_fd = ::eventfd(0, EFD_CLOEXEC);
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    impl->listener = fd;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // loopback only: never reachable from the network
    int one = 1;
    if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (fd < 0 || impl->shared.wake_fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, 16) != 0) {
        std::string err = std::strerror(errno);
        log_control()->error("control server: can't bind 127.0.0.1:{}: {} (another app may own it; pick another port)",
                             port, err);
        std::fputs(fmt::format("Zelto control server failed to bind port {}: {}\n", port, err).c_str(), stderr);
        return nullptr;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    impl->port = ntohs(addr.sin_port);
    std::fputs(fmt::format("Zelto control server listening on 127.0.0.1:{}\n", impl->port).c_str(), stderr);
    Impl* raw = impl.get();
    auto thread = spawn_owned("zelto-control", [raw] { raw->accept_loop(); });
    if (!thread) {
        log_control()->error("control server thread: {}", thread.error());
        return nullptr;
    }
    impl->accept_thread = std::move(*thread);
    return std::unique_ptr<ControlServer>(new ControlServer(std::move(impl)));
}

}  // namespace zelto
