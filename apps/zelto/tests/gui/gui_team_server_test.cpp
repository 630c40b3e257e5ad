// What a team setting up its own server meets, by real input against a real zelto-server: Preferences
// open from the home screen with Ctrl+, and from its main menu, the Plugins window closes on Escape,
// the server address fields name the server's own port, and a join code typed on a fresh install is
// asked at the server typed with it. A tab joined by such a code comes back into the file after a crash.
// A publisher back after a crash sees who is in its file and manages its links with the key given again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui_main_menu.hpp"
#include "gui_window_fixture.hpp"
#include "server_process.hpp"
#include "test_dir.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/manage/manage_requests.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/testkit/plugin_wat.hpp"
#include "zelto/testkit/required_install.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto::gui_test {
namespace {

// The team's own server: a data folder, a port of its own and the key it made.
struct TeamServer {
    test::TempDir data{"zelto-team-server"};
    std::optional<server::test::ServerProcess> process;
    std::string key;
    // `config`: the text of a configuration file the server is started with, if any.
    bool start(std::string_view config = {}) {
        std::vector<std::string> args;
        if (!config.empty()) {
            const std::string file = data.path.string() + ".conf";
            std::ofstream(file) << config;
            args = {"--config", file};
        }
        process = server::test::ServerProcess::start(data.path.string(), std::move(args));
        if (!process) return false;
        key = server::test::server_key_of(data.path.string()).value_or("");
        return !key.empty();
    }
    std::string url(std::string_view query = {}) const { return process->url(query); }
};

class TeamServerWindow : public MainMenuWindow {
protected:
    void SetUp() override {
        Window::SetUp();
        if (!started()) return;
        to_home(app());
        settle();
    }
    void TearDown() override {
        if (other_ && other_->ready()) {
            (void)other_->call("app.quit", Json{{"force", true}});
            other_->wait_exit();
        }
        MainMenuWindow::TearDown();
    }
    static void to_home(GuiProgram& p) {
        while (p.call("ui.inspect")["status"]["documents"] != 0) p.execute("file.close", Json{{"force", true}});
        p.execute("help.gettingStarted", Json{{"show", false}});
    }
    // A second person's program, started over this one; this window is raised over it again after.
    GuiProgram& start_other(const std::string& state = kTermsAcceptedState) {
        const std::optional<unsigned long> mine = input_->window_titled("Zelto");
        EXPECT_TRUE(mine);
        other_ = std::make_unique<GuiProgram>(screen_->display(), state);
        EXPECT_TRUE(other_->ready()) << "the second program did not report its control port";
        // Its window maps after its control port answers: raised before that, this one ends under it.
        EXPECT_TRUE(app().frames_until([&] { return input_->windows_titled("Zelto").size() >= 2; }))
            << "the second window never showed";
        other_->settle();
        // Raised and given the keyboard, as a window manager does for the window clicked.
        if (mine) {
            EXPECT_TRUE(input_->raise(*mine) && input_->focus(*mine));
        }
        settle();
        return *other_;
    }
    // Text typed key by key, as a hand types it, the shifted characters with Shift held.
    void type_text(std::string_view text) {
        for (const char c : text) {
            const unsigned char u = static_cast<unsigned char>(c);
            bool shift = std::isupper(u) != 0;
            std::string key(1, static_cast<char>(std::tolower(u)));
            switch (c) {
                case '.': key = "period"; break;
                case '/': key = "slash"; break;
                case ':': key = "semicolon", shift = true; break;
                case '-': key = "minus"; break;
                case '_': key = "minus", shift = true; break;
                case '=': key = "equal"; break;
                case '?': key = "slash", shift = true; break;
                case ' ': key = "space"; break;
                default: break;
            }
            if (shift) input_->key("Shift_L", true);
            tap(key.c_str());
            if (shift) input_->key("Shift_L", false);
        }
        settle();
    }
    // This program quit and started again on the config folder `appdata`, as after a restart.
    void restart_on(const std::filesystem::path& appdata) {
        EXPECT_EQ(app().call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
        EXPECT_EQ(app().wait_exit(), 0) << app().stderr_tail();
        program_ = std::make_unique<GuiProgram>(screen_->display(), kTermsAcceptedState, appdata);
        ASSERT_TRUE(program_->ready()) << "the program did not start again";
        settle();
    }
    // Publishes the open file by hand through File > Publish to server, with the server's key, under
    // `name`; returns once its session is live.
    void publish_by_hand(const TeamServer& server, const std::string& file_name) {
        choose_in_main_menu({"File", "Publish to server\u2026"});
        ASSERT_EQ(inspect_until([](const Json& j) { return j["live"]["publishDialog"] == true; })["live"]["publishDialog"], true);
        // The address box takes the keyboard as the dialog opens; the key goes in with it.
        inspect_until([](const Json& j) { return j["focus"]["textInput"] == true; });
        type_text(server.url("?key=" + server.key));
        // The dialog's name box, the lower of its two, not the file's own one in the left panel.
        const Box dialog = widget(Role::Dialog, "Publish to server");
        std::optional<Box> name;
        for (const Box& b : widgets(Role::Entry, ""))
            if (b.y0 >= dialog.y0 && b.y1 <= dialog.y1 && (!name || b.y0 > name->y0)) name = b;
        ASSERT_TRUE(name) << "no file name box in the dialog";
        click_at(name->cx(), name->cy());
        chord({"Control_L"}, "a");
        type_text(file_name);
        (void)app().screenshot("team_publish_dialog");
        const Box publish = widget(Role::PushButton, "Publish");
        click_at(publish.cx(), publish.cy());
        const Json live = inspect_until([&](const Json& j) { return j["live"]["status"] == "live" && j["tabs"].back()["name"] == file_name; });
        ZELTO_REQUIRE_NETWORK_LINK(live["live"]["status"] == "live", "no network link: " << live["lastError"] << app().execute("collab.peers").dump());
    }
    // A new file published by hand with the server's key under `file_name`.
    void publish_new_by_hand(const TeamServer& server, const std::string& file_name) {
        (void)app().execute("file.new");
        settle();
        ASSERT_NO_FATAL_FAILURE(publish_by_hand(server, file_name));
    }
    // The program started again on the config folder that outlives it, and a new file published there by
    // hand with the server's key under `file_name`.
    void publish_new_on_kept_config(const TeamServer& server, const std::string& file_name) {
        ASSERT_NO_FATAL_FAILURE(restart_on(appdata_.path));
        to_home(app());
        ASSERT_NO_FATAL_FAILURE(publish_new_by_hand(server, file_name));
    }
    // The first widget of `role` named `name` once it shows and stays where it is between two looks:
    // a list that an answer fills moves its rows as it comes in.
    std::optional<Box> standing_widget(Role role, const std::string& name) {
        std::optional<Box> last;
        for (int look = 0; look < 200; ++look) {
            const std::vector<Box> now = widgets(role, name);
            if (!now.empty() && last && now.front() == *last) return last;
            last = now.empty() ? std::nullopt : std::optional<Box>(now.front());
            app().await_frames(2);
        }
        return std::nullopt;
    }
    // `publisher` shares a new file named "Team board" on the server with its key: the file's join code.
    static void share_new_file(GuiProgram& publisher, const TeamServer& server, std::string& code) {
        (void)publisher.execute("file.new");
        const Json shared = publisher.execute(
            "collab.share", Json{{"via", "online"}, {"server", server.url("?key=" + server.key)}, {"name", "Team board"}});
        ZELTO_REQUIRE_NETWORK_LINK(shared.is_object() && shared.value("status", "") == "connecting", "no network link: " << shared.dump());
        const Json live = publisher.inspect_until([](const Json& j) { return j["live"]["code"].is_string(); })["live"];
        ASSERT_TRUE(live["code"].is_string()) << live.dump();
        code = live["code"];
    }
    // Waits until this program's recovery copy has the note that names its place in a file; whether it came.
    bool online_note_written() {
        const std::filesystem::path folder = appdata_.path / "Zelto" / "Recovery" / std::to_string(app().pid());
        const auto noted = [&] {
            std::error_code ec;
            for (std::filesystem::directory_iterator f(folder, ec); !ec && f != std::filesystem::directory_iterator(); f.increment(ec))
                if (f->path().extension() == ".online") return true;
            return false;
        };
        // A budget in time, not frames: an optimised program draws its frames far faster than the note is written.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!noted() && std::chrono::steady_clock::now() < until) app().await_frames(2);
        return noted();
    }
    // Killed as a crash would, then started again on the config folder that outlives it.
    void kill_and_start_again() {
        app().kill();
        program_ = std::make_unique<GuiProgram>(screen_->display(), kTermsAcceptedState, appdata_.path);
        ASSERT_TRUE(program_->ready()) << "the program did not start again";
    }
    // A link labelled `label` made by hand in the open Share popup that lists `before` links: the popup's
    // state once the list shows it first (as it stands when it never does).
    Json make_link_by_hand(const std::string& label, std::size_t before) {
        const Box field = widget(Role::Entry, "Label");
        click_at(field.cx(), field.cy());
        type_text(label);
        const Box make = widget(Role::PushButton, "Make link");
        click_at(make.cx(), make.cy());
        return inspect_until([&](const Json& j) { return newest_link_is(j, label, before + 1); });
    }
    static bool newest_link_is(const Json& j, const std::string& label, std::size_t rows) {
        const Json& list = j["live"]["shareLinks"];
        return j["live"]["linkMade"] == true && list.is_array() && list.size() == rows && list[0]["label"] == label;
    }
    // The newest row's Revoke pressed by hand: the popup's state once the list is back to `before` rows.
    Json revoke_newest_by_hand(std::size_t before) {
        const Box revoke = widget(Role::PushButton, "Revoke");
        click_at(revoke.cx(), revoke.cy());
        return inspect_until([&](const Json& j) {
            const Json& rows = j["live"]["shareLinks"];
            return rows.is_array() && rows.size() == before;
        });
    }
    static bool has_layer(GuiProgram& p, const std::string& name) {
        const Json doc = p.call("document.inspect", Json{{"depth", 1}});
        for (const Json& c : doc["pages"][0]["children"])
            if (c.value("name", "") == name) return true;
        return false;
    }
    std::unique_ptr<GuiProgram> other_;
    // A config folder that outlives the program started on it: it writes there as it quits, after the test.
    test::TempDir appdata_{"zelto-team-appdata"};
};

TEST_F(TeamServerWindow, CtrlCommaOnTheHomeScreenOpensPreferences) {
    if (!started()) return;
    ASSERT_EQ(app().call("ui.inspect")["status"]["documents"], 0);
    ASSERT_TRUE(unpublished(Role::Dialog, "Preferences"));
    chord({"Control_L"}, "comma");
    const Box dialog = widget(Role::Dialog, "Preferences");
    EXPECT_GT(dialog.x1, dialog.x0);
    (void)app().screenshot("team_home_preferences");
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::Dialog, "Preferences")) << "Escape left Preferences open";
}

