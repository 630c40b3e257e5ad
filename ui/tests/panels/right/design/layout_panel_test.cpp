// What the Layout and Scale sections show for a selection: the shared auto layout and the header,
// the alignment pad's bars and clicks, gap texts, dimensions and sizing menus, grid track rows and a
// grid child's cell, and the scale factor and pivot.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "fixtures/numbers.hpp"
#include "fixtures/shell_fixture.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/panels/right/design/layout_panel.hpp"

namespace zelto::shell {
namespace {

// Builds small documents in a test tab and checks the plain functions the two sections read from,
// without drawing a frame. Tests that need a document add nodes through the fixture, change them
// in place with edit, and pass an array of ids to a read such as layout_selection,
// dimensions_values or grid_child_values. What comes back is a snapshot, so a test reads again
// after an edit. The id 999999 is one the document does not hold, and how it counts differs from
// read to read.
constexpr double kLayoutInf = std::numeric_limits<double>::infinity();
using zelto::test::kNaN;

struct LayoutPanel : test::ShellFixture {
    Document& d() { return doc_mut(tab()); }
    const Document& doc() { return *tab().document; }
    // Dereferences the lookup result and then the node pointer with no check, so the id must be
    // one the document holds; 999999 is passed to the reads alone.
    Node& edit(NodeId id) { return **doc_node_mut(d(), id); }
    // The layout is taken by value and moved into the node, so a test can go on changing its own
    // AutoLayout and pass it again. A width or height can be given only after an explicit parent,
    // hence the 0 in calls such as frame(grid, 0, 400, 3000).
    NodeId frame(AutoLayout al, NodeId parent = 0, double w = 100, double h = 100) {
        const NodeId id = add(FrameKind{}, 0, 0, w, h, parent);
        edit(id).set_layout(std::move(al));
        return id;
    }
    void child_layout(NodeId id, const ChildLayout& c) { edit(id).set_child_layout(c); }
};

TEST_F(LayoutPanel, SharedAutoLayoutAndTheHeader) {
    AutoLayout al;
    // Two tracks are needed because a case below changes the value of the one at index 1.
    al.column_tracks = {{Sizing::fixed, 40}, {Sizing::fill, 1}};
    const NodeId a = frame(al), b = frame(al);
    const NodeId ab[] = {a, b, 999999};
    LayoutSelection s = layout_selection(doc(), ab);
    ASSERT_TRUE(s.shared) << "missing ids are skipped in the comparison";
    EXPECT_EQ(s.shared->column_tracks.size(), 2u);
    EXPECT_FALSE(s.frame_like) << "a missing id makes the selection not frame-like";
    // Remove depends on the shared layout and not on frame_like, which the missing id has just
    // made false.
    EXPECT_EQ(layout_header_button(s), LayoutHeaderButton::Remove);

    struct Case {
        const char* what;
        void (*change)(AutoLayout&);
    };
    // Each entry changes one thing, so a failure names the field the comparison overlooked. The
    // lambdas capture nothing, which lets them convert to the plain function pointer in Case.
    for (const Case& c : std::to_array<Case>({
             {"gap by 1", [](AutoLayout& x) { x.gap += 1; }},
             {"a track's value", [](AutoLayout& x) { x.column_tracks[1].value = 2; }},
             {"one more row track", [](AutoLayout& x) { x.row_tracks.push_back({}); }},
             {"reverse stacking", [](AutoLayout& x) { x.reverse_z = true; }},
             {"a NaN gap", [](AutoLayout& x) { x.gap = kNaN; }},
         })) {
        // Starts from a fresh copy of al each round so the changes do not add up. Frame a keeps
        // the original, and b differs from it in one field.
        AutoLayout other = al;
        c.change(other);
        edit(b).set_layout(other);
        const NodeId pair[] = {a, b};
        s = layout_selection(doc(), pair);
        EXPECT_FALSE(s.shared) << c.what;
        EXPECT_EQ(layout_header_button(s), LayoutHeaderButton::Add) << c.what;
    }
    edit(b).set_layout(std::nullopt);
    const NodeId pair[] = {a, b};
    EXPECT_EQ(layout_header_button(layout_selection(doc(), pair)), LayoutHeaderButton::Add) << "only some have one";

    const NodeId rect = add(RectangleKind{}, 0, 0, 10, 10);
    const NodeId r[] = {rect};
    s = layout_selection(doc(), r);
    EXPECT_FALSE(s.frame_like);
    EXPECT_EQ(layout_header_button(s), LayoutHeaderButton::None);

    // An instance: locked (no button), not inside; a layer in it: both.
    const NodeId inst = add(InstanceKind{}, 0, 0, 50, 50);
    const NodeId inner = add(FrameKind{}, 0, 0, 10, 10, inst);
    const NodeId i1[] = {inst};
    s = layout_selection(doc(), i1);
    EXPECT_TRUE(s.instance_locked);
    EXPECT_FALSE(s.inside_instance);
    EXPECT_EQ(layout_header_button(s), LayoutHeaderButton::None);
    const NodeId i2[] = {inner};
    s = layout_selection(doc(), i2);
    EXPECT_TRUE(s.instance_locked && s.inside_instance);
    // Below a filled slot the instance is out of reach, whichever selected layer is asked first.
    const NodeId slot = add(FrameKind{}, 0, 0, 10, 10, inst);
    // This entry in the overrides is what makes the frame count as a filled slot; the layers put
    // under it next are then free of the instance.
    edit(slot).overrides_mut().insert("slot");
    const NodeId in_slot = add(RectangleKind{}, 0, 0, 5, 5, slot), beside = add(RectangleKind{}, 0, 0, 5, 5, slot);
    const NodeId slotted[] = {in_slot, beside};
    s = layout_selection(doc(), slotted);
    EXPECT_FALSE(s.instance_locked || s.inside_instance);
    // One layer still in the instance's reach locks the whole selection, in either order. The
    // third pair shows that the slot frame itself stays in reach although its children do not.
    for (const auto& mixed : {std::array{in_slot, inner}, std::array{inner, in_slot}, std::array{slot, in_slot}}) {
        s = layout_selection(doc(), mixed);
        EXPECT_TRUE(s.instance_locked && s.inside_instance) << mixed[0];
    }

    // Clip: every found layer clips.
    edit(a).clip = true;
    edit(b).clip = false;
    EXPECT_FALSE(layout_selection(doc(), pair).clip_all);
    edit(b).clip = true;
    EXPECT_TRUE(layout_selection(doc(), pair).clip_all);
}

// The flag needs every id found, every parent a grid and no absolute child. After the passing
// case, each selection breaks one of these and keeps the other two, so a failure points at one
// condition.
TEST_F(LayoutPanel, GridChildrenNeedAGridParentAndNoAbsolute) {
    AutoLayout grid;
    grid.mode = LayoutMode::grid;
    const NodeId g = frame(grid), h = frame(AutoLayout{});
    const NodeId a = add(RectangleKind{}, 0, 0, 10, 10, g), b = add(RectangleKind{}, 0, 0, 10, 10, g);
    const NodeId in_h = add(RectangleKind{}, 0, 0, 10, 10, h);
    const NodeId ab[] = {a, b};
    EXPECT_TRUE(layout_selection(doc(), ab).grid_children);
    const NodeId with_missing[] = {a, 999999};
    EXPECT_FALSE(layout_selection(doc(), with_missing).grid_children);
    const NodeId mixed_parents[] = {a, in_h};
    EXPECT_FALSE(layout_selection(doc(), mixed_parents).grid_children);
    ChildLayout abs;
    abs.absolute = true;
    child_layout(b, abs);
    EXPECT_FALSE(layout_selection(doc(), ab).grid_children);
}

// The pad's columns follow the main axis in horizontal and grid layouts and the cross axis in
// vertical ones. The same cell therefore stands for swapped values: column 2, row 1 is main max
// and cross center when horizontal, but main center and cross max when vertical.
TEST_F(LayoutPanel, PadCellsAndClicks) {
    // Bars: (layout, main, cross, wrap, content) → the cells that show a bar, as "c,r" pairs.
    struct Case {
        LayoutMode mode;
        MainAlign main;
        CrossAlign cross;
        bool wrap;
        ContentAlign content;
        std::vector<std::pair<int, int>> bars;
    };
    using LM = LayoutMode;
    using MA = MainAlign;
    using CA = CrossAlign;
    // A space mode spreads bars over the main axis: horizontal spaceBetween with cross center
    // fills row 1 in all three columns. Baseline shares row 0 with min. With wrap on, a content
    // spaceBetween spreads over the cross axis instead, giving column 0 in all three rows. The
    // grid case has the same wrap and content values and still shows one bar, at column 2, row 1.
    for (const Case& c : std::vector<Case>{
             {LM::vertical, MA::center, CA::max, false, ContentAlign::auto_, {{2, 1}}},
             {LM::horizontal, MA::spaceBetween, CA::center, false, ContentAlign::auto_, {{0, 1}, {1, 1}, {2, 1}}},
             {LM::horizontal, MA::min, CA::baseline, false, ContentAlign::auto_, {{0, 0}}},
             {LM::horizontal, MA::min, CA::min, true, ContentAlign::spaceBetween, {{0, 0}, {0, 1}, {0, 2}}},
             {LM::grid, MA::max, CA::center, true, ContentAlign::spaceBetween, {{2, 1}}},
             {LM::vertical, MA::spaceEvenly, CA::min, false, ContentAlign::auto_, {{0, 0}, {0, 1}, {0, 2}}},
         }) {
        AutoLayout al;
        al.mode = c.mode;
        al.main_align = c.main;
        al.cross_align = c.cross;
        al.wrap = c.wrap;
        al.content_align = c.content;
        std::vector<std::pair<int, int>> bars;
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                if (layout_pad_cell_selected(al, col, r)) bars.emplace_back(col, r);
        // Cells are collected row by row, while pairs sort by column and then row, so both sides
        // are brought to one order before the comparison.
        std::sort(bars.begin(), bars.end());
        EXPECT_EQ(bars, c.bars) << static_cast<int>(c.mode) << " " << static_cast<int>(c.main);
    }

    // Clicks: a space mode repeats the main alignment; a grid always sends the cell's column.
    struct Click {
        LayoutMode mode;
        MainAlign main;
        int c, r;
        const char* props;
    };
    // In the first case the click at column 0 would mean main min, but spaceBetween is kept and
    // only the cross value comes from the cell. The grid case stores spaceEvenly and still sends
    // center, because its column 1 replaces the space mode.
    for (const Click& k : std::vector<Click>{
             {LM::horizontal, MA::spaceBetween, 0, 0, R"({"crossAlign":"min","mainAlign":"spaceBetween"})"},
             {LM::horizontal, MA::min, 2, 1, R"({"crossAlign":"center","mainAlign":"max"})"},
             {LM::vertical, MA::min, 2, 1, R"({"crossAlign":"max","mainAlign":"center"})"},
             {LM::vertical, MA::spaceAround, 1, 2, R"({"crossAlign":"center","mainAlign":"spaceAround"})"},
             {LM::grid, MA::spaceEvenly, 1, 0, R"({"crossAlign":"min","mainAlign":"center"})"},
         }) {
        AutoLayout al;
        al.mode = k.mode;
        al.main_align = k.main;
        EXPECT_EQ(layout_pad_click_props(al, k.c, k.r), json_parse(k.props)) << k.props;
    }
    // With the pad's corner at (100, 200), the first cell's centre lies 12 right and 10 down.
    // Column 2 adds 2 x 24 = 48 and row 1 adds 22, giving (160, 232).
    const UiVec2 centre = layout_pad_cell_centre({100, 200}, 2, 1);
    EXPECT_EQ(centre.x, 100 + 12 + 48);
    EXPECT_EQ(centre.y, 200 + 10 + 22);
}

TEST_F(LayoutPanel, GapAndPaddingTexts) {
    AutoLayout al;
    al.gap = 12;
    struct Case {
        MainAlign a;
        std::string_view text;
        bool shows_gap;
    };
    // The gap of 12 stays stored in every case, so an empty result comes from the alignment and
    // not from a missing value.
    for (const Case& c : std::to_array<Case>({{MainAlign::min, "Fixed gap", true},
                                              {MainAlign::center, "Fixed gap", true},
                                              {MainAlign::max, "Fixed gap", true},
                                              {MainAlign::spaceBetween, "Space between", false},
                                              {MainAlign::spaceAround, "Space around", false},
                                              {MainAlign::spaceEvenly, "Space evenly", false}})) {
        al.main_align = c.a;
        EXPECT_EQ(layout_auto_gap_text(c.a), c.text);
        EXPECT_EQ(layout_gap_shown(al).has_value(), c.shows_gap) << c.text;
    }
    EXPECT_EQ(json_of_main_align(MainAlign::spaceEvenly), "spaceEvenly");
    // Entries 1 and 3 are the horizontal pair and entries 0 and 2 the vertical one. Here 16 and 8
    // differ, so there is no single horizontal value, while 4 and 4 read as 4.
    al.padding = {4, 16, 4, 8};
    EXPECT_EQ(layout_padding_h(al), std::nullopt);
    EXPECT_EQ(layout_padding_v(al), 4);
    // Only a double keeps these two apart: floats near 8 are about 0.00000095 apart, so 8.0000001
    // would collapse to 8 and the pair would look equal.
    al.padding = {4, 8.0000001, 5, 8};
    EXPECT_EQ(layout_padding_h(al), std::nullopt) << "exact equality, nothing rounded";
}

TEST_F(LayoutPanel, DimensionsValues) {
    // The widths 100 and 100.004 agree at two decimals and read as one value of 100. Changing b to
    // 100.01 below makes them differ there, so the width turns mixed. The paddings, by contrast,
    // need exact equality.
    const NodeId a = add(RectangleKind{}, 0, 0, 100, 10), b = add(RectangleKind{}, 0, 0, 100.004, 10);
    const NodeId ab[] = {a, b, 999999};
    DimensionsValues v = dimensions_values(doc(), ab, false);
    EXPECT_EQ(v.width, 100);
    EXPECT_EQ(v.height, 10);
    EXPECT_FALSE(v.sizing_offered) << "a rectangle outside auto layout: only the size row";
    EXPECT_FALSE(v.al_children) << "a missing id makes it false";
    edit(b).width = 100.01;
    EXPECT_EQ(dimensions_values(doc(), ab, false).width, std::nullopt);
    edit(a).constrain_proportions = true;
    EXPECT_EQ(dimensions_values(doc(), ab, false).constrain, ConstrainState::Mixed);

    // Children of an auto-layout frame, one with a minimum width.
    AutoLayout al;
    const NodeId f = add(FrameKind{}, 0, 0, 300, 100);
    edit(f).set_layout(al);
    const NodeId c1 = add(RectangleKind{}, 0, 0, 120, 10, f), c2 = add(RectangleKind{}, 0, 0, 80, 10, f);
    ChildLayout lim;
    lim.min_w = 40;
    // Only c1 gets a minimum width and hug, and c2 keeps its defaults. That makes the horizontal
    // sizing mixed and the limit present on one layer but not common to both, while the vertical
    // axis stays uniform.
    lim.sizing_h = Sizing::hug;
    child_layout(c1, lim);
    const NodeId kids[] = {c1, c2};
    v = dimensions_values(doc(), kids, false);
    EXPECT_TRUE(v.sizing_offered && v.fill_offered && v.limits_offered);
    // Hug is not offered for these rectangles even though c1 has it stored; what a layer holds
    // does not decide what the menu may offer.
    EXPECT_FALSE(v.hug_offered);
    EXPECT_EQ(v.sizing[0], std::nullopt) << "hug and fixed: mixed";
    EXPECT_EQ(sizing_text(v.sizing[0]), "Mixed");
    EXPECT_EQ(v.sizing[1], Sizing::fixed);
    EXPECT_TRUE(v.has_limit[0]);
    EXPECT_FALSE(v.has_limit[1]);
    EXPECT_TRUE(v.limit_any[0]);
    EXPECT_EQ(v.limit_common[0], std::nullopt) << "one lacks it: Mixed";
    EXPECT_FALSE(v.limit_any[1]);
    ChildLayout lim2;
    // Now both layers have a minimum, and 40 and 40.004 count as equal by the same tolerance as
    // the widths, so the common limit is 40.
    lim2.min_w = 40.004;
    child_layout(c2, lim2);
    EXPECT_EQ(dimensions_values(doc(), kids, false).limit_common[0], 40);
    ChildLayout abs;
    // One absolute child withdraws Fill and the limits from the whole selection, although c1 is
    // still in the flow and still has its minimum width.
    abs.absolute = true;
    child_layout(c2, abs);
    v = dimensions_values(doc(), kids, false);
    EXPECT_FALSE(v.fill_offered || v.limits_offered) << "an absolute child";

    // Text at the top of the page: sizing with Hug, no Fill, no limits.
    const NodeId t = *doc_create_node(d(), page, TextData{}, "T", 0, 0, 10, 10);
    const NodeId tt[] = {t};
    v = dimensions_values(doc(), tt, false);
    EXPECT_TRUE(v.sizing_offered && v.hug_offered);
    EXPECT_FALSE(v.fill_offered || v.limits_offered);
}

TEST_F(LayoutPanel, SizingMenuEntries) {
    // A separator is the entry with an empty label. It is written as "--" here so that its
    // position shows up in the compared lists.
    auto labels = [](const SizingMenuInput& in) {
        std::vector<std::string> out;
        for (const SizingMenuEntry& e : layout_sizing_menu_entries(in)) out.emplace_back(e.label.empty() ? "--" : e.label);
        return out;
    };
    using V = std::vector<std::string>;
    SizingMenuInput in;
    in.axis = &sizing_axis(true);
    // One input is built up through the test, so each later step inherits what was set before;
    // fields that must not carry over are reset explicitly, such as hug_from_auto_layout further
    // down.
    in.fill_allowed = in.show_limits = true;
    in.current_size = 120;
    EXPECT_EQ(labels(in), (V{"Fixed", "Fill container", "--", "Add min width", "Add max width"}));
    // Hug goes between Fixed and Fill, so every later entry moves down by one. The all-text input
    // below gets Hug without this flag.
    in.hug_from_auto_layout = true;
    EXPECT_EQ(labels(in), (V{"Fixed", "Hug contents", "Fill container", "--", "Add min width", "Add max width"}));

    SizingMenuInput text;
    text.axis = &sizing_axis(true);
    text.all_text = true;
    EXPECT_EQ(labels(text), (V{"Fixed", "Hug contents"})) << "no separator without limits";

    // The first layer has a minimum width: no "Add min width"; the add entry sends its size.
    Node first = doc_node_new(1, RectangleKind{}, "L", 120, 10);
    ChildLayout c;
    c.min_w = 40;
    first.set_child_layout(c);
    // Keeps a pointer to the local node, which must outlive every later call that uses this input.
    in.first = &first;
    in.has_limits = true;
    in.hug_from_auto_layout = false;
    // Without Hug the indices are 0 Fixed, 1 Fill, 2 the separator, 3 "Add max width" and 4
    // "Remove min and max". The add entry sends the current size of 120, and the remove entry
    // nulls both limits although only the minimum was stored.
    const auto entries = layout_sizing_menu_entries(in);
    EXPECT_EQ(labels(in), (V{"Fixed", "Fill container", "--", "Add max width", "Remove min and max"}));
    EXPECT_EQ(entries[3].props, json_parse(R"({"maxWidth":120})"));
    EXPECT_EQ(entries[4].props, json_parse(R"({"maxWidth":null,"minWidth":null})"));
    EXPECT_EQ(entries[1].props, json_parse(R"({"sizingH":"fill"})"));

    // The height axis of the same layer offers both add entries; a non-finite size adds null.
    in.axis = &sizing_axis(false);
    // The flag changes together with the axis. The layer's minimum is on its width, so it does not
    // hide "Add min height", which is back at index 3.
    in.horizontal = false;
    // JSON has no infinity, so the add entry is expected to carry null where a size would stand.
    in.current_size = kLayoutInf;
    const auto tall = layout_sizing_menu_entries(in);
    EXPECT_EQ(tall[3].label, "Add min height");
    EXPECT_EQ(tall[3].props, json_parse(R"({"minHeight":null})"));
    EXPECT_EQ(tall[0].props, json_parse(R"({"sizingV":"fixed"})"));
}

TEST_F(LayoutPanel, TrackRowsFromOneResolve) {
    AutoLayout grid;
    grid.mode = LayoutMode::grid;
    grid.grid_columns = 3;
    grid.grid_rows = 30;
    // One track is stored for three columns, so columns 1 and 2 have to fall back to the default
    // track.
    grid.column_tracks = {{Sizing::hug, 0}};
    const NodeId g = frame(grid, 0, 400, 3000);
    // The only child sets the width of the hug column: 37.456 is shown as 37.46.
    add(RectangleKind{}, 0, 0, 37.456, 10, g);
    const NodeId one[] = {g};
    const std::vector<TrackRow> rows = layout_track_rows(doc(), one, grid);
    std::size_t columns = 0, row_count = 0;
    for (const TrackRow& t : rows) (t.axis == "columns" ? columns : row_count)++;
    EXPECT_EQ(columns, 3u);
    EXPECT_EQ(row_count, kMaxTrackRows) << "30 rows list 24";
    // The checks below index the first three rows, which works because the columns are listed
    // before the rows; the assert stops the test before a short list is read out of range.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].stored.sizing, Sizing::hug);
    EXPECT_EQ(rows[0].shown, 37.46) << "a hug track shows its resolved size at two decimals";
    EXPECT_EQ(rows[1].stored, (GridTrack{Sizing::fill, 1})) << "past the stored list: fill 1";
    // A fill track shows its stored weight of 1 and not the width it resolves to, unlike the hug
    // track.
    EXPECT_EQ(rows[2].shown, 1);

    const NodeId two[] = {g, frame(grid)};
    EXPECT_TRUE(layout_track_rows(doc(), two, grid).empty()) << "two frames: no track rows";
    // The frame in the document is still a grid, so the empty result comes from the mode of the
    // layout passed in.
    AutoLayout horizontal;
    EXPECT_TRUE(layout_track_rows(doc(), one, horizontal).empty());

    // A grid of 10,000 columns still lists 24 rows per axis.
    grid.grid_columns = 10000;
    grid.grid_rows = 2;
    grid.column_tracks.clear();
    // The read takes both the document and a layout, so the changed grid has to be stored in the
    // node as well as passed. The 10,000 columns list 24 rows and the two grid rows list 2, 26 in
    // all.
    edit(g).set_layout(grid);
    EXPECT_EQ(layout_track_rows(doc(), one, grid).size(), kMaxTrackRows + 2);
}

TEST_F(LayoutPanel, GridChildCellSpansAndAlignment) {
    AutoLayout grid;
    grid.mode = LayoutMode::grid;
    grid.grid_columns = 3;
    const NodeId g = frame(grid, 0, 300, 200);
    std::vector<NodeId> kids;
    // None of the six has a cell set, so they fill the three columns in order. The sixth has index
    // 5: column 5 % 3 = 2 and row 5 / 3 = 1, both counted from zero.
    for (int i = 0; i < 6; ++i) kids.push_back(add(RectangleKind{}, 0, 0, 10, 10, g));
    const NodeId sixth[] = {kids[5]};
    GridChildValues v = grid_child_values(doc(), sixth);
    ASSERT_TRUE(v.cell);
    EXPECT_EQ(*v.cell, (std::array<std::uint64_t, 2>{2, 1})) << "shown as 3 and 2";
    EXPECT_FALSE(v.anchored);
    EXPECT_EQ(v.column_span, 1u) << "a stored 0 reads 1";
    EXPECT_TRUE(!v.align_h && !v.align_h_mixed) << "Auto";

    ChildLayout row_only;
    row_only.grid_row = 1;
    // The span and alignment are set here for the two-layer comparison further down; the anchored
    // check needs only the row.
    row_only.grid_column_span = 2;
    row_only.grid_align_h = CellAlign::max;
    child_layout(kids[0], row_only);
    const NodeId first[] = {kids[0]};
    EXPECT_TRUE(grid_child_values(doc(), first).anchored) << "only the row set: Place automatically shows";

    const NodeId two[] = {kids[0], kids[1], 999999};
    // The first layer spans 2 columns and the second reads 1, so there is no common column span,
    // while both read a row span of 1. Max against Auto makes the horizontal alignment mixed; the
    // vertical one is Auto on both. The missing id changes none of this.
    v = grid_child_values(doc(), two);
    EXPECT_FALSE(v.cell) << "two layers: no cell rows";
    EXPECT_EQ(v.column_span, std::nullopt);
    EXPECT_EQ(v.row_span, 1u);
    EXPECT_TRUE(v.align_h_mixed);
    EXPECT_FALSE(v.align_v_mixed);
    const NodeId gone[] = {999999};
    v = grid_child_values(doc(), gone);
    EXPECT_FALSE(v.cell);
    EXPECT_TRUE(v.align_h_mixed) << "nothing found: Mixed";
}

TEST_F(LayoutPanel, ScaleFactorsAndPivots) {
    // The factor is the wanted size over the current one, 300 / 200 = 1.5. A current size of 0
    // gives no factor, and 1e-10 is treated the same way.
    EXPECT_EQ(scale_factor_from_size(300, 200), 1.5);
    EXPECT_EQ(scale_factor_from_size(200, 100.456), 200 / 100.456) << "the unrounded size";
    EXPECT_EQ(scale_factor_from_size(5, 0), std::nullopt);
    EXPECT_EQ(scale_factor_from_size(5, 1e-10), std::nullopt);
    // The first argument picks the column and the second the row, so (2, 2) is the bottom right
    // and (0, 2) the bottom left.
    EXPECT_EQ(scale_anchor_name(2, 2), "br");
    EXPECT_EQ(scale_anchor_name(1, 1), "c");
    EXPECT_EQ(scale_anchor_name(0, 2), "bl");
    EXPECT_EQ(scale_anchor_name(7, 0), "tr") << "clamped to 2";

    // The corners are (10, 20) and (110, 70), so the centre pivot is ((10 + 110) / 2, (20 + 70) /
    // 2) = (60, 45).
    const Rect b{10, 20, 110, 70};
    const NodeId ids[] = {5, 999999};
    struct Case {
        double f;
        std::array<std::uint8_t, 2> anchor;
        std::optional<std::array<double, 3>> want;  // factor, cx, cy
    };
    // Factors are clamped to 0.01 through 100, so 1000 becomes 100 and 0.001 becomes 0.01, and an
    // anchor of 9 is taken as 2. A factor of 1, or one within rounding of it, would change nothing
    // and gives no command, as do zero, negative and non-finite factors.
    for (const Case& c : std::to_array<Case>({
             {2, {1, 1}, std::array<double, 3>{2, 60, 45}},
             {1.5, {2, 2}, std::array<double, 3>{1.5, 110, 70}},
             {1000, {0, 0}, std::array<double, 3>{100, 10, 20}},
             {0.001, {9, 9}, std::array<double, 3>{0.01, 110, 70}},
             {1, {1, 1}, std::nullopt},
             {1 + 1e-12, {1, 1}, std::nullopt},
             {0, {1, 1}, std::nullopt},
             {-2, {1, 1}, std::nullopt},
             {kNaN, {1, 1}, std::nullopt},
             {kLayoutInf, {1, 1}, std::nullopt},
         })) {
        const auto args = scale_command_args(ids, b, c.anchor, ScaleEdit{true, c.f});
        // Stops on a mismatch, so past this line both values are present or both are absent, and
        // the continue covers the second case before anything is dereferenced.
        ASSERT_EQ(args.has_value(), c.want.has_value()) << c.f;
        if (!args) continue;
        EXPECT_EQ(args->at("factor"), (*c.want)[0]) << c.f;
        EXPECT_EQ(args->at("cx"), (*c.want)[1]) << c.f;
        EXPECT_EQ(args->at("cy"), (*c.want)[2]) << c.f;
        EXPECT_EQ(args->at("ids"), json_parse("[5, 999999]")) << "every id, missing ones too";
    }
    EXPECT_FALSE(scale_command_args(ids, b, {1, 1}, ScaleEdit{false, 2})) << "no edit this frame";

    // Bounds: the union of the layers that have a box.
    const NodeId r1 = add(RectangleKind{}, 0, 0, 100, 50), r2 = add(RectangleKind{}, 200, 10, 10, 100);
    // The missing id sits between the two real ones, so skipping it must not end the union early.
    // The boxes reach from 0 to 100 and from 200 to 210 across, which gives x1 = 210; down, the
    // second ends at 10 + 100 = 110.
    const NodeId sel[] = {r1, 999999, r2};
    const auto u = scale_selection_bounds(doc(), sel);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->x0, 0);
    EXPECT_EQ(u->x1, 210);
    EXPECT_EQ(u->y1, 110);
    const NodeId none[] = {999999};
    EXPECT_FALSE(scale_selection_bounds(doc(), none));
}

}  // namespace
}  // namespace zelto::shell
