// Ways out and kept work in a real window: the unsaved-changes question keeps the work on Enter, saves
// on Save, and a saved document is named after its file. Ctrl+Q and File > Quit ask once for every
// window; a window that hosts a session with someone in it asks before it ends it for them.
#include <filesystem>

#include "gui_main_menu.hpp"
#include "gui_program.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/document/document.hpp"
#include "zelto/format/native_file.hpp"

namespace zelto::gui_test {
namespace {

class Traps : public MainMenuWindow {
protected:
    void SetUp() override {
        Window::SetUp();
        if (!started()) return;
        ZELTO_STEP(keyboard_to_canvas());
    }
    // A click in the middle of a widget, drawn before the next look.
    void press(const Box& b) {
        click_at(b.cx(), b.cy());
        settle();
    }
    // A click on a way out of the program: nothing is drawn after it, so nothing waits for a frame.
    void press_to_leave(const Box& b) { click_at(b.cx(), b.cy()); }
    // The rectangle's name in the file as it is on disk.
    std::string saved_rect_name(const std::filesystem::path& path) {
        auto bytes = file_read(path.string());
        if (!bytes) return "(unreadable)";
        auto file = file_open_native(std::move(*bytes));
        if (!file) return "(not a file)";
        const Node* n = doc_node(file->document, fixture_["rect"].get<NodeId>());
        return n ? n->name : "(no rectangle)";
    }
    std::vector<Json> tab_rows() {
        const Json tabs = app().call("ui.inspect")["tabs"];
        return std::vector<Json>(tabs.begin(), tabs.end());
    }
};

TEST_F(Traps, EnterOnTheUnsavedChangesQuestionKeepsTheWork) {
    if (!started()) return;
    // The fixture's layers are unsaved work; the window system asks the window to close.
    ASSERT_TRUE(input_->request_close("Zelto"));
    ASSERT_FALSE(widgets(Role::Dialog, "Unsaved changes").empty()) << "no question was asked";
    const Box cancel = widget(Role::PushButton, "Cancel");
    const Box discard = widget(Role::PushButton, "Close without saving");
    // Cancel is the highlighted default; the destructive button is drawn plain.
    const std::optional<Pixmap> asked = shot_until("unsaved_question", [&](const Pixmap& p) {
        return any_near(p, cancel.x0 + 2, cancel.y0 + 2, cancel.x1 - 2, cancel.y1 - 2, 0x0D99FF);
    });
    ASSERT_TRUE(asked);
    EXPECT_TRUE(any_near(*asked, cancel.x0 + 2, cancel.y0 + 2, cancel.x1 - 2, cancel.y1 - 2, 0x0D99FF))
        << "Cancel is not the highlighted default";
    EXPECT_FALSE(any_near(*asked, discard.x0 + 2, discard.y0 + 2, discard.x1 - 2, discard.y1 - 2, 0x0D99FF))
        << "the destructive button is highlighted";
    // Enter answers with the default: the question goes, the window and its document stay.
    tap("Return");
    EXPECT_TRUE(unpublished(Role::Dialog, "Unsaved changes")) << "Enter left the question open";
    settle();
    ASSERT_EQ(tab_rows().size(), 1u);
    EXPECT_EQ(app().call("window.list").size(), 1u);
    EXPECT_EQ(app().call("node.get", Json{{"id", fixture_["rect"]}})["width"], 200);
    // Asked again, the question still comes, and Escape too keeps everything.
    ASSERT_TRUE(input_->request_close("Zelto"));
    ASSERT_FALSE(widgets(Role::Dialog, "Unsaved changes").empty());
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::Dialog, "Unsaved changes"));
    EXPECT_EQ(tab_rows().size(), 1u);
}