TEST_F(TeamServerWindow, TheHomeScreensMainMenuOpensPreferences) {
    if (!started()) return;
    ASSERT_EQ(app().call("ui.inspect")["status"]["documents"], 0);
    // Beside no document the rows that need one are greyed; those that need none run.
    const Box button = widget(Role::PushButton, "Main menu");
    click_at(button.cx(), button.cy());
    inspect_until([](const Json& j) { return j["mainMenu"] == true; });
    const Box edit = widget(Role::MenuItem, "Edit");
    pointer_to(edit.x0 + 52, edit.cy());
    const Box undo = widget(Role::MenuItem, "Undo");
    pointer_to(undo.x0 + 30, edit.cy());
    click_at(undo.x0 + 30, undo.cy());
    EXPECT_EQ(inspect_until([](const Json& j) { return j["mainMenu"] == true; })["mainMenu"], true)
        << "a greyed row ran and closed the menu";
    (void)app().screenshot("team_home_main_menu");
    // Escape closes the main menu away from it: first the Edit submenu the pointer opened, then the menu.
    pointer_to(button.cx() + 600, button.cy() + 400);
    tap("Escape");
    if (app().call("ui.inspect")["mainMenu"] == true) tap("Escape");
    ASSERT_EQ(inspect_until([](const Json& j) { return j["mainMenu"] == false; })["mainMenu"], false);
    choose_in_main_menu({"Preferences", "Preferences\u2026"});
    const Box dialog = widget(Role::Dialog, "Preferences");
    EXPECT_GT(dialog.x1, dialog.x0);
    EXPECT_EQ(app().call("ui.inspect")["mainMenu"], false) << "the row ran but left the menu open";
    (void)app().screenshot("team_home_menu_preferences");
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::Dialog, "Preferences"));
}

TEST_F(TeamServerWindow, TheBrowseFieldNamesTheServersPortAndEscapeClosesThePlugins) {
    if (!started()) return;
    ASSERT_TRUE(app().call("ui.set", Json{{"pluginsWindow", true}, {"pluginsTab", "browse"}}).is_object());
    settle();
    (void)widget(Role::Dialog, "Plugins");
    const std::string placeholder = fmt::format("Server address (ws://host:{}/)", kServerDefaultPort);
    EXPECT_EQ(placeholder, "Server address (ws://host:47910/)");
    EXPECT_FALSE(widgets(Role::Entry, placeholder).empty()) << "the field's placeholder names another port";
    (void)app().screenshot("team_plugins_browse");
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::Dialog, "Plugins")) << "Escape left the Plugins window open";
    EXPECT_EQ(app().call("ui.inspect")["pluginsWindow"], false);
}

// A code from the team's server, typed on a fresh install whose Preferences name another server: the
// join box asks which server to ask, a server that can't be reached is named in the error, and the
// team's server typed there finds the file.
TEST_F(TeamServerWindow, AJoinCodeIsAskedAtTheServerTypedWithIt) {
    if (!started()) return;
    TeamServer server;
    ASSERT_TRUE(server.start()) << "the server did not start";
    GuiProgram& publisher = start_other();
    std::string code;
    ASSERT_NO_FATAL_FAILURE(share_new_file(publisher, server, code));
    if (IsSkipped()) return;

    // This program is the fresh install: its Preferences server is the built-in one.
    const std::string builtin = builtin_publish_server();
    ASSERT_FALSE(builtin.empty());
    ASSERT_EQ(app().call("ui.inspect")["live"]["joinServer"], nullptr) << "asked for a server before a code was typed";
    const Box field = widget(Role::Entry, "Code or invite link");
    click_at(field.cx(), field.cy());
    std::string typed;
    for (const char c : code)
        if (c != '-') typed.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    type_text(typed);
    const Json asks = inspect_until([](const Json& j) { return j["live"]["joinServer"].is_string(); });
    EXPECT_EQ(asks["live"]["joinServer"], builtin) << "the box doesn't start from the Preferences server";
    const std::string hint = fmt::format("Server address (ws://host:{}/)", kServerDefaultPort);
    const Box server_box = widget(Role::Entry, hint);
    EXPECT_GT(server_box.y0, field.y0) << "the server box is under the code";
    (void)app().screenshot("team_join_asks_server");

    // A server nobody answers at: the error names it.
    const std::string nobody = "ws://127.0.0.1:1/";
    click_at(server_box.cx(), server_box.cy());
    chord({"Control_L"}, "a");
    type_text(nobody);
    ASSERT_EQ(inspect_until([&](const Json& j) { return j["live"]["joinServer"] == nobody; })["live"]["joinServer"], nobody);
    tap("Return");
    std::string reason;
    inspect_until([&](const Json&) {
        for (const Json& s : app().execute("collab.peers").value("sessions", Json::array()))
            if (s.value("status", "") == "failed") reason = s.value("reason", "");
        return !reason.empty();
    });
    EXPECT_TRUE(reason.starts_with("Couldn't reach 127.0.0.1:1 ")) << "the error doesn't name the server asked: " << reason;
    settle();
    (void)app().screenshot("team_join_names_server");

    // The team's server: the code finds the file, which opens under the name it was published with.
    click_at(server_box.cx(), server_box.cy());
    chord({"Control_L"}, "a");
    type_text(server.url());
    tap("Return");
    const Json joined = app().inspect_until(live_in_front, std::chrono::seconds(60));
    EXPECT_TRUE(live_in_front(joined)) << app().execute("collab.peers").dump();
    EXPECT_EQ(joined["live"]["role"], "guest");
    // The name it was published under is the document's on both sides.
    EXPECT_EQ(joined["tabs"].back()["name"], "Team board");
    EXPECT_EQ(publisher.inspect_until([](const Json& j) { return j["tabs"].back()["name"] == "Team board"; })["tabs"].back()["name"],
              "Team board");
    settle();
    (void)app().screenshot("team_join_by_code");
}

