// The headless runner as a script drives it, publishing to a real server; the app's own network link
// then joins the published file by the link the runner reports.
#include <gtest/gtest.h>

#include "server_script_runner.hpp"
#include "zelto_test_paths.hpp"
#include "server_test_app.hpp"
#include "server_test_dir.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto::server {
namespace {

#ifdef ZELTO_RUN_PATH
using test::ScriptRunner;

// A server of its own in a fresh data folder, and the address its publishers give, with the server's key.
struct OwnServer {
    test::TempDir dir;
    std::optional<std::string> key;
    std::optional<test::ServerProcess> process;
    bool start() {
        const std::string data = dir.path + "/data";
        key = test::server_key_of(data);
        if (key) process = test::start_configured(data, "");
        return key && process;
    }
    std::string publish_address() const { return process->url("?key=" + *key); }
};

TEST(ServerRun, AScriptPublishesAFileThatAGuestThenJoins) {
    OwnServer server;
    ASSERT_TRUE(server.start());
    ScriptRunner runner;
    ASSERT_FALSE(runner.run("file.new", Json{{"name", "Scripted"}}).contains("error"));
    const Json published = runner.run("collab.publish", Json{{"server", server.publish_address()}, {"name", "Scripted"}});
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

// Live: `collab.peers` says so, or failed (its reply then says why).
Json live_peers(ScriptRunner& runner) {
    Json peers;
    (void)testkit::wait_until(
        [&] {
            peers = runner.run("collab.peers", Json::object());
            if (peers.contains("error") || peers.value("status", "") == "failed") return true;
            return peers.value("status", "") == "live";
        },
        std::chrono::seconds(60), std::chrono::milliseconds(10));
    return peers;
}

// Whether `runner` comes to find layer `id`.
bool finds_layer(ScriptRunner& runner, const Json& id) {
    return testkit::wait_until([&] {
        const Json got = runner.run("node.get", Json{{"id", id}});
        return got.is_object() && got.value("id", Json()) == id;
    },
                               std::chrono::seconds(60), std::chrono::milliseconds(10));
}

// The runner that published holds, after its first join, what a second runner joining is sent, and
// the edits either makes from then on reach the other.
TEST(ServerRun, APublisherHoldsWhatAJoinerIsSentAndTheirEditsMeet) {
    OwnServer server;
    ASSERT_TRUE(server.start());
    ScriptRunner owner;
    ASSERT_FALSE(owner.run("file.new", Json{{"name", "Held"}}).contains("error"));
    const Json pages = owner.run("page.list", Json::object());
    ASSERT_TRUE(pages.is_array() && !pages.empty()) << pages.dump();
    const Json page_id = pages[0]["id"];
    const Json frame = owner.run("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 0}, {"width", 300}, {"height", 200}, {"name", "Card"}});
    ASSERT_TRUE(frame.contains("id")) << frame.dump();
    for (int i = 0; i < 6; ++i) {
        Json args{{"type", "rectangle"}, {"x", i * 20}, {"y", 10}, {"width", 10}, {"height", 10}, {"name", "R" + std::to_string(i)}};
        if (i % 2 == 0) args["parent"] = frame["id"];
        ASSERT_FALSE(owner.run("node.create", args).contains("error"));
    }
    ASSERT_FALSE(owner.run("collab.publish", Json{{"server", server.publish_address()}, {"name", "Held"}}).contains("error"));
    const Json published = live_peers(owner);
    ASSERT_TRUE(published.contains("published") && published["published"].is_object()) << published.dump();
    const std::string edit = published["published"]["edit"].get<std::string>();

    ScriptRunner joiner;
    ASSERT_FALSE(joiner.run("collab.join", Json{{"link", edit}}).contains("error"));
    const Json joined = live_peers(joiner);
    ASSERT_EQ(joined.value("status", ""), "live") << joined.dump();
    for (const Json& id : {page_id, frame["id"]})
        EXPECT_EQ(owner.run("node.get", Json{{"id", id}}), joiner.run("node.get", Json{{"id", id}})) << id;

    const Json mine = owner.run("node.create", Json{{"type", "rectangle"}, {"x", 400}, {"y", 0}, {"width", 5}, {"height", 5}, {"name", "After"}});
    ASSERT_TRUE(mine.contains("id")) << mine.dump();
    EXPECT_TRUE(finds_layer(joiner, mine["id"])) << "the publisher's edit didn't reach the other runner";
    const Json theirs = joiner.run("node.create", Json{{"type", "ellipse"}, {"x", 0}, {"y", 400}, {"width", 5}, {"height", 5}, {"name", "Theirs"}});
    ASSERT_TRUE(theirs.contains("id")) << theirs.dump();
    EXPECT_NE(theirs["id"], mine["id"]);
    EXPECT_TRUE(finds_layer(owner, theirs["id"])) << "the other runner's edit didn't reach the publisher";
    EXPECT_EQ(owner.run("node.get", Json{{"id", page_id}}), joiner.run("node.get", Json{{"id", page_id}}));
}

// The runner's input ends while it hosts a session a guest is in: the session ends for the guest as the
// runner goes (its link stops the hub, which tells its guests), and the runner ends normally.
TEST(ServerRun, ARunnerWhoseInputEndsEndsTheSessionItHosts) {
    ScriptRunner runner;
    ASSERT_FALSE(runner.run("file.new", Json{{"name", "Hosted"}}).contains("error"));
    const Json hosted = runner.run("collab.host", Json{{"port", 0}});
    ASSERT_TRUE(hosted.contains("link") && hosted["link"].is_string()) << hosted.dump();
    test::ServerTestApp guest;
    ASSERT_TRUE(guest.link.join(1, hosted["link"].get<std::string>(), "Ann"));
    ASSERT_TRUE(guest.settled(1));
    ASSERT_FALSE(guest.failure(1)) << *guest.failure(1);

    EXPECT_EQ(runner.end_input(std::chrono::seconds(30)), std::optional<int>(0));
    ASSERT_TRUE(guest.until([&](const test::AppSeen&) { return guest.first<net_event::Ended>(1) != nullptr; }));
}
#endif

}  // namespace
}  // namespace zelto::server
