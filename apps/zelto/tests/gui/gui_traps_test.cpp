// Ways out and kept work in a real window: the unsaved-changes question keeps the work on Enter, and
// a saved document is named after its file.
#include <filesystem>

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
