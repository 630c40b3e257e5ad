// People known by their install's key on a real server, driven from outside: two installs of one name,
// each with a home of its own, and the second comes back after a quit, a crash or the server's restart,
// by the door it came in by; and a relay on another local port can't pass a member's proof on.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <functional>
#include <string_view>
#include <thread>

#include "forwarded_exchange.hpp"
#include "server_script_runner.hpp"
#include "server_test_app.hpp"
#include "server_test_dir.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/server/server_limits.hpp"
#include "zelto/server/server_secrets.hpp"
#include "zelto/testkit/cutting_proxy.hpp"
#include "zelto/testkit/wait_until.hpp"
#include "zelto_test_paths.hpp"

namespace zelto::server {
namespace {

#ifdef ZELTO_RUN_PATH
using test::ScriptRunner;

// `collab.peers` once the session is live with a name, or failed.
Json identity_live(ScriptRunner& runner) {
    return test::runner_ask_until(runner, "collab.peers", Json::object(), [](const Json& j) {
        return j.contains("error") || j.value("status", "") == "failed" ||
               (j.value("status", "") == "live" && !j.value("name", "").empty());
    });
}

// `collab.peers` of a file shared to a server once its share holds an edit link and code, or failed.
Json shared_live(ScriptRunner& publisher) {
    return test::runner_ask_until(publisher, "collab.peers", Json::object(), [](const Json& j) {
        return j.contains("error") || j.value("status", "") == "failed" ||
               (j.value("status", "") == "live" && j.contains("share") && j["share"].is_object() &&
                j["share"].value("editLink", Json()).is_string() && j["share"].value("editCode", Json()).is_string());
    });
}

// A server of the test's own, started again on the same folder and port when asked.
struct IdentityServer {
    test::TempDir dir;
    std::optional<std::string> key;
    std::optional<test::ServerProcess> process;
    std::string config;
    // With `logging`, its log lines are read by `logged`.
    bool start(std::string_view text = "", bool logging = false) {
        config = std::string(text);
        key = test::server_key_of(dir.path + "/data");
        if (key) process = test::start_configured(dir.path + "/data", config, {}, 0, 0, logging);
        return key && process;
    }
    // The log read on until a line holding `text` (kept in `log`), or the log ends.
    std::string log;
    bool logged(std::string_view text) {
        for (std::optional<std::string> line; log.find(text) == std::string::npos;) {
            if (!(line = process->run->line())) return false;
            log += *line + "\n";
        }
        return true;
    }
    bool restart() {
        const std::uint16_t port = process->port;
        process.reset();
        // The port comes free once the old process is gone; asked again until the new one listens on it.
        return testkit::wait_until(
            [&] {
                process = test::start_configured(dir.path + "/data", config, {}, port);
                return process.has_value();
            },
            std::chrono::seconds(60), std::chrono::milliseconds(100));
    }
    std::string publish_address() const { return process->url("?key=" + *key); }
};

// How the second Sam comes in and goes.
enum class Door { link, code };
enum class Quit { leave, crash };

struct Rejoin {
    const char* what;
    Door door;
    Quit quit;
    bool restart;
    std::string_view config;
};

// Publisher "Sam" shares a file; another "Sam" with a home of its own comes in by `door`, is "Sam (2)",
// writes a comment, goes as `quit` says, and comes back from the same home by the same door: it is
// "Sam (2)" again and its comment is still its own to edit, and not the publisher's.
void identity_rejoin(const Rejoin& c) {
    SCOPED_TRACE(c.what);
    IdentityServer server;
    ASSERT_TRUE(server.start(c.config));
    test::TempDir publisher_home;
    test::TempDir guest_home;
    ScriptRunner publisher(publisher_home.path);
    ASSERT_TRUE(publisher.run("pref.userName", Json{{"name", "Sam"}}).is_object());
    ASSERT_FALSE(publisher.run("file.new", Json{{"name", "Team board"}}).contains("error"));
    const Json shared = publisher.run("collab.share", Json{{"via", "online"}, {"server", server.publish_address()}, {"name", "Team board"}});
    ASSERT_FALSE(shared.contains("error")) << shared.dump();
    const Json live = shared_live(publisher);
    ASSERT_EQ(live.value("status", ""), "live") << live.dump();
    ASSERT_TRUE(live["share"].value("editLink", Json()).is_string()) << live.dump();
    const Json door = c.door == Door::link ? Json{{"link", live["share"]["editLink"]}}
                                           : Json{{"code", live["share"]["editCode"]}, {"server", server.process->url()}};

    const auto join = [&](ScriptRunner& guest) {
        EXPECT_TRUE(guest.run("pref.userName", Json{{"name", "Sam"}}).is_object());
        const Json joined = guest.run("collab.join", door);
        EXPECT_FALSE(joined.contains("error")) << joined.dump();
        return identity_live(guest);
    };
    Json comment;
    {
        ScriptRunner guest(guest_home.path);
        Json first = join(guest);
        ASSERT_EQ(first.value("status", ""), "live") << first.dump();
        // The name the server gave comes behind the welcome.
        first = test::runner_ask_until(guest, "collab.peers", Json::object(), [](const Json& j) { return j.value("name", "") == "Sam (2)"; });
        ASSERT_EQ(first.value("name", ""), "Sam (2)") << first.dump();
        comment = guest.run("comment.add", Json{{"x", 5}, {"y", 5}, {"text", "By the second Sam"}});
        ASSERT_TRUE(comment.contains("id")) << comment.dump();
        if (c.quit == Quit::leave) {
            EXPECT_FALSE(guest.run("collab.leave", Json::object()).contains("error"));
            EXPECT_EQ(guest.end_input(std::chrono::seconds(60)), std::optional<int>(0));
        } else {
            guest.crash();
        }
    }
    if (c.restart) {
        ASSERT_TRUE(server.restart());
        ASSERT_EQ(identity_live(publisher).value("status", ""), "live");
    }
    ScriptRunner again(guest_home.path);
    // Its own name once the server knows its key (it may be told another for a moment before).
    Json back = join(again);
    ASSERT_EQ(back.value("status", ""), "live") << back.dump();
    back = test::runner_ask_until(again, "collab.peers", Json::object(), [](const Json& j) { return j.value("name", "") == "Sam (2)"; });
    EXPECT_EQ(back.value("name", ""), "Sam (2)") << back.dump();
    const Json all{{"page", "all"}, {"filter", "all"}};
    const auto lists = [](std::string_view text) { return [=](const Json& j) { return j.dump().find(text) != std::string::npos; }; };
    ASSERT_TRUE(lists("By the second Sam")(test::runner_ask_until(again, "comment.list", all, lists("By the second Sam"))));
    const Json edited = again.run("comment.edit", Json{{"id", comment["id"]}, {"text", "Edited by the second Sam"}});
    EXPECT_FALSE(edited.contains("error")) << edited.dump();
    EXPECT_TRUE(lists("Edited by the second Sam")(test::runner_ask_until(publisher, "comment.list", all, lists("Edited by the second Sam"))));
    // The publisher, another person of the same name, still can't.
    const Json taken = publisher.run("comment.edit", Json{{"id", comment["id"]}, {"text", "Taken"}});
    EXPECT_TRUE(taken.contains("error")) << taken.dump();
}

TEST(ServerIdentity, TheSameInstallIsTheSameMemberAfterAQuitACrashOrARestart) {
    const auto cases = std::to_array<Rejoin>({
        {"a link, left normally, a server of default settings", Door::link, Quit::leave, false, ""},
        {"a code, left normally", Door::code, Quit::leave, false, ""},
        {"a link, crashed, the server restarted", Door::link, Quit::crash, true, ""},
        {"a link, left normally, a server that names its host without a port", Door::link, Quit::leave, false, "names = 127.0.0.1\n"},
    });
    for (const Rejoin& c : cases) identity_rejoin(c);
}

// The same on the app's hub: a runner hosting as "Sam", another install of that name joining by the link,
// leaving and coming back from its home.
TEST(ServerIdentity, TheSameInstallIsTheSameMemberOfAnAppsHubAfterAQuit) {
    test::TempDir host_home;
    test::TempDir guest_home;
    ScriptRunner host(host_home.path);
    ASSERT_TRUE(host.run("pref.userName", Json{{"name", "Sam"}}).is_object());
    ASSERT_FALSE(host.run("file.new", Json{{"name", "Hosted board"}}).contains("error"));
    const Json hosted = host.run("collab.host", Json{{"port", 0}, {"bind", "local"}});
    ASSERT_TRUE(hosted.contains("link") && hosted["link"].is_string()) << hosted.dump();
    const auto join = [&](ScriptRunner& guest) {
        EXPECT_TRUE(guest.run("pref.userName", Json{{"name", "Sam"}}).is_object());
        EXPECT_FALSE(guest.run("collab.join", Json{{"link", hosted["link"]}}).contains("error"));
        EXPECT_EQ(identity_live(guest).value("status", ""), "live");
        return test::runner_ask_until(guest, "collab.peers", Json::object(), [](const Json& j) { return j.value("name", "") == "Sam (2)"; });
    };
    Json comment;
    {
        ScriptRunner guest(guest_home.path);
        ASSERT_EQ(join(guest).value("name", ""), "Sam (2)");
        comment = guest.run("comment.add", Json{{"x", 5}, {"y", 5}, {"text", "On the hub"}});
        ASSERT_TRUE(comment.contains("id")) << comment.dump();
        EXPECT_FALSE(guest.run("collab.leave", Json::object()).contains("error"));
        EXPECT_EQ(guest.end_input(std::chrono::seconds(60)), std::optional<int>(0));
    }
    ScriptRunner again(guest_home.path);
    const Json back = join(again);
    EXPECT_EQ(back.value("name", ""), "Sam (2)") << back.dump();
    const Json all{{"page", "all"}, {"filter", "all"}};
    const auto lists = [](std::string_view text) { return [=](const Json& j) { return j.dump().find(text) != std::string::npos; }; };
    ASSERT_TRUE(lists("On the hub")(test::runner_ask_until(again, "comment.list", all, lists("On the hub"))));
    const Json edited = again.run("comment.edit", Json{{"id", comment["id"]}, {"text", "Edited on the hub"}});
    EXPECT_FALSE(edited.contains("error")) << edited.dump();
    EXPECT_TRUE(lists("Edited on the hub")(test::runner_ask_until(host, "comment.list", all, lists("Edited on the hub"))));
}

// A guest that never set a name comes in by `link`, is "Guest 1", writes a comment, leaves normally and
// comes back from its home: it is "Guest 1" again and the comment is still its own to edit.
void nameless_rejoin(const Json& link, ScriptRunner& host) {
    test::TempDir guest_home;
    const auto join = [&](ScriptRunner& guest) {
        EXPECT_FALSE(guest.run("collab.join", Json{{"link", link}}).contains("error"));
        EXPECT_EQ(identity_live(guest).value("status", ""), "live");
        return test::runner_ask_until(guest, "collab.peers", Json::object(), [](const Json& j) { return j.value("name", "") == "Guest 1"; });
    };
    Json comment;
    {
        ScriptRunner guest(guest_home.path);
        ASSERT_EQ(join(guest).value("name", ""), "Guest 1");
        comment = guest.run("comment.add", Json{{"x", 5}, {"y", 5}, {"text", "By a guest"}});
        ASSERT_TRUE(comment.contains("id")) << comment.dump();
        EXPECT_FALSE(guest.run("collab.leave", Json::object()).contains("error"));
        EXPECT_EQ(guest.end_input(std::chrono::seconds(60)), std::optional<int>(0));
    }
    ScriptRunner again(guest_home.path);
    const Json back = join(again);
    EXPECT_EQ(back.value("name", ""), "Guest 1") << back.dump();
    const Json edited = again.run("comment.edit", Json{{"id", comment["id"]}, {"text", "Edited by the guest"}});
    EXPECT_FALSE(edited.contains("error")) << edited.dump();
    const Json all{{"page", "all"}, {"filter", "all"}};
    const auto lists = [](const Json& j) { return j.dump().find("Edited by the guest") != std::string::npos; };
    EXPECT_TRUE(lists(test::runner_ask_until(host, "comment.list", all, lists)));
}

// On a server of default settings, whose log says each join under the name it gave and the proof that
// made the second one the first again; and on the app's hub.
TEST(ServerIdentity, AGuestWithoutANameKeepsItsGuestNameAfterAQuit) {
    {
        SCOPED_TRACE("a server");
        IdentityServer server;
        ASSERT_TRUE(server.start("", true));
        test::TempDir publisher_home;
        ScriptRunner publisher(publisher_home.path);
        ASSERT_TRUE(publisher.run("pref.userName", Json{{"name", "Sam"}}).is_object());
        ASSERT_FALSE(publisher.run("file.new", Json{{"name", "Guest board"}}).contains("error"));
        ASSERT_FALSE(publisher.run("collab.publish", Json{{"server", server.publish_address()}, {"name", "Guest board"}}).contains("error"));
        const Json live = identity_live(publisher);
        ASSERT_TRUE(live.contains("published") && live["published"].is_object()) << live.dump();
        nameless_rejoin(live["published"]["edit"], publisher);
        EXPECT_TRUE(server.logged("Guest 1 joined by edit link")) << server.log;
        EXPECT_TRUE(server.logged("proved its install's key: a person known before, named Guest 1 again")) << server.log;
        EXPECT_EQ(server.log.find(":  joined by"), std::string::npos) << server.log;
    }
    {
        SCOPED_TRACE("an app's hub");
        test::TempDir host_home;
        ScriptRunner host(host_home.path);
        ASSERT_TRUE(host.run("pref.userName", Json{{"name", "Sam"}}).is_object());
        ASSERT_FALSE(host.run("file.new", Json{{"name", "Hosted guest board"}}).contains("error"));
        const Json hosted = host.run("collab.host", Json{{"port", 0}, {"bind", "local"}});
        ASSERT_TRUE(hosted.contains("link") && hosted["link"].is_string()) << hosted.dump();
        nameless_rejoin(hosted["link"], host);
    }
}

// A member dials a relay on another local port, which passes everything on to the server: the proof it
// signs names the relay's port, and the server takes it as nobody's key, whether it knows its names or
// not. The member is not the person its key proved directly before: the relay, which saw its hello,
// could say it again as its own.
TEST(ServerIdentity, AProofRelayedFromAnotherLocalPortIsNotTaken) {
    for (const std::string_view config : {std::string_view(""), std::string_view("names = 127.0.0.1\n")}) {
        SCOPED_TRACE(std::string(config));
        IdentityServer server;
        ASSERT_TRUE(server.start(config));
        test::TempDir publisher_home;
        test::TempDir guest_home;
        ScriptRunner publisher(publisher_home.path);
        ASSERT_TRUE(publisher.run("pref.userName", Json{{"name", "Sam"}}).is_object());
        ASSERT_FALSE(publisher.run("file.new", Json{{"name", "Relayed"}}).contains("error"));
        ASSERT_FALSE(publisher.run("collab.publish", Json{{"server", server.publish_address()}, {"name", "Relayed"}}).contains("error"));
        const Json live = identity_live(publisher);
        ASSERT_TRUE(live.contains("published") && live["published"].is_object()) << live.dump();
        const std::string edit = live["published"]["edit"].get<std::string>();
        Json comment;
        {
            ScriptRunner guest(guest_home.path);
            ASSERT_TRUE(guest.run("pref.userName", Json{{"name", "Sam"}}).is_object());
            ASSERT_FALSE(guest.run("collab.join", Json{{"link", edit}}).contains("error"));
            ASSERT_EQ(identity_live(guest).value("status", ""), "live");
            ASSERT_EQ(test::runner_ask_until(guest, "collab.peers", Json::object(), [](const Json& j) { return j.value("name", "") == "Sam (2)"; })
                          .value("name", ""),
                      "Sam (2)");
            comment = guest.run("comment.add", Json{{"x", 5}, {"y", 5}, {"text", "Direct"}});
            ASSERT_TRUE(comment.contains("id")) << comment.dump();
            EXPECT_FALSE(guest.run("collab.leave", Json::object()).contains("error"));
            EXPECT_EQ(guest.end_input(std::chrono::seconds(60)), std::optional<int>(0));
        }
        testkit::CuttingProxy relay(server.process->port);
        ASSERT_NE(relay.port(), 0);
        std::string relayed = edit;
        const std::string direct = "127.0.0.1:" + std::to_string(server.process->port);
        relayed.replace(relayed.find(direct), direct.size(), "127.0.0.1:" + std::to_string(relay.port()));
        ScriptRunner again(guest_home.path);
        ASSERT_TRUE(again.run("pref.userName", Json{{"name", "Sam"}}).is_object());
        ASSERT_FALSE(again.run("collab.join", Json{{"link", relayed}}).contains("error"));
        ASSERT_TRUE(relay.wait_accepted(1));
        // Taken as nobody's key: the member is someone new, whose edit of the comment is refused at once or
        // taken back once the server refused it.
        const Json through = identity_live(again);
        ASSERT_EQ(through.value("status", ""), "live") << through.dump();
        EXPECT_NE(through.value("name", ""), "Sam (2)") << through.dump();
        const Json edited = again.run("comment.edit", Json{{"id", comment["id"]}, {"text", "Through the relay"}});
        const Json all{{"page", "all"}, {"filter", "all"}};
        const Json mine = test::runner_ask_until(again, "comment.list", all, [](const Json& j) {
            return j.dump().find("Direct") != std::string::npos && j.dump().find("Through the relay") == std::string::npos;
        });
        EXPECT_EQ(mine.dump().find("Through the relay"), std::string::npos) << edited.dump() << mine.dump();
        EXPECT_EQ(publisher.run("comment.list", all).dump().find("Through the relay"), std::string::npos);
    }
}
// A join code's token outlives the code for the people who came in by it, and for nobody else. Publisher
// "Sam" shares a file whose codes join for a few seconds; another "Sam" joins by the code, is "Sam (2)",
// writes a comment and leaves. Once the code expired, that install comes back from its home by the invite
// Home keeps for it (the code's token) and is "Sam (2)" again, its comment its own; a newcomer holding the
// same invite is refused with the sentence and is sent nothing of the file.
TEST(ServerIdentity, AnExpiredCodesTokenAdmitsItsMembersAndNobodyNew) {
    constexpr int kCodeSecs = 15;
    IdentityServer server;
    ASSERT_TRUE(server.start(fmt::format("code_secs = {}\n", kCodeSecs), true));
    test::TempDir publisher_home;
    test::TempDir member_home;
    test::TempDir newcomer_home;
    ScriptRunner publisher(publisher_home.path);
    ASSERT_TRUE(publisher.run("pref.userName", Json{{"name", "Sam"}}).is_object());
    ASSERT_FALSE(publisher.run("file.new", Json{{"name", "Members board"}}).contains("error"));
    ASSERT_TRUE(publisher.run("comment.add", Json{{"x", 1}, {"y", 1}, {"text", "For members only"}}).contains("id"));
    const Json shared = publisher.run("collab.share", Json{{"via", "online"}, {"server", server.publish_address()}, {"name", "Members board"}});
    ASSERT_FALSE(shared.contains("error")) << shared.dump();
    const Json live = shared_live(publisher);
    // The code was made before this: it has expired by kCodeSecs (and the second its time is counted in) from now.
    const auto code_gone = std::chrono::steady_clock::now() + std::chrono::seconds(kCodeSecs + 1);
    ASSERT_EQ(live.value("status", ""), "live") << live.dump();
    ASSERT_TRUE(live["share"].value("editCode", Json()).is_string()) << live.dump();
    const std::string code = live["share"]["editCode"].get<std::string>();
    const std::string edit = live["share"]["editLink"].get<std::string>();
    const auto has = [](std::string_view text) { return [=](const Json& j) { return j.dump().find(text) != std::string::npos; }; };
    const Json all{{"page", "all"}, {"filter", "all"}};

    Json comment;
    {
        ScriptRunner member(member_home.path);
        ASSERT_TRUE(member.run("pref.userName", Json{{"name", "Sam"}}).is_object());
        const Json joined = member.run("collab.join", Json{{"code", code}, {"server", server.process->url()}});
        ASSERT_FALSE(joined.contains("error")) << joined.dump();
        ASSERT_EQ(identity_live(member).value("status", ""), "live");
        ASSERT_EQ(test::runner_ask_until(member, "collab.peers", Json::object(), [](const Json& j) { return j.value("name", "") == "Sam (2)"; })
                      .value("name", ""),
                  "Sam (2)");
        ASSERT_TRUE(has("For members only")(test::runner_ask_until(member, "comment.list", all, has("For members only"))));
        comment = member.run("comment.add", Json{{"x", 5}, {"y", 5}, {"text", "By the member"}});
        ASSERT_TRUE(comment.contains("id")) << comment.dump();
        ASSERT_TRUE(has("By the member")(test::runner_ask_until(publisher, "comment.list", all, has("By the member"))));
        EXPECT_FALSE(member.run("collab.leave", Json::object()).contains("error"));
        EXPECT_EQ(member.end_input(std::chrono::seconds(60)), std::optional<int>(0));
    }

    // The code's own time, then the server says it is over.
    std::this_thread::sleep_until(code_gone);
    const auto resolved = test::forwarded_exchange(server.process->port, "", {Resolve{2, "0.5.1", *collab_join_code_normalize(code)}});
    ASSERT_EQ(resolved.size(), 1U);
    ASSERT_TRUE(std::holds_alternative<Refused>(resolved[0]));
    EXPECT_NE(std::get<Refused>(resolved[0]).reason.find("expired"), std::string::npos) << std::get<Refused>(resolved[0]).reason;

    // The invite a code's join keeps (Home ▸ Online lists it, this runner keeps no home's list): the file
    // and the code's token.
    std::string kept = edit;
    const std::size_t at = kept.find("token=");
    ASSERT_NE(at, std::string::npos) << kept;
    kept.replace(at + 6, std::string::npos, join_code_token(*server.key, *collab_join_code_normalize(code)));

    // The member, from its home by that invite: the same member.
    {
        ScriptRunner again(member_home.path);
        ASSERT_TRUE(again.run("pref.userName", Json{{"name", "Sam"}}).is_object());
        const Json opened = again.run("collab.join", Json{{"link", kept}});
        ASSERT_FALSE(opened.contains("error")) << opened.dump();
        ASSERT_EQ(identity_live(again).value("status", ""), "live");
        const Json back = test::runner_ask_until(again, "collab.peers", Json::object(), [](const Json& j) { return j.value("name", "") == "Sam (2)"; });
        EXPECT_EQ(back.value("name", ""), "Sam (2)") << back.dump();
        EXPECT_TRUE(server.logged("came back by an expired join code, proved by key")) << server.log;
        const Json edited = again.run("comment.edit", Json{{"id", comment["id"]}, {"text", "Edited by the member"}});
        EXPECT_FALSE(edited.contains("error")) << edited.dump();
        EXPECT_TRUE(has("Edited by the member")(test::runner_ask_until(publisher, "comment.list", all, has("Edited by the member"))));
        EXPECT_FALSE(again.run("collab.leave", Json::object()).contains("error"));
        EXPECT_EQ(again.end_input(std::chrono::seconds(60)), std::optional<int>(0));
    }

    // A newcomer with the same invite (the member's passed on): refused, and sent nothing of the file.
    ScriptRunner newcomer(newcomer_home.path);
    ASSERT_TRUE(newcomer.run("pref.userName", Json{{"name", "Eve"}}).is_object());
    const Json tried = newcomer.run("collab.join", Json{{"link", kept}});
    ASSERT_FALSE(tried.contains("error")) << tried.dump();
    const Json refused = identity_live(newcomer);
    EXPECT_EQ(refused.value("status", ""), "failed") << refused.dump();
    EXPECT_NE(refused.dump().find(kCodeMembersOnly), std::string::npos) << refused.dump();
    EXPECT_TRUE(server.logged("is no member's): " + std::string(kCodeMembersOnly))) << server.log;
    const Json seen = newcomer.run("comment.list", all);
    EXPECT_EQ(seen.dump().find("For members only"), std::string::npos) << seen.dump();
    EXPECT_EQ(seen.dump().find("Edited by the member"), std::string::npos) << seen.dump();
    EXPECT_FALSE(has("Eve")(publisher.run("collab.peers", Json::object())));
}
#endif

}  // namespace
}  // namespace zelto::server
