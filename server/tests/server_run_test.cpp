// The headless runner as a script drives it, publishing to a real server; the app's own network link
// then joins the published file by the link the runner reports.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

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
    bool start(std::string_view config = "") {
        const std::string data = dir.path + "/data";
        key = test::server_key_of(data);
        if (key) process = test::start_configured(data, config);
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

// A new file of that name published by `runner` as "Bo"; what `collab.peers` says once it is live.
Json published_as_bo(ScriptRunner& runner, const OwnServer& server, const std::string& name) {
    if (!runner.run("pref.userName", Json{{"name", "Bo"}}).is_object()) return Json{{"error", "pref.userName"}};
    if (const Json made = runner.run("file.new", Json{{"name", name}}); made.contains("error")) return made;
    if (const Json sent = runner.run("collab.publish", Json{{"server", server.publish_address()}, {"name", name}}); sent.contains("error"))
        return sent;
    return live_peers(runner);
}

// A second guest asking for a name the server gave another is told the one it was given: it writes
// under that one, its own comments stay editable and reach the others, and the other's message is not
// its to change (refused here, not answered ok and quietly undone by the server).
TEST(ServerRun, AGuestAskingATakenNameLearnsTheOneItWasGiven) {
    OwnServer server;
    ASSERT_TRUE(server.start());
    // Two people: each install with a home (and a key) of its own.
    test::TempDir first_home;
    test::TempDir second_home;
    ScriptRunner first(first_home.path);
    const Json published = published_as_bo(first, server, "Named");
    ASSERT_TRUE(published.contains("published") && published["published"].is_object()) << published.dump();
    EXPECT_EQ(published.value("name", ""), "Bo");
    const Json bos = first.run("comment.add", Json{{"x", 5}, {"y", 5}, {"text", "By the first Bo"}});
    ASSERT_TRUE(bos.contains("id")) << bos.dump();

    ScriptRunner second(second_home.path);
    ASSERT_TRUE(second.run("pref.userName", Json{{"name", "Bo"}}).is_object());
    ASSERT_FALSE(second.run("collab.join", Json{{"link", published["published"]["edit"]}}).contains("error"));
    const Json named = test::runner_ask_until(second, "collab.peers", Json::object(), [](const Json& j) {
        return j.value("status", "") == "failed" || (j.value("status", "") == "live" && j.value("name", "") != "Bo");
    });
    ASSERT_EQ(named.value("status", ""), "live") << named.dump();
    EXPECT_EQ(named.value("name", ""), "Bo (2)") << named.dump();

    const Json all{{"page", "all"}, {"filter", "all"}};
    const auto lists = [](std::string_view text) { return [=](const Json& j) { return j.dump().find(text) != std::string::npos; }; };
    ASSERT_TRUE(lists("By the first Bo")(test::runner_ask_until(second, "comment.list", all, lists("By the first Bo"))));
    const Json taken = second.run("comment.edit", Json{{"id", bos["id"]}, {"text", "Taken"}});
    EXPECT_NE(taken.dump().find("only Bo can edit this message"), std::string::npos) << taken.dump();

    const Json mine = second.run("comment.add", Json{{"x", 50}, {"y", 5}, {"text", "By the second"}});
    ASSERT_TRUE(mine.contains("id")) << mine.dump();
    const Json edited = second.run("comment.edit", Json{{"id", mine["id"]}, {"text", "By the second, edited"}});
    EXPECT_FALSE(edited.contains("error")) << edited.dump();
    const Json seen = test::runner_ask_until(first, "comment.list", all, lists("By the second, edited"));
    EXPECT_TRUE(lists("By the second, edited")(seen)) << seen.dump();
    EXPECT_TRUE(lists("By the first Bo")(seen)) << seen.dump();
    EXPECT_FALSE(lists("Taken")(seen)) << seen.dump();
}

// A guest that never set a name (a fresh install) is named as the app's hub names it: its comment is
// kept by the server and reaches the others, not answered ok and then gone.
TEST(ServerRun, ANamelessGuestIsNamedAndItsCommentIsKept) {
    OwnServer server;
    ASSERT_TRUE(server.start());
    ScriptRunner first;
    const Json published = published_as_bo(first, server, "Nameless");
    ASSERT_TRUE(published.contains("published") && published["published"].is_object()) << published.dump();

    ScriptRunner fresh;
    ASSERT_FALSE(fresh.run("collab.join", Json{{"link", published["published"]["edit"]}}).contains("error"));
    const Json named = test::runner_ask_until(fresh, "collab.peers", Json::object(), [](const Json& j) {
        return j.value("status", "") == "failed" || (j.value("status", "") == "live" && !j.value("name", "").empty());
    });
    ASSERT_EQ(named.value("status", ""), "live") << named.dump();
    EXPECT_EQ(named.value("name", ""), "Guest 1") << named.dump();

    const Json added = fresh.run("comment.add", Json{{"x", 5}, {"y", 5}, {"text", "From a fresh install"}});
    ASSERT_TRUE(added.contains("id")) << added.dump();
    const Json all{{"page", "all"}, {"filter", "all"}};
    const auto lists = [](std::string_view text) { return [=](const Json& j) { return j.dump().find(text) != std::string::npos; }; };
    EXPECT_TRUE(lists("From a fresh install")(test::runner_ask_until(first, "comment.list", all, lists("From a fresh install"))));
    // A third joining later is sent it from what the server keeps.
    ScriptRunner later;
    ASSERT_FALSE(later.run("collab.join", Json{{"link", published["published"]["edit"]}}).contains("error"));
    ASSERT_EQ(live_peers(later).value("status", ""), "live");
    EXPECT_TRUE(lists("From a fresh install")(test::runner_ask_until(later, "comment.list", all, lists("From a fresh install"))));
    EXPECT_TRUE(lists("From a fresh install")(fresh.run("comment.list", all)));
}

// A script's comment answers once the server took it: one past the server's bound is refused to the
// script with the server's reason (not answered ok and then gone), the kept one is answered with its id,
// and a request sent behind the held one is answered after it.
TEST(ServerRun, ACommentIsAnsweredOnceTheServerTookItOrRefusedIt) {
    OwnServer server;
    ASSERT_TRUE(server.start("max_comments_per_file = 1\n"));
    ScriptRunner runner;
    const Json published = published_as_bo(runner, server, "Bounded");
    ASSERT_TRUE(published.contains("published") && published["published"].is_object()) << published.dump();
    const Json kept = runner.run("comment.add", Json{{"x", 5}, {"y", 5}, {"text", "Kept"}});
    ASSERT_TRUE(kept.contains("id")) << kept.dump();
    const Json refused = runner.run("comment.add", Json{{"x", 50}, {"y", 5}, {"text", "One too many"}});
    ASSERT_TRUE(refused.contains("error")) << refused.dump();
    EXPECT_NE(refused.dump().find("the most this server keeps for one file"), std::string::npos) << refused.dump();
    const Json all{{"page", "all"}, {"filter", "all"}};
    const Json listed = runner.run("comment.list", all);
    EXPECT_NE(listed.dump().find("Kept"), std::string::npos) << listed.dump();
    EXPECT_EQ(listed.dump().find("One too many"), std::string::npos) << listed.dump();

    // Both lines sent at once: the second waits behind the held reply and answers after it.
    const auto replies = runner.run_both("comment.add", Json{{"x", 80}, {"y", 5}, {"text", "Also too many"}},
                                         "comment.list", all);
    EXPECT_TRUE(replies.first.contains("error")) << replies.first.dump();
    EXPECT_EQ(replies.second.dump().find("Also too many"), std::string::npos) << replies.second.dump();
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