// A file published with the server's key, by hand through Publish to server: after a restart it is
// under Home > Online and in `collab.files`, its links kept so a click opens it again, and the key is
// nowhere in what the program stored.
TEST_F(TeamServerWindow, AFilePublishedWithTheKeyIsListedOnlineAfterARestart) {
    if (!started()) return;
    TeamServer server;
    ASSERT_TRUE(server.start()) << "the server did not start";
    ASSERT_NO_FATAL_FAILURE(publish_new_on_kept_config(server, "Team board"));
    if (IsSkipped()) return;
    const Json listed = app().execute("collab.files");
    ASSERT_EQ(listed["files"].size(), 1u) << listed.dump();
    EXPECT_EQ(listed["files"][0]["name"], "Team board");
    EXPECT_EQ(listed["files"][0]["hasOwnerToken"], false);
    const std::string file = listed["files"][0]["file"];

    // After a restart: listed, the key nowhere on the disk, and a click on its row opens it from its links.
    ASSERT_NO_FATAL_FAILURE(restart_on(appdata_.path));
    to_home(app());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(appdata_.path))
        if (entry.is_regular_file()) {
            EXPECT_EQ(test::read(entry.path()).find(server.key), std::string::npos) << "the key is stored in " << entry.path();
        }
    const Json again = app().execute("collab.files");
    ASSERT_EQ(again["files"].size(), 1u) << "the file was forgotten at the restart: " << again.dump();
    EXPECT_EQ(again["files"][0]["file"], file);
    const Box online = widget(Role::PageTab, "Online");
    click_at(online.cx(), online.cy());
    inspect_until([](const Json& j) { return j["homeSection"] == "online" && j["online"]["checking"] == false; });
    const Box row = widget(Role::PushButton, "Team board");
    EXPECT_GT(row.x1, row.x0);
    settle();
    (void)app().screenshot("team_online_after_restart");
    click_at(row.x0 + 60, row.cy());
    const Json opened = app().inspect_until(live_in_front, std::chrono::seconds(60));
    EXPECT_TRUE(live_in_front(opened)) << app().execute("collab.peers").dump();
    ASSERT_FALSE(opened["tabs"].empty()) << opened.dump();
    EXPECT_EQ(opened["tabs"].back()["name"], "Team board");
    settle();
    (void)app().screenshot("team_online_opened");
}

// A file published with the server's key, by hand, then an edit, and the program killed as a crash
// would: started again, its tab is back in the live file on the server, not a detached copy.
TEST_F(TeamServerWindow, AFilePublishedWithTheKeyIsLiveAgainAfterTheProgramIsKilled) {
    if (!started()) return;
    TeamServer server;
    ASSERT_TRUE(server.start()) << "the server did not start";
    ASSERT_NO_FATAL_FAILURE(publish_new_on_kept_config(server, "Team board"));
    if (IsSkipped()) return;
    const Json made = app().execute("node.create", Json{{"type", "rectangle"}, {"width", 10}, {"height", 10}, {"name", "Kept"}});
    ASSERT_TRUE(made.contains("id")) << made.dump();
    const std::string file = app().execute("collab.files")["files"][0]["file"];
    ASSERT_TRUE(online_note_written()) << "no note beside the copy";
    ASSERT_NO_FATAL_FAILURE(kill_and_start_again());
    const Json back = app().inspect_until(
        [](const Json& j) { return j["live"]["status"] == "live" && j["tabs"].back()["name"] == "Team board"; },
        std::chrono::seconds(60));
    EXPECT_EQ(back["live"]["status"], "live") << app().execute("collab.peers").dump();
    EXPECT_EQ(app().execute("collab.peers")["published"].value("file", ""), file) << "the same file on the server";
    EXPECT_TRUE(has_layer(app(), "Kept")) << app().call("document.inspect", Json{{"depth", 1}}).dump();
    (void)app().screenshot("team_publisher_back_after_kill");
}

// The publisher of a file put up with the server's key is killed: started again, with someone in the file
// by its link, its Share popup says others are in rather than that it is open only to its owner, and asks for
// the key again (it keeps none); given by hand, the file's links are listed, and one made and revoked
// there. The key reaches no file of the program's.
TEST_F(TeamServerWindow, APublisherBackAfterAKillSeesWhoIsInAndManagesTheLinksWithTheKeyGivenAgain) {
    if (!started()) return;
    TeamServer server;
    ASSERT_TRUE(server.start()) << "the server did not start";
    ASSERT_NO_FATAL_FAILURE(publish_new_on_kept_config(server, "Team board"));
    if (IsSkipped()) return;
    const std::string edit = app().execute("collab.peers")["published"].value("edit", "");
    ASSERT_FALSE(edit.empty());
    // An edit: the tab's copy and its note go to the disk.
    const Json made = app().execute("node.create", Json{{"type", "rectangle"}, {"width", 10}, {"height", 10}, {"name", "Kept"}});
    ASSERT_TRUE(made.contains("id")) << made.dump();
    ASSERT_TRUE(online_note_written()) << "no note beside the copy";
    ASSERT_NO_FATAL_FAILURE(kill_and_start_again());
    ASSERT_EQ(app().inspect_until([](const Json& j) { return j["live"]["status"] == "live"; }, std::chrono::seconds(60))["live"]["status"],
              "live")
        << app().execute("collab.peers").dump();
    // Gus comes in by the file's edit link (his program started after this one, whose widgets the reader reads).
    GuiProgram& gus = start_other(R"({"prefs":{"eula_accepted":true,"user_name":"Gus"}})");
    (void)gus.execute("collab.join", Json{{"link", edit}});
    ASSERT_EQ(gus.inspect_until([](const Json& j) { return j["live"]["status"] == "live"; })["live"]["status"], "live");
    const Json back = app().inspect_until([](const Json& j) { return j["live"]["peers"] == 1; });
    ASSERT_EQ(back["live"]["peers"], 1) << app().execute("collab.peers").dump();

    const Box share = widget(Role::PushButton, "Share");
    click_at(share.cx(), share.cy());
    const Box key = widget(Role::Entry, "Server key");
    EXPECT_TRUE(widgets(Role::PushButton, "Start sharing").empty()) << "a start that the server would refuse is offered";
    settle();
    (void)app().screenshot("team_publisher_back_share");
    click_at(key.cx(), key.cy());
    type_text(server.key);
    const Box show = widget(Role::PushButton, "Show links");
    click_at(show.cx(), show.cy());
    const Json listed = inspect_until([](const Json& j) { return j["live"]["shareLinks"].is_array(); });
    ASSERT_TRUE(listed["live"]["shareLinks"].is_array()) << "the links were never listed";
    const std::size_t before = listed["live"]["shareLinks"].size();
    EXPECT_GE(before, 2u) << "the edit and view links it went up with: " << listed["live"].dump();

    const Json late = make_link_by_hand("Late", before);
    ASSERT_TRUE(newest_link_is(late, "Late", before + 1)) << late["live"].dump();
    settle();
    (void)app().screenshot("team_publisher_back_links");
    const Json after = revoke_newest_by_hand(before);
    ASSERT_EQ(after["live"]["shareLinks"].size(), before) << after["live"].dump();
    for (const Json& row : after["live"]["shareLinks"]) EXPECT_NE(row["label"], "Late");
    // The program writes its copies meanwhile: a file gone between the listing and the read is skipped.
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator f(appdata_.path, ec); !ec && f != std::filesystem::recursive_directory_iterator();
         f.increment(ec))
        if (f->is_regular_file(ec)) {
            EXPECT_EQ(test::read(f->path()).find(server.key), std::string::npos) << "the key is stored in " << f->path();
        }
}

