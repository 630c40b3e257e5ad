// The version history and branches in a real window, driven by real keys and clicks and found by the
// widgets the program publishes to screen readers: Alt+Ctrl+S and typing save a version, a click on its
// row previews it under the banner, "Restore this version" restores it with its toast; the Branches "+"
// makes a branch, whose banner opens the review, and "Merge into main" merges it.
#include <gtest/gtest.h>

#include <string_view>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class Versions : public PanelWindow {
protected:
    void hand_click(const Box& b) {
        click_at(b.cx(), b.cy());
        app().await_frames(3);
        settle();
    }
    void type(std::string_view letters) {
        for (char c : letters) {
            const char name[2] = {c, '\0'};
            tap(c == ' ' ? "space" : name);
        }
    }
    // Alt+Ctrl+S as a hand presses it: the history opens with the new-version form focused.
    void save_version_keys() {
        input_->key("Control_L", true);
        input_->key("Alt_L", true);
        tap("s");
        input_->key("Alt_L", false);
        input_->key("Control_L", false);
        input_->flush();
        inspect_until([](const Json& j) { return j["versionHistory"] == true; });
    }
    std::size_t versions() { return app().execute("version.list").size(); }
};

TEST_F(Versions, SavePreviewAndRestore) {
    if (!started()) return;
    // Alt+Ctrl+S opens the history with the name field focused; the typed name and Enter save it.
    save_version_keys();
    type("draft");
    tap("Return");
    inspect_until([&](const Json&) { return versions() == 1; });
    ASSERT_EQ(versions(), 1u);
    (void)app().screenshot("versions_saved");

    // A change after it, then a click on its row previews it: the banner names it.
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    app().execute("edit.delete", Json::object());
    settle();
    hand_click(widget(Role::Option, "draft"));
    const Box restore = widget(Role::PushButton, "Restore this version");
    EXPECT_GT(restore.x0, canvas_.x0);
    EXPECT_LT(restore.y1, canvas_.y0 + 80);
    (void)app().screenshot("versions_preview_banner");

    // Restoring brings the rectangle back and says so.
    hand_click(restore);
    const Json status = inspect_until([](const Json& j) { return j["toast"] == "Restored “draft”"; });
    EXPECT_EQ(status["toast"], "Restored “draft”") << status.dump();
    EXPECT_TRUE(unpublished(Role::PushButton, "Restore this version"));
    EXPECT_TRUE(node(fixture_["rect"]).is_object());
    (void)app().screenshot("versions_restored");
}

TEST_F(Versions, BranchFromTheHistoryAndItsBannerOpensTheReview) {
    if (!started()) return;
    // The history open, its new-version form left with Escape.
    save_version_keys();
    tap("Escape");
    // The Branches "+" opens the branch form; "Create" makes the branch in a tab of its own.
    hand_click(widget(Role::PushButton, "Create branch"));
    type("Idea");
    hand_click(widget(Role::PushButton, "Create"));
    const Json branched = inspect_until([](const Json& j) { return j["tabs"].size() == 2; });
    ASSERT_EQ(branched["tabs"].size(), 2u) << branched.dump();
    (void)app().screenshot("branch_created");
    // The banner over the branch's canvas opens the review; Escape closes it and the banner is back.
    hand_click(widget(Role::PushButton, "Review and merge"));
    const Json open = inspect_until([](const Json& j) { return j["branchReview"].is_object(); });
    EXPECT_EQ(open["branchReview"]["mode"], "sideBySide") << open.dump();
    (void)app().screenshot("branch_review");
    tap("Escape");
    inspect_until([](const Json& j) { return j["branchReview"].is_null(); });
    EXPECT_FALSE(widgets(Role::PushButton, "Review and merge").empty());
    // An edit on the branch, then "Merge into main": the toast, the main file active with the layer,
    // and one undo takes the merge back.
    app().execute("node.create", Json{{"type", "rectangle"}, {"x", 400}, {"y", 0}, {"width", 50}, {"height", 50}});
    settle();
    hand_click(widget(Role::PushButton, "Review and merge"));
    hand_click(widget(Role::PushButton, "Merge into main"));
    const Json merged = inspect_until([](const Json& j) { return j["toast"] == "Branch merged"; });
    EXPECT_EQ(merged["toast"], "Branch merged") << merged.dump();
    EXPECT_EQ(merged["status"]["document"], "Untitled");
    EXPECT_TRUE(merged["branchReview"].is_null());
    (void)app().screenshot("branch_merged");
    const std::uint64_t undo = undo_depth();
    app().execute("edit.undo", Json::object());
    settle();
    EXPECT_EQ(undo_depth(), undo - 1);
}

}  // namespace
}  // namespace zelto::gui_test
