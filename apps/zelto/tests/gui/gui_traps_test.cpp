// Ways out and kept work in a real window: the unsaved-changes question keeps the work on Enter, and
// a saved document is named after its file. Ctrl+Q asks once before the program ends; a window that
// hosts a session with someone in it asks before it ends the session for them.
#include <filesystem>

#include "gui_program.hpp"
#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class Traps : public Window {
protected:
    void SetUp() override {
        Window::SetUp();
        if (!started()) return;
        keyboard_to_canvas();
    }
    // A real click in the middle of a widget.
    void press(const Box& b) {
        pointer_to(b.cx(), b.cy());
        settle();
        input_->click(1);
        settle();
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

TEST_F(Traps, CtrlQAsksOnceAboutUnsavedWorkThenTheProgramEnds) {
    if (!started()) return;
    // The fixture's layers are unsaved: Ctrl+Q asks, and Cancel keeps everything.
    input_->key("Control_L", true);
    tap("q");
    input_->key("Control_L", false);
    ASSERT_FALSE(widgets(Role::Dialog, "Unsaved changes").empty()) << "Ctrl+Q asked nothing";
    EXPECT_FALSE(widgets(Role::PushButton, "Save").empty()) << "the question offers to save";
    settle();
    ASSERT_TRUE(app().screenshot("quit_question"));
    press(widget(Role::PushButton, "Cancel"));
    EXPECT_TRUE(unpublished(Role::Dialog, "Unsaved changes"));
    EXPECT_EQ(tab_rows().size(), 1u);
    // Asked again, the question's way out ends the program.
    input_->key("Control_L", true);
    tap("q");
    input_->key("Control_L", false);
    ASSERT_FALSE(widgets(Role::Dialog, "Unsaved changes").empty());
    press(widget(Role::PushButton, "Quit without saving"));
    EXPECT_EQ(app().wait_exit(), 0) << app().stderr_tail();
    program_.reset();
}

TEST_F(Traps, AHostsWindowAsksBeforeItEndsTheSessionForTheOthers) {
    if (!started()) return;
    const std::filesystem::path board = app().dir() / "Board.zelto";
    app().execute("file.saveAs", Json{{"path", board.string()}});
    const Json hosted = app().execute("collab.host", Json{{"bind", "local"}, {"port", 0}});
    if (!hosted.is_object() || hosted.value("status", "") != "live") GTEST_SKIP() << "no network link: " << hosted.dump();
    GuiProgram guest(screen_->display(), R"({"prefs":{"eula_accepted":true,"user_name":"Gus"}})");
    ASSERT_TRUE(guest.ready());
    (void)guest.execute("collab.join", Json{{"link", hosted["link"]}});
    guest.inspect_until([](const Json& j) { return j["live"]["status"] == "live"; });
    inspect_until([](const Json& j) { return j["live"]["peers"] == 1; });
    // The guest's window shows its own first document: only the host's is titled after the board.
    (void)guest.execute("doc.switch", Json{{"index", 0}});
    guest.inspect_until([](const Json& j) { return j["tabs"].size() == 2; });
    const std::string title = app().call("app.title").get<std::string>();
    ASSERT_NE(guest.call("app.title").get<std::string>(), title);
    // Nothing unsaved here, yet closing ends the session for Gus: asked first, and Cancel keeps it.
    ASSERT_TRUE(input_->request_close(title));
    ASSERT_FALSE(widgets(Role::Dialog, "Unsaved changes").empty()) << "the host's window closed without a question";
    EXPECT_TRUE(published_widgets(app(), Role::PushButton, "Save", 2).empty()) << "nothing to save";
    settle();
    ASSERT_TRUE(app().screenshot("host_close_question"));
    press(widget(Role::PushButton, "Cancel"));
    EXPECT_TRUE(unpublished(Role::Dialog, "Unsaved changes"));
    EXPECT_EQ(app().call("ui.inspect")["live"]["peers"], 1);
    ASSERT_TRUE(input_->request_close(title));
    press(widget(Role::PushButton, "End the session and close"));
    EXPECT_EQ(app().wait_exit(), 0) << app().stderr_tail();
    program_.reset();
    const Json ended = guest.inspect_until([](const Json& j) { return j["live"]["status"] != "live"; });
    EXPECT_NE(ended["live"]["status"], "live");
    EXPECT_EQ(guest.call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
    EXPECT_EQ(guest.wait_exit(), 0);
}

}  // namespace
}  // namespace zelto::gui_test
