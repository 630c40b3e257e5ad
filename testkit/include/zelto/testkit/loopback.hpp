#pragma once
// Loopback sockets for tests and benchmarks of the control server and of the network's servers.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zelto::testkit {

// A TCP port on 127.0.0.1 that was free a moment ago.
std::uint16_t free_loopback_port();
// The same, for a listener that stops and starts again on its port: below the range the system hands
// out to port-0 binds and outgoing connections, so no other test's socket is given it while it is down.
// Picked at random there, so two such listeners rarely meet. Where that range leaves no room, as above.
std::uint16_t lasting_loopback_port();

// A connection to 127.0.0.1 at `port`, Nagle's algorithm off: its descriptor, or -1.
int loopback_connect(std::uint16_t port);
// Every byte or false, an interrupted send repeated; never raises SIGPIPE.
bool send_all(int fd, std::span<const std::uint8_t> bytes);

// One connection to a line server on 127.0.0.1: a request line out, its reply line back.
class LineConnection {
public:
    // Tries `attempts` times, `pause` apart, while the server starts. Replies wait at most `reply_limit`.
    LineConnection(std::uint16_t port, int attempts, std::chrono::microseconds pause,
                   std::chrono::seconds reply_limit = std::chrono::seconds(60));
    LineConnection(const LineConnection&) = delete;
    LineConnection& operator=(const LineConnection&) = delete;
    ~LineConnection();

    bool connected() const { return fd_ >= 0; }
    // Sends `line` and a line break; the next reply line without its break, none once the server has
    // closed or stopped answering.
    std::optional<std::string> ask(const std::string& line);
    // The bytes as they are, none added; false when not all went.
    bool send(std::string_view bytes);
    // The next line without its break, none once the server has closed or stopped answering.
    std::optional<std::string> read_line();
    // The same, none once `deadline` has passed without the line whole.
    std::optional<std::string> read_line(std::chrono::steady_clock::time_point deadline);
    // Nothing more to read and the server has closed its end.
    bool closed_by_server();

private:
    int fd_ = -1;
    std::string buf_;
};

}  // namespace zelto::testkit
