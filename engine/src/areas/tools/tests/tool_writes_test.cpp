// The engine's named writes of its tool state: each changes what it names and leaves the rest as it was.
#include <gtest/gtest.h>

#include "zelto/document/color.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {
namespace {

// A state with something in every field the writes touch.
struct ToolWrites : ::testing::Test {
    Engine e;
    const ToolState& t = e.tools();
    void SetUp() override {
        ToolState& w = engine_tools(e);
        w.label_areas = {LabelArea{1, {}}};
        w.label_areas_stamp = 5;
        w.overlay.vector_hover = VectorHover{VectorHoverVertex{2}};
        w.overlay.vector_hover_on = NodeId{7};
        w.overlay.guides = {GuideLine{0, 0, 1, 1, "x", false}};
        w.overlay.drop_target = NodeId{3};
        w.overlay.insert_line = OverlayQuad{0, 0, 1, 1};
        w.overlay.marquee = OverlayQuad{1, 1, 2, 2};
        w.picked_colors = {Color{0, 0, 1, 1}, Color{0, 1, 0, 1}};
    }
};

TEST_F(ToolWrites, EachChangesWhatItNamesAndNothingElse) {
    // Every new set of frame-title areas is a new stamp, so a hit test kept for the old set is asked again.
    e.set_label_areas({LabelArea{2, {}}, LabelArea{3, {}}});
    ASSERT_EQ(t.label_areas.size(), 2u);
    EXPECT_EQ(t.label_areas[0].id, 2u);
    EXPECT_EQ(t.label_areas_stamp, 6u);
    e.set_label_areas({LabelArea{2, {}}, LabelArea{3, {}}});
    EXPECT_EQ(t.label_areas_stamp, 7u);

    e.clear_vector_hover();
    EXPECT_FALSE(t.overlay.vector_hover);
    EXPECT_FALSE(t.overlay.vector_hover_on);
    EXPECT_EQ(t.overlay.guides.size(), 1u);

    e.clear_tool_guides();
    EXPECT_TRUE(t.overlay.guides.empty());
    EXPECT_TRUE(t.overlay.marquee);

    // A preview replaces all three places at once: a swap shows no drop line left from before.
    e.set_drop_preview(std::nullopt, std::nullopt, NodeId{9});
    EXPECT_FALSE(t.overlay.drop_target);
    EXPECT_FALSE(t.overlay.insert_line);
    EXPECT_EQ(t.overlay.swap_target, NodeId{9});
    e.set_drop_preview(NodeId{4}, OverlayQuad{1, 2, 3, 4}, std::nullopt);
    EXPECT_EQ(t.overlay.drop_target, NodeId{4});
    EXPECT_EQ(t.overlay.insert_line, (OverlayQuad{1, 2, 3, 4}));
    EXPECT_FALSE(t.overlay.swap_target);
    EXPECT_TRUE(t.overlay.marquee);

    // A colour already kept moves to the front instead of showing twice.
    e.remember_picked_color(Color{0, 1, 0, 1});
    EXPECT_EQ(t.picked_colors, (std::vector<Color>{Color{0, 1, 0, 1}, Color{0, 0, 1, 1}}));

    e.set_inspect(true);
    EXPECT_TRUE(t.inspect);
    e.set_inspect(false);
    EXPECT_FALSE(t.inspect);
    EXPECT_EQ(t.active, tool_kind::Move);
}

}  // namespace
}  // namespace zelto
