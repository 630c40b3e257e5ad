// Both sides against an independent WebSocket implementation (Python's websockets, when it is
// installed): the hub's transport and the guest's link; the handshake, masking, fragments, pings and
// close codes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "line_reader.hpp"
#include "zelto/collab_net/guest/guest_connect.hpp"
#include "raw_conn_stream.hpp"
#include "raw_socket.hpp"
#include "raw_frames.hpp"
#include "raw_ws_server.hpp"
#include "zelto/net/ws_link.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto/testkit/required_install.hpp"
#include "zelto_test_paths.hpp"

using namespace zelto;

namespace {

// The system's interpreter, where the setup script installs the peer's library.
constexpr const char* kPython = "/usr/bin/python3";

// Runs the import in a real interpreter, since finding the executable says nothing about the
// library. An exit status other than 0, or none within the minute, counts as not available.
bool peer_available() {
    if (::access(kPython, X_OK) != 0) return false;
    testkit::ChildProcess check(kPython, {"-c", "import websockets"}, {});
    return check.wait(std::chrono::seconds(60)) == 0;
}

// The peer script with its standard output on a pipe, read a line at a time.
struct PeerScript {
    // Stays -1 until the pipe is open, so the destructor closes just a descriptor this object
    // owns.
    int read_end = -1;
    test::LineReader lines;
    // Optional because the process can start only once there is a pipe to give it.
    std::optional<testkit::ChildProcess> process;

    explicit PeerScript(const std::vector<std::string>& args) {
        int fds[2];
        // Close-on-exec keeps these descriptors from leaking into other programs the tests start.
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        std::vector<std::string> all{std::string(ZELTO_TEST_DATA_DIR) + "/ws_peer.py"};
        all.insert(all.end(), args.begin(), args.end());
        // The child writes to the pipe's write end. Our copy of that end is closed right
        // afterwards; while it stayed open, a read would not see the end of the output when the
        // child exits.
        process.emplace(kPython, all, std::vector<std::string>{}, std::filesystem::path{}, fds[1]);
        ::close(fds[1]);
        read_end = fds[0];
    }
    ~PeerScript() {
        if (read_end >= 0) ::close(read_end);
    }
    std::optional<std::string> line() { return lines.next(read_end); }
};

// Two lowercase digits per byte, high half first, so 10 becomes "0a". This is the form in which
// the peer reports the bytes it received.
std::string hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s;
    for (const auto b : bytes) {
        s += kDigits[b >> 4];
        s += kDigits[b & 15];
    }
    return s;
}

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

IpAddress loopback() { return *parse_ip_address("127.0.0.1"); }

}  // namespace

// A server thread sends back what it reads while the peer script acts as the client. The script
// then reports its side as one line of JSON, and both views are compared.
TEST(Interop, OurServerTakesAnIndependentClientsFragmentsPingsAndClose) {
    ZELTO_REQUIRE_INSTALLED(peer_available(), "python3 with websockets is not installed");
    // Port 0 lets the system pick a free port, which is then passed to the script.
    TcpListener listener = *tcp_listen(loopback(), 0);
    std::vector<WsMessage> messages;
    std::optional<WsClose> close;
    std::string path;
    // The thread fills messages, close and path without a lock, so they may be read only after the
    // join.
    std::thread server([&] {
        auto acc = tcp_accept(listener.fd.get());
        if (!acc) return;
        auto parts = conn_parts_from_socket(std::move(acc->fd));
        if (!parts) return;
        WsServerConn ws(parts->reader);
        auto req = ws.handshake();
        if (!req) return;
        path = req->target;
        for (;;) {
            // The limit is 1048576 bytes, well above the 70006 of the largest message sent here.
            auto m = ws.read_message(1 << 20);
            // A close from the peer ends the loop as well as an error; close_received then tells
            // which close frame came, if one did.
            if (!m) break;
            (void)ws_send_binary(parts->writer, m->bytes);
            messages.push_back(std::move(*m));
        }
        close = ws.close_received();
    });
    PeerScript peer({"client", std::to_string(listener.port)});
    const auto report = peer.line();
    // Joined before the first ASSERT: a failing one returns from the test, and destroying a thread
    // that is still joinable would terminate the program.
    server.join();
    ASSERT_TRUE(report);
    const auto j = nlohmann::json::parse(*report);

    std::vector<std::uint8_t> whole = bytes_of("ab");
    // The explicit length keeps the leading zero byte, which would otherwise end the string. The
    // literal is split because "\xffcd" would be read as one long hex escape.
    for (const auto b : bytes_of(std::string("\x00\xff" "cd", 4))) whole.push_back(b);
    // Makes 2 + 4 + 70000 bytes, more than a 16-bit frame length can express.
    whole.insert(whole.end(), 70000, 'e');
    EXPECT_EQ(path, "/interop");
    // Fragments arrive joined into one message, and pings don't show up as messages.
    ASSERT_EQ(messages.size(), 2U);
    EXPECT_FALSE(messages[0].text);
    EXPECT_EQ(messages[0].bytes, whole);
    EXPECT_TRUE(messages[1].text);
    EXPECT_EQ(messages[1].bytes, bytes_of("h\xc3\xa9llo"));
    EXPECT_TRUE(j.value("pong", false));
    EXPECT_EQ(j["echo"][0], hex(whole));
    // The text message was echoed as binary, so its two-byte "é" is compared byte for byte.
    EXPECT_EQ(j["echo"][1], hex(bytes_of("h\xc3\xa9llo")));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->code, 4000);
    EXPECT_EQ(close->reason, "bye");
    // Our echo of the close carries the peer's code.
    EXPECT_EQ(j["close"][0], 4000);
}

