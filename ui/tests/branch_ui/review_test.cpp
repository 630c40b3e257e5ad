// The branch review window and the branch banner: sizes, status, arguments and the frame lookup as
// values, and whole frames over an engine whose file has a branch.
#include <gtest/gtest.h>

#include <array>

#include "fixtures/frame_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/branch_ui/branch_ui.hpp"
#include "zelto/ui/dev_mode/compare.hpp"
#include "zelto/ui/shell/state.hpp"
#include "zelto/ui/shell/versions_state.hpp"

namespace zelto::shell {
namespace {

TEST(BranchReviewValues, WindowSizeFollowsTheScreenWithinItsLimits) {
    struct Case {
        UiVec2 screen, want;
    };
    for (auto [screen, want] : std::to_array<Case>({{{600, 400}, {560, 320}},
                                                    {{2000, 1200}, {1120, 700}},
                                                    {{1000, 700}, {936, 604}}})) {
        const UiVec2 got = branch_review_window_size(screen);
        EXPECT_EQ(got.x, want.x) << screen.x;
        EXPECT_EQ(got.y, want.y) << screen.y;
    }
}

TEST(BranchReviewValues, StatusTextAndColourByStateAndPicks) {
    BranchReview r;
    r.conflicts = {BranchConflict{"k1", 5, "A", "fill", "red", "blue", std::nullopt},
                   BranchConflict{"k2", std::nullopt, "Document", "name", "x", "y", std::nullopt}};
    using Picks = std::map<std::string, bool>;
    struct Case {
        BranchState state;
        Picks picks;
        const char* text;
        bool danger;
    };
    for (const auto& [state, picks, text, danger] : std::vector<Case>{
             {BranchState::active, {}, "2 conflicts to resolve", true},
             {BranchState::active, {{"k1", true}}, "1 conflict to resolve", true},
             {BranchState::active, {{"k1", true}, {"k2", false}}, "Every conflict has a choice.", false},
             {BranchState::merged, {}, "This branch was merged or archived.", true},
             {BranchState::archived, {{"k1", true}, {"k2", false}}, "This branch was merged or archived.", false},
         }) {
        r.state = state;
        EXPECT_EQ(branch_review_status(r, picks), std::make_pair(std::string(text), danger)) << text;
    }
    r.conflicts.clear();
    r.state = BranchState::active;
    EXPECT_EQ(branch_review_status(r, {}).first, "No conflicts.");
}

TEST(BranchReviewValues, ArgumentsCarryEveryPickInKeyOrder) {
    EXPECT_EQ(branch_review_args("b1", {}), (Json{{"id", "b1"}, {"resolutions", Json::object()}}));
    const Json args = branch_review_args("b1", {{"z", true}, {"a", false}});
    EXPECT_EQ(args.at("resolutions"), (Json{{"a", "branch"}, {"z", "main"}}));
}

TEST(BranchReviewValues, ChangeRowIndentStopsAtLevelSix) {
    for (auto [depth, want] : std::to_array<std::pair<std::uint64_t, float>>({{0, 16}, {1, 26}, {6, 76}, {9, 76}}))
        EXPECT_EQ(change_row_indent(depth), want) << depth;
}

struct Branches : test::FrameFixture {
    NodeId top = 0, inner = 0, deep = 0;
    void SetUp() override {
        FrameFixture::SetUp();
        top = add(FrameKind{}, 0, 0, 100, 100);
        inner = add(FrameKind{}, 10, 10, 50, 50, top);
        deep = add(RectangleKind{}, 0, 0, 5, 5, inner);
    }
    // A branch record on the main tab and its open branch tab, made active.
    void branch_tab(BranchState state = BranchState::active) {
        BranchRecord b;
        b.id = "b1";
        b.name = "Idea";
        b.state = state;
        b.base = tab().document;
        b.head = tab().document;
        tab().branches.push_back(b);
        DocTab t = engine_tab_new(new_empty_document("Idea"), std::nullopt);
        t.branch = BranchLink{tab().id, "b1"};
        engine_add_tab(ui.engine, std::move(t));
        ui.engine.active = 1;
    }
};

TEST_F(Branches, TopFrameIsTheAncestorOnThePage) {
    const Document& d = *tab().document;
    EXPECT_EQ(branch_top_frame(d, deep), top);
    EXPECT_EQ(branch_top_frame(d, top), top);
    EXPECT_EQ(branch_top_frame(d, 987654), std::nullopt);
    EXPECT_EQ(branch_top_frame(d, page), std::nullopt);
}

TEST_F(Branches, TheBannerShowsOnABranchTabWhileItsMainFileIsOpen) {
    started();
    EXPECT_FALSE(drawn("branch_banner"));
    branch_tab();
    frame();
    frame();
    EXPECT_TRUE(drawn("branch_banner"));
    // Hidden while the review is open, back once it closes.
    branch_review_open_for(ui, "b1", ui.engine.tabs.front().id);
    frame();
    EXPECT_FALSE(drawn("branch_banner"));
    branch_review_close(ui);
    frame();
    EXPECT_TRUE(drawn("branch_banner"));
    // Hidden while a version is previewed, and once the main file's tab is gone.
    tab().version_preview = VersionPreview{"v1", "V", 0, {}, tab().document, tab().page};
    frame();
    EXPECT_FALSE(drawn("branch_banner"));
    tab().version_preview.reset();
    ui.engine.tabs.front().id = 999;
    frame();
    EXPECT_FALSE(drawn("branch_banner"));
}

TEST_F(Branches, SnapshotAndPicksWhileTheReviewIsOpen) {
    EXPECT_EQ(branch_review_snapshot(ui), Json(nullptr));
    branch_review_pick(ui, "k", true);  // closed: nothing to record
    branch_review_open_for(ui, "b1", 7);
    branch_review_pick(ui, "k", true);
    branch_review_pick(ui, "j", false);
    EXPECT_EQ(branch_review_snapshot(ui),
              (Json{{"id", "b1"}, {"mode", "sideBySide"}, {"picks", {{"j", "branch"}, {"k", "main"}}}}));
}

TEST_F(Branches, TheReviewClosesWhenItsMainTabIsGone) {
    branch_tab();
    started();
    branch_review_open_for(ui, "b1", 999);
    frame();
    EXPECT_FALSE(branch_review_is_open(ui));
    EXPECT_FALSE(drawn("branch_review_window"));
}

// A branch made by the engine's own command, its tab active.
struct EngineBranch : test::FrameFixture {
    std::uint64_t main_id = 0;
    std::string branch_id;
    void SetUp() override {
        FrameFixture::SetUp();
        add(FrameKind{}, 0, 0, 100, 100);
        main_id = tab().id;
        const CmdResult made = ui.engine.execute("branch.create", Json{{"name", "Idea"}});
        ASSERT_TRUE(made) << cmd_error_fmt(made.error());
        branch_id = (*made).at("id").get<std::string>();
        started();
    }
    BranchReviewUi& review() { return *ui.window.versions->branch_review; }
};

TEST_F(EngineBranch, TheReviewIsComputedOnlyWhenADocumentChangesAndPicksFollowIt) {
    ASSERT_TRUE(tab().branch);
    EXPECT_TRUE(branch_review_open(ui, std::nullopt));
    frame();
    ASSERT_TRUE(branch_review_is_open(ui));
    ASSERT_TRUE(review().cache);
    const auto base = review().cache->base, head = review().cache->head, main = review().cache->main;
    EXPECT_TRUE(drawn("branch_review_window"));
    // Nothing changed: the same cache, and a pick made meanwhile stays.
    review().picks["k"] = true;
    frame();
    EXPECT_EQ(review().cache->head, head);
    EXPECT_EQ(review().picks.size(), 1u);
    // An edit on the branch makes a new head: the review is computed again and picks that name no
    // conflict of it go.
    add(RectangleKind{}, 5, 5, 10, 10);
    frame();
    EXPECT_NE(review().cache->head, head);
    EXPECT_EQ(review().cache->base, base);
    EXPECT_EQ(review().cache->main, main);
    EXPECT_TRUE(review().picks.empty());
    // An unknown branch opens nothing; Escape closes the window.
    branch_review_close(ui);
    EXPECT_FALSE(branch_review_open(ui, std::string_view("nope")));
    EXPECT_FALSE(branch_review_is_open(ui));
}

TEST_F(EngineBranch, UpdateAndMergeActOnTheBranchsOwnFileOrRefuse) {
    branch_review_open_for(ui, branch_id, main_id);
    // Another file is active: merging first makes the branch's main file the active tab.
    ASSERT_TRUE(ui.engine.execute("file.new", Json{{"name", "Other"}}));
    const std::size_t log = ui.engine.command_log.size();
    (void)branch_review_perform(ui, review(), ReviewAction{ReviewAction::Kind::Merge, 0, {}, false});
    ASSERT_GT(ui.engine.command_log.size(), log);
    EXPECT_EQ(ui.engine.command_log[log].id, "doc.switch");
    EXPECT_EQ(tab().id, main_id);
    // With the main file's tab gone nothing runs and the window says why.
    ui.engine.tabs.front().id = 4242;
    const std::size_t before = ui.engine.command_log.size();
    EXPECT_FALSE(branch_review_perform(ui, review(), ReviewAction{ReviewAction::Kind::UpdateFromMain, 0, {}, false}));
    EXPECT_EQ(ui.engine.command_log.size(), before);
    ASSERT_TRUE(ui.window.status);
    EXPECT_EQ(ui.window.status->text, "The branch's main file isn't open");
}

}  // namespace
}  // namespace zelto::shell