// The server stops answering, as a frozen machine does, while the connection stays up: within the quiet
// time the tab's live icon says the host isn't responding, and so does Share; once the server runs again
// its answers turn the icon back.
TEST_F(TeamServerWindow, ATabWhoseServerFallsSilentSaysItIsNotResponding) {
    if (!started()) return;
    TeamServer server;
    ASSERT_TRUE(server.start()) << "the server did not start";
    ASSERT_NO_FATAL_FAILURE(publish_new_by_hand(server, "Team board"));
    if (IsSkipped()) return;
    const std::string before = app().call("ui.inspect")["tabs"].back().value("live", "");
    EXPECT_NE(before, "not responding");
    ASSERT_EQ(::kill(server.process->run->pid, SIGSTOP), 0);
    const auto silent = [](const Json& j) { return j["tabs"].back()["live"] == "not responding"; };
    const Json quiet = app().inspect_until(silent, std::chrono::seconds(60));
    ASSERT_TRUE(silent(quiet)) << "the tab never said its server went silent: " << quiet["tabs"].dump();
    EXPECT_EQ(quiet["live"]["hostQuiet"], true);
    EXPECT_EQ(quiet["live"]["status"], "live") << "the session itself stays";
    const Box share = widget(Role::PushButton, "Share");
    click_at(share.cx(), share.cy());
    settle();
    (void)app().screenshot("team_server_not_responding");
    tap("Escape");
    ::kill(server.process->run->pid, SIGCONT);
    const Json back = app().inspect_until([](const Json& j) { return j["live"]["hostQuiet"] == false; }, std::chrono::seconds(60));
    EXPECT_EQ(back["live"]["hostQuiet"], false) << "heard again, still not responding";
    EXPECT_EQ(back["tabs"].back()["live"], before);
    settle();
    (void)app().screenshot("team_server_answers_again");
}

// A person on a server that knows the name it is dialled by, so it asks for the proof of the install's
// key: they write a comment, quit by hand (Ctrl+Q), start again and open
// the file by a click in Home > Online. The same member: Sam again, not a second Sam beside the first
// (whose name the comment keeps), still the author who may edit that comment.
TEST_F(TeamServerWindow, APersonWhoQuitsAndOpensTheFileAgainIsTheSameMember) {
    if (!started()) return;
    constexpr const char* kSam = R"({"prefs":{"eula_accepted":true,"user_name":"Sam"}})";
    TeamServer server;
    ASSERT_TRUE(server.start("names = 127.0.0.1\n")) << "the server did not start";
    const auto start_as_sam = [&] {
        program_ = std::make_unique<GuiProgram>(screen_->display(), kSam, appdata_.path);
        ASSERT_TRUE(program_->ready()) << "the program did not start";
        settle();
    };
    EXPECT_EQ(app().call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
    EXPECT_EQ(app().wait_exit(), 0) << app().stderr_tail();
    ASSERT_NO_FATAL_FAILURE(start_as_sam());
    to_home(app());
    ASSERT_NO_FATAL_FAILURE(publish_new_by_hand(server, "Team board"));
    if (IsSkipped()) return;
    const std::string name = app().execute("collab.peers").value("name", "");
    EXPECT_EQ(name, "Sam");
    const Json mine = app().execute("comment.add", Json{{"x", 40}, {"y", 40}, {"text", "Mine"}});
    ASSERT_TRUE(mine.contains("id")) << mine.dump();
    const std::uint64_t mine_id = mine["id"];

    // Quit by hand, as people do: an online file has nothing unsaved, so nothing is asked.
    click_at(canvas_.x0 + 20, canvas_.y1 - 20);
    settle();
    // Pressed without waiting for a frame after: the program is on its way out.
    input_->key("Control_L", true);
    input_->key("q", true);
    input_->key("q", false);
    input_->key("Control_L", false);
    EXPECT_EQ(app().wait_exit(), 0) << app().stderr_tail();
    ASSERT_NO_FATAL_FAILURE(start_as_sam());
    to_home(app());
    const Box online = widget(Role::PageTab, "Online");
    click_at(online.cx(), online.cy());
    inspect_until([](const Json& j) { return j["homeSection"] == "online" && j["online"]["checking"] == false; });
    const Box row = widget(Role::PushButton, "Team board");
    click_at(row.x0 + 60, row.cy());
    const Json opened = app().inspect_until(live_in_front, std::chrono::seconds(60));
    ASSERT_TRUE(live_in_front(opened)) << app().execute("collab.peers").dump();
    const auto named = [&](const Json&) { return app().execute("collab.peers").value("name", "") == name; };
    (void)app().inspect_until(named, std::chrono::seconds(30));
    EXPECT_EQ(app().execute("collab.peers").value("name", ""), name) << "a new member: " << app().execute("collab.peers").dump();
    const Json edited = app().execute("comment.edit", Json{{"id", mine_id}, {"text", "Mine, edited"}});
    EXPECT_FALSE(edited.contains("error")) << "no longer the comment's author: " << edited.dump();
    settle();
    (void)app().screenshot("team_same_member_after_quit");
}

// A join code admits newcomers only for the server's time for codes: Share opened by hand shows it
// while it does, and once the time has run out it leaves the popup by itself, as it leaves the file's
// record in the list of online files, while the session goes on.
TEST_F(TeamServerWindow, AJoinCodeLeavesSharePastItsTime) {
    if (!started()) return;
    TeamServer server;
    ASSERT_TRUE(server.start("code_secs = 20\n")) << "the server did not start";
    std::string code;
    ASSERT_NO_FATAL_FAILURE(share_new_file(app(), server, code));
    if (IsSkipped()) return;
    settle();
    const Box share = widget(Role::PushButton, "Share");
    click_at(share.cx(), share.cy());
    // The popup offers the code while it admits.
    (void)widget(Role::PushButton, "Copy code");
    EXPECT_EQ(app().call("ui.inspect")["live"]["code"], code);
    settle();
    (void)app().screenshot("team_code_before_expiry");
    const auto code_in_files = [&] {
        for (const Json& f : app().execute("collab.files").value("files", Json::array()))
            if (f.value("name", "") == "Team board") return f.value("code", Json(nullptr));
        return Json(nullptr);
    };
    EXPECT_TRUE(code_in_files().is_string()) << app().execute("collab.files").dump();
    // Past its time the popup, still open and untouched, drops it.
    const Json expired =
        app().inspect_until([](const Json& j) { return j["live"]["code"].is_null(); }, std::chrono::seconds(90));
    ASSERT_TRUE(expired["live"]["code"].is_null()) << "the expired code is still offered: " << expired["live"].dump();
    EXPECT_EQ(expired["live"]["status"], "live") << "the session goes on";
    EXPECT_TRUE(unpublished(Role::PushButton, "Copy code")) << "the popup still offers a code";
    settle();
    (void)app().screenshot("team_code_after_expiry");
    EXPECT_TRUE(code_in_files().is_null()) << app().execute("collab.files").dump();
}

// Joined by the server's join code and killed as a crash would: started again, the tab is back in the
// live file as the member it was, with its layer, and what it makes next reaches the publisher. The
// code itself is never asked again: its answer named the file and its token, kept protected.
TEST_F(TeamServerWindow, ATabJoinedByTheServersCodeIsLiveAgainAfterTheProgramIsKilled) {
    if (!started()) return;
    TeamServer server;
    ASSERT_TRUE(server.start()) << "the server did not start";
    GuiProgram& publisher = start_other();
    std::string code;
    ASSERT_NO_FATAL_FAILURE(share_new_file(publisher, server, code));
    if (IsSkipped()) return;

    ASSERT_NO_FATAL_FAILURE(restart_on(appdata_.path));
    to_home(app());
    (void)app().execute("collab.join", Json{{"code", code}, {"server", server.url()}});
    const Json joined = app().inspect_until(live_in_front, std::chrono::seconds(60));
    ASSERT_TRUE(live_in_front(joined)) << app().execute("collab.peers").dump();
    const Json me = app().execute("collab.peers")["me"];
    const Json made = app().execute("node.create", Json{{"type", "rectangle"}, {"width", 10}, {"height", 10}, {"name", "Kept"}});
    ASSERT_TRUE(made.contains("id")) << made.dump();
    ASSERT_TRUE(online_note_written()) << "no note beside the guest's copy";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(appdata_.path / "Zelto" / "Recovery"))
        if (entry.is_regular_file()) {
            const std::string text = test::read(entry.path());
            EXPECT_EQ(text.find("token="), std::string::npos) << "the file's token is kept in the clear in " << entry.path();
        }
    ASSERT_NO_FATAL_FAILURE(kill_and_start_again());
    const Json back = app().inspect_until(
        [](const Json& j) { return j["live"]["status"] == "live" && j["tabs"].back()["name"] == "Team board"; },
        std::chrono::seconds(60));
    ASSERT_EQ(back["live"]["status"], "live") << "the recovered tab is not in the file: " << app().execute("collab.peers").dump()
                                              << app().stderr_tail();
    EXPECT_EQ(back["live"]["role"], "guest");
    EXPECT_EQ(app().execute("collab.peers")["me"], me) << "as the member it was";
    EXPECT_TRUE(has_layer(app(), "Kept")) << app().call("document.inspect", Json{{"depth", 1}}).dump();
    (void)app().execute("node.create", Json{{"type", "rectangle"}, {"x", 20}, {"width", 10}, {"height", 10}, {"name", "After"}});
    EXPECT_TRUE(publisher.frames_until([&] { return has_layer(publisher, "Kept") && has_layer(publisher, "After"); },
                                       std::chrono::seconds(60)))
        << publisher.call("document.inspect", Json{{"depth", 1}}).dump();
    (void)app().screenshot("team_code_guest_back_after_kill");
}

