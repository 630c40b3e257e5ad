// The interaction editor's action rows and sections: open/close toggles, the More menu's moves and
// removal, the Action/Actions label, the animation section only where an action animates, the body's
// height, the easing menu keeping a custom curve, and the scroll rows reaching every selected layer.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "panels/right/prototype/panel_frames.hpp"
#include "versions/published_tree.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/a11y/publish.hpp"
#include "zelto/ui/panels/right/prototype/actions.hpp"
#include "zelto/ui/panels/right/prototype/editor.hpp"
#include "zelto/ui/panels/right/prototype/panel.hpp"

namespace zelto::shell::test {
namespace {

// Checks the interaction editor in two ways: plain calls to its rule functions, then whole frames
// where clicks are aimed at nodes of the published accessibility tree. The fixture writes actions
// straight into one layer, opens the editor on that layer's interaction 0 and presses controls
// found by name and role. A click is followed by another frame before the tree, the document or
// the remembered open row is read, because those reads show the state after drawing. Open rows are
// addressed by paths alternating action and block indexes, so {0, 0, 0} is the first action in the
// first block of action 0.
Action nav(NodeId to) { return Action{ActionNavigate{to, false}}; }
Action link() { return Action{ActionOpenUrl{"https://example.com"}}; }

// A conditional whose one block holds `inner`, nested `depth` times around it.
Action nested(Action inner, int depth) {
    // Wraps from the inside out: the action built so far goes into the one block of a new
    // conditional, which then becomes the action for the next pass. Depth 0 returns the action
    // unwrapped, and depth 2 gives a conditional in a conditional around it.
    for (int i = 0; i < depth; ++i) {
        ActionConditional c;
        c.blocks.push_back({Expr{ExprValue{true}}, {std::move(inner)}});
        inner = Action{std::move(c)};
    }
    return inner;
}

// The last two cases pin the limit of the search: a navigate under sixteen conditionals still
// counts as animating, one under seventeen does not.
TEST(ProtoEditorRules, TheAnimationSectionFollowsAnimatingActionsDownToSixteenLevels) {
    struct Case {
        const char* what;
        std::vector<Action> actions;
        bool animates;
    };
    // Only the second block, the one without a condition, holds an animating action. A search that
    // stopped at the first block, or skipped a block with no condition, would answer false here.
    ActionConditional second_block_back;
    second_block_back.blocks.push_back({Expr{ExprValue{true}}, {link()}});
    second_block_back.blocks.push_back({std::nullopt, {Action{ActionBack{}}}});
    const std::vector<Case> cases{
        {"none", {}, false},
        {"a link alone", {link()}, false},
        {"overlay close, set variable mode", {Action{ActionCloseOverlay{}}, Action{ActionSetVariableMode{}}}, false},
        {"a link, then navigate", {link(), nav(1)}, true},
        {"change to", {Action{ActionChangeTo{1}}}, true},
        {"back in a conditional's second block", {Action{second_block_back}}, true},
        {"navigate at depth 16", {nested(nav(1), 16)}, true},
        {"navigate at depth 17", {nested(nav(1), 17)}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(proto_actions_animate(c.actions), c.animates) << c.what;
}

TEST(ProtoEditorRules, LabelsPathsAndTheBodysHeight) {
    EXPECT_EQ(proto_actions_caption(0), "Action");
    EXPECT_EQ(proto_actions_caption(1), "Action");
    EXPECT_EQ(proto_actions_caption(2), "Actions");
    // Closing or removing keeps the conditional around an action open; a top-level one leaves none open.
    EXPECT_EQ(proto_action_enclosing(ProtoActionPath{2}), ProtoActionPath{});
    // The enclosing path drops the last two elements, the block and the action in it: {2, 1, 0}
    // becomes {2}, and {2, 1, 0, 0, 3} becomes {2, 1, 0}. A path of one element has no conditional
    // around it and gives the empty path.
    EXPECT_EQ(proto_action_enclosing(ProtoActionPath{2, 1, 0}), (ProtoActionPath{2}));
    EXPECT_EQ(proto_action_enclosing(ProtoActionPath{2, 1, 0, 0, 3}), (ProtoActionPath{2, 1, 0}));
    EXPECT_EQ(proto_action_path_of(Json{{"path", Json::array({1u, 0u, 2u})}}), (ProtoActionPath{1, 0, 2}));
    // A negative index, a string in place of the array and a missing key give no path at all, so a
    // caller can tell a malformed address from a valid one.
    EXPECT_FALSE(proto_action_path_of(Json{{"path", Json::array({-1})}}));
    EXPECT_FALSE(proto_action_path_of(Json{{"path", "1"}}));
    EXPECT_FALSE(proto_action_path_of(Json::object()));
    // From 800 the body's top at 500 leaves 300, less the 64 kept below it, which is 236. With the
    // top at 600 the same sum gives 136, so the minimum of 160 takes over.
    EXPECT_FLOAT_EQ(proto_editor_body_height(800, 500), 236);
    EXPECT_FLOAT_EQ(proto_editor_body_height(800, 600), 160) << "never under 160, past the limit if need be";
}

struct ActionRows : PanelFrames {
    void SetUp() override {
        PanelFrames::SetUp();
        // The lookups below read the published accessibility tree, so it is switched on here,
        // before a test draws its own frames.
        a11y = true;
    }
    Node& layer_node() { return **doc_node_mut(doc_mut(tab()), layer); }
    // Replaces the layer's whole interaction list with a single interaction holding these actions.
    // It writes to the document directly instead of running a command, so a test with the editor
    // already open has to draw again before the rows match.
    void give(std::vector<Action> actions) {
        Interaction i;
        i.actions = std::move(actions);
        layer_node().set_interactions({i});
    }
    // The reference points into the document as it is at the call. The tests ask again after an
    // edit instead of keeping it.
    const Interaction& interaction() { return doc_node(*tab().document, layer)->interactions()[0]; }
    const std::vector<Action>& actions() { return interaction().actions; }
    void open_editor() {
        // The layer is selected before the editor is aimed at it, because an editor whose layer is
        // not in the selection closes on the next frame.
        tab().selection = {layer};
        proto_editor_set(ctx, ProtoEditorTarget{layer, 0});
        frame();
        frame();
    }
    // Keeps duplicates in published order, which lets a test pick a row by position when several
    // rows share a name such as "More".
    std::vector<A11yPubNode> all(std::string_view name, std::uint32_t role) {
        std::vector<A11yPubNode> out;
        for (const A11yPubNode& n : published_tree(ctx).nodes)
            if (n.name == name && n.role == role) out.push_back(n);
        return out;
    }
    bool shows(std::string_view name) {
        for (const A11yPubNode& n : published_tree(ctx).nodes)
            if (n.name == name) return true;
        return false;
    }
    // Presses the `nth` control named so, then the menu item named `item`.
    void pick(std::string_view control, std::size_t nth, std::string_view item) {
        const std::vector<A11yPubNode> found = all(control, atspi::kRolePushButton);
        // A fatal assertion leaves only this helper, not the test that called it, so the checks
        // after a failed pick still run and may fail as well.
        ASSERT_GT(found.size(), nth) << control;
        click(published_centre(found[nth]));
        frame();
        const auto entry = published_node(published_tree(ctx), item, atspi::kRoleMenuItem);
        ASSERT_TRUE(entry) << item << " is in the menu";
        click(published_centre(*entry));
        frame();
    }
};

// The second half gives the open editor a second action without reopening it, so the toggles and
// More buttons have to follow the list's length from one frame to the next.
TEST_F(ActionRows, ALoneActionHasNeitherToggleNorMoreAndTwoActionsHaveBoth) {
    give({nav(frame_b)});
    open_editor();
    EXPECT_TRUE(all("More", atspi::kRolePushButton).empty());
    EXPECT_TRUE(all("Open", atspi::kRolePushButton).empty());
    EXPECT_TRUE(shows("Action"));
    give({nav(frame_b), link()});
    frame();
    frame();
    EXPECT_EQ(all("More", atspi::kRolePushButton).size(), 2u);
    // The first row starts open (its toggle closes it), the second closed.
    EXPECT_EQ(all("Close", atspi::kRolePushButton).size(), 2u) << "the first row's toggle and the window's close";
    EXPECT_EQ(all("Open", atspi::kRolePushButton).size(), 1u);
    EXPECT_TRUE(shows("Actions"));
}

TEST_F(ActionRows, MovesStayInTheListAndAMovedOpenActionStaysOpen) {
    give({nav(frame_b), link(), Action{ActionBack{}}});
    open_editor();
    // The first row offers only Move down.
    click(published_centre(all("More", atspi::kRolePushButton)[0]));
    frame();
    EXPECT_FALSE(published_node(published_tree(ctx), "Move up", atspi::kRoleMenuItem));
    EXPECT_TRUE(published_node(published_tree(ctx), "Remove", atspi::kRoleMenuItem));
    click(published_centre(*published_node(published_tree(ctx), "Move down", atspi::kRoleMenuItem)));
    frame();
    // The list was navigate, link, back. Moving row 0 down gives link, navigate, back, and the
    // open path goes from {0} to {1} with the navigate.
    ASSERT_EQ(actions().size(), 3u);
    EXPECT_EQ(actions()[0], link());
    EXPECT_EQ(actions()[1], nav(frame_b));
    EXPECT_EQ(proto_open_action(ctx, layer, 0), (ProtoActionPath{1})) << "the open action moved with it";
    // A closed row's move leaves the remembered path as it was.
    pick("More", 2, "Move up");
    EXPECT_EQ(actions()[1], Action{ActionBack{}});
    EXPECT_EQ(proto_open_action(ctx, layer, 0), (ProtoActionPath{1}));
    // The last row offers only Move up.
    click(published_centre(all("More", atspi::kRolePushButton)[2]));
    frame();
    EXPECT_FALSE(published_node(published_tree(ctx), "Move down", atspi::kRoleMenuItem));
}

TEST_F(ActionRows, RemovingOrClosingInsideABlockKeepsTheConditionalOpen) {
    ActionConditional c;
    c.blocks.push_back({Expr{ExprValue{true}}, {nav(frame_b)}});
    give({Action{c}, link()});
    open_editor();
    // Opening the inner action also shows the conditional around it as open, since {0} is the
    // start of {0, 0, 0}. That is why the block's own row is drawn and can be pressed.
    proto_set_open_action(ctx, layer, 0, ProtoActionPath{0, 0, 0});
    frame();
    frame();
    // The block's only action: its More menu holds Remove alone.
    const std::vector<A11yPubNode> more = all("More", atspi::kRolePushButton);
    ASSERT_EQ(more.size(), 3u) << "the conditional, its block's action and the link";
    click(published_centre(more[1]));
    frame();
    EXPECT_FALSE(published_node(published_tree(ctx), "Move up", atspi::kRoleMenuItem));
    EXPECT_FALSE(published_node(published_tree(ctx), "Move down", atspi::kRoleMenuItem));
    const auto remove = published_node(published_tree(ctx), "Remove", atspi::kRoleMenuItem);
    ASSERT_TRUE(remove) << "a block's only action can go";
    click(published_centre(*remove));
    frame();
    // The block stays in place with an empty list. The open path drops its block and action
    // elements, going from {0, 0, 0} to {0}.
    EXPECT_TRUE(std::get<ActionConditional>(actions()[0].v).blocks[0].actions.empty());
    EXPECT_EQ(proto_open_action(ctx, layer, 0), (ProtoActionPath{0})) << "the conditional stays open";
    // Closing the top-level conditional leaves no row open.
    const std::vector<A11yPubNode> close = all("Close", atspi::kRolePushButton);
    ASSERT_FALSE(close.empty());
    // Both the conditional's toggle and the window's button are named "Close". The toggle stands
    // further left, so the smaller left edge of the first and last match picks it.
    const A11yPubNode toggle = close[0].bounds.x0 < close.back().bounds.x0 ? close[0] : close.back();
    click(published_centre(toggle));
    frame();
    EXPECT_EQ(proto_open_action(ctx, layer, 0), ProtoActionPath{});
    // A closed row's summary opens it.
    const auto summary = published_node(published_tree(ctx), "Open link https://example.com", atspi::kRolePushButton);
    ASSERT_TRUE(summary);
    click(published_centre(*summary));
    frame();
    EXPECT_EQ(proto_open_action(ctx, layer, 0), (ProtoActionPath{1}));
}

TEST_F(ActionRows, TheAnimationSectionComesWithTheFirstAnimatingAction) {
    give({link()});
    open_editor();
    EXPECT_FALSE(shows("Animation")) << "a link alone does not animate";
    give({link(), nav(frame_b)});
    frame();
    frame();
    EXPECT_TRUE(shows("Animation"));
}

TEST_F(ActionRows, TheBodyScrollsWithinTheRoomUnderTheWindow) {
    give(std::vector<Action>(60, link()));
    open_editor();
    frame();
    // ImGui still finds a window by name after it has stopped being drawn, so the Active flag is
    // what shows that it belongs to this frame.
    const ImGuiWindow* area = ImGui::FindWindowByName("proto_editor_area");
    ASSERT_TRUE(area && area->Active);
    const float bottom = ImGui::GetMainViewport()->WorkPos.y + ImGui::GetMainViewport()->WorkSize.y;
    // Header, divider and padding take less than the 64 points kept under the body.
    EXPECT_LE(area->Pos.y + area->Size.y, bottom + 1) << "sixty rows stay inside the screen";
    // The body also has to use the room it has: more than 200 tall, not shrunk to its minimum of
    // 160.
    EXPECT_GT(area->Size.y, 200);
}

TEST_F(ActionRows, PickingTheCurrentCustomCurveKeepsItsParameters) {
    Interaction i;
    i.actions.push_back(nav(frame_b));
    i.transition = TransitionDissolve{};
    i.easing = EasingCustomBezier{0.2, 0.9, 0.3, 1.4};
    layer_node().set_interactions({i});
    open_editor();
    const auto easing = published_node(published_tree(ctx), "Easing", atspi::kRoleComboBox);
    ASSERT_TRUE(easing);
    // The combo box is looked up again on each call, because the row's position comes from the
    // tree of the latest frame.
    const auto choose = [&](std::string_view entry) {
        click(published_centre(*published_node(published_tree(ctx), "Easing", atspi::kRoleComboBox)));
        frame();
        const auto row = published_node(published_tree(ctx), entry, atspi::kRoleMenuItem);
        ASSERT_TRUE(row) << entry;
        click(published_centre(*row));
        frame();
    };
    choose("Custom bezier");
    // The curve is custom already, so picking the same kind leaves all four numbers alone. After
    // "Ease in", which has none to carry over, the same pick gives the defaults 0.42, 0, 0.58, 1.
    EXPECT_EQ(interaction().easing, (Easing{EasingCustomBezier{0.2, 0.9, 0.3, 1.4}}));
    choose("Ease in");
    EXPECT_EQ(interaction().easing, Easing{EasingEaseIn{}});
    choose("Custom bezier");
    EXPECT_EQ(interaction().easing, (Easing{EasingCustomBezier{0.42, 0, 0.58, 1}}));
    choose("Custom spring");
    EXPECT_EQ(interaction().easing, (Easing{EasingCustomSpring{1, 100, 15}}));
}

TEST_F(ActionRows, AScrollPickReachesEverySelectedLayer) {
    // Just the first of the three layers is set to fixed, so the pick starts from layers set up
    // differently and must still write sticky to each of them.
    const NodeId b = add(RectangleKind{}, 80, 10, 50, 50, frame_a), c = add(RectangleKind{}, 140, 10, 50, 50, frame_a);
    (*doc_node_mut(doc_mut(tab()), layer))->scroll_position = ScrollPosition::fixed;
    tab().selection = {layer, b, c};
    frame();
    frame();
    const auto position = published_node(published_tree(ctx), "Position", atspi::kRoleComboBox);
    ASSERT_TRUE(position);
    click(published_centre(*position));
    frame();
    // A list's entries are checkable rows.
    const auto sticky = published_node(published_tree(ctx), "Sticky", atspi::kRoleCheckMenuItem);
    ASSERT_TRUE(sticky);
    click(published_centre(*sticky));
    frame();
    for (NodeId id : {layer, b, c})
        EXPECT_EQ(doc_node(*tab().document, id)->scroll_position, ScrollPosition::sticky) << id;
}

}  // namespace
}  // namespace zelto::shell::test
