#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "logging.hpp"
#include "zelto/app/control.hpp"
#include "zelto/engine/control_requests.hpp"

namespace zelto {
namespace {

constexpr std::size_t kReadSize = 8192;
constexpr std::chrono::seconds kTimeout{60};

std::atomic<int> g_live_connections{0};


std::string reader_message(const std::string& what) {
    auto col = what.find("column ");
    if (col != std::string::npos)
        if (auto colon = what.find(": ", col); colon != std::string::npos) return what.substr(colon + 2);
    auto bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// What one request line asks of the connection.
struct LineResult {
    std::optional<std::string> reply;
    bool close = false;
    std::optional<ControlRequest> request;  // to hand to the UI thread
};

LineResult read_request(std::string_view line) {
    if (!control_line_is_utf8(line)) return {std::nullopt, true, std::nullopt};
    if (control_line_is_blank(line)) return {};
    if (auto at = control_too_deep(line)) {
        auto [l, c] = control_line_col(line, *at);
        return {control_reply_error(nullptr, fmt::format("bad JSON: recursion limit exceeded at line {} column {}", l, c)),
                false, std::nullopt};
    }
    Json req;
    try {
        req = Json::parse(line.begin(), line.end());
    } catch (const Json::parse_error& ex) {
        auto [l, c] = control_line_col(line, ex.byte == 0 ? 0 : ex.byte);
        return {control_reply_error(nullptr, fmt::format("bad JSON: {} at line {} column {}", reader_message(ex.what()), l, c)),
                false, std::nullopt};
    }
    req = json_normalize(std::move(req));
    Json id = nullptr;
    std::string method;
    Json params = Json::object();
    if (req.is_object()) {
        if (auto it = req.find("id"); it != req.end()) id = *it;
        if (auto it = req.find("method"); it != req.end() && it->is_string()) method = it->get<std::string>();
        if (auto it = req.find("params"); it != req.end()) params = *it;
    }
    // Read anew per request so a tool can rotate the token without restarting the program.
    if (const char* want = std::getenv("ZELTO_CONTROL_TOKEN")) {
        const std::string* got = nullptr;
        if (req.is_object()) {
            if (auto it = req.find("token"); it != req.end() && it->is_string()) got = &it->get_ref<const std::string&>();
            else if (params.is_object())
                if (auto pt = params.find("token"); pt != params.end() && pt->is_string())
                    got = &pt->get_ref<const std::string&>();
        }
        if (!got || !constant_time_equal(*got, want))
            return {control_reply_error(id, "unauthorized: missing or invalid control token"), false, std::nullopt};
    }
    LineResult r;
    r.request.emplace(ControlRequest{std::move(id), std::move(method), std::move(params),
                                     ReplySender(nullptr), std::make_shared<std::atomic<bool>>(false)});
    return r;
}

void accept_loop(int listener, std::shared_ptr<ControlQueue> queue, std::shared_ptr<ContextSlot> slot) {
    set_current_thread_name("zelto-control");
    for (;;) {
        int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        if (g_live_connections.load() >= kControlMaxConnections) {
            ::close(fd);
            continue;
        }
        ++g_live_connections;
        try {
            std::thread([fd, queue, slot] {
                set_current_thread_name("zelto-control-conn");
                ControlServer::handle_connection(fd, queue, slot, kTimeout);
                --g_live_connections;
            }).detach();
        } catch (const std::system_error& e) {
            --g_live_connections;
            ::close(fd);
            log_control()->error("control connection thread: {}", e.what());
        }
    }
}

}  // namespace

void ContextSlot::request_repaint(double delay_seconds) {
    std::function<void(double)> f;
    {
        std::lock_guard lock(mutex);
        f = repaint;
    }
    if (f) f(delay_seconds);
}

void ReplyChannel::send(ControlReply reply) {
    {
        std::lock_guard lock(mutex_);
        if (reply_ || closed_) return;
        reply_ = std::move(reply);
    }
    cv_.notify_all();
}

void ReplyChannel::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    cv_.notify_all();
}

std::optional<ControlReply> ReplyChannel::wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, timeout, [&] { return reply_.has_value() || closed_; });
    return std::move(reply_);
}

ReplySender& ReplySender::operator=(ReplySender&& o) noexcept {
    if (this != &o) {
        if (ch_) ch_->close();
        ch_ = std::move(o.ch_);
    }
    return *this;
}

ReplySender::~ReplySender() {
    if (ch_) ch_->close();
}

void ReplySender::send(ControlReply reply) {
    if (!ch_) return;
    ch_->send(std::move(reply));
    ch_.reset();
}

