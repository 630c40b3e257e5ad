// The version history and branches in a real window, driven by real keys and clicks and found by the
// widgets the program publishes to screen readers: Alt+Ctrl+S and typing save a version, a click on its
// row previews it under the banner, "Restore this version" restores it with its toast; the Branches "+"
// makes a branch, whose banner opens the review, and "Merge into main" merges it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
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
    const Json status = inspect_until([](const Json& j) { return newest_toast(j) == "Restored “draft”"; });
    EXPECT_EQ(newest_toast(status), "Restored “draft”") << status.dump();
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
    const Json merged = inspect_until([](const Json& j) { return newest_toast(j) == "Branch merged"; });
    EXPECT_EQ(newest_toast(merged), "Branch merged") << merged.dump();
    EXPECT_EQ(merged["status"]["document"], "Untitled");
    EXPECT_TRUE(merged["branchReview"].is_null());
    (void)app().screenshot("branch_merged");
    const std::uint64_t undo = undo_depth();
    app().execute("edit.undo", Json::object());
    settle();
    EXPECT_EQ(undo_depth(), undo - 1);
}

TEST_F(Versions, TheReviewsOverlaySplitFollowsTheDraggedPointer) {
    if (!started()) return;
    // The red rectangle turned green on a branch: the review compares its two looks.
    app().execute("branch.create", Json{{"name", "green"}});
    app().execute("fill.set", Json{{"ids", {fixture_["rect"]}}, {"color", "#00FF00"}});
    settle();
    hand_click(widget(Role::PushButton, "Review and merge"));
    inspect_until([](const Json& j) { return j["branchReview"].is_object(); });
    hand_click(widget(Role::PageTab, "Overlay"));
    const Json overlaid = inspect_until([](const Json& j) { return j["branchReview"]["mode"] == "overlay"; });
    ASSERT_EQ(overlaid["branchReview"]["mode"], "overlay") << overlaid.dump();
    // The overlay: the rectangle's 200 x 100 box scaled into the preview's content (at most twice), centred.
    const Box d = widget(Role::Dialog, "Review and merge");
    const Box content{d.x0 + 24, d.y0 + 48 + 42, d.x1 - 331 - 24, d.y1 - 50 - 20};
    const double s = std::min({(content.x1 - content.x0) / 200, (content.y1 - content.y0) / 100, 2.0});
    const double w = 200 * s, h = 100 * s;
    const Box o{content.cx() - w / 2, content.cy() - h / 2, content.cx() + w / 2, content.cy() + h / 2};
    const double y = o.y0 + h / 4, my = o.cy();
    const auto x = [&](double fraction) { return o.x0 + fraction * w; };
    // Left of the split the main file's red, right of it the branch's green.
    const auto split_at = [&](double fraction) {
        return [=](const Pixmap& shot) {
            return color_near(shot, x(fraction - 0.1), y, 0xFF0000) && color_near(shot, x(fraction + 0.1), y, 0x00FF00);
        };
    };
    std::optional<Pixmap> shot = shot_until("branch_review_overlay", split_at(0.5));
    ASSERT_TRUE(shot);
    EXPECT_TRUE(split_at(0.5)(*shot));
    // Held on the handle and dragged left, past a quarter, then back to it.
    pointer_to(x(0.5), my);
    settle();
    input_->button(1, true);
    input_->flush();
    settle();
    for (double f : {0.4, 0.3, 0.2, 0.25}) {
        pointer_to(x(f), my);
        input_->flush();
        settle();
    }
    input_->button(1, false);
    input_->flush();
    settle();
    shot = shot_until("branch_review_split_moved", split_at(0.25));
    ASSERT_TRUE(shot);
    EXPECT_TRUE(split_at(0.25)(*shot));
    EXPECT_TRUE(color_near(*shot, x(0.4), y, 0x00FF00)) << "the branch shows where main did before";
}

}  // namespace
}  // namespace zelto::gui_test