// Joined by the server's join code and left by a normal quit: once the code has run out, the program
// started again lists the file under Home > Online among the files it joined, its invite nowhere in the
// clear, and a click on its row joins it again by the token the code gave, under the name it had.
TEST_F(TeamServerWindow, AFileJoinedByACodeStaysInOnlineAndOpensAfterTheCodeRanOut) {
    if (!started()) return;
    TeamServer server;
    ASSERT_TRUE(server.start("code_secs = 45\n")) << "the server did not start";
    GuiProgram& publisher = start_other();
    std::string code;
    ASSERT_NO_FATAL_FAILURE(share_new_file(publisher, server, code));
    if (IsSkipped()) return;
    const auto invite = parse_invite_link(publisher.execute("collab.peers")["share"].value("editLink", ""));
    ASSERT_TRUE(invite && !invite->token.empty());

    ASSERT_NO_FATAL_FAILURE(restart_on(appdata_.path));
    to_home(app());
    (void)app().execute("collab.join", Json{{"code", code}, {"server", server.url()}});
    ASSERT_TRUE(live_in_front(app().inspect_until(live_in_front, std::chrono::seconds(60)))) << app().execute("collab.peers").dump();
    const auto named = [&] { return app().execute("collab.peers").value("name", ""); };
    ASSERT_TRUE(app().frames_until([&] { return named().starts_with("Guest"); }, std::chrono::seconds(30))) << named();
    const std::string name = named();
    // A comment under that name: the name is its person's for as long as the file holds the comment.
    const Json comment = app().execute("comment.add", Json{{"x", 40}, {"y", 40}, {"text", "By the guest"}});
    ASSERT_TRUE(comment.contains("id")) << comment.dump();
    const Json all{{"page", "all"}, {"filter", "all"}};
    EXPECT_TRUE(publisher.frames_until([&] { return publisher.execute("comment.list", all).dump().find("By the guest") != std::string::npos; },
                                       std::chrono::seconds(60)));
    // The publisher goes: the file stays on the server, and the window the widget reader reads is this one's.
    EXPECT_EQ(publisher.call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
    EXPECT_EQ(publisher.wait_exit(), 0) << publisher.stderr_tail();
    other_.reset();
    ASSERT_NO_FATAL_FAILURE(restart_on(appdata_.path));

    // Asked as the app asks it, seldom enough to stay within the server's allowance of tries a minute.
    ManageTarget target;
    target.server = ServerAddress{"127.0.0.1:" + std::to_string(server.process->port), "/", false};
    const std::string typed = collab_join_code_normalize(code).value_or(code);
    std::string refused;
    const bool ran_out = testkit::wait_until(
        [&] {
            auto resolved = manage_resolve_code(target, typed);
            refused = resolved ? std::string() : resolved.error().text;
            return refused.find("expired") != std::string::npos;
        },
        std::chrono::seconds(150), std::chrono::seconds(7));
    ASSERT_TRUE(ran_out) << "the code never ran out: " << refused;
    to_home(app());
    const Json listed = app().execute("collab.files");
    const Json joined = listed.value("joined", Json::array());
    ASSERT_EQ(joined.size(), 1u) << "the joined file is forgotten: " << listed.dump();
    EXPECT_EQ(joined[0]["name"], "Team board");
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator f(appdata_.path, ec); !ec && f != std::filesystem::recursive_directory_iterator();
         f.increment(ec))
        if (f->is_regular_file(ec)) {
            EXPECT_EQ(test::read(f->path()).find(invite->token), std::string::npos) << "the file's token is kept in the clear in " << f->path();
        }
    app().execute("doc.home");
    inspect_until([](const Json& j) { return j["home"] == true; });
    const Box online = widget(Role::PageTab, "Online");
    click_at(online.cx(), online.cy());
    inspect_until([](const Json& j) { return j["homeSection"] == "online"; });
    const Box row = widget(Role::PushButton, "Team board");
    settle();
    (void)app().screenshot("team_joined_file_listed");
    click_at(row.x0 + 60, row.cy());
    const Json opened = app().inspect_until(live_in_front, std::chrono::seconds(60));
    ASSERT_TRUE(live_in_front(opened)) << app().execute("collab.peers").dump();
    EXPECT_EQ(opened["live"]["role"], "guest");
    EXPECT_EQ(opened["tabs"].back()["name"], "Team board");
    EXPECT_TRUE(app().frames_until([&] { return named() == name; }, std::chrono::seconds(30))) << "a new member: " << named();
    const Json edited = app().execute("comment.edit", Json{{"id", comment["id"]}, {"text", "Edited by the guest"}});
    EXPECT_FALSE(edited.contains("error")) << "no longer the comment's author: " << edited.dump();
    settle();
    (void)app().screenshot("team_joined_file_opened");
}

// Two people: the publisher names the file by hand as it goes up, a viewer who gave their name joins
// by the view link; the host's arrival notice names the viewer, and both tabs carry the file's name.
TEST_F(TeamServerWindow, TheViewersNameReachesTheHostAndTheFilesNameBothSides) {
    if (!started()) return;
    TeamServer server;
    ASSERT_TRUE(server.start()) << "the server did not start";
    (void)app().execute("pref.userName", Json{{"name", "Ann"}});
    (void)app().execute("file.new");
    settle();
    ASSERT_NO_FATAL_FAILURE(publish_by_hand(server, "Team board"));
    if (IsSkipped()) return;
    const Json published = app().execute("collab.peers")["published"];
    ASSERT_TRUE(published.is_object()) << app().execute("collab.peers").dump();
    const std::string view = published["view"];
    const std::uint64_t before = app().toasts_set();
    GuiProgram& viewer = start_other(R"({"prefs":{"eula_accepted":true,"user_name":"Gus"}})");
    (void)viewer.execute("collab.join", Json{{"link", view}});
    const Json joined = viewer.inspect_until(live_in_front, std::chrono::seconds(60));
    ASSERT_TRUE(live_in_front(joined)) << viewer.execute("collab.peers").dump();
    EXPECT_EQ(viewer.execute("collab.peers")["access"], "view");
    EXPECT_EQ(joined["tabs"].back()["name"], "Team board") << "the viewer's tab";
    EXPECT_EQ(app().call("ui.inspect")["tabs"].back()["name"], "Team board") << "the publisher's tab";
    // The arrival notice, however soon it went.
    std::vector<std::string> seen;
    inspect_until([&](const Json& j) {
        seen = toasts_since(j, before);
        return std::ranges::find(seen, std::string("Gus joined")) != seen.end();
    });
    EXPECT_NE(std::ranges::find(seen, std::string("Gus joined")), seen.end()) << "the host's notices: " << ::testing::PrintToString(seen);
    settle();
    (void)app().screenshot("team_host_sees_viewer");
    viewer.settle();
    (void)viewer.screenshot("team_viewer_joined");
}

