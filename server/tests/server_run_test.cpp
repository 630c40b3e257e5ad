// The headless runner as a script drives it, publishing to a real server; the app's own network link
// then joins the published file by the link the runner reports.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "server_test_app.hpp"
#include "zelto_test_paths.hpp"
#include "server_test_dir.hpp"
#include "zelto/base/json.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto::server {
namespace {

#ifdef ZELTO_RUN_PATH
// zelto-run with a pipe each way: a request line in, its reply line out.
class ScriptRunner {
public:
    ScriptRunner() {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        std::string program = ZELTO_RUN_PATH;
        char* argv[] = {program.data(), nullptr};
        if (::posix_spawn(&pid_, program.c_str(), &fa, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(in[0]);
        ::close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~ScriptRunner() {
        if (to_ >= 0) ::close(to_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (from_ >= 0) ::close(from_);
    }
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // The command's result, or its error as {"error": …}.
    Json run(std::string_view command, const Json& params) {
        Json line = Json::object();
        line["id"] = ++id_;
        line["method"] = "engine.execute";
        line["params"] = Json{{"command", command}, {"params", params}};
        const std::string text = line.dump() + "\n";
        if (::write(to_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return Json{{"error", "no runner"}};
        std::string reply;
        for (;;) {
            pollfd p{from_, POLLIN, 0};
            if (::poll(&p, 1, 60'000) <= 0) return Json{{"error", "no reply"}};
            char c = 0;
            if (::read(from_, &c, 1) != 1) return Json{{"error", "the runner ended"}};
            if (c == '\n') break;
            reply.push_back(c);
        }
        auto parsed = json_parse(reply);
        if (parsed.contains("result")) return parsed["result"];
        return Json{{"error", parsed.contains("error") ? parsed["error"] : Json(reply)}};
    }

private:
    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
    int id_ = 0;
};

TEST(ServerRun, AScriptPublishesAFileThatAGuestThenJoins) {
    test::TempDir dir;
    const std::string data = dir.path + "/data";
    auto key = test::server_key_of(data);
    ASSERT_TRUE(key);
    auto server = test::start_configured(data, "");
    ASSERT_TRUE(server);
    ScriptRunner runner;
    ASSERT_FALSE(runner.run("file.new", Json{{"name", "Scripted"}}).contains("error"));
    const Json published = runner.run("collab.publish", Json{{"server", server->url("?key=" + *key)}, {"name", "Scripted"}});
    ASSERT_FALSE(published.contains("error")) << published.dump();
    // The runner serves its link between requests: asked again until the server has answered.
    Json peers;
    (void)testkit::wait_until(
        [&] {
            peers = runner.run("collab.peers", Json::object());
            if (peers.contains("error") || peers.value("status", "") == "failed") return true;
            return peers.contains("published") && peers["published"].is_object() && peers.value("status", "") == "live";
        },
        std::chrono::seconds(20), std::chrono::milliseconds(10));
    ASSERT_TRUE(peers.contains("published") && peers["published"].is_object()) << peers.dump();
    EXPECT_EQ(peers["published"]["name"], "Scripted");
    const std::string edit = peers["published"]["edit"].get<std::string>();
    ASSERT_FALSE(edit.empty());

    test::ServerTestApp guest;
    ASSERT_TRUE(guest.link.join(1, edit, "Ann"));
    ASSERT_TRUE(guest.settled(1));
    ASSERT_FALSE(guest.failure(1)) << *guest.failure(1);
}
#endif

}  // namespace
}  // namespace zelto::server