TEST_F(Traps, ASavedDocumentIsNamedAfterItsFileInTheTabTheTitleAndOnReopening) {
    if (!started()) return;
    ASSERT_EQ(tab_rows().at(0)["name"], "Untitled");
    const std::filesystem::path card = app().dir() / "Sneaker card.zelto";
    app().execute("file.saveAs", Json{{"path", card.string()}});
    inspect_until([](const Json& s) { return s["tabs"][0]["name"] == "Sneaker card"; });
    EXPECT_EQ(tab_rows().at(0)["name"], "Sneaker card");
    EXPECT_FALSE(widgets(Role::PageTab, "Sneaker card").empty()) << "the tab does not show the file's name";
    app().settle();
    EXPECT_NE(input_->window_title("Zelto").find("Sneaker card"), std::string::npos) << input_->window_title("Zelto");
    // A second file, saved and both reopened: each reads its own name.
    app().execute("file.new");
    const std::filesystem::path list = app().dir() / "Price list.zelto";
    app().execute("file.saveAs", Json{{"path", list.string()}});
    for (int left = 2; left > 0 && !tab_rows().empty(); --left) app().execute("file.close", Json{{"index", 0}, {"force", true}});
    ASSERT_TRUE(tab_rows().empty());
    app().execute("file.open", Json{{"path", card.string()}});
    app().execute("file.open", Json{{"path", list.string()}});
    inspect_until([](const Json& s) { return s["tabs"].size() == 2; });
    const std::vector<Json> rows = tab_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["name"], "Sneaker card");
    EXPECT_EQ(rows[1]["name"], "Price list");
    // An edit, then the close question names the document as the tab does.
    app().execute("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}});
    settle();
    EXPECT_NE(input_->window_title("Zelto").find("Price list •"), std::string::npos) << input_->window_title("Zelto");
    const Json names = app().call("window.list")[0]["files"];
    EXPECT_NE(std::find(names.begin(), names.end(), Json("Price list")), names.end()) << names.dump();
}

TEST_F(Traps, FileQuitAsksAndItsSaveWritesTheFileBeforeTheProgramEnds) {
    if (!started()) return;
    const std::filesystem::path card = app().dir() / "Card.zelto";
    app().execute("file.saveAs", Json{{"path", card.string()}});
    app().execute("node.set", Json{{"id", fixture_["rect"]}, {"name", "Named before quitting"}});
    ASSERT_EQ(saved_rect_name(card), "Rectangle");
    choose_in_main_menu({"File", "Quit"});
    ASSERT_FALSE(widgets(Role::Dialog, "Unsaved changes").empty()) << "File > Quit asked nothing";
    EXPECT_FALSE(widgets(Role::PushButton, "Quit without saving").empty());
    press_to_leave(widget(Role::PushButton, "Save"));
    EXPECT_EQ(app().wait_exit(), 0) << app().stderr_tail();
    EXPECT_EQ(saved_rect_name(card), "Named before quitting");
    program_.reset();
}

