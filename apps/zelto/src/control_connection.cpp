#include "control_connection.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "zelto/base/spawn_owned.hpp"
#include "zelto/engine/control_line.hpp"

namespace zelto {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kReadSize = 8192;

enum class Ready { yes, late, stop, error };

// Waits for `events` on the socket until the deadline or the server's stop. `stop_first`: a stop wins
// even when the socket is ready (reading); else a ready socket still gets its bytes (a reply in flight).
Ready wait_for(const ControlShared& sh, int fd, short events, Clock::time_point deadline, bool stop_first) {
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return Ready::late;
        pollfd p[2] = {{fd, events, 0}, {sh.wake_fd, POLLIN, 0}};
        int r = ::poll(p, 2, static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (r < 0) {
            if (errno == EINTR) continue;
            return Ready::error;
        }
        bool stopped = p[1].revents != 0;
        if (stopped && (stop_first || p[0].revents == 0)) return Ready::stop;
        if (p[0].revents != 0) return Ready::yes;  // hang-ups and errors show in the next call
    }
}

bool write_line(const ControlShared& sh, int fd, std::string line) {
    line.push_back('\n');
    std::string_view rest = line;
    auto deadline = Clock::now() + sh.timeout;
    while (!rest.empty()) {
        ssize_t n = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            rest.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (wait_for(sh, fd, POLLOUT, deadline, false) == Ready::yes) continue;
        }
        return false;
    }
    return true;
}

// Queues the call for the UI thread and waits for its answer; none when the connection must end.
std::optional<std::string> ask_ui(ControlShared& sh, ControlConnection& c, ControlCall call) {
    auto channel = std::make_shared<ReplyChannel>();
    auto abandoned = std::make_shared<std::atomic<bool>>(false);
    {
        std::lock_guard lock(sh.mutex);
        if (c.closing) return std::nullopt;
        c.proven = true;
        c.busy = true;
        c.waiting = channel;
    }
    Json id = call.id;
    {
        std::lock_guard lock(sh.queue->mutex);
        std::erase_if(sh.queue->requests, [](const ControlRequest& q) { return q.is_abandoned(); });
        sh.queue->requests.push_back(ControlRequest{std::move(call.id), std::move(call.method), std::move(call.params),
                                                    ReplySender(channel), abandoned});
    }
    sh.slot->request_control_wake();
    auto reply = channel->wait(sh.timeout);
    {
        std::lock_guard lock(sh.mutex);
        c.busy = false;
        c.waiting.reset();
    }
    if (!reply) {
        abandoned->store(true);
        return control_reply_error(id, "timed out waiting for the UI (is the window visible?)");
    }
    if (reply->result && reply->text) return control_reply_ok_text(reply->id, *reply->text);
    if (reply->result) return control_reply_ok(reply->id, *reply->result);
    return control_reply_error(reply->id, reply->result.error());
}

void serve(ControlShared& sh, ControlConnection& c) {
    ControlFramer framer;
    char buf[kReadSize];
    bool first_line = true;
    // A connection gets `timeout` to start a line and `timeout` from a line's first byte to finish it,
    // however the bytes trickle in.
    auto idle_since = Clock::now();
    auto line_since = idle_since;
    for (;;) {
        std::string_view line;
        ControlFramer::Next next = framer.next(line);
        if (next == ControlFramer::Next::too_large) {
            write_line(sh, c.fd, control_reply_error(nullptr, "message too large"));
            return;
        }
        if (next == ControlFramer::Next::more) {
            auto deadline = (framer.mid_line() ? line_since : idle_since) + sh.timeout;
            if (wait_for(sh, c.fd, POLLIN, deadline, true) != Ready::yes) return;
            ssize_t n = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (n <= 0) return;
            auto now = Clock::now();
            if (!framer.mid_line()) line_since = now;
            framer.feed(std::string_view(buf, static_cast<std::size_t>(n)));
            std::lock_guard lock(sh.mutex);
            c.last_heard = now;
            continue;
        }
        std::string_view text = line;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        // A browser page can make the user's browser send requests to loopback ports: refuse those silently.
        if (first_line && looks_like_http_request(text)) return;
        first_line = false;
        std::optional<std::string> token;
        // Read anew per request so a tool can rotate the token without restarting the program.
        if (const char* want = std::getenv("ZELTO_CONTROL_TOKEN")) token = want;
        ControlDecoded d = control_decode_line(line, token);
        if (d.what == ControlLine::close) {
            if (d.reply) write_line(sh, c.fd, std::move(*d.reply));
            return;
        }
        std::optional<std::string> out = std::move(d.reply);
        if (d.what == ControlLine::call) {
            out = ask_ui(sh, c, std::move(*d.call));
            if (!out) return;  // the server closed it meanwhile
        }
        if (out && !write_line(sh, c.fd, std::move(*out))) return;
        idle_since = Clock::now();
        line_since = idle_since;
    }
}

}  // namespace

void control_serve_connection(ControlShared& shared, ControlConnection& conn) {
    // A failure while serving (logged and counted) still ends the connection as a peer leaving does.
    (void)run_owned("zelto-control-conn", [&] { serve(shared, conn); });
    {
        std::lock_guard lock(shared.mutex);
        conn.done = true;
    }
    ::close(conn.fd);
}

}  // namespace zelto
