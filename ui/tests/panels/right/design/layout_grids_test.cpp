// The Layout grid section: labels, kind defaults, setters, the shared list, and in whole frames adding,
// the kind menu, visibility, a typed count and a reorder with the open settings following their grid.
#include <gtest/gtest.h>

#include <cmath>

#include "panels/right/design/section_frames.hpp"
#include "zelto/base/json.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/panels/right/design/layout_grids.hpp"

namespace zelto::shell {
namespace {

// Checks the layout grids of a frame, from label texts and value limits up to edits made through
// the panel. The plain tests call the label, default and setter functions on grids built here,
// which start from the defaults of their kind and then get a count, alignment and size. The
// fixture adds one frame, and its tests press widgets by label, type into fields or drag a row,
// then compare the last command's arguments with the grids stored on the node.
LayoutGrid grid_of(GridKind kind, std::uint32_t count, GridAlign align, double size = 10) {
    LayoutGrid g = layout_grid_defaults(kind);
    g.count = count;
    g.align = align;
    g.size = size;
    return g;
}

// A uniform grid is labelled by its size and its count of 5 is ignored. For columns and rows a
// count of 0 reads as Auto, except with stretch, where it reads as 1 and takes the singular form.
TEST(LayoutGrids, Labels) {
    struct Case {
        LayoutGrid grid;
        const char* want;
    };
    for (const Case& c : std::to_array<Case>({
             {grid_of(GridKind::grid, 5, GridAlign::stretch, 8), "Grid (8)"},
             {grid_of(GridKind::grid, 5, GridAlign::stretch, 0.5), "Grid (0.5)"},
             {grid_of(GridKind::columns, 0, GridAlign::center), "Auto columns"},
             {grid_of(GridKind::columns, 0, GridAlign::stretch), "1 column"},
             {grid_of(GridKind::columns, 12, GridAlign::min), "12 columns"},
             {grid_of(GridKind::rows, 0, GridAlign::max), "Auto rows"},
             {grid_of(GridKind::rows, 1, GridAlign::stretch), "1 row"},
         }))
        EXPECT_EQ(layout_grid_label(c.grid), c.want);
}

TEST(LayoutGrids, DefaultsAndSetters) {
    const LayoutGrid rows = layout_grid_defaults(GridKind::rows);
    EXPECT_EQ(rows.color, (Color{0, 0.4f, 1, 0.1f}));
    EXPECT_EQ(rows.size, 0);
    EXPECT_EQ(layout_grid_defaults(GridKind::grid).size, 10);
    EXPECT_EQ(layout_grid_defaults(GridKind::columns).count, 5u);

    // The same grid runs through all the cases, so a case checks just the field its setter writes.
    LayoutGrid g = layout_grid_defaults(GridKind::columns);
    struct Case {
        void (*set)(LayoutGrid&, double);
        double v;
        double LayoutGrid::*field;
        double want;
    };
    // Size has a floor of 1, gutter a floor of 0, and NaN ends at 1 for size and 0 for offset, so
    // no NaN stays in the grid.
    for (const Case& c : std::to_array<Case>({
             {layout_grid_set_size, 0, &LayoutGrid::size, 1},
             {layout_grid_set_size, std::nan(""), &LayoutGrid::size, 1},
             {layout_grid_set_size, 0.5, &LayoutGrid::size, 1},
             {layout_grid_set_gutter, -8, &LayoutGrid::gutter, 0},
             {layout_grid_set_offset, std::nan(""), &LayoutGrid::offset, 0},
             {layout_grid_set_offset, 12, &LayoutGrid::offset, 12},
         })) {
        c.set(g, c.v);
        EXPECT_EQ(g.*c.field, c.want) << c.v;
    }
    // Starts with count and size both 0 to trigger the two repairs: stretch raises the count to 1,
    // and leaving stretch for center fills in a size of 60.
    g = grid_of(GridKind::columns, 0, GridAlign::min, 0);
    layout_grid_set_align(g, GridAlign::stretch);
    EXPECT_EQ(g.count, 1u) << "stretch needs a count";
    layout_grid_set_align(g, GridAlign::center);
    EXPECT_EQ(g.size, 60) << "no size: 60";
    // Changing the alignment keeps 0.5, although the size setter would raise that value to 1.
    g.size = 0.5;
    layout_grid_set_align(g, GridAlign::max);
    EXPECT_EQ(g.size, 0.5) << "a positive size stays";
    g.color.a = 0.1f;
    // The given colour has alpha 1, but the grid keeps its own 0.1. When its own alpha is NaN, as
    // in the next case, it becomes 0.
    layout_grid_set_rgb(g, Color{0, 1, 0, 1});
    EXPECT_EQ(g.color, (Color{0, 1, 0, 0.1f}));
    g.color.a = std::nanf("");
    layout_grid_set_rgb(g, Color{0, 0, 1, 1});
    EXPECT_EQ(g.color, (Color{0, 0, 1, 0}));
}

struct GridFrames : test::SectionFrames {
    NodeId frame_id = 0;
    void SetUp() override {
        SectionFrames::SetUp();
        frame_id = add(FrameKind{}, 0, 0, 200, 200);
    }
    const std::vector<LayoutGrid>& grids() { return node(frame_id).grids(); }
};

// Two frames without grids share an empty list, which differs from the nullopt given for unequal
// lists or when no id is found.
TEST_F(GridFrames, TheSharedList) {
    const NodeId other = add(FrameKind{}, 300, 0, 100, 100);
    const std::vector<NodeId> both{frame_id, other};
    EXPECT_EQ(grids_common(*tab().document, both), std::vector<LayoutGrid>{}) << "both empty";
    edit(frame_id).set_grids({layout_grid_defaults(GridKind::grid)});
    EXPECT_EQ(grids_common(*tab().document, both), std::nullopt);
    edit(other).set_grids({layout_grid_defaults(GridKind::grid)});
    EXPECT_EQ(grids_common(*tab().document, both)->size(), 1u);
    EXPECT_EQ(grids_common(*tab().document, std::vector<NodeId>{424242}), std::nullopt);
}

TEST_F(GridFrames, AddKindToggleCountAndRemove) {
    tab().selection = {frame_id};
    started();
    frame();
    press("Add layout grid");
    EXPECT_EQ(args(), json_parse(R"({"ids":[)" + std::to_string(frame_id) + "]}"));
    ASSERT_EQ(grids().size(), 1u);
    // The label is computed from the stored grid, so this step does not depend on the defaults a
    // new grid gets.
    const std::string label = layout_grid_label(grids()[0]);
    press(label);
    press("Columns");
    // Picking another kind replaces the whole grid with that kind's defaults, and the command
    // carries the complete list of grids.
    EXPECT_EQ(grids()[0], layout_grid_defaults(GridKind::columns));
    EXPECT_TRUE(args().at("props").at("grids").is_array());

    press("Layout grid settings");
    // The count is capped at 1000 and a negative gutter becomes 0. Both are checked on the node,
    // after the command has run.
    type_into(ui_id("grid_field", 0, "count"), "2500");
    EXPECT_EQ(grids()[0].count, 1000u);
    type_into(ui_id("grid_field", 0, "gutter"), "-5");
    EXPECT_EQ(grids()[0].gutter, 0);

    press_last("Toggle");
    EXPECT_FALSE(grids()[0].visible);
    press_last("Remove");
    EXPECT_TRUE(grids().empty());
}

TEST_F(GridFrames, AReorderCarriesTheOpenSettings) {
    edit(frame_id).set_grids({grid_of(GridKind::grid, 5, GridAlign::stretch, 8), layout_grid_defaults(GridKind::rows),
                              grid_of(GridKind::columns, 12, GridAlign::stretch)});
    tab().selection = {frame_id};
    // Marks the settings of index 2, the 12 columns, as open before anything is drawn. The open
    // state is kept per index, so a reorder has to move it along.
    ui_mem_set_bool(ctx, ui_id(slot::kGridOpen, 2), true);
    started();
    frame();
    const UiRect top = *find("12 columns");
    const UiRect bottom = *find("Grid (8)");
    const UiVec2 from{top.x0 - 40, (top.y0 + top.y1) / 2};
    // Drops the top row below the lowest one, which is a move from index 2 to 0. The list becomes
    // columns, grid, rows, so the open flag belongs at 0 and index 2, now the rows grid, must be
    // closed.
    drag(from, {from.x, bottom.y1 + 12});
    EXPECT_EQ(last().id, "grid.move");
    EXPECT_EQ(args().at("from"), 2);
    EXPECT_EQ(args().at("to"), 0);
    EXPECT_EQ(grids()[0].count, 12u);
    EXPECT_TRUE(ui_grid_open_get(ctx, 0).value_or(false)) << "its settings moved with it";
    EXPECT_FALSE(ui_grid_open_get(ctx, 2).value_or(false));
}

}  // namespace
}  // namespace zelto::shell
