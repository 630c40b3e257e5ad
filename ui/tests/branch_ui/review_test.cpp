// The branch review window and the branch banner: sizes, status, arguments and the frame lookup as
// values, and whole frames over an engine whose file has a branch.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <expected>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "fixtures/frame_fixture.hpp"
#include "fixtures/ui_events.hpp"
#include "versions/published_tree.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/branch_ui/branch_ui.hpp"
#include "zelto/ui/compare/compare.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/thumbnails/node_thumbnail.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/versions.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/engine_context.hpp"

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

TEST(BranchReviewValues, PicksAsJsonNameTheWinningSide) {
    EXPECT_EQ(branch_review_picks_json({{"b", false}, {"a", true}}), (Json{{"a", "main"}, {"b", "branch"}}));
    EXPECT_EQ(branch_review_picks_json({}), Json::object());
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
        DocTab t = engine_tab_new(new_empty_document("Idea"), std::nullopt, *ui.engine.context().services());
        t.branch = BranchLink{tab().id, "b1"};
        engine_add_tab(ui.engine, std::move(t));
        engine_show_tab(ui.engine, 1);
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
    branch_review_open_for(main_window_frame(ui), "b1", ui.engine.tabs().front().id);
    frame();
    EXPECT_FALSE(drawn("branch_banner"));
    branch_review_close(main_window_frame(ui));
    frame();
    EXPECT_TRUE(drawn("branch_banner"));
    // Hidden while a version is previewed, and once the main file's tab is gone.
    tab().version_preview = VersionPreview{"v1", "V", 0, {}, tab().document, tab().page};
    frame();
    EXPECT_FALSE(drawn("branch_banner"));
    tab().version_preview.reset();
    ui.engine.tabs().front().id = 999;
    frame();
    EXPECT_FALSE(drawn("branch_banner"));
}

TEST_F(Branches, SnapshotAndPicksWhileTheReviewIsOpen) {
    EXPECT_EQ(branch_review_snapshot(main_window_frame(ui).win), Json(nullptr));
    branch_review_pick(main_window_frame(ui), "k", true);  // closed: nothing to record
    branch_review_open_for(main_window_frame(ui), "b1", 7);
    branch_review_pick(main_window_frame(ui), "k", true);
    branch_review_pick(main_window_frame(ui), "j", false);
    EXPECT_EQ(branch_review_snapshot(main_window_frame(ui).win),
              (Json{{"id", "b1"}, {"mode", "sideBySide"}, {"picks", {{"j", "branch"}, {"k", "main"}}}}));
}

TEST_F(Branches, TheReviewClosesWhenItsMainTabIsGone) {
    branch_tab();
    started();
    branch_review_open_for(main_window_frame(ui), "b1", 999);
    frame();
    EXPECT_FALSE(branch_review_is_open(main_window_frame(ui)));
    EXPECT_FALSE(drawn("branch_review_window"));
}

// A branch made by the engine's own command, its tab active.
struct EngineBranch : test::FrameFixture {
    std::uint64_t main_id = 0;
    std::string branch_id;
    NodeId card = 0;  // the frame both files start with
    void SetUp() override {
        FrameFixture::SetUp();
        card = add(FrameKind{}, 0, 0, 100, 100);
        main_id = tab().id;
        const CmdResult made = ui.engine.execute("branch.create", Json{{"name", "Idea"}});
        ASSERT_TRUE(made) << cmd_error_fmt(made.error());
        branch_id = (*made).at("id").get<std::string>();
        started();
    }
    BranchReviewUi& review() { return *ui.main_window.versions->branch_review; }
};

TEST_F(EngineBranch, TheReviewIsComputedOnlyWhenADocumentChangesAndPicksFollowIt) {
    ASSERT_TRUE(tab().branch);
    EXPECT_TRUE(branch_review_open(main_window_frame(ui), std::nullopt));
    frame();
    ASSERT_TRUE(branch_review_is_open(main_window_frame(ui)));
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
    branch_review_close(main_window_frame(ui));
    EXPECT_FALSE(branch_review_open(main_window_frame(ui), std::string_view("nope")));
    EXPECT_FALSE(branch_review_is_open(main_window_frame(ui)));
}

TEST_F(EngineBranch, UpdateAndMergeActOnTheBranchsOwnFileOrRefuse) {
    branch_review_open_for(main_window_frame(ui), branch_id, main_id);
    // Another file is active: merging first makes the branch's main file the active tab.
    ASSERT_TRUE(ui.engine.execute("file.new", Json{{"name", "Other"}}));
    const std::size_t log = engine_command_log(ui.engine).size();
    (void)branch_review_perform(main_window_frame(ui), review(), ReviewAction{ReviewAction::Kind::Merge, 0, {}, false});
    ASSERT_GT(engine_command_log(ui.engine).size(), log);
    EXPECT_EQ(engine_command_log(ui.engine)[log].id, "doc.switch");
    EXPECT_EQ(tab().id, main_id);
    // With the main file's tab gone nothing runs and the window says why.
    ui.engine.tabs().front().id = 4242;
    const std::size_t before = engine_command_log(ui.engine).size();
    EXPECT_FALSE(branch_review_perform(main_window_frame(ui), review(), ReviewAction{ReviewAction::Kind::UpdateFromMain, 0, {}, false}));
    EXPECT_EQ(engine_command_log(ui.engine).size(), before);
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, "The branch's main file isn't open");
}