TEST_F(Traps, CtrlQAsksOnceForEveryWindowThenTheProgramEnds) {
    if (!started()) return;
    // A second document, changed since its save, in a window of its own beside the fixture's.
    app().execute("file.new");
    app().execute("file.saveAs", Json{{"path", (app().dir() / "Poster.zelto").string()}});
    app().execute("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 20}, {"height", 20}});
    const std::optional<unsigned long> main_window = input_->window_titled("Zelto");
    ASSERT_TRUE(main_window);
    ASSERT_TRUE(app().call("window.new", Json{{"index", 1}}).contains("window"));
    inspect_until([](const Json& s) { return s["windows"].size() == 2; });
    // The keyboard back to the main window, in front of the new one.
    ASSERT_TRUE(input_->raise(*main_window));
    ASSERT_TRUE(input_->focus(*main_window));
    click_at(canvas_.x0 + 20, canvas_.y1 - 20);
    settle();
    chord({"Control_L"}, "q");
    ASSERT_EQ(widgets(Role::Dialog, "Unsaved changes").size(), 1u) << "Ctrl+Q asked nothing, or once per window";
    EXPECT_FALSE(widgets(Role::PushButton, "Save").empty()) << "the question offers to save";
    settle();
    ASSERT_TRUE(app().screenshot("quit_question"));
    // The main window in front for each click, the keyboard left with the other window.
    const auto front_click = [&](const Box& b) {
        ASSERT_TRUE(input_->raise(*main_window));
        click_at(b.cx(), b.cy());
    };
    ZELTO_STEP(front_click(widget(Role::PushButton, "Cancel")));
    settle();
    EXPECT_TRUE(unpublished(Role::Dialog, "Unsaved changes"));
    EXPECT_EQ(app().call("window.list").size(), 2u);
    EXPECT_EQ(tab_rows().size(), 2u);
    // Asked again, the question's way out ends the program with both windows.
    chord({"Control_L"}, "q");
    ASSERT_EQ(widgets(Role::Dialog, "Unsaved changes").size(), 1u);
    ZELTO_STEP(front_click(widget(Role::PushButton, "Quit without saving")));
    EXPECT_EQ(app().wait_exit(), 0) << app().stderr_tail();
    program_.reset();
}

TEST_F(Traps, SaveInASecondWindowsCloseQuestionSavesThatWindowsOwnDocument) {
    if (!started()) return;
    // The fixture saved as Card and changed since; Poster, saved and changed, in a window of its own.
    const std::filesystem::path card = app().dir() / "Card.zelto", poster = app().dir() / "Poster.zelto";
    app().execute("file.saveAs", Json{{"path", card.string()}});
    app().execute("node.set", Json{{"id", fixture_["rect"]}, {"name", "Only in the main window"}});
    app().execute("file.new");
    app().execute("file.saveAs", Json{{"path", poster.string()}});
    const Json added = app().execute("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 20}, {"height", 20}});
    ASSERT_TRUE(app().call("window.new", Json{{"index", 1}}).contains("window"));
    inspect_until([&](const Json&) { return input_->windows_titled("Poster").size() == 1; });
    const std::optional<unsigned long> second = input_->window_titled("Poster");
    ASSERT_TRUE(second);
    ASSERT_TRUE(input_->request_close(*second));
    ASSERT_EQ(widgets(Role::Dialog, "Unsaved changes").size(), 1u) << "the second window asked nothing";
    const Box save = widget(Role::PushButton, "Save");
    const auto origin = input_->window_origin("Poster");
    ASSERT_TRUE(origin);
    ASSERT_TRUE(input_->raise(*second));
    ASSERT_TRUE(input_->focus(*second));
    input_->move(origin->first + static_cast<int>(save.cx()), origin->second + static_cast<int>(save.cy()));
    settle();
    input_->button(1, true);
    app().await_frames(1);
    input_->button(1, false);
    inspect_until([&](const Json&) { return app().call("window.list").size() == 1; });
    EXPECT_EQ(app().call("window.list").size(), 1u) << "the window stayed open";
    // Poster's file holds the new rectangle; Card's is as it was saved.
    auto bytes = file_read(poster.string());
    ASSERT_TRUE(bytes);
    auto file = file_open_native(std::move(*bytes));
    ASSERT_TRUE(file);
    EXPECT_TRUE(doc_node(file->document, added["id"].get<NodeId>())) << "Poster was not saved";
    EXPECT_EQ(saved_rect_name(card), "Rectangle") << "the main window's document was saved instead";
}

// The fixture saved as Board and hosted on loopback, with Gus joined from a second program.
class HostedTraps : public Traps {
protected:
    void SetUp() override {
        Traps::SetUp();
        if (!started()) return;
        app().execute("file.saveAs", Json{{"path", (app().dir() / "Board.zelto").string()}});
        const Json hosted = app().execute("collab.host", Json{{"bind", "local"}, {"port", 0}});
        ZELTO_REQUIRE_NETWORK_LINK(hosted.is_object() && hosted.value("status", "") == "live",
            "no network link: " << hosted.dump());
        settle();
        host_window_ = input_->window_titled("Board");
        ASSERT_TRUE(host_window_);
        guest_ = std::make_unique<GuiProgram>(screen_->display(), R"({"prefs":{"eula_accepted":true,"user_name":"Gus"}})");
        ASSERT_TRUE(guest_->ready());
        (void)guest_->execute("collab.join", Json{{"link", hosted["link"]}});
        guest_->inspect_until(live_in_front, std::chrono::seconds(60));
        inspect_until([](const Json& j) { return j["live"]["peers"] == 1; });
        // Gus's window opened over the host's: the host's comes to the front for the clicks.
        ASSERT_TRUE(input_->raise(*host_window_));
        settle();
    }
    void TearDown() override {
        if (guest_ && guest_->ready()) {
            EXPECT_EQ(guest_->call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
            EXPECT_EQ(guest_->wait_exit(), 0) << guest_->stderr_tail();
        }
        Traps::TearDown();
    }
    std::optional<unsigned long> host_window_;
    std::unique_ptr<GuiProgram> guest_;
};

TEST_F(HostedTraps, AHostsWindowAsksBeforeItEndsTheSessionForTheOthers) {
    if (!started()) return;
    // Nothing unsaved here, yet closing ends the session for Gus: asked first, and Cancel keeps it.
    ASSERT_TRUE(input_->request_close(*host_window_));
    ASSERT_FALSE(widgets(Role::Dialog, "Live session").empty()) << "the host's window closed without a question";
    EXPECT_TRUE(published_widgets(app(), Role::PushButton, "Save", 2).empty()) << "nothing to save";
    settle();
    ASSERT_TRUE(app().screenshot("host_close_question"));
    press(widget(Role::PushButton, "Cancel"));
    EXPECT_TRUE(unpublished(Role::Dialog, "Live session"));
    EXPECT_EQ(app().call("ui.inspect")["live"]["peers"], 1);
    // Asked again, its way out ends the program and the session for Gus.
    ASSERT_TRUE(input_->request_close(*host_window_));
    press_to_leave(widget(Role::PushButton, "End the session and close"));
    EXPECT_EQ(app().wait_exit(), 0) << app().stderr_tail();
    program_.reset();
    const Json ended = guest_->inspect_until([](const Json& j) { return j["live"]["status"] != "live"; });
    EXPECT_NE(ended["live"]["status"], "live");
}

TEST_F(HostedTraps, AJoinedWindowWhoseChangesTheHostConfirmedClosesWithoutAQuestion) {
    if (!started()) return;
    (void)guest_->execute("node.set", Json{{"id", fixture_["rect"]}, {"name", "From Gus"}});
    inspect_until([&](const Json&) { return app().call("node.get", Json{{"id", fixture_["rect"]}})["name"] == "From Gus"; });
    // Once the host's confirmation is in, the joined window's title holds no unsaved mark.
    std::optional<unsigned long> joined;
    for (unsigned long w : input_->windows_titled("Board"))
        if (w != *host_window_) joined = w;
    ASSERT_TRUE(joined) << "no window of the joined file";
    std::string title;
    guest_->inspect_until([&](const Json&) {
        title = input_->title_of(*joined);
        return !title.empty() && title.find("\u2022") == std::string::npos;
    });
    EXPECT_EQ(title.find("\u2022"), std::string::npos) << title;
    ASSERT_TRUE(input_->request_close(*joined));
    EXPECT_EQ(guest_->wait_exit(std::chrono::seconds(20)), 0) << "the joined window asked before closing\n"
                                                              << guest_->stderr_tail();
    guest_.reset();
    // The host holds the change unsaved: its question offers Save, which writes it into the file.
    inspect_until([](const Json& j) { return j["live"]["peers"] == 0; });
    ASSERT_TRUE(input_->request_close(*host_window_));
    press_to_leave(widget(Role::PushButton, "Save"));
    EXPECT_EQ(app().wait_exit(), 0) << app().stderr_tail();
    EXPECT_EQ(saved_rect_name(app().dir() / "Board.zelto"), "From Gus");
    program_.reset();
}

// A file and two copies of it saved under other names open as three tabs of one document: each copy's
// tab shows its file's name under the document's, and a click on one of them opens that file.
TEST_F(Traps, CopiesOfAFileUnderOtherNamesShowTheirFilesNamesInTheirTabs) {
    if (!started()) return;
    app().execute("file.rename", Json{{"name", "Mobile app"}});
    const std::filesystem::path original = app().dir() / "Mobile app.zelto";
    const std::filesystem::path exported = app().dir() / "Mobile app export.zelto";
    const std::filesystem::path second = app().dir() / "mobile-v2.zelto";
    for (const auto& path : {original, exported, second}) app().execute("file.saveAs", Json{{"path", path.string()}});
    app().execute("file.close", Json{{"index", 0}, {"force", true}});
    for (const auto& path : {original, exported, second}) app().execute("file.open", Json{{"path", path.string()}});
    inspect_until([](const Json& s) { return s["tabs"].size() == 3; });
    ASSERT_EQ(tab_rows().size(), 3u);
    settle();
    EXPECT_EQ(widgets(Role::PageTab, "Mobile app").size(), 1u) << "the file named as its document shows the name alone";
    EXPECT_FALSE(widgets(Role::PageTab, "Mobile app \u2014 Mobile app export.zelto").empty());
    const Box copy = widget(Role::PageTab, "Mobile app \u2014 mobile-v2.zelto");
    (void)app().screenshot("tabs_with_file_names");
    // From the first file, a click on the copy's tab opens the copy.
    app().execute("doc.switch", Json{{"index", 0}});
    settle();
    click_at(copy.x0 + 40, copy.cy());
    const auto active_path = [&] {
        for (const Json& row : app().execute("doc.list"))
            if (row["active"] == true) return row["path"].get<std::string>();
        return std::string();
    };
    for (int i = 0; i < 50 && active_path() != second.string(); ++i) settle();
    EXPECT_EQ(active_path(), second.string()) << "the click on the tab named by its file opened another";
}

}  // namespace
}  // namespace zelto::gui_test