// The links of a file published with the server's key, from its Share popup by hand: a labelled view
// link made, given a join code and copied, works for a viewer; revoked, the same link is refused.
TEST_F(TeamServerWindow, ALabelledViewLinkIsMadeCopiedAndRevokedFromShare) {
    if (!started()) return;
    TeamServer server;
    ASSERT_TRUE(server.start()) << "the server did not start";
    ASSERT_NO_FATAL_FAILURE(publish_new_by_hand(server, "Team board"));
    if (IsSkipped()) return;
    const Box share = widget(Role::PushButton, "Share");
    click_at(share.cx(), share.cy());
    const Json listed = inspect_until([](const Json& j) { return j["live"]["shareLinks"].is_array(); });
    ASSERT_TRUE(listed["live"]["shareLinks"].is_array()) << "the popup never listed the file's links";
    const std::size_t before = listed["live"]["shareLinks"].size();

    // A view link labelled "Client": view is the role a new link starts with.
    const Json made = make_link_by_hand("Client", before);
    ASSERT_TRUE(newest_link_is(made, "Client", before + 1)) << made["live"].dump();
    EXPECT_EQ(made["live"]["shareLinks"][0]["access"], "view");
    // Its join code, then the link itself on the clipboard from the row shown once.
    const Box code = widget(Role::PushButton, "Join code");
    click_at(code.cx(), code.cy());
    const Json coded = inspect_until([](const Json& j) { return j["live"]["shareLinks"][0]["code"].is_string(); });
    EXPECT_EQ(coded["live"]["shareLinks"][0]["code"].get<std::string>().size(), 9u) << coded["live"].dump();
    std::optional<Box> copy;
    for (const Box& b : widgets(Role::PushButton, "Copy"))
        if (!copy || b.y0 > copy->y0) copy = b;  // the new link's row is the last
    ASSERT_TRUE(copy);
    settle();
    (void)app().screenshot("team_share_links");
    click_at(copy->cx(), copy->cy());
    std::optional<std::string> link;
    inspect_until([&](const Json&) {
        link = clipboard_text();
        return link && link->find("token=") != std::string::npos;
    });
    ASSERT_TRUE(link && link->find("token=") != std::string::npos) << "the clipboard holds " << link.value_or("nothing");
    EXPECT_EQ(link->find(server.key), std::string::npos) << "the new link carries the server's key";

    // A viewer gets in with it, looking only.
    GuiProgram& viewer = start_other(R"({"prefs":{"eula_accepted":true,"user_name":"Gus"}})");
    (void)viewer.execute("collab.join", Json{{"link", *link}});
    ASSERT_EQ(viewer.inspect_until([](const Json& j) { return j["live"]["status"] == "live"; })["live"]["status"], "live");
    EXPECT_EQ(viewer.execute("collab.peers")["access"], "view");
    (void)viewer.execute("collab.leave");

    // Revoked by hand (the newest row's Revoke), the link is gone from the list and refused.
    const Json after = revoke_newest_by_hand(before);
    ASSERT_EQ(after["live"]["shareLinks"].size(), before) << after["live"].dump();
    for (const Json& row : after["live"]["shareLinks"]) EXPECT_NE(row["label"], "Client");
    const std::size_t sessions = viewer.execute("collab.peers")["sessions"].size();
    (void)viewer.execute("collab.join", Json{{"link", *link}});
    std::string reason;
    viewer.inspect_until([&](const Json&) {
        const Json all = viewer.execute("collab.peers")["sessions"];
        for (std::size_t i = sessions; i < all.size(); ++i)
            if (all[i].value("status", "") == "failed") reason = all[i].value("reason", "");
        return !reason.empty();
    });
    EXPECT_FALSE(reason.empty()) << "the revoked link still joins: " << viewer.execute("collab.peers").dump();
    settle();
    (void)app().screenshot("team_share_link_revoked");
}

