// A stranger's bytes into a hosted hub's connection, from the socket up: the health probe, the
// upgrade, the frames, the opening message and whatever follows, all through the hub's own threads.
// Nothing may crash or leak, every connection must end once its bytes are read, and the hub must still
// answer the next one.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "zelto/base/unique_fd.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab_net/hub/hub_server.hpp"
#include "zelto/document/document.hpp"

using namespace zelto;

namespace {

net::NetLimits fuzz_limits() {
    net::NetLimits l;
    // Short enough that a connection waiting for more ends soon; long enough for a loaded machine.
    l.handshake_read_timeout = std::chrono::seconds(1);
    l.session_read_timeout = std::chrono::seconds(2);
    l.write_timeout = std::chrono::seconds(2);
    l.unproven_timeout = std::chrono::seconds(1);
    return l;
}

// One hub for the whole run, its file "f" and token "t" (as the wire seeds' hello has them).
HubServer& hub() {
    static std::unique_ptr<HubServer> running = [] {
        const net::NetLimits limits = fuzz_limits();
        HubCore core(collab_hub_new(doc_new_document("D"), HubLimits{}, [] { return std::uint64_t{7}; }), "f", "t",
                     limits, InboxHandle{});
        if (!core.admit_host("Host")) std::abort();
        HubServer::Options o;
        o.bind = *parse_ip_address("127.0.0.1");
        o.port = 0;
        o.limits = limits;
        auto started = HubServer::start(std::move(core), o);
        if (!started) std::abort();
        return std::move(*started);
    }();
    return *running;
}

UniqueFd connect_to_hub() {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(hub().port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!fd.valid() || ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) std::abort();
    // Far past every time-out of the hub's: a connection still open then is one the hub forgot.
    const timeval wait{30, 0};
    if (::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0) std::abort();
    return fd;
}

// Reads until the hub ends the connection; false when it doesn't.
bool until_end(int fd, std::string* answer = nullptr) {
    char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n == 0) return true;
        if (n < 0) return errno == ECONNRESET;
        if (answer != nullptr && answer->size() < 256) answer->append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        const UniqueFd fd = connect_to_hub();
        // The hub may stop reading at any point: what it doesn't take is the fuzzer's loss.
        (void)::send(fd.get(), data, size, MSG_NOSIGNAL);
        // A moment for the hub to take an opening before the end of the bytes ends the connection.
        pollfd ready{fd.get(), POLLRDHUP, 0};
        (void)::poll(&ready, 1, 200);
        ::shutdown(fd.get(), SHUT_WR);
        if (!until_end(fd.get())) std::abort();
    }
    // Whatever came before, the next stranger is still answered.
    const UniqueFd probe = connect_to_hub();
    constexpr std::string_view kAsk = "GET /healthz HTTP/1.1\r\nHost: h\r\n\r\n";
    if (::send(probe.get(), kAsk.data(), kAsk.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(kAsk.size())) std::abort();
    std::string answer;
    if (!until_end(probe.get(), &answer) || !answer.starts_with("HTTP/1.1 200")) std::abort();
    return 0;
}
