#pragma once
// A scripted collaboration server for client tests: each accepted connection (one after another)
// runs the next script of steps over ws, or over wss with a test certificate.
#include <openssl/ssl.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tls_test_certs.hpp"
#include "zelto/collab/messages.hpp"
#include "zelto/collab_net/address.hpp"

namespace zelto::test {

struct FakeStep {
    enum class Kind : std::uint8_t {
        expect,  // read one client message and keep it
        send,    // one server message
        ping,
        text,    // a text message
        raw,     // a binary message of `text`'s bytes as they stand
        close,   // a close frame; `code` none: an empty payload
        hold,    // read until the client hangs up, never answering its close
        gate,    // wait until the test opens the server's gate (or the server goes)
    };
    Kind kind = Kind::expect;
    std::optional<ServerMessage> message;
    std::string text;
    std::optional<std::uint16_t> code;
};

FakeStep expect_msg();
FakeStep send_msg(ServerMessage m);
FakeStep ping_frame();
FakeStep text_msg(std::string text);
FakeStep raw_msg(std::string bytes);
FakeStep close_frame(std::optional<std::uint16_t> code, std::string reason = {});
FakeStep hold_open();
FakeStep wait_at_gate();

using FakeScript = std::vector<FakeStep>;

ServerMessage admin_answer(manage::ServerAnswer a);
// A new link of file "f1" with the given id and token.
manage::NewLink test_new_link(std::string id, std::string token);
// File "f7", "Poster", as the server's answers describe it.
manage::FileInfo test_file_info();

class FakeServer {
public:
    // `leaf` set: the connections run TLS with it first.
    explicit FakeServer(std::vector<FakeScript> scripts, const TestCert* leaf = nullptr);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    ServerAddress address(std::string path = "/") const;
    // Waits for the scripts that have connections to end; no further connection is taken.
    void join();
    std::vector<ClientMessage> received();
    std::vector<std::string> request_heads();
    // Close frames the clients sent.
    int closes_seen();
    // Connections whose script ran to its end.
    int connections_done();
    // A script waits at its gate step; opening lets it (and every later one) go on.
    bool at_gate();
    void open_gate();

private:
    void serve();

    int listener_ = -1;
    std::uint16_t port_ = 0;
    bool secure_ = false;
    SSL_CTX* ctx_ = nullptr;
    std::vector<FakeScript> scripts_;
    std::mutex mutex_;
    std::vector<ClientMessage> received_;
    std::vector<std::string> heads_;
    int closes_ = 0;
    int done_ = 0;
    bool at_gate_ = false;    // under mutex_
    bool gate_open_ = false;  // under mutex_
    std::condition_variable gate_cv_;
    std::thread thread_;
};

}  // namespace zelto::test