// The review window as a reader and a hand meet it: thumbnails made without a GPU, the tree as
// published, and the preview's overlay where the split line stands.
struct ReviewFrames : EngineBranch {
    void SetUp() override {
        EngineBranch::SetUp();
        if (HasFatalFailure()) return;
        a11y = true;
        ui_node_thumbnail_upload(ctx) = [](const std::string&, const UiColorImage&)
            -> std::expected<std::shared_ptr<UiTexture>, std::string> { return std::shared_ptr<UiTexture>(); };
    }
    A11yPublished published() { return test::published_tree(ctx); }
    static std::optional<A11yPubNode> find(const A11yPublished& p, std::string_view name, std::uint32_t role) {
        return test::published_node(p, name, role);
    }
    static bool in_dialog(const A11yPublished& p, const A11yPubNode& n) {
        return test::published_within(p, n, [](const A11yPubNode& a) { return a.role == atspi::kRoleDialog; });
    }
    static UiVec2 centre(const A11yPubNode& n) { return test::published_centre(n); }
    // The overlay's rectangle: the larger of the two boxes scaled into the preview's content, centred.
    UiRect overlay() {
        const ImGuiWindow* w = ImGui::FindWindowByName("branch_review_window");
        const UiVec2 size = branch_review_window_size({1600, 1000});
        const UiRect content{w->Pos.x + 24, w->Pos.y + 48 + 42, w->Pos.x + size.x - 331 - 24, w->Pos.y + size.y - 50 - 20};
        const BranchPreview& p = *review().cache->preview;
        const double bw = std::max(p.main->box.width(), p.branch->box.width());
        const double bh = std::max(p.main->box.height(), p.branch->box.height());
        const double s = std::clamp(std::min(content.width() / bw, content.height() / bh), 0.001, 2.0);
        const auto ow = static_cast<float>(bw * s), oh = static_cast<float>(bh * s);
        const float x0 = content.x0 + (content.width() - ow) / 2, y0 = content.y0 + (content.height() - oh) / 2;
        return {x0, y0, x0 + ow, y0 + oh};
    }
};

TEST_F(ReviewFrames, TheOverlaySplitFollowsThePointerHeldOnItAndStopsAtBothEnds) {
    // A layer added inside the frame on the branch: both sides show that frame.
    add(RectangleKind{}, 10, 10, 20, 20, card);
    branch_review_open_for(main_window_frame(ui), branch_id, main_id);
    frame();
    frame();
    ASSERT_TRUE(branch_review_is_open(main_window_frame(ui)));
    ASSERT_TRUE(review().cache && review().cache->preview);
    ASSERT_TRUE(review().cache->preview->main && review().cache->preview->branch);
    const UiRect o = overlay();
    const float my = (o.y0 + o.y1) / 2;
    const auto at = [&](float fraction) { return UiVec2{o.x0 + fraction * o.width(), my}; };
    // Side by side there is no split to move.
    frame(at(0.5f));
    frame(at(0.5f), true);
    frame(at(0.2f), true);
    frame(at(0.2f));
    EXPECT_EQ(review().split, 0.5f);
    // The "Overlay" tab, pressed where the reader is told it is.
    const A11yPublished tabs = published();
    const std::optional<A11yPubNode> overlay_tab = find(tabs, "Overlay", atspi::kRolePageTab);
    ASSERT_TRUE(overlay_tab);
    click(centre(*overlay_tab));
    ASSERT_EQ(review().compare_mode, 1);
    frame();
    // Held on the handle, the split follows the pointer frame by frame and stays within the overlay.
    struct Step {
        UiVec2 pointer;
        bool down;
        float want;
    };
    const Step steps[] = {
        {at(0.5f), false, 0.5f}, {at(0.5f), true, 0.5f},  {at(0.25f), true, 0.25f}, {{o.x0 - 80, my}, true, 0.0f},
        {{o.x1 + 80, my}, true, 1.0f}, {{o.x1 + 80, my}, false, 1.0f}, {at(0.4f), false, 1.0f},
    };
    // The toolkit takes the pointer to whole points: a point of the overlay's width.
    const float px = 1 / o.width();
    for (const Step& step : steps) {
        frame(step.pointer, step.down);
        EXPECT_NEAR(review().split, step.want, px) << step.pointer.x << (step.down ? " held" : " up");
    }
    // A click on the overlay moves the split to it; the accent line is drawn there and not at the middle.
    click(at(0.75f));
    EXPECT_NEAR(review().split, 0.75f, px);
    frame(UiVec2{10, 10});
    const UiColor accent{0x0D, 0x99, 0xFF, 255};
    const float x = at(0.75f).x;
    EXPECT_TRUE(has_colour("branch_review_window", accent, UiRect{x - 2, o.y0, x + 2, o.y1}));
    EXPECT_FALSE(has_colour("branch_review_window", accent, UiRect{at(0.5f).x - 12, o.y0, at(0.5f).x + 12, o.y1}));
    EXPECT_EQ(branch_review_snapshot(main_window_frame(ui).win).at("mode"), "overlay");
}

