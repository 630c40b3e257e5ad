/*
 * One acceptor thread takes clients one at a time, opens the upstream side for each and hands the
 * two sockets to a pump thread of their own. mutex_ guards the flags, the count and the lists that
 * this thread shares with the test's calls. The pumps take no lock and learn of a cut only when
 * their sockets are shut down, so teardown ends the acceptor first, then cuts, then joins the
 * pumps.
 */
#include "zelto/testkit/cutting_proxy.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "loopback_address.hpp"
#include "zelto/testkit/loopback.hpp"

namespace zelto::testkit {

namespace {

constexpr std::size_t kNoCut = std::numeric_limits<std::size_t>::max();

}  // namespace

CuttingProxy::Pair::~Pair() {
    // pairs_ keeps a share of each relayed pair until the proxy goes, so its descriptors stay open
    // after the pump has ended and a later cut() can't hit a number reused by another socket.
    if (client >= 0) ::close(client);
    if (upstream >= 0) ::close(upstream);
}

CuttingProxy::CuttingProxy(std::uint16_t upstream, std::vector<std::size_t> cut_after)
    : upstream_(upstream), cut_after_(std::move(cut_after)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback_address(0);
    socklen_t len = sizeof a;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return;
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { accept_loop(); });
}

CuttingProxy::~CuttingProxy() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
    // The shutdown above wakes a blocked accept4. Once the acceptor is joined no pair or pump can
    // be added, so cut() reaches them all and pumps_ can be walked without the lock.
    if (acceptor_.joinable()) acceptor_.join();
    cut();
    for (auto& t : pumps_) t.join();
    if (listener_ >= 0) ::close(listener_);
}

void CuttingProxy::hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
}

void CuttingProxy::release() {
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    released_.notify_all();
}

void CuttingProxy::cut() {
    std::lock_guard lock(mutex_);
    for (auto& p : pairs_) {
        ::shutdown(p->client, SHUT_RDWR);
        ::shutdown(p->upstream, SHUT_RDWR);
    }
}

bool CuttingProxy::wait_accepted(std::size_t n, std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    return accepted_cv_.wait_for(lock, limit, [&] { return accepted_ >= n; });
}

std::size_t CuttingProxy::accepted() {
    std::lock_guard lock(mutex_);
    return accepted_;
}

void CuttingProxy::accept_loop() {
    for (;;) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        auto p = std::make_shared<Pair>();
        p->client = client;
        std::unique_lock lock(mutex_);
        const std::size_t index = accepted_++;
        accepted_cv_.notify_all();
        // While held, the loop stands here: this client is already counted, but further ones stay
        // in the listen backlog, uncounted, until release().
        released_.wait(lock, [&] { return !held_ || stopping_; });
        if (stopping_) return;
        lock.unlock();
        p->upstream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in up = loopback_address(upstream_);
        if (p->upstream < 0 || ::connect(p->upstream, reinterpret_cast<const sockaddr*>(&up), sizeof up) != 0)
            continue;
        // With cut_after {100}, connection 0 gets a limit of 100 and connection 1 gets kNoCut. A
        // client whose upstream connect failed has used up its index too.
        const std::size_t limit = index < cut_after_.size() ? cut_after_[index] : kNoCut;
        lock.lock();
        pairs_.push_back(p);
        pumps_.emplace_back([p, limit] { pump(*p, limit); });
    }
}

// Both directions add to passed: with a limit of 100 and 70 bytes through, the next read takes at
// most 30. The loop ends once passed reaches limit, so limit - passed can't wrap.
void CuttingProxy::pump(Pair& p, std::size_t limit) {
    std::vector<char> buf(65536);
    std::size_t passed = 0;
    pollfd fds[2] = {{p.client, POLLIN, 0}, {p.upstream, POLLIN, 0}};
    const int ends[2] = {p.client, p.upstream};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        bool done = false;
        for (int i = 0; i < 2 && !done; ++i) {
            if (fds[i].revents == 0) continue;
            // Up to the cut and no further, so it can fall inside a frame.
            const std::size_t room = std::min(buf.size(), limit - passed);
            const ssize_t got = ::recv(ends[i], buf.data(), room, 0);
            if (got < 0 && errno == EINTR) continue;
            done = got <= 0 || !send_all(ends[1 - i], std::span(reinterpret_cast<const std::uint8_t*>(buf.data()), static_cast<std::size_t>(got)));
            if (!done) passed += static_cast<std::size_t>(got);
            done = done || passed >= limit;
        }
        if (done) break;
    }
    ::shutdown(p.client, SHUT_RDWR);
    ::shutdown(p.upstream, SHUT_RDWR);
}

}  // namespace zelto::testkit