// The steps made before the file went up stay undoable after: Ctrl+Z by hand takes them back one by one
// on the publisher's side, and another person in the file sees each one go.
TEST_F(TeamServerWindow, UndoGoesOnTakingBackTheStepsMadeBeforePublishing) {
    if (!started()) return;
    TeamServer server;
    ASSERT_TRUE(server.start()) << "the server did not start";
    (void)app().execute("file.new");
    const Json rect = app().execute("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 200}, {"height", 100}});
    ASSERT_TRUE(rect.is_object());
    const Json id = rect["id"];
    (void)app().execute("fill.set", Json{{"ids", {id}}, {"color", "#FF0000"}});
    const auto red = [](GuiProgram& p, const Json& node) {
        const Json got = p.execute("node.get", Json{{"id", node}});
        return got.is_object() && got["fills"].is_array() && !got["fills"].empty() &&
               got["fills"][0].dump().find("FF0000") != std::string::npos;
    };
    ASSERT_TRUE(red(app(), id));
    settle();
    ASSERT_NO_FATAL_FAILURE(publish_by_hand(server, "Team board"));
    if (IsSkipped()) return;
    const std::string edit = app().execute("collab.peers")["published"]["edit"];
    GuiProgram& other = start_other(R"({"prefs":{"eula_accepted":true,"user_name":"Gus"}})");
    (void)other.execute("collab.join", Json{{"link", edit}});
    ASSERT_EQ(other.inspect_until([](const Json& j) { return j["live"]["status"] == "live"; })["live"]["status"], "live");
    const auto other_sees = [&](const std::function<bool()>& ok) {
        other.inspect_until([&](const Json&) { return ok(); });
        return ok();
    };
    ASSERT_TRUE(other_sees([&] { return red(other, id); })) << "the other side never got the red rectangle";

    // Ctrl+Z over the canvas: the fill goes back, on both sides.
    const Box canvas = box_of(app().call("ui.inspect")["canvas"]["rect"]);
    click_at(canvas.x1 - 40, canvas.y1 - 80);
    chord({"Control_L"}, "z");
    inspect_until([&](const Json&) { return !red(app(), id); });
    EXPECT_FALSE(red(app(), id)) << "undo after publishing took nothing back";
    EXPECT_TRUE(other_sees([&] { return !red(other, id); })) << "the other side still has the red fill";
    // Once more: the rectangle itself goes.
    chord({"Control_L"}, "z");
    const auto gone = [&](GuiProgram& p) {
        const Json r = p.reply("node.get", Json{{"id", id}});
        return r.contains("error") || r["result"].is_null();
    };
    inspect_until([&](const Json&) { return gone(app()); });
    EXPECT_TRUE(gone(app())) << "the second undo kept the rectangle";
    EXPECT_TRUE(other_sees([&] { return gone(other); })) << "the other side still has the rectangle";
    settle();
    (void)app().screenshot("team_undo_after_publishing");
}

// Through the control channel, a comment added on a server is answered once the server has it: the one it keeps
// with its id, the one past its bound with the server's reason, and never kept on this side either.
TEST_F(TeamServerWindow, ACommentIsAnsweredOnTheServersWord) {
    if (!started()) return;
    test::TempDir data{"zelto-team-server"};
    const std::string config = data.path.string() + ".conf";
    std::ofstream(config) << "max_comments_per_file = 1\n";
    auto server = server::test::ServerProcess::start(data.path.string(), {"--config", config});
    ASSERT_TRUE(server) << "the server did not start";
    const std::string key = server::test::server_key_of(data.path.string()).value_or("");
    ASSERT_FALSE(key.empty());
    (void)app().execute("file.new");
    (void)app().execute("collab.publish", Json{{"server", server->url("?key=" + key)}, {"name", "Bounded"}});
    ASSERT_EQ(inspect_until([](const Json& j) { return j["live"]["status"] == "live"; })["live"]["status"], "live");
    const Json kept = app().execute("comment.add", Json{{"x", 5}, {"y", 5}, {"text", "Kept"}});
    ASSERT_TRUE(kept.is_object() && kept.contains("id")) << kept.dump();
    const Json refused =
        app().reply("engine.execute", Json{{"command", "comment.add"}, {"params", {{"x", 50}, {"y", 5}, {"text", "One too many"}}}});
    ASSERT_TRUE(refused.contains("error")) << refused.dump();
    EXPECT_NE(refused.dump().find("the most this server keeps for one file"), std::string::npos) << refused.dump();
    const Json listed = app().execute("comment.list", Json{{"page", "all"}, {"filter", "all"}});
    EXPECT_NE(listed.dump().find("Kept"), std::string::npos) << listed.dump();
    EXPECT_EQ(listed.dump().find("One too many"), std::string::npos) << listed.dump();
}

// A plugin made here goes to the team's directory from its row by hand, the publisher key typed once,
// and comes back from Browse: removed, then installed from the directory, with the directory as its source.
TEST_F(TeamServerWindow, ADevelopmentPluginIsPublishedAndInstalledThroughTheDirectory) {
    if (!started()) return;
    TeamServer server;
    ASSERT_TRUE(server.start()) << "the server did not start";
    auto made = server::test::ServerRun::spawn({"admin", "--data", server.data.path.string(), "publisher", "Team"});
    ASSERT_TRUE(made);
    const std::optional<std::string> publisher_key = made->line();
    (void)made->stop(0);
    ASSERT_TRUE(publisher_key && !publisher_key->empty()) << "no publisher key was made";
    test::TempDir folder{"zelto-team-plugin"};
    test::write(folder.path / "zelto-plugin.json",
                R"({"id": "stamp", "name": "Stamp", "version": "1.0.0", "main": "main.wasm", "permissions": {"access": "read"},)"
                R"( "commands": [{"id": "make", "label": "Make"}]})");
    // The smallest plugin the host takes: its memory and a command that does nothing.
    const auto wasm = test::plugin_wat_assemble(folder.path, "stamp",
                                                R"((module (memory (export "memory") 1) (func (export "zelto_run") (param i32) (result i32) (i32.const 0))))");
    ZELTO_REQUIRE_INSTALLED(!wasm.empty(), "wat2wasm is not installed");
    test::write(folder.path / "main.wasm", std::string(wasm.begin(), wasm.end()));
    ASSERT_TRUE(app().execute("plugin.import", Json{{"path", (folder.path / "zelto-plugin.json").string()}}).is_object());
    ASSERT_TRUE(app().execute("pref.publishServer", Json{{"url", server.url()}}).is_object());
    ASSERT_TRUE(app().call("ui.set", Json{{"pluginsWindow", true}, {"pluginsTab", "installed"}}).is_object());
    settle();

    const Box publish = widget(Role::PushButton, "Publish\u2026");
    click_at(publish.cx(), publish.cy());
    const Box form = widget(Role::Dialog, "Publish plugin");
    std::optional<Box> key_box;
    for (const Box& b : widgets(Role::Entry, ""))
        if (b.y0 >= form.y0 && b.y1 <= form.y1 && (!key_box || b.y0 > key_box->y0)) key_box = b;
    ASSERT_TRUE(key_box) << "the form asks for no key";
    click_at(key_box->cx(), key_box->cy());
    type_text(*publisher_key);
    (void)app().screenshot("team_plugin_publish_form");
    const std::uint64_t toasts = app().toasts_set();
    std::optional<Box> go;
    for (const Box& b : widgets(Role::PushButton, "Publish"))
        if (b.y0 >= form.y0 && b.y1 <= form.y1) go = b;
    ASSERT_TRUE(go);
    click_at(go->cx(), go->cy());
    EXPECT_EQ(app().toast_after(toasts), "Published Stamp to the directory") << app().call("ui.inspect")["lastError"];
    EXPECT_TRUE(unpublished(Role::Dialog, "Publish plugin")) << "the form stayed open";
    const std::string state = test::read(app().dir() / "state.json");
    EXPECT_EQ(state.find(*publisher_key), std::string::npos);

    // Removed here, then back from the directory by Browse and Install.
    const Box remove = widget(Role::PushButton, "Remove");
    click_at(remove.cx(), remove.cy());
    inspect_until([&](const Json&) { return app().execute("plugin.list")["plugins"].empty(); });
    ASSERT_TRUE(app().execute("plugin.list")["plugins"].empty());
    const Box browse_tab = widget(Role::ToggleButton, "Browse");
    click_at(browse_tab.cx(), browse_tab.cy());
    settle();
    std::optional<Box> browse;
    for (const Box& b : widgets(Role::PushButton, "Browse")) browse = b;
    ASSERT_TRUE(browse);
    click_at(browse->cx(), browse->cy());
    const std::optional<Box> install = standing_widget(Role::PushButton, "Install");
    ASSERT_TRUE(install) << "the directory listed nothing to install: " << app().call("ui.inspect")["lastError"];
    click_at(install->cx(), install->cy());
    const std::optional<Box> shown = standing_widget(Role::Dialog, "Install plugin");
    ASSERT_TRUE(shown) << "Install asked nothing";
    const Box confirm = *shown;
    std::optional<Box> confirm_install;
    for (const Box& b : widgets(Role::PushButton, "Install"))
        if (b.y0 >= confirm.y0 && b.y1 <= confirm.y1) confirm_install = b;
    ASSERT_TRUE(confirm_install);
    click_at(confirm_install->cx(), confirm_install->cy());
    inspect_until([&](const Json&) { return app().execute("plugin.list")["plugins"].size() == 1; });
    const Json plugins = app().execute("plugin.list")["plugins"];
    ASSERT_EQ(plugins.size(), 1u) << app().call("ui.inspect")["lastError"];
    EXPECT_EQ(plugins[0]["id"], "stamp");
    EXPECT_EQ(plugins[0]["source"], server.url());
    settle();
    (void)app().screenshot("team_plugin_installed");
}


// People and sharing states read the same on every side. A guest in a published file by its link makes
// it shared in Home > Online; a second tab of the guest's is nobody new in the publisher's Share, and
// neither side is told of that tab's coming or going (the guest least of all, of itself). A file whose
// sharing stopped, with its links still live on the server, isn't said to be open only to its owner.
TEST_F(TeamServerWindow, PeopleAndSharingStatesReadTheSameOnEverySide) {
    if (!started()) return;
    TeamServer server;
    ASSERT_TRUE(server.start()) << "the server did not start";
    (void)app().execute("pref.userName", Json{{"name", "Ann"}});
    ASSERT_NO_FATAL_FAILURE(publish_new_by_hand(server, "Team board"));
    if (IsSkipped()) return;
    const std::string edit = app().execute("collab.peers")["published"]["edit"];
    const auto detail = [&] { return app().call("ui.inspect")["online"]["files"][0].value("detail", ""); };
    EXPECT_NE(detail().find("Not shared"), std::string::npos) << "nobody is in yet: " << detail();

    GuiProgram& ben = start_other(R"({"prefs":{"eula_accepted":true,"user_name":"Ben"}})");
    const std::uint64_t ben_before = ben.toasts_set();
    (void)ben.execute("collab.join", Json{{"link", edit}});
    ASSERT_TRUE(live_in_front(ben.inspect_until(live_in_front, std::chrono::seconds(60)))) << ben.execute("collab.peers").dump();
    const Json one = inspect_until([](const Json& j) { return j["live"]["peers"] == 1; });
    EXPECT_EQ(one["live"]["shareLine"], "Published \u00b7 1 person joined");
    EXPECT_NE(one["online"]["files"][0].value("detail", "").find("Shared"), std::string::npos)
        << "Home says what Share says: " << one["online"]["files"][0].dump();
    EXPECT_EQ(one["online"]["files"][0]["shared"], true);

    // Ben's second tab of the file: the same person, of whose coming and going Ben isn't told.
    (void)ben.execute("file.new");
    (void)ben.execute("collab.join", Json{{"link", edit}});
    ASSERT_TRUE(live_in_front(ben.inspect_until(live_in_front, std::chrono::seconds(60)))) << ben.execute("collab.peers").dump();
    ben.settle();
    (void)ben.execute("file.close", Json{{"force", true}});
    ben.settle();
    settle();
    EXPECT_EQ(app().call("ui.inspect")["live"]["people"], 1) << app().execute("collab.peers").dump();
    for (const std::string& t : toasts_since(ben.call("ui.inspect"), ben_before)) {
        EXPECT_EQ(t.find("Ben joined"), std::string::npos) << "Ben told of himself: " << t;
        EXPECT_EQ(t.find("Ben left"), std::string::npos) << "Ben told of himself: " << t;
    }
    to_home(ben);
    app().inspect_until([](const Json& j) { return j["live"]["peers"] == 0; }, std::chrono::seconds(60));

    // Hosted on the local network, Ben's two tabs are one person in the host's Share too, told of once.
    (void)app().execute("file.new");
    const Json hosted = app().execute("collab.share", Json{{"via", "local"}, {"bind", "local"}, {"port", 0}});
    ASSERT_EQ(hosted.value("status", ""), "live") << hosted.dump();
    const std::string link = app().execute("collab.peers")["link"];
    const std::uint64_t ann_before = app().toasts_set();
    (void)ben.execute("file.new");
    (void)ben.execute("collab.join", Json{{"link", link}});
    app().inspect_until([](const Json& j) { return j["live"]["peers"] == 1; }, std::chrono::seconds(60));
    (void)ben.execute("file.new");
    (void)ben.execute("collab.join", Json{{"link", link}});
    const Json two = app().inspect_until([](const Json& j) { return j["live"]["peers"] == 2; }, std::chrono::seconds(60));
    ASSERT_EQ(two["live"]["peers"], 2) << app().execute("collab.peers").dump();
    EXPECT_EQ(two["live"]["people"], 1);
    EXPECT_EQ(two["live"]["shareLine"], "Sharing on your network \u00b7 1 person joined") << "a second tab counted as another person";
    const Box share = widget(Role::PushButton, "Share");
    click_at(share.cx(), share.cy());
    settle();
    (void)app().screenshot("team_share_two_tabs_one_person");
    tap("Escape");
    (void)ben.execute("file.close", Json{{"force", true}});
    app().inspect_until([](const Json& j) { return j["live"]["peers"] == 1; }, std::chrono::seconds(60));
    settle();
    std::size_t told = 0;
    for (const std::string& t : toasts_since(app().call("ui.inspect"), ann_before)) {
        if (t.find("Ben joined") != std::string::npos) ++told;
        EXPECT_EQ(t.find("Ben left"), std::string::npos) << "Ben is still in: " << t;
    }
    EXPECT_EQ(told, 1u) << "Ben's second tab told as another arrival";
    (void)app().execute("collab.stop");

    // Shared with codes, then stopped by hand: the links the file went up with are still live, so the
    // popup says who gets in by them, not "Not shared".
    (void)app().execute("file.new");
    const Json shared = app().execute("collab.share", Json{{"via", "online"}, {"server", server.url("?key=" + server.key)}, {"name", "Plan"}});
    ASSERT_EQ(shared.value("status", ""), "connecting") << shared.dump();
    inspect_until([](const Json& j) { return j["live"]["code"].is_string(); });
    const Box share_again = widget(Role::PushButton, "Share");
    click_at(share_again.cx(), share_again.cy());
    const Box stop = widget(Role::PushButton, "Stop sharing");
    click_at(stop.cx(), stop.cy());
    const Json stopped = inspect_until([](const Json& j) {
        return j["live"]["share"].is_object() && j["live"]["share"]["shared"] == false && j["live"]["shareLinks"].is_array();
    });
    ASSERT_TRUE(stopped["live"]["shareLinks"].is_array()) << stopped["live"].dump();
    ASSERT_FALSE(stopped["live"]["shareLinks"].empty()) << "the server lists no links of the file";
    EXPECT_NE(stopped["live"]["shareLine"], "Not shared") << "above live links";
    settle();
    (void)app().screenshot("team_share_stopped_links_live");
}

// An operator's block of a published file stays in its publisher's Share: the server's word as the
// popup's status line, and what sharing again does.
TEST_F(TeamServerWindow, AnOperatorsBlockStaysInShare) {
    if (!started()) return;
    TeamServer server;
    ASSERT_TRUE(server.start()) << "the server did not start";
    ASSERT_NO_FATAL_FAILURE(publish_new_by_hand(server, "Team board"));
    if (IsSkipped()) return;
    const std::string file = app().execute("collab.peers")["published"]["file"];
    auto run = server::test::ServerRun::spawn(
        {"admin", "--server", server.url(), "--data", server.data.path.string(), "block", file});
    ASSERT_TRUE(run);
    std::string out;
    while (auto l = run->line()) out += *l + "\n";
    int status = 0;
    ::waitpid(run->pid, &status, 0);
    run->pid = -1;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    const Json blocked = app().inspect_until([](const Json& j) { return j["live"]["status"] == "failed"; }, std::chrono::seconds(60));
    ASSERT_EQ(blocked["live"]["status"], "failed") << "the block left no trace: " << blocked["live"].dump();
    EXPECT_EQ(blocked["live"]["shareLine"], "this file is blocked on this server");
    // Long after any notice has gone, the popup still says it. Its start section names the usual server,
    // whose name wraps as one word.
    app().await_frames(30);
    (void)app().execute("pref.publishServer", Json{{"url", "wss://collaboration.files.example.com/"}});
    const Box share = widget(Role::PushButton, "Share");
    click_at(share.cx(), share.cy());
    settle();
    EXPECT_EQ(app().call("ui.inspect")["live"]["shareLine"], "this file is blocked on this server");
    (void)app().screenshot("team_share_blocked");
}

// Two people of one name in a file on a server that asks for proof of each key: each one's messages
// in a thread show under the name the people list tells them apart by. A viewer is offered no reply
// box, and is told why.
TEST_F(TeamServerWindow, TwoPeopleOfOneNameAreToldApartInAThreadAndAViewerIsOfferedNoReply) {
    if (!started()) return;
    TeamServer server;
    ASSERT_TRUE(server.start("names = 127.0.0.1\n")) << "the server did not start";
    (void)app().execute("pref.userName", Json{{"name", "Sam"}});
    GuiProgram& publisher = start_other(R"({"prefs":{"eula_accepted":true,"user_name":"Sam"}})");
    (void)publisher.execute("file.new");
    const Json up = publisher.execute("collab.publish", Json{{"server", server.url("?key=" + server.key)}, {"name", "Team board"}});
    ZELTO_REQUIRE_NETWORK_LINK(up.is_object() && up.contains("status"), "no network link: " << up.dump());
    const Json live = publisher.inspect_until([](const Json& j) { return j["live"]["status"] == "live"; }, std::chrono::seconds(60));
    ASSERT_EQ(live["live"]["status"], "live") << publisher.execute("collab.peers").dump();
    const Json published = publisher.execute("collab.peers")["published"];
    const Json thread = publisher.execute("comment.add", Json{{"x", 40}, {"y", 40}, {"text", "First"}});
    ASSERT_TRUE(thread.contains("id")) << thread.dump();
    const std::uint64_t id = thread["id"];

    (void)app().execute("collab.join", Json{{"link", published["edit"]}});
    ASSERT_TRUE(live_in_front(app().inspect_until(live_in_front, std::chrono::seconds(60)))) << app().execute("collab.peers").dump();
    const auto named = [&](const Json&) { return app().execute("collab.peers").value("name", "") == "Sam (2)"; };
    (void)app().inspect_until(named, std::chrono::seconds(30));
    ASSERT_EQ(app().execute("collab.peers").value("name", ""), "Sam (2)");
    const auto has_thread = [&](const Json&) { return app().execute("comment.list").dump().find("First") != std::string::npos; };
    (void)app().inspect_until(has_thread, std::chrono::seconds(30));
    const Json replied = app().execute("comment.reply", Json{{"id", id}, {"text", "Second"}});
    ASSERT_FALSE(replied.contains("error")) << replied.dump();
    (void)app().execute("comment.open", Json{{"id", id}});
    settle();
    EXPECT_FALSE(widgets(Role::Label, "Sam (2)").empty()) << "the reply's author isn't told apart";
    EXPECT_FALSE(widgets(Role::Label, "Sam").empty()) << "the first message's author";
    EXPECT_FALSE(widgets(Role::Entry, "Reply").empty()) << "an editor is offered a reply";
    (void)app().screenshot("team_thread_two_sams");
    (void)app().execute("collab.leave");

    // By the view link, the thread offers no reply box.
    (void)app().execute("file.new");
    (void)app().execute("collab.join", Json{{"link", published["view"]}});
    ASSERT_TRUE(live_in_front(app().inspect_until(live_in_front, std::chrono::seconds(60)))) << app().execute("collab.peers").dump();
    ASSERT_EQ(app().execute("collab.peers")["access"], "view");
    (void)app().inspect_until(has_thread, std::chrono::seconds(30));
    (void)app().execute("comment.open", Json{{"id", id}});
    settle();
    EXPECT_FALSE(widgets(Role::Label, "Sam").empty()) << "the thread isn't open";
    EXPECT_TRUE(published_widgets(app(), Role::Entry, "Reply", 4).empty()) << "a viewer is offered a reply the file refuses";
    (void)app().screenshot("team_thread_view_only");
}

}  // namespace
}  // namespace zelto::gui_test
