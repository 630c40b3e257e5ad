// A published file renamed in the app, driven from outside: the publisher's session, its Online list,
// its guest and the server's own listing all read the new name, whoever renamed it and wherever.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <functional>
#include <string>
#include <string_view>

#include "server_engine_test.hpp"
#include "server_script_runner.hpp"
#include "zelto/testkit/wait_until.hpp"
#include "zelto_test_paths.hpp"

namespace zelto::server {
namespace {

#ifdef ZELTO_RUN_PATH
using test::ScriptRunner;

// A reply with no status reads as "", so an error reply counts as not live.
bool live(const Json& peers) { return peers.value("status", "") == "live"; }

// Who renames: the publisher in its tab, a guest in its own, or the publisher in Home ▸ Online.
enum class Renamer { publisher, guest, online };

// admin_files runs the admin command as a process of its own, so the listing is read independently
// of the runners under test; renamed_everywhere is the whole scenario, and each test only picks
// who renames.
class ServerRename : public test::ServerEngineTest {
protected:
    // What `zelto-server admin files` prints: the operator's list of the files the server keeps.
    std::string admin_files() {
        std::vector<std::string> args{"admin", "--server", server_.url(), "--data", data_};
        // With pg_ set, the command is given that database's address as well as the data folder.
        if (pg_) {
            args.emplace_back("--db");
            args.push_back(pg_->url());
        }
        args.emplace_back("files");
        auto run = test::ServerRun::spawn(args);
        // An empty listing matches no row, so a failed spawn fails the caller's check.
        if (!run) return {};
        std::string out;
        while (auto l = run->line()) out += *l + "\n";
        // Waited for only once its output has run out: a child blocked on a full pipe would never
        // exit.
        int status = 0;
        ::waitpid(run->pid, &status, 0);
        // Already reaped, so the pid is forgotten: the system may give that number to another
        // process.
        run->pid = -1;
        return out;
    }

    // Returns void because the ASSERT macros leave by a plain return.
    void renamed_everywhere(Renamer who) {
        // Declared before the runners, so destroyed after them: each runner's process is gone
        // before its home.
        test::TempDir publisher_home;
        test::TempDir guest_home;
        ScriptRunner publisher(publisher_home.path);
        // Online renames need the owner token, which a file published without the server's key has.
        if (who == Renamer::online) {
            // The fixture's server is let go before another starts on the same data folder.
            server_ = test::ServerProcess{};
            auto open = start_server(data_, "open = true\n");
            ASSERT_TRUE(open);
            server_ = std::move(*open);
        }
        ASSERT_FALSE(publisher.run("file.new", Json::object()).contains("error"));
        const Json asked =
            publisher.run("collab.publish", Json{{"server", who == Renamer::online ? server_.url() : server_.url("?key=" + key_)}});
        ASSERT_FALSE(asked.contains("error")) << asked.dump();
        // An error or "failed" also ends the wait, so a refused publish shows at the ASSERT below
        // instead of using up the whole budget.
        const Json published = test::runner_ask_until(publisher, "collab.peers", Json::object(), [](const Json& j) {
            return j.contains("error") || j.value("status", "") == "failed" ||
                   (live(j) && j.value("published", Json()).is_object());
        });
        ASSERT_TRUE(live(published)) << published.dump();
        const std::string file = published["published"].value("file", "");
        const std::string before = published["published"].value("name", "");
        ASSERT_FALSE(before.empty()) << published.dump();
        // The old name is listed first, so a later match can only come from the rename. The
        // closing tab makes the name match whole: "Team board 2" wouldn't pass for "Team board".
        ASSERT_NE(admin_files().find(file + "\t" + before + "\t"), std::string::npos);

        ScriptRunner guest(guest_home.path);
        const auto join = [&] {
            const Json joined = guest.run("collab.join", Json{{"link", published["published"]["edit"]}});
            EXPECT_FALSE(joined.contains("error")) << joined.dump();
            EXPECT_TRUE(live(test::runner_ask_until(guest, "collab.peers", Json::object(), [](const Json& j) { return j.contains("error") || live(j); })));
        };
        // The publisher renames before anyone joins; a guest renames the file it is in.
        if (who == Renamer::guest) join();
        // Online names the file by its id; file.rename takes only a name and acts on the file the
        // runner has open.
        const Json renamed =
            who == Renamer::online
                ? publisher.run("collab.manageFile", Json{{"file", file}, {"action", "rename"}, {"name", "Team board"}})
                : (who == Renamer::publisher ? publisher : guest).run("file.rename", Json{{"name", "Team board"}});
        ASSERT_FALSE(renamed.contains("error")) << renamed.dump();
        // The link was read before the rename, so this join also needs it to work afterwards.
        if (who != Renamer::guest) join();

        const auto named = [](const Json& j) { return j.value("fileName", "") == "Team board"; };
        EXPECT_EQ(test::runner_ask_until(guest, "collab.peers", Json::object(), named).value("fileName", ""), "Team board");
        // Both names must be new in one reply, since either could change first.
        const Json own = test::runner_ask_until(publisher, "collab.peers", Json::object(), [&](const Json& j) {
            return named(j) && j.value("published", Json::object()).value("name", "") == "Team board";
        });
        EXPECT_EQ(own.value("fileName", ""), "Team board") << own.dump();
        EXPECT_EQ(own.value("published", Json::object()).value("name", ""), "Team board") << own.dump();
        // A file missing from the list gives "", which keeps the wait going.
        const auto online_name = [&](const Json& j) {
            for (const Json& f : j.value("files", Json::array()))
                if (f.value("file", "") == file) return f.value("name", "");
            return std::string();
        };
        const Json online = test::runner_ask_until(publisher, "collab.files", Json::object(), [&](const Json& j) { return online_name(j) == "Team board"; });
        EXPECT_EQ(online_name(online), "Team board") << online.dump();
        // Kept outside the wait so the last listing can be checked and printed if the name never
        // arrives.
        std::string listed;
        (void)testkit::wait_until([&] { return (listed = admin_files()).find(file + "\tTeam board\t") != std::string::npos; },
                                  std::chrono::seconds(90), std::chrono::milliseconds(50));
        EXPECT_NE(listed.find(file + "\tTeam board\t"), std::string::npos) << listed;
    }
};

TEST_P(ServerRename, ARenameByThePublisherReachesTheServerItsSessionAndOnline) { renamed_everywhere(Renamer::publisher); }

TEST_P(ServerRename, ARenameByAGuestReachesTheServerThePublisherAndOnline) { renamed_everywhere(Renamer::guest); }

TEST_P(ServerRename, ARenameInOnlineReachesTheOpenFileAndItsGuests) { renamed_everywhere(Renamer::online); }

// Three tests on two engines make six runs.
INSTANTIATE_TEST_SUITE_P(Engines, ServerRename, ::testing::Values("sqlite", "postgresql"));
#endif

}  // namespace
}  // namespace zelto::server
