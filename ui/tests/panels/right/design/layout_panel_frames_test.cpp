// The Layout and Scale sections in whole headless frames: clicks and typed values reach the engine
// as the commands the rows send (the engine's command log records them), one undo step each.
#include <gtest/gtest.h>

#include <imgui.h>

#include "fixtures/a11y_find.hpp"
#include "fixtures/frame_fixture.hpp"
#include "fixtures/ui_events.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/ui/panels/right/design/layout_panel.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto::shell {
namespace {

// Drives the auto layout, size, limit, track, grid cell and scale controls through drawn frames
// and checks what reaches the engine. A test builds nodes directly in the document, selects them,
// calls started() and frame(), then clicks or types and compares the last log entry, the node and
// the undo depth. Widgets are found by id or by accessibility label, and the label lookup is why
// the constructor turns a11y on. After a selection or a direct edit, another frame must run before
// widget positions are read.
struct LayoutFrames : test::FrameFixture {
    LayoutFrames() { a11y = true; }
    Node& edit(NodeId id) { return **doc_node_mut(doc_mut(tab()), id); }
    const Node& node(NodeId id) { return *doc_node(*tab().document, id); }
    // A missing widget fails the test but does not stop it: the caller gets a rectangle of zeros
    // and carries on.
    UiRect widget(UiId id) {
        auto w = ui_widget_info(ctx, id);
        EXPECT_TRUE(w.has_value()) << "no widget drawn under the id";
        return w ? w->rect : UiRect{};
    }
    UiRect field(std::string_view id) { return widget(ui_id_child(ui_id(id), "field")); }
    UiRect field(UiId id) { return widget(ui_id_child(id, "field")); }
    static UiVec2 mid(const UiRect& r) { return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; }
    template <class Id>
    void type_into(Id id, std::string_view text) {
        // The click puts the field into editing, the typed text replaces the value shown there,
        // and enter commits it.
        click(mid(field(id)));
        type(text);
        enter();
    }
    std::size_t depth() { return engine_undo_depths(ui.engine, window_tab_id(ui, 0)).first; }
    // The log must hold at least one entry, since back() on an empty container is undefined.
    const LogEntry& last() { return engine_command_log(ui.engine).back(); }
    // The middle of the widget a screen reader knows by that label (the tree is kept on).
    UiVec2 labelled(std::string_view label) {
        // Returns on the first match. The failure below is reached when the label has no bounds at
        // all.
        for (const UiRect& r : test::a11y_bounds_known_as(ctx, label)) return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
        ADD_FAILURE() << "no widget labelled " << label;
        return {};
    }
    // Sets the layout without a command, so it adds no undo step and tests can count from a depth
    // of 0. Passing x places a second frame beside the first, which is 200 wide.
    NodeId layout_frame(AutoLayout al, double x = 0) {
        const NodeId f = add(FrameKind{}, x, 0, 200, 100);
        edit(f).set_layout(std::move(al));
        return f;
    }
};

TEST_F(LayoutFrames, AddAutoLayoutShowsItsRowsAndRemoveTakesItAway) {
    const NodeId f = add(FrameKind{}, 0, 0, 200, 100);
    tab().selection = {f};
    started();
    frame();
    // Looks for the pad before the layout exists, so that finding it later shows that adding the
    // layout brought it in.
    EXPECT_FALSE(ui_widget_info(ctx, ui_id("al_grid", 0))) << "no pad without auto layout";
    click(labelled("Add auto layout"));
    ASSERT_FALSE(engine_command_log(ui.engine).empty());
    EXPECT_EQ(last().id, "layout.add");
    EXPECT_EQ(last().args->at("ids"), Json::array({f}));
    ASSERT_TRUE(node(f).layout().has_value());
    EXPECT_EQ(depth(), 1u);
    frame();
    frame();
    EXPECT_TRUE(ui_widget_info(ctx, ui_id("al_grid", 0))) << "the pad";
    EXPECT_TRUE(ui_widget_info(ctx, ui_id_child(ui_id("al_padh"), "field"))) << "padding";
    click(labelled("Remove auto layout"));
    EXPECT_EQ(last().id, "layout.remove");
    EXPECT_FALSE(node(f).layout().has_value());
}

// A pad cell's id is three times its main axis position plus its cross axis position. Cell 2 * 3 +
// 1 is 7, which gives main max and cross center.
TEST_F(LayoutFrames, PadClickAndDirectionSegments) {
    AutoLayout al;
    al.main_align = MainAlign::spaceBetween;
    const NodeId f = layout_frame(al);
    tab().selection = {f};
    started();
    frame();
    // With spaceBetween the main axis is already spread, so the click changes the cross alignment
    // and sends the main one back unchanged.
    click(mid(widget(ui_id("al_grid", 0 * 3 + 0))));
    EXPECT_EQ(last().args->at("props"), json_parse(R"({"crossAlign":"min","mainAlign":"spaceBetween"})"));
    al.main_align = MainAlign::min;
    edit(f).set_layout(al);
    frame();
    click(mid(widget(ui_id("al_grid", 2 * 3 + 1))));
    EXPECT_EQ(last().args->at("props"), json_parse(R"({"crossAlign":"center","mainAlign":"max"})"));
    EXPECT_EQ(node(f).layout()->main_align, MainAlign::max);
    EXPECT_EQ(node(f).layout()->cross_align, CrossAlign::center);

    // The selected segment still sends; "Grid" turns the layout into a grid.
    const std::size_t before = engine_command_log(ui.engine).size();
    click(labelled("Horizontal"));
    ASSERT_EQ(engine_command_log(ui.engine).size(), before + 1);
    EXPECT_EQ(last().args->at("props"), json_parse(R"({"layout":"horizontal"})"));
    click(labelled("Grid"));
    EXPECT_EQ(node(f).layout()->mode, LayoutMode::grid);
}

TEST_F(LayoutFrames, AnInstanceLocksDirectionAndItsLayersTheirSize) {
    const NodeId inst = add(InstanceKind{}, 0, 0, 200, 100);
    edit(inst).set_layout(AutoLayout{});
    tab().selection = {inst};
    started();
    frame();
    click(labelled("Grid"));
    // Goes through the whole log instead of calling last(), because the log may be empty when the
    // click ran nothing.
    for (const LogEntry& e : engine_command_log(ui.engine)) EXPECT_NE(e.id, "node.set") << "the faded row ran a command";
    type_into("lay_w", "150");
    EXPECT_EQ(node(inst).width, 150) << "an instance's own size stays editable";

    // A layer inside the instance: its size comes from the main component.
    const NodeId inner = add(RectangleKind{}, 0, 0, 30, 30, inst);
    tab().selection = {inner};
    frame();
    frame();
    type_into("lay_w", "60");
    EXPECT_EQ(node(inner).width, 30);
}

TEST_F(LayoutFrames, GapsTypedInFixedAndGridLayouts) {
    AutoLayout al;
    const NodeId h = layout_frame(al);
    tab().selection = {h};
    started();
    frame();
    // The same entry of -8 is stored in this layout but raised to 0 in the grid below, so the
    // lower limit depends on the layout mode.
    type_into("al_gap", "-8");
    EXPECT_EQ(node(h).layout()->gap, -8) << "negative gaps are allowed";

    al.main_align = MainAlign::spaceAround;
    edit(h).set_layout(al);
    frame();
    // Typing a gap keeps spaceAround. The gap between wrapped lines behaves differently: a typed
    // value there also switches its spread mode off.
    type_into("al_gap", "12");
    EXPECT_EQ(node(h).layout()->gap, 12);
    EXPECT_EQ(node(h).layout()->main_align, MainAlign::spaceAround) << "the mode stays";

    AutoLayout grid;
    grid.mode = LayoutMode::grid;
    const NodeId g = layout_frame(grid, 300);
    tab().selection = {g};
    frame();
    frame();
    type_into("al_gap", "-8");
    EXPECT_EQ(node(g).layout()->gap, 0) << "a grid's column gap is at least 0";
    // A grid needs at least one column, so 0 is sent as 1.
    type_into("al_cols", "0");
    EXPECT_EQ(last().args->at("props"), json_parse(R"({"gridColumns":1})"));
}

// Padding shows "Mixed" for unequal sides and takes a typed value; a relative entry there has no
// single value to act on. A wrap's "Auto" gap takes a typed gap and leaves the spread mode. The
// baseline and clip boxes send the opposite of what they show.
TEST_F(LayoutFrames, PaddingWrapGapBaselineAndClip) {
    AutoLayout al;
    al.padding = {4, 16, 4, 8};
    al.wrap = true;
    al.content_align = ContentAlign::spaceBetween;
    al.cross_align = CrossAlign::baseline;
    const NodeId f = layout_frame(al), g = layout_frame(al, 300);
    edit(f).clip = true;
    edit(g).clip = false;
    tab().selection = {f, g};
    started();
    frame();
    // The unchanged depth of 0 shows that the relative entry was dropped and also that building
    // the two frames added no steps.
    type_into("al_padh", "+2");
    EXPECT_EQ(depth(), 0u) << "no layer has a single horizontal padding";
    type_into("al_padh", "12");
    EXPECT_EQ(last().args->at("props"), json_parse(R"({"paddingHorizontal":12})"));
    EXPECT_EQ(last().args->at("ids"), Json::array({f, g}));
    EXPECT_EQ(node(g).layout()->padding[1], 12);
    type_into("al_crossgap", "10");
    // The one command carries both the new gap and the change from spaceBetween to auto.
    EXPECT_EQ(last().args->at("props"), json_parse(R"({"contentAlign":"auto","crossGap":10})"));
    EXPECT_EQ(node(f).layout()->content_align, ContentAlign::auto_);
    // Both frames align to baselines, so the box is checked and the click sends min to turn it
    // off.
    click(labelled("Align text baselines"));
    EXPECT_EQ(last().args->at("props"), json_parse(R"({"crossAlign":"min"})"));
    // One frame clips and the other does not. The box therefore shows unchecked, and its opposite,
    // true, goes to both.
    click(labelled("Clip content"));
    EXPECT_EQ(last().args->at("props"), json_parse(R"({"clip":true})")) << "mixed shows unchecked";
}

TEST_F(LayoutFrames, RelativeWidthOverMixedIsOneStep) {
    const NodeId a = add(RectangleKind{}, 0, 0, 50, 10), b = add(RectangleKind{}, 0, 40, 80, 10);
    tab().selection = {a, b};
    started();
    frame();
    // Applied to each layer's own width, 50 to 100 and 80 to 160, yet undone as one step.
    type_into("lay_w", "*2");
    EXPECT_EQ(node(a).width, 100);
    EXPECT_EQ(node(b).width, 160);
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(engine_undo_labels(ui.engine, window_tab_id(ui, 0), 1).at(0), "Edit");
    // The depth stays at 1, so the invalid result neither changes a width nor leaves an empty undo
    // step.
    type_into("lay_w", "/0");
    EXPECT_EQ(depth(), 1u) << "a division by zero changes nothing";
}

// A relative entry over a "Mixed" limit acts on each layer's own limit, in one step; a layer
// without the limit is left out.
TEST_F(LayoutFrames, RelativeLimitOverMixedAppliesPerLayer) {
    const NodeId f = layout_frame(AutoLayout{});
    const NodeId c1 = add(RectangleKind{}, 0, 0, 50, 10, f), c2 = add(RectangleKind{}, 0, 0, 60, 10, f),
                 c3 = add(RectangleKind{}, 0, 0, 70, 10, f);
    ChildLayout l1, l2;
    l1.min_w = 40;
    l2.min_w = 60;
    edit(c1).set_child_layout(l1);
    edit(c2).set_child_layout(l2);
    tab().selection = {c1, c2, c3};
    started();
    frame();
    // Gives 40 + 10 = 50 and 60 + 10 = 70. The third child has no minimum to add to, so it must
    // not gain one of 10.
    type_into(ui_id("lay_limit", "minWidth"), "+10");
    EXPECT_EQ(node(c1).child_layout().min_w, 50);
    EXPECT_EQ(node(c2).child_layout().min_w, 70);
    EXPECT_EQ(node(c3).child_layout().min_w, std::nullopt);
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(engine_undo_labels(ui.engine, window_tab_id(ui, 0), 1).at(0), "Edit");
    // An absolute value goes to every layer.
    type_into(ui_id("lay_limit", "minWidth"), "30");
    for (NodeId id : {c1, c2, c3}) EXPECT_EQ(node(id).child_layout().min_w, 30);
}

// The limits row of two children, one with a minimum width: the empty slot adds the first layer's
// width, the remove button clears both limits of the axis.
TEST_F(LayoutFrames, LimitPlaceholderAndRemoveButton) {
    const NodeId f = layout_frame(AutoLayout{});
    const NodeId c1 = add(RectangleKind{}, 0, 0, 120, 10, f), c2 = add(RectangleKind{}, 0, 0, 80, 10, f);
    ChildLayout l1;
    l1.min_w = 40;
    edit(c1).set_child_layout(l1);
    tab().selection = {c1, c2};
    started();
    frame();
    // Neither child has a maximum yet. The value is taken from the first selected layer, 120 wide,
    // and the second gets 120 as well although it is 80 wide.
    click(labelled("Add max width"));
    EXPECT_EQ(last().args->at("props"), json_parse(R"({"maxWidth":120})"));
    EXPECT_EQ(node(c2).child_layout().max_w, 120);
    frame();
    click(labelled("Remove min and max width"));
    // Null removes a limit, in contrast to 0, which would be a value. Both keys are sent together,
    // so minimum and maximum go in one command.
    EXPECT_EQ(last().args->at("props"), json_parse(R"({"maxWidth":null,"minWidth":null})"));
    EXPECT_EQ(node(c1).child_layout().min_w, std::nullopt);
    EXPECT_EQ(node(c1).child_layout().max_w, std::nullopt);
}

// Track fields of a single grid frame: a typed size makes a hug track fixed; a fill track keeps its
// sizing and takes no negative value.
TEST_F(LayoutFrames, TrackFieldsSendTheirSizing) {
    AutoLayout grid;
    grid.mode = LayoutMode::grid;
    grid.column_tracks = {{Sizing::hug, 0}};
    const NodeId g = layout_frame(grid);
    add(RectangleKind{}, 0, 0, 30, 10, g);
    tab().selection = {g};
    started();
    frame();
    // The track starts as hug with value 0. A typed number cannot be kept by a track that hugs its
    // content, so the command switches it to fixed along with the value 40.
    type_into(ui_id("al_track", 0, "columns"), "40");
    EXPECT_EQ(last().id, "layout.setTrack");
    EXPECT_EQ(last().args, json_parse(R"({"axis":"columns","ids":[)" + std::to_string(g) +
                                       R"(],"index":0,"sizing":"fixed","value":40})"));
    EXPECT_EQ(node(g).layout()->column_tracks.at(0), (GridTrack{Sizing::fixed, 40}));
    // This row keeps fill as its sizing, and the -5 is raised to 0 before the command is sent.
    type_into(ui_id("al_track", 1, "rows"), "-5");
    EXPECT_EQ(last().args->at("sizing"), "fill");
    EXPECT_EQ(last().args->at("value"), 0);
}

TEST_F(LayoutFrames, GridChildColumnKeepsTheShownRow) {
    AutoLayout grid;
    grid.mode = LayoutMode::grid;
    grid.grid_columns = 3;
    const NodeId g = layout_frame(grid);
    std::vector<NodeId> kids;
    for (int i = 0; i < 6; ++i) kids.push_back(add(RectangleKind{}, 0, 0, 10, 10, g));
    // Six children in three columns put index 5 in row 5 / 3 = 1 and column 5 % 3 = 2, counted
    // from 0.
    tab().selection = {kids[5]};
    started();
    frame();
    // The field counts from 1, so typing 1 stores column 0. The row is sent too, which pins the
    // child to the row it was shown in instead of leaving it to automatic placement.
    type_into("al_cell_col", "1");
    EXPECT_EQ(last().args->at("props"), json_parse(R"({"gridColumn":0,"gridRow":1})"));
    EXPECT_EQ(node(kids[5]).child_layout().grid_column, 0u);
    EXPECT_EQ(node(kids[5]).child_layout().grid_row, 1u);
    frame();
    type_into("al_span_c", "0");
    EXPECT_EQ(last().args->at("props"), json_parse(R"({"gridColumnSpan":1})"));
}

TEST_F(LayoutFrames, ScaleByANewWidthAboutTheBottomRight) {
    const NodeId r = add(RectangleKind{}, 0, 0, 100, 50);
    tab().selection = {r};
    // Scale has to be the active tool before the frames are drawn, because this test uses the
    // scale fields and anchor dots.
    engine_tools(ui.engine).active = tool_kind::Scale;
    started();
    frame();
    // Dot 2 * 3 + 2 is 8, the last of the nine, and sets the anchor to {2, 2}, the bottom right.
    click(mid(widget(ui_id("scale_anchor_dot", 2 * 3 + 2))));
    EXPECT_EQ(ui.engine.tools().scale_anchor, (std::array<std::uint8_t, 2>{2, 2}));
    frame();
    // A width of 150 over 100 is a factor of 1.5, and the height follows from 50 to 75. Scaling
    // about (100, 50) moves the origin to (-50, -25), so the bottom-right corner stays where it
    // was.
    type_into("scale_w", "150");
    EXPECT_EQ(last().id, "transform.scale");
    EXPECT_EQ(last().args->at("factor"), 1.5);
    EXPECT_EQ(last().args->at("cx"), 100);
    EXPECT_EQ(last().args->at("cy"), 50);
    const Node& n = node(r);
    EXPECT_DOUBLE_EQ(n.width, 150);
    EXPECT_DOUBLE_EQ(n.height, 75);
    EXPECT_DOUBLE_EQ(n.transform.e() + n.width, 100) << "the bottom-right stays";
    EXPECT_DOUBLE_EQ(n.transform.f() + n.height, 50);
    // Counted after the real scale, so the check below sees whether a factor of 1 adds a step that
    // would undo nothing.
    const std::size_t steps = depth();
    type_into("scale_k", "1");
    EXPECT_EQ(depth(), steps) << "a factor of 1 runs nothing";
}

}  // namespace
}  // namespace zelto::shell