void take_control_requests(ControlQueue& queue, std::vector<ControlRequest>& in_hand) {
    std::erase_if(in_hand, [](const ControlRequest& r) { return r.is_abandoned(); });
    std::lock_guard lock(queue.mutex);
    std::erase_if(queue.requests, [](const ControlRequest& r) { return r.is_abandoned(); });
    while (in_hand.size() < kControlInHandMax && !queue.requests.empty()) {
        in_hand.push_back(std::move(queue.requests.front()));
        queue.requests.pop_front();
    }
}

bool looks_like_http_request(std::string_view line) {
    // METHOD SP target SP HTTP/
    std::size_t i = 0;
    while (i < line.size() && line[i] >= 'A' && line[i] <= 'Z') ++i;
    if (i == 0 || i >= line.size() || line[i] != ' ') return false;
    std::size_t t = ++i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i == t || i >= line.size()) return false;
    return line.substr(i + 1).starts_with("HTTP/");
}

bool constant_time_equal(std::string_view a, std::string_view b) {
    std::size_t n = std::max(a.size(), b.size());
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned>(x ^ y);
    }
    return diff == 0;
}

void set_current_thread_name(std::string_view name) {
    std::string n(name.substr(0, 15));
    pthread_setname_np(pthread_self(), n.c_str());
}

std::optional<std::uint16_t> ControlServer::start(std::uint16_t port, std::shared_ptr<ControlQueue> queue,
                                                  std::shared_ptr<ContextSlot> slot) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // loopback only: never reachable from the network
    int one = 1;
    if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        std::string err = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        log_control()->error("control server: can't bind 127.0.0.1:{}: {} (another app may own it; pick another port)",
                             port, err);
        std::fputs(fmt::format("Zelto control server failed to bind port {}: {}\n", port, err).c_str(), stderr);
        return std::nullopt;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    std::uint16_t bound = ntohs(addr.sin_port);
    std::fputs(fmt::format("Zelto control server listening on 127.0.0.1:{}\n", bound).c_str(), stderr);
    try {
        std::thread(accept_loop, fd, std::move(queue), std::move(slot)).detach();
    } catch (const std::system_error& e) {
        log_control()->error("control server thread: {}", e.what());
        ::close(fd);
        return std::nullopt;
    }
    return bound;
}

void ControlServer::handle_connection(int fd, std::shared_ptr<ControlQueue> queue, std::shared_ptr<ContextSlot> slot,
                                      std::chrono::milliseconds timeout) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0) {
        ::close(fd);
        return;
    }
    std::string pending;  // bytes read but not yet part of a handled line
    std::string line;
    char buf[kReadSize];
    bool first_line = true;
    for (;;) {
        // Gather one line, at most kControlMaxLine + 1 bytes before the LF.
        std::size_t nl;
        std::size_t scanned = 0;  // bytes already known to hold no LF
        bool too_large = false;
        for (;;) {
            nl = pending.find('\n', scanned);
            if (nl != std::string::npos) break;
            scanned = pending.size();
            if (pending.size() > kControlMaxLine) {
                too_large = true;
                break;
            }
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(fd);
                return;
            }
            pending.append(buf, static_cast<std::size_t>(n));
        }
        if (too_large || nl > kControlMaxLine) {
            write_all(fd, control_reply_error(nullptr, "message too large") + "\n");
            ::close(fd);
            return;
        }
        line.assign(pending, 0, nl);
        pending.erase(0, nl + 1);
        std::string_view text = line;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        // A browser page can make the user's browser send requests to loopback ports: refuse those silently.
        if (first_line && looks_like_http_request(text)) {
            ::close(fd);
            return;
        }
        first_line = false;
        LineResult r = read_request(line);
        if (r.close) {
            ::close(fd);
            return;
        }
        std::string out;
        if (r.request) {
            auto channel = std::make_shared<ReplyChannel>();
            auto abandoned = r.request->abandoned;
            Json id = r.request->id;
            r.request->reply = ReplySender(channel);
            {
                std::lock_guard lock(queue->mutex);
                std::erase_if(queue->requests, [](const ControlRequest& q) { return q.is_abandoned(); });
                queue->requests.push_back(std::move(*r.request));
            }
            slot->request_repaint();
            auto reply = channel->wait(timeout);
            if (!reply) {
                abandoned->store(true);
                out = control_reply_error(id, "timed out waiting for the UI (is the window visible?)");
            } else if (reply->result) {
                out = control_reply_ok(reply->id, *reply->result);
            } else {
                out = control_reply_error(reply->id, reply->result.error());
            }
        } else if (r.reply) {
            out = std::move(*r.reply);
        } else {
            continue;
        }
        out.push_back('\n');
        if (!write_all(fd, out)) {
            ::close(fd);
            return;
        }
    }
}

}  // namespace zelto