TEST(Interop, OurClientTalksToAnIndependentServer) {
    ZELTO_REQUIRE_INSTALLED(peer_available(), "python3 with websockets is not installed");
    PeerScript peer({"server"});
    // The script's first line is the port it listens on, so reading it also waits until the server
    // is up.
    const auto port_line = peer.line();
    ASSERT_TRUE(port_line);
    auto opened = guest_connect_plain(ServerAddress{"127.0.0.1:" + *port_line, "/from-client?file=f", false},
                                      std::chrono::seconds(5), net::NetLimits{});
    ASSERT_TRUE(opened) << opened.error().text;
    std::mutex m;
    std::condition_variable cv;
    std::vector<net::WsClientMessage> got;
    // The outer optional tells whether the link has ended, the inner one whether it ended with an
    // error.
    std::optional<std::optional<net::WsClientError>> end;
    auto link = net::WsLink::start(
        std::move(*opened), "interop-read", net::WsReadWait{},
        [&](net::WsClientMessage& msg, net::WsReadWait&) {
            // Both callbacks share got and end with the test's own thread, so they take the lock.
            std::lock_guard lock(m);
            got.push_back(std::move(msg));
            return true;
        },
        [&](std::optional<net::WsClientError> e) {
            std::lock_guard lock(m);
            end = std::move(e);
            cv.notify_all();
        });
    ASSERT_TRUE(link) << link.error();
    const auto sent = bytes_of("hello there");
    ASSERT_TRUE(link->send(sent, std::chrono::seconds(30)));
    {
        // The server pings, then closes: the pong goes back masked and the close is read whole.
        std::unique_lock lock(m);
        // The predicate is checked before waiting, so an end that came before this line isn't
        // missed.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::minutes(1), [&] { return end.has_value(); }));
        ASSERT_EQ(got.size(), 1U);
        EXPECT_TRUE(got[0].binary);
        EXPECT_EQ(got[0].payload, sent);  // sent back in two fragments
        // An orderly close is reported as an error too, of kind closed and with the peer's code
        // and reason.
        ASSERT_TRUE(*end);
        EXPECT_EQ((*end)->kind, net::WsClientError::Kind::closed) << (*end)->text;
        EXPECT_EQ((*end)->close.code, 1001);
        EXPECT_EQ((*end)->close.reason, "going away");
    }
    // The close echo went back; ending the connection lets the server finish without waiting it out.
    link->cut();
    const auto report = peer.line();
    ASSERT_TRUE(report);
    const auto j = nlohmann::json::parse(*report);
    EXPECT_EQ(j["got"], hex(sent));
    EXPECT_EQ(j["path"], "/from-client?file=f");
    EXPECT_TRUE(j.value("pong", false));
}
