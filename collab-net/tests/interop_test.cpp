// The transport against an independent WebSocket implementation (Python's websockets, when it is
// installed): both sides of the handshake, masking, fragments, pings and close codes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "line_reader.hpp"
#include "zelto/collab_net/transport/conn_stream.hpp"
#include "zelto/collab_net/transport/socket.hpp"
#include "zelto/collab_net/transport/ws_frame.hpp"
#include "zelto/collab_net/transport/ws_server.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto/testkit/required_install.hpp"
#include "zelto_test_paths.hpp"

using namespace zelto;

namespace {

// The system's interpreter, where the setup script installs the peer's library.
constexpr const char* kPython = "/usr/bin/python3";

bool peer_available() {
    if (::access(kPython, X_OK) != 0) return false;
    testkit::ChildProcess check(kPython, {"-c", "import websockets"}, {});
    return check.wait(std::chrono::seconds(60)) == 0;
}

// The peer script with its standard output on a pipe, read a line at a time.
struct PeerScript {
    int read_end = -1;
    test::LineReader lines;
    std::optional<testkit::ChildProcess> process;

    explicit PeerScript(const std::vector<std::string>& args) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        std::vector<std::string> all{std::string(ZELTO_TEST_DATA_DIR) + "/ws_peer.py"};
        all.insert(all.end(), args.begin(), args.end());
        process.emplace(kPython, all, std::vector<std::string>{}, std::filesystem::path{}, fds[1]);
        ::close(fds[1]);
        read_end = fds[0];
    }
    ~PeerScript() {
        if (read_end >= 0) ::close(read_end);
    }
    std::optional<std::string> line() { return lines.next(read_end); }
};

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

TEST(Interop, OurServerTakesAnIndependentClientsFragmentsPingsAndClose) {
    ZELTO_REQUIRE_INSTALLED(peer_available(), "python3 with websockets is not installed");
    TcpListener listener = *tcp_listen(loopback(), 0);
    std::vector<WsMessage> messages;
    std::optional<WsClose> close;
    std::string path;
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
            auto m = ws.read_message(1 << 20);
            if (!m) break;
            (void)ws_send_binary(parts->writer, m->bytes);
            messages.push_back(std::move(*m));
        }
        close = ws.close_received();
    });
    PeerScript peer({"client", std::to_string(listener.port)});
    const auto report = peer.line();
    server.join();
    ASSERT_TRUE(report);
    const auto j = nlohmann::json::parse(*report);

    std::vector<std::uint8_t> whole = bytes_of("ab");
    for (const auto b : bytes_of(std::string("\x00\xff" "cd", 4))) whole.push_back(b);
    whole.insert(whole.end(), 70000, 'e');
    EXPECT_EQ(path, "/interop");
    ASSERT_EQ(messages.size(), 2U);
    EXPECT_FALSE(messages[0].text);
    EXPECT_EQ(messages[0].bytes, whole);
    EXPECT_TRUE(messages[1].text);
    EXPECT_EQ(messages[1].bytes, bytes_of("h\xc3\xa9llo"));
    EXPECT_TRUE(j.value("pong", false));
    EXPECT_EQ(j["echo"][0], hex(whole));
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
    const auto port_line = peer.line();
    ASSERT_TRUE(port_line);
    const auto port = static_cast<std::uint16_t>(std::stoi(*port_line));
    auto fd = tcp_connect(SocketAddress{loopback(), port});
    ASSERT_TRUE(fd);
    auto parts = conn_parts_from_socket(std::move(*fd));
    ASSERT_TRUE(parts);
    WsServerConn ws(parts->reader, WsRole::client);
    ASSERT_TRUE(ws.client_handshake("127.0.0.1:" + *port_line, "/from-client?file=f"));
    const auto sent = bytes_of("hello there");
    ASSERT_TRUE(ws_send_binary(parts->writer, sent, ws_new_mask()));
    auto echo = ws.read_message(1 << 20);
    ASSERT_TRUE(echo);
    EXPECT_FALSE(echo->text);
    EXPECT_EQ(echo->bytes, sent);  // sent back in two fragments
    // The server pings, then closes: the pong goes back masked and the close is read whole.
    auto end = ws.read_message(1 << 20);
    ASSERT_FALSE(end);
    EXPECT_EQ(end.error().kind, WsFailure::closed);
    ASSERT_TRUE(ws.close_received());
    EXPECT_EQ(ws.close_received()->code, 1001);
    EXPECT_EQ(ws.close_received()->reason, "going away");
    // The close echo went back; ending the connection lets the server finish without waiting it out.
    shutdown_socket(parts->socket.get());
    const auto report = peer.line();
    ASSERT_TRUE(report);
    const auto j = nlohmann::json::parse(*report);
    EXPECT_EQ(j["got"], hex(sent));
    EXPECT_EQ(j["path"], "/from-client?file=f");
    EXPECT_TRUE(j.value("pong", false));
}
