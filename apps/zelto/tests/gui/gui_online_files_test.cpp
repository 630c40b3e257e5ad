// The home screen's online files in a real window, against a scripted server on this machine: the
// section asks the server about the file as it comes into view, a hand renames the file on the
// server from its row's dots menu, opens it by a click on its row (the server turns the session away)
// and then removes it there after its dialog; the list ends empty.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_server.hpp"
#include "gui_window_fixture.hpp"
#include "x_display.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto::gui_test {
namespace {

using test::expect_msg;
using test::send_msg;

// One connection the program opens as the file's owner: its greeting, the server's terms, one request
// and the server's answer to it.
test::FakeScript owner_call(manage::ServerAnswer answer) {
    return {expect_msg(), send_msg(Hosting{manage::HostInfo{}}), expect_msg(), send_msg(test::admin_answer(std::move(answer)))};
}

class OnlineFilesWindow : public ProgramOnScreen {
protected:
    // The list's check as the section comes into view, the rename, the session the row opens
    // (refused), then the removal.
    virtual std::vector<test::FakeScript> scripts() {
        return {
            owner_call(manage::answer::Owned{{manage::OwnedFile{"Plan", {}, std::nullopt}}}),
            owner_call(manage::answer::Done{}),
            {expect_msg(), send_msg(Refused{"the file is being moved"})},
            owner_call(manage::answer::Done{}),
        };
    }
    void SetUp() override {
        ZELTO_REQUIRE_SCREEN(screen_->display());
        ZELTO_REQUIRE_INSTALLED(reader_buses_ready(), "no private accessibility bus could be started");
        server_ = std::make_unique<test::FakeServer>(scripts());
        address_ = "ws://" + server_->address().host_port + "/";
        const Json file{{"server", address_}, {"file", "f1"},       {"name", "Plan"},   {"owner", "owner-token"},
                        {"edit", address_ + "?file=f1&token=edit0000token0001"}, {"view", ""},         {"created", 1700000000}, {"opened", 1709942400},
                        {"shared", nullptr}};
        const Json state{{"prefs", {{"eula_accepted", true}, {"online_files", Json::array({file})}}}};
        program_ = std::make_unique<GuiProgram>(screen_->display(), state.dump());
        ASSERT_TRUE(program_->ready()) << "the program did not report its control port";
        input_ = std::make_unique<XInput>(screen_->display());
        ASSERT_TRUE(input_->connected());
        ASSERT_TRUE(input_->has_xtest());
        app().execute("doc.home");
        std::optional<std::pair<int, int>> origin;
        inspect_until([&](const Json&) { return (origin = input_->window_origin("Zelto")).has_value(); });
        ASSERT_TRUE(origin) << "no window titled Zelto on the screen";
        origin_ = *origin;
    }
    void press(const Box& b) {
        input_->move(origin_.first + static_cast<int>(b.cx()), origin_.second + static_cast<int>(b.cy()));
        settle();
        input_->click(1);
        settle();
    }
    Json online() { return app().call("ui.inspect")["online"]; }
    // Whether some pixel of the box passes: small text is anti-aliased, so its colour is a range.
    static bool some_pixel(const Pixmap& img, const Box& b, bool (*ok)(const Rgb&)) {
        for (double y = b.y0; y < b.y1; ++y)
            for (double x = b.x0; x < b.x1; ++x) if (ok(pixel_at(img, x, y))) return true;
        return false;
    }
    // Whether the refusal shows in the danger colour between the join box and the row, frame by frame.
    bool refusal_shown(const Box& row, const Box& dots, const std::string& shot_name) {
        const auto danger = [](const Rgb& p) { return p.r > 200 && p.g < 140 && p.b < 120; };
        return app().frames_until([&] {
            settle();
            const auto shot = app().screenshot(shot_name);
            return shot && some_pixel(*shot, Box{row.x0, dots.y0 - 36, row.x0 + 200, dots.y0 - 8}, danger);
        }, std::chrono::seconds(10), 30, 5);
    }
    // Frames until the server has taken `n` connections to their end.
    bool served(int n) {
        return app().frames_until([&] { return server_->connections_done() >= n; });
    }
    std::unique_ptr<test::FakeServer> server_;
    std::string address_;
    std::pair<int, int> origin_;
};

TEST_F(OnlineFilesWindow, AFileIsRenamedAndThenRemovedOnItsServerThroughItsMenu) {
    if (!started()) return;
    press(widget(Role::PageTab, "Online"));
    ASSERT_TRUE(served(1)) << "the section did not ask the server: " << app().call("ui.inspect")["lastError"];
    const Json listed = inspect_until([](const Json& j) { return j["online"]["open"] == true && j["online"]["checking"] == false; });
    ASSERT_EQ(listed["online"]["files"].size(), 1u);
    EXPECT_EQ(listed["online"]["files"][0]["state"], "online") << "the server's answer reached the list";
    EXPECT_EQ(listed["online"]["problems"], 0);
    // One row for the file, named by its name and detail line, with its dots button at the right end.
    const std::string detail = server_->address().host_port + " \u00b7 Not shared \u00b7 Opened 2024-03-09";
    const Box row = widget(Role::PushButton, "Plan, " + detail);
    const Box actions = widget(Role::PushButton, "Actions for Plan");
    EXPECT_NEAR(row.y1 - row.y0, 36, 1);
    EXPECT_NEAR(actions.cx(), row.x1 - 18, 1) << "the dots sit at the row's right end";
    EXPECT_NEAR(actions.cy(), row.cy(), 1);
    settle();
    const auto list = app().screenshot("online_files_list");
    ASSERT_TRUE(list);
    // The name in the primary text colour at the row's left, after its icon; the detail line in grey
    // at its right, before the dots.
    const auto dark = [](const Rgb& p) { return p.r < 110 && p.g < 110 && p.b < 110; };
    const auto grey = [](const Rgb& p) { return p.r > 90 && p.r < 180 && std::abs(p.r - p.g) < 12 && std::abs(p.g - p.b) < 12; };
    EXPECT_TRUE(some_pixel(*list, Box{row.x0 + 30, row.y0 + 8, row.x0 + 70, row.y1 - 8}, dark)) << "no name in the row";
    EXPECT_TRUE(some_pixel(*list, Box{row.x0 + 8, row.y0 + 8, row.x0 + 28, row.y1 - 8}, grey)) << "no icon before the name";
    EXPECT_TRUE(some_pixel(*list, Box{actions.x0 - 60, row.y0 + 8, actions.x0 - 8, row.y1 - 8}, grey)) << "no detail before the dots";
    EXPECT_FALSE(some_pixel(*list, Box{row.x0 + 200, row.y0 + 8, row.x0 + 260, row.y1 - 8}, dark)) << "the row's middle is empty";

    // Rename: the box starts with the name and holds the keyboard; Enter sends the new name trimmed.
    press(actions);
    press(widget(Role::MenuItem, "Rename on the server\u2026"));
    inspect_until([](const Json& j) { return j["online"]["rename"] == "Plan"; });
    (void)widget(Role::Entry, "File name");
    (void)app().screenshot("online_rename_dialog");
    chord({"Control_L"}, "a");
    for (const char* k : {"r", "o", "a", "d", "space", "m", "a", "p", "space"}) tap(k);
    inspect_until([](const Json& j) { return j["online"]["rename"] == "road map "; });
    tap("Return");
    EXPECT_TRUE(inspect_until([](const Json& j) { return j["online"]["rename"].is_null(); })["online"]["rename"].is_null());
    ASSERT_TRUE(served(2)) << "the rename did not reach the server";
    const Json renamed = inspect_until([](const Json& j) { return j["online"]["files"][0]["name"] == "road map"; });
    EXPECT_EQ(renamed["online"]["files"][0]["name"], "road map");
    bool asked_rename = false;
    for (const ClientMessage& m : server_->received())
        if (const auto* call = std::get_if<AdminCall>(&m))
            if (const auto* r = std::get_if<manage::admin::Rename>(&call->request))
                asked_rename = r->file == "f1" && r->name == "road map";
    EXPECT_TRUE(asked_rename) << "the server was not asked to rename f1 to \"road map\"";

    // A click on the row opens the file: its session goes to the server, which turns it away, and the
    // refusal shows under the join box.
    const Box renamed_row = widget(Role::PushButton, "road map, " + detail);
    press(Box{renamed_row.x0 + 60, renamed_row.y0, renamed_row.x0 + 60, renamed_row.y1});
    ASSERT_TRUE(served(3)) << "the row opened no session: " << app().call("ui.inspect")["lastError"];
    bool asked_join = false;
    for (const ClientMessage& m : server_->received())
        if (const auto* hello = std::get_if<Hello>(&m)) asked_join = hello->file == "f1";
    EXPECT_TRUE(asked_join) << "the session was not for f1";
    const Json refused = inspect_until([](const Json& j) { return j["live"]["sessions"] == 1 && !j["online"]["checking"].get<bool>(); });
    EXPECT_EQ(refused["online"]["files"].size(), 1u) << "a refused session keeps the file listed";
    // The refusal in the danger colour between the join box and the row, once the answer is in.
    const bool shown = refusal_shown(row, widget(Role::PushButton, "Actions for road map"), "online_files_refused");
    EXPECT_TRUE(shown) << "no refusal under the join box";

    // Remove: the question first; the toast only once the server said yes.
    press(widget(Role::PushButton, "Actions for road map"));
    press(widget(Role::MenuItem, "Remove from server\u2026"));
    inspect_until([](const Json& j) { return j["online"]["confirmRemove"] == "road map"; });
    const Box remove = widget(Role::PushButton, "Remove");
    const Box cancel = widget(Role::PushButton, "Cancel");
    EXPECT_NEAR(remove.cy(), cancel.cy(), 2) << "Remove and Cancel share a row";
    const Pixmap asking = [&] {
        settle();
        auto s = app().screenshot("online_remove_dialog");
        return s ? *s : Pixmap{};
    }();
    // The warning above the buttons is in the danger colour.
    const auto danger = [](const Rgb& p) { return p.r > 200 && p.g < 140 && p.b < 120; };
    EXPECT_TRUE(some_pixel(asking, Box{remove.x0, remove.y0 - 50, remove.x0 + 380, remove.y0}, danger));
    EXPECT_FALSE(some_pixel(asking, Box{remove.x0, remove.y0 - 70, remove.x0 + 380, remove.y0 - 50}, danger))
        << "the question itself is in the text colour";
    EXPECT_EQ(server_->connections_done(), 3) << "nothing went to the server before Remove";
    const std::uint64_t toasts = app().toasts_set();
    press(remove);
    ASSERT_TRUE(served(4)) << "the removal did not reach the server";
    const Json gone =
        inspect_until([&](const Json& j) { return j["online"]["files"].empty() && !toasts_since(j, toasts).empty(); });
    EXPECT_EQ(newest_toast(gone), "road map was removed from the server");
    EXPECT_TRUE(gone["online"]["confirmRemove"].is_null());
    EXPECT_TRUE(unpublished(Role::PushButton, "Actions for road map"));
    settle();
    (void)app().screenshot("online_files_empty");
}

// The server turns the session away in its database's own words, over several lines: the window shows a
// sentence under the join box, and the words go to the program's log on one line.
class OnlineFilesDatabaseWords : public OnlineFilesWindow {
protected:
    std::vector<test::FakeScript> scripts() override {
        return {
            owner_call(manage::answer::Owned{{manage::OwnedFile{"Plan", {}, std::nullopt}}}),
            {expect_msg(), send_msg(Refused{"server closed the connection unexpectedly\n\tThis probably means the server "
                                            "terminated abnormally\n\tbefore or while processing the request.\n"})},
        };
    }
};

TEST_F(OnlineFilesDatabaseWords, ARefusalInTheDatabasesWordsShowsAsASentence) {
    if (!started()) return;
    press(widget(Role::PageTab, "Online"));
    ASSERT_TRUE(served(1)) << "the section did not ask the server: " << app().call("ui.inspect")["lastError"];
    inspect_until([](const Json& j) { return j["online"]["open"] == true && j["online"]["checking"] == false; });
    const std::string detail = server_->address().host_port + " \u00b7 Not shared \u00b7 Opened 2024-03-09";
    const Box row = widget(Role::PushButton, "Plan, " + detail);
    press(Box{row.x0 + 60, row.y0, row.x0 + 60, row.y1});
    ASSERT_TRUE(served(2)) << "the row opened no session: " << app().call("ui.inspect")["lastError"];
    std::string reason;
    inspect_until([&](const Json&) {
        const Json status = app().execute("collab.peers");
        for (const Json& s : status.value("sessions", Json::array()))
            if (s["status"] == "failed" && s["reason"].is_string()) reason = s["reason"];
        return !reason.empty();
    });
    EXPECT_EQ(reason, "The host refused: the server ran into a problem of its own (the details are in the log)");
    EXPECT_EQ(reason.find("unexpectedly"), std::string::npos) << "the database's words reached the window: " << reason;
    const bool shown = refusal_shown(row, widget(Role::PushButton, "Actions for Plan"), "online_files_database_words");
    EXPECT_TRUE(shown) << "no refusal under the join box";
    // The log has the words, their lines joined.
    const std::string words = "server closed the connection unexpectedly / This probably means the server terminated abnormally";
    EXPECT_TRUE(app().frames_until([&] { return app().stderr_tail().find(words) != std::string::npos; }))
        << app().stderr_tail();
}

}  // namespace
}  // namespace zelto::gui_test
