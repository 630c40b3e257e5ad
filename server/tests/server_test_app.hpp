#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

// What the process tests share: one app's network link with everything it reported, and a server
// started on its data folder with a configuration written for it.
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link_test_support.hpp"
#include "server_process.hpp"
#include "zelto/collab_net/link/net_link.hpp"
#include "zelto/collab_net/link/network_seams.hpp"

namespace zelto::server::test {

using AppSeen = std::vector<std::pair<std::uint64_t, NetEvent>>;

struct ServerTestApp {
    link_test::Polled polled;
    NetLink link{polled.waker(), net_link_network_seams()};

    bool until(const std::function<bool(const AppSeen&)>& pred) { return polled.until(link, pred); }

    template <class E>
    const E* first(std::uint64_t session) const {
        for (const auto& [id, e] : polled.seen)
            if (id == session)
                if (const auto* got = std::get_if<E>(&e)) return got;
        return nullptr;
    }
    std::optional<std::string> failure(std::uint64_t session) const {
        for (const auto& [id, e] : polled.seen) {
            if (id != session) continue;
            if (const auto* s = std::get_if<net_event::Status>(&e))
                if (const auto* f = std::get_if<status::Failed>(&s->status)) return f->reason;
            if (const auto* end = std::get_if<net_event::Ended>(&e)) return end->reason;
        }
        return std::nullopt;
    }
    bool joined(std::uint64_t session) const { return first<net_event::Joined>(session) != nullptr; }
    // Joined or failed, whichever came.
    bool settled(std::uint64_t session) {
        return until([&](const AppSeen&) { return joined(session) || failure(session); });
    }
    std::vector<Accepted> accepted(std::uint64_t session) const {
        std::vector<Accepted> out;
        for (const auto& [id, e] : polled.seen)
            if (id == session)
                if (const auto* s = std::get_if<net_event::Server>(&e))
                    if (const auto* c = std::get_if<ServerChanges>(&s->message)) out.push_back(c->accepted);
        return out;
    }
};

// One plain HTTP request on a connection of its own; the whole answer.
inline std::string http_get(std::uint16_t port, std::string_view path) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string got;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        const std::string req = fmt::format("GET {} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", path);
        if (::send(fd, req.data(), req.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(req.size())) {
            char buf[4096];
            for (ssize_t n = 0; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) got.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return got;
}

// The server on `data` with `config_text` written beside it as its configuration, and `extra` arguments.
inline std::optional<ServerProcess> start_configured(const std::string& data, std::string_view config_text,
                                                     std::vector<std::string> extra = {}, std::uint16_t port = 0,
                                                     std::uint64_t file_limit = 0) {
    const std::string config = data + ".conf";
    std::ofstream(config) << config_text;
    extra.insert(extra.begin(), {"--config", config});
    return ServerProcess::start(data, std::move(extra), port, file_limit);
}

}  // namespace zelto::server::test
