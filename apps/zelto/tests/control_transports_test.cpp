// The program's socket and zelto-run's standard input read request lines through one decoder: the same
// lines, good and bad, get the same replies from both. A line that ends the socket's connection (not
// UTF-8, too large) is answered by zelto-run instead, which goes on with the lines after it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "test_dir.hpp"
#include "zelto/app/control.hpp"
#include "zelto/engine/control_requests.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

using namespace std::string_literals;

using testkit::text_lines;

#ifdef ZELTO_RUN_PATH
std::vector<std::string> through_zelto_run(const std::string& input) {
    test::TempDir d;
    const auto in = d.path / "in.txt";
    std::ofstream(in, std::ios::binary) << input;
    return text_lines(testkit::run_with_input(ZELTO_RUN_PATH, in).out);
}
#endif

// The program's server with an interface thread that answers from an engine, as the window does.
std::vector<std::string> through_socket(const std::string& input) {
    auto queue = std::make_shared<ControlQueue>();
    auto server = ControlServer::start(0, queue, std::make_shared<ContextSlot>());
    if (!server) return {"<no server>"};
    std::atomic<bool> stop{false};
    std::thread ui([&] {
        Engine engine = engine_new_with_document(new_empty_document("Untitled"));
        while (!stop) {
            std::vector<ControlRequest> hand;
            take_control_requests(*queue, hand);
            for (auto& r : hand) r.reply.send({r.id, control_engine_method(engine, r.method, r.params), nullptr});
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(server->port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string out;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        timeval tv{10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::send(fd, input.data(), input.size(), MSG_NOSIGNAL);
        // The last line of every input ends the channel, so the reads end with the server's close.
        char buf[4096];
        while (true) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            out.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    server->stop();
    stop = true;
    ui.join();
    return text_lines(out);
}

TEST(ControlTransports, SameLinesSameRepliesFromBoth) {
#ifndef ZELTO_RUN_PATH
    GTEST_SKIP() << "zelto-run is not built";
#else
    const std::string hostile = "{nope\n"
                                "1e400\n"
                                "{\"id\":1e400}\n"
                                "{\"id\":2}\0garbage\n"s
                                "{\"id\":3,\"method\":\"a\0\"}\n"s +
                                std::string(128, '[') + "\n" +
                                "\n \r\n"
                                "[1,2]\n"
                                "{\"id\":4,\"method\":\"no.such\"}\n"
                                "{\"id\":{\"k\":[1]},\"method\":\"engine.execute\",\"params\":{\"command\":\"no.such\"}}\r\n"
                                "{\"id\":5,\"method\":\"engine.execute\",\"params\":{\"command\":\"view.zoomIn\",\"params\":null}}\n"
                                "\xff\xfe\n"
                                "{\"id\":6}\n" +
                                std::string(kControlMaxLine + 1, ' ') + "\n";
    const std::string tokens = "{\"id\":1,\"method\":\"no.such\"}\n"
                               "{\"id\":2,\"method\":\"no.such\",\"token\":\"wrong\",\"params\":{\"token\":\"s3cret\"}}\n"
                               "{\"id\":3,\"method\":\"no.such\",\"token\":\"s3cret\"}\n"
                               "{\"id\":4,\"method\":\"no.such\",\"token\":5,\"params\":{\"token\":\"s3cret\"}}\n"
                               "{\"id\":5,\"token\":\"s3cret\",\"params\":[1e400]}\n" +
                               std::string(kControlMaxLine + 1, ' ') + "\n{\"id\":6}\n";
    ::unsetenv("ZELTO_CONTROL_TOKEN");
    auto run_out = through_zelto_run(hostile);
    auto socket_out = through_socket(hostile);
    // A line that isn't UTF-8 is answered on both and the channel reads on; a line past the limit ends
    // the socket's.
    ASSERT_EQ(socket_out.size(), 13u);
    ASSERT_EQ(run_out.size(), 13u);
    EXPECT_EQ(run_out, socket_out);
    EXPECT_EQ(run_out[1], R"({"error":"bad JSON: number out of range at line 1 column 5","id":null,"ok":false})");
    EXPECT_EQ(run_out[3], R"({"error":"bad JSON: trailing characters at line 1 column 9","id":null,"ok":false})");
    EXPECT_EQ(run_out[10], R"({"error":"bad request: the line is not valid UTF-8","id":null,"ok":false})");
    EXPECT_EQ(run_out[11], R"~({"error":"the request has no `method` (a method name as text)","id":6,"ok":false})~");
    EXPECT_EQ(run_out[12], R"({"error":"message too large","id":null,"ok":false})");

    ::setenv("ZELTO_CONTROL_TOKEN", "s3cret", 1);
    run_out = through_zelto_run(tokens);
    socket_out = through_socket(tokens);
    ::unsetenv("ZELTO_CONTROL_TOKEN");
    ASSERT_EQ(socket_out.size(), 6u);
    ASSERT_EQ(run_out.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(run_out.begin(), run_out.begin() + 6), socket_out);
    EXPECT_EQ(run_out[1], R"({"error":"unauthorized: missing or invalid control token","id":2,"ok":false})");
    EXPECT_EQ(run_out[5], R"({"error":"message too large","id":null,"ok":false})");
    EXPECT_EQ(run_out[6], R"({"error":"unauthorized: missing or invalid control token","id":6,"ok":false})");
#endif
}

// The README's "Control channel" shows request lines, each followed by its reply: both transports answer each
// request with the reply shown, so a reader's first line works as written.
TEST(ControlTransports, TheReadmesRequestLinesGetTheRepliesItShows) {
#ifndef ZELTO_RUN_PATH
    GTEST_SKIP() << "zelto-run is not built";
#else
    std::ifstream f(std::string(ZELTO_SOURCE_DIR) + "/README.md");
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const std::size_t start = text.find("\n## Control channel\n");
    ASSERT_NE(start, std::string::npos) << "README.md has no Control channel section";
    const std::size_t end = text.find("\n## ", start + 1);
    std::vector<std::string> requests, replies;
    for (const std::string& line : text_lines(text.substr(start, end - start))) {
        if (!line.starts_with("{")) continue;
        (requests.size() == replies.size() ? requests : replies).push_back(line);
    }
    ASSERT_FALSE(requests.empty()) << "the README shows no request line";
    ASSERT_EQ(requests.size(), replies.size()) << "a request line without its reply";
    std::string input;
    for (const std::string& r : requests) input += r + "\n";
    ::unsetenv("ZELTO_CONTROL_TOKEN");
    EXPECT_EQ(through_zelto_run(input), replies);
    // A line past the limit ends the socket's connection, so its reads end.
    auto socket_out = through_socket(input + std::string(kControlMaxLine + 1, ' ') + "\n");
    ASSERT_FALSE(socket_out.empty());
    socket_out.pop_back();
    EXPECT_EQ(socket_out, replies);
#endif
}

}  // namespace
}  // namespace zelto
