// The Pick color tool's press: the pixel under the pointer, the selection's fill, the recent colours.
#include "engine_test_support.hpp"
#include "zelto/document/color.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/pick_colour.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "current_tab_tools.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {
namespace {

// Sends presses through tool_pointer with the Eyedropper active and checks where the colour ends
// up: the recent colours, the notice and the fills of the selection. The red rectangle covers x
// from 0 to 100 and the blue one 200 to 300, with bare page between them. A successful pick
// switches the tool to Move, so a test that picks again selects the Eyedropper first.
struct PickColourFixture : test::PageFixture {
    NodeId red = 0, blue = 0;
    void SetUp() override {
        PageFixture::SetUp();
        red = rect(0, 0, 100, 100);
        edit(red).set_fills({doc_solid_paint(Color{1, 0, 0, 1})});
        blue = rect(200, 0, 100, 100);
        edit(blue).set_fills({doc_solid_paint(Color{0, 0, 1, 1})});
        tool_select(e, tool_kind::Eyedropper);
    }
    CmdStatus pick(double x, double y, double zoom = 1) {
        PointerEvent ev;
        ev.x = x;
        ev.y = y;
        ev.zoom = zoom;
        ev.kind = PointerKind::Press;
        return tool_pointer(e, ev);
    }
    std::string fill_of(NodeId id) {
        // at(0) throws for a layer without fills, and a first fill of another kind gives a text
        // that equals no hex colour.
        const auto* solid = std::get_if<SolidPaint>(&node(id).fills().at(0).kind);
        return solid ? doc_color_hex(solid->color) : "not solid";
    }
};

TEST_F(PickColourFixture, PickingWithNothingSelectedRemembersAndReportsTheColour) {
    // Kept to show that a pick with nothing selected leaves the tab on the same document.
    const DocPtr before = tab().document;
    ASSERT_TRUE(pick(50, 50));
    ASSERT_EQ(e.tools().picked_colors.size(), 1u);
    EXPECT_EQ(e.tools().picked_colors[0], (Color{1, 0, 0, 1}));
    EXPECT_EQ(e.notice(), "Picked #FF0000");
    EXPECT_EQ(e.tools().active, tool_kind::Move);
    EXPECT_EQ(tab().document, before);
}

TEST_F(PickColourFixture, TheSelectionTakesThePickedFillInOneUndoStep) {
    const NodeId third = rect(0, 200, 10, 10);
    select({blue, third});
    const std::size_t undo_before = tab().undo.size();
    // The point lies on the red rectangle, which is not selected, so the colour comes from one
    // layer and goes to two others.
    ASSERT_TRUE(pick(10, 10));
    EXPECT_EQ(fill_of(blue), "#FF0000");
    EXPECT_EQ(fill_of(third), "#FF0000");
    EXPECT_EQ(tab().undo.size(), undo_before + 1);
}

TEST_F(PickColourFixture, TheRecentColoursMoveToTheFrontAndKeepSixteen) {
    const Color c1{0.5f, 0.5f, 0.5f, 1}, c2{0, 1, 0, 1};
    // Red is already last in the list, so picking it must move that entry to the front and not add
    // a second one.
    engine_tools(e).picked_colors = {c1, c2, Color{1, 0, 0, 1}};
    ASSERT_TRUE(pick(50, 50));
    EXPECT_EQ(e.tools().picked_colors, (std::vector<Color>{Color{1, 0, 0, 1}, c1, c2}));
    engine_tools(e).picked_colors.clear();
    // Sixteen distinct colours, none of them blue, fill the list. The new pick pushes out the
    // entry at index 15, and the one at index 14 becomes the last.
    for (int i = 0; i < 16; ++i) engine_tools(e).picked_colors.push_back(Color{static_cast<float>(i) / 32, 0, 0, 1});
    const Color oldest_kept = e.tools().picked_colors[14];
    tool_select(e, tool_kind::Eyedropper);
    ASSERT_TRUE(pick(250, 50));
    ASSERT_EQ(e.tools().picked_colors.size(), 16u);
    EXPECT_EQ(e.tools().picked_colors.front(), (Color{0, 0, 1, 1}));
    EXPECT_EQ(e.tools().picked_colors.back(), oldest_kept);
}

TEST_F(PickColourFixture, AFarZoomCoversAWideSquare) {
    ASSERT_TRUE(pick(150, 50));
    const auto between = e.notice();  // the page between the two rectangles
    // At zoom 0.001 the pixel is drawn at scale 0.01: from (150, 50) it spans 100 units, a quarter of
    // them over the blue rectangle.
    tool_select(e, tool_kind::Eyedropper);
    // The square covers x 150 to 250 and y 50 to 150; blue fills 50 by 50 of its 100 by 100 units,
    // so the result is neither the plain page nor pure blue.
    ASSERT_TRUE(pick(150, 50, 0.001));
    EXPECT_NE(e.notice(), between);
    EXPECT_NE(e.notice(), "Picked #0000FF");
}

TEST_F(PickColourFixture, FailuresChangeNothing) {
    // Not finite: no pixel to read.
    ASSERT_TRUE(pick(NAN, 5));
    EXPECT_TRUE(e.tools().picked_colors.empty());
    EXPECT_EQ(e.tools().active, tool_kind::Eyedropper);
    // A refused fill: the recent colours, the message and the tool stay.
    select({red});
    // The preview makes the document refuse the edit. The fill therefore has to be tried before
    // the recent colours, the notice and the tool are touched.
    tab().version_preview = VersionPreview{};
    // Empties any earlier notice, so that one found below could only come from this press.
    e.take_notice();
    EXPECT_FALSE(pick(250, 50));
    EXPECT_TRUE(e.tools().picked_colors.empty());
    EXPECT_FALSE(e.notice().has_value());
    EXPECT_EQ(e.tools().active, tool_kind::Eyedropper);
    engine_drop_tabs(e);
    auto r = pick(1, 1);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, CmdError::Kind::NoDocument);
}

}  // namespace
}  // namespace zelto