TEST_F(ReviewFrames, AReaderMeetsADialogOfItsControlsAndTabCyclesThem) {
    // The frame's opacity changed on both sides: one conflict.
    // The branch tab's banner names the branch and its file.
    frame();
    const std::optional<A11yPubNode> banner = find(published(), "“Idea”", atspi::kRoleStatusBar);
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->description, "Branch of Menu");
    ASSERT_TRUE(ui.engine.execute("node.set", Json{{"ids", {card}}, {"opacity", 0.5}}));
    ASSERT_TRUE(ui.engine.execute("doc.switch", Json{{"index", 0}}));
    ASSERT_TRUE(ui.engine.execute("node.set", Json{{"ids", {card}}, {"opacity", 0.2}}));
    branch_review_open_for(main_window_frame(ui), branch_id, main_id);
    frame();
    frame();
    ASSERT_TRUE(branch_review_is_open(main_window_frame(ui)));
    const auto* r = std::get_if<BranchReview>(&review().cache->review);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->conflicts.size(), 1u);
    using namespace atspi;
    A11yPublished p = published();
    ASSERT_TRUE(find(p, "Review and merge", kRoleDialog));
    struct Case {
        const char* name;
        std::uint32_t role;
        bool enabled;
        bool selected;
    };
    for (const Case& c : std::to_array<Case>({
             {"Side by side", kRolePageTab, true, true},
             {"Overlay", kRolePageTab, true, false},
             {"Close", kRolePushButton, true, false},
             {"Merge into main", kRolePushButton, false, false},
             {"Update from main", kRolePushButton, false, false},
             {"1 conflict to resolve", kRoleStatusBar, true, false},
         })) {
        const std::optional<A11yPubNode> n = find(p, c.name, c.role);
        ASSERT_TRUE(n) << c.name;
        EXPECT_TRUE(in_dialog(p, *n)) << c.name;
        EXPECT_EQ(n->has(kSensitive), c.enabled) << c.name;
        EXPECT_EQ(n->has(kSelected), c.selected) << c.name;
    }
    // The conflict's row names its kind, and its two choices are radio buttons of the dialog.
    std::vector<const A11yPubNode*> radios;
    const A11yPubNode* row = nullptr;
    for (const A11yPubNode& n : p.nodes) {
        if (n.role == kRoleRadioButton && in_dialog(p, n)) radios.push_back(&n);
        if (n.role == kRoleListItem && n.name.starts_with("Changed ") && in_dialog(p, n)) row = &n;
    }
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(radios.size(), 2u);
    EXPECT_TRUE(radios[0]->name.starts_with("Branch: ")) << radios[0]->name;
    EXPECT_TRUE(radios[1]->name.starts_with("Main: ")) << radios[1]->name;
    const std::string main_choice = radios[1]->name, row_name = row->name;
    // Choosing main checks it, and the status and the merge button follow.
    click(centre(*radios[1]));
    frame();
    p = published();
    ASSERT_TRUE(find(p, "Every conflict has a choice.", kRoleStatusBar));
    EXPECT_TRUE(find(p, "Merge into main", kRolePushButton)->has(kSensitive));
    for (const A11yPubNode& n : p.nodes) {
        if (n.role != kRoleRadioButton) continue;
        EXPECT_EQ(n.has(kChecked), n.name.starts_with("Main: ")) << n.name;
    }

    // Tab walks the window's own controls, never the panels behind it, and comes round again.
    frame(UiVec2{10, 10});
    std::vector<UiId> seen;
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        frame(std::nullopt, false, {zelto::test::key("Tab")});
        frame();
        const UiId f = ui_focused_widget(ctx);
        ASSERT_NE(f, 0u) << i;
        const A11yPublished now = published();
        const int at = now.index_of(f);
        ASSERT_GT(at, 0) << i;
        EXPECT_TRUE(in_dialog(now, now.nodes[std::size_t(at)])) << now.nodes[std::size_t(at)].name;
        EXPECT_TRUE(now.nodes[std::size_t(at)].has(kFocused));
        if (!seen.empty() && f == seen.front()) break;
        seen.push_back(f);
        names.push_back(now.nodes[std::size_t(at)].name);
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(ui_focused_widget(ctx), seen.front()) << "Tab came round to the first control";
    for (const std::string& name : {std::string("Side by side"), std::string("Overlay"), std::string("Merge into main"),
                                    main_choice, row_name})
        EXPECT_NE(std::ranges::find(names, name), names.end()) << name;
}

}  // namespace
}  // namespace zelto::shell
