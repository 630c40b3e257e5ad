// The Fill and Stroke sections: which list the selection shows (or Mixed), a text range's common fill,
// the popup's paint index after a move, and in whole frames the rows top paint first, a hex commit,
// the swatch opening the popup, the opacity field, and a drag that reorders.
#include <gtest/gtest.h>

#include "fixtures/frame_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "panels/right/design/paint/fill_stroke.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {
namespace {

using zelto::test::button;
using zelto::test::moved;

// Checks which paints the right panel shows for a selection and how they are edited, first by
// calling the functions directly, then with clicks, typing and a drag in drawn frames. The list
// tests write fills straight into the document and compare what the readers for shared lists, text
// ranges and bound variables return. The frame tests start from one rectangle with three fills,
// look up row positions by widget id, send pointer events there and read back the document, the
// undo depth or the popup state. Index 0 of a fill list is the bottom paint, and its row is drawn
// lowest.
Paint solid(float r, float g, float b) { return doc_solid_paint({r, g, b, 1}); }

// On a list [a, b, c], the first case moves index 2 to 0 and gives [c, a, b], so b goes from 1 to
// 2. The fourth moves 0 to 2 and gives [b, c, a], so c drops from 2 to 1. An index outside the
// moved span stays as it was.
TEST(FillStroke, ThePaintIndexFollowsAMove) {
    struct Case {
        std::size_t index, from, to, want;
    };
    for (auto [index, from, to, want] : std::to_array<Case>({
             {1, 2, 0, 2},  // a paint moved from above to below it pushes it up
             {1, 1, 0, 0},  // the paint itself moves
             {0, 0, 2, 2},
             {2, 0, 2, 1},  // the bottom paint taken out from under it
             {0, 2, 1, 0},  // a move above it leaves it
         }))
        EXPECT_EQ(fill_stroke_index_after_move(index, from, to), want) << index << " " << from << "->" << to;
}

struct FillStrokeLists : test::ShellFixture {
    // Changes the node directly instead of sending a command. The id must exist, because value()
    // needs a node to return.
    void set_fills(NodeId id, std::vector<Paint> p) { doc_node_mut(doc_mut(tab()), id).value()->set_fills(std::move(p)); }
};

TEST_F(FillStrokeLists, TheSharedListOrMixed) {
    const NodeId a = add(RectangleKind{}, 0, 0, 10, 10), b = add(RectangleKind{}, 0, 0, 10, 10);
    const Paint red = solid(1, 0, 0);
    // Differs from red in opacity alone, so the Mixed result further down proves that opacity
    // takes part in the comparison.
    Paint faint = red;
    faint.opacity = 0.5f;
    set_fills(a, {red});
    set_fills(b, {red});
    const Document& d = *tab().document;
    EXPECT_EQ(fill_stroke_shown_list(d, std::vector<NodeId>{a, b}, true), (std::vector<Paint>{red}));
    EXPECT_EQ(fill_stroke_shown_list(d, std::vector<NodeId>{a, 987654, b}, true), (std::vector<Paint>{red}))
        << "missing ids are skipped";
    EXPECT_EQ(fill_stroke_shown_list(d, std::vector<NodeId>{987654}, true), std::nullopt) << "nothing found: Mixed";
    // An empty list is not the same answer as nullopt: the layer has a known list with no paints
    // in it, whereas nullopt stands for Mixed.
    EXPECT_EQ(fill_stroke_shown_list(d, std::vector<NodeId>{a}, false), std::vector<Paint>{}) << "no strokes";
    set_fills(b, {faint});
    EXPECT_EQ(fill_stroke_shown_list(*tab().document, std::vector<NodeId>{a, b}, true), std::nullopt);
    // Both lists begin with red, but one paint against two is still Mixed.
    set_fills(b, {red, red});
    EXPECT_EQ(fill_stroke_shown_list(*tab().document, std::vector<NodeId>{a, b}, true), std::nullopt);
}

// The layer is black, characters 2 to 4 are blue, 4 to 6 are black through a run of their own, and
// the rest have no run and take the layer's fill. Range ends are exclusive: 2 to 4 is plain blue
// although character 4 is black.
TEST_F(FillStrokeLists, ATextRangeSharesItsSpansFills) {
    const NodeId t = add(TextData{}, 0, 0, 50, 20);
    set_fills(t, {solid(0, 0, 0)});
    {
        TextData& text = *doc_node_mut(doc_mut(tab()), t).value()->as_mut<TextData>();
        text.characters = "abcdefgh";
        // Starting from a copy of the layer's style leaves the fills as the one difference between
        // the run and its surroundings.
        StyleRun blue{2, 4, text.style};
        blue.style.fills = std::vector<Paint>{solid(0, 0, 1)};
        StyleRun black{4, 6, text.style};
        black.style.fills = std::vector<Paint>{solid(0, 0, 0)};
        text.runs = {blue, black};
    }
    const Document& d = *tab().document;
    EXPECT_EQ(fill_range_common(d, t, 2, 4), (std::vector<Paint>{solid(0, 0, 1)}));
    EXPECT_EQ(fill_range_common(d, t, 3, 5), std::nullopt) << "blue and black";
    EXPECT_EQ(fill_range_common(d, t, 4, 8), (std::vector<Paint>{solid(0, 0, 0)})) << "a run equal to the layer's fill";
    EXPECT_EQ(fill_range_common(d, 987654, 0, 1), std::nullopt);
    const NodeId r = add(RectangleKind{}, 0, 0, 10, 10);
    EXPECT_EQ(fill_range_common(*tab().document, r, 0, 1), std::nullopt) << "not text";
}

TEST_F(FillStrokeLists, TheBoundVariableOnEveryLayer) {
    const NodeId a = add(RectangleKind{}, 0, 0, 10, 10), b = add(RectangleKind{}, 0, 0, 10, 10);
    set_fills(a, {solid(1, 0, 0)});
    set_fills(b, {solid(1, 0, 0)});
    ASSERT_TRUE(engine_execute(ui_engine(ui), "variable.createCollection", Json{{"name", "Theme"}}));
    ASSERT_TRUE(engine_execute(ui_engine(ui), "variable.create", Json{{"collection", "Theme"}, {"name", "Brand/Primary/500"},
                                                          {"type", "color"}, {"value", "#FF0000"}}));
    ASSERT_TRUE(engine_execute(ui_engine(ui), "variable.bind", Json{{"ids", {a}}, {"field", "fills/0/color"}, {"variable", "Brand/Primary/500"}}));
    const std::vector<NodeId> both{a, b}, one{a};
    EXPECT_EQ(var_bound_variable_name(*tab().document, one, "fills/0/color"), "Brand/Primary/500");
    EXPECT_EQ(var_bound_variable_name(*tab().document, both, "fills/0/color"), std::nullopt) << "the second is unbound";
    // Overwrites the binding with an id that belongs to no variable. The lookup has to cope with a
    // stale id and return nullopt, not a name.
    doc_node_mut(doc_mut(tab()), a).value()->set_bound({{"fills/0/color", "gone"}});
    EXPECT_EQ(var_bound_variable_name(*tab().document, one, "fills/0/color"), std::nullopt)
        << "a variable that is gone shows no chip";
}

struct FillSectionFrames : test::FrameFixture {
    NodeId rect = 0;
    const Paint a = solid(1, 0, 0), b = solid(0, 1, 0), c = solid(0, 0, 1);
    void SetUp() override {
        FrameFixture::SetUp();
        rect = add(RectangleKind{}, 10, 10, 50, 50);
        doc_node_mut(doc_mut(tab()), rect).value()->set_fills({a, b, c});
        // The selection is set before the first frame, so the fill rows are already drawn when a
        // test body begins.
        tab().selection = {rect};
        started();
        frame();
    }
    // Returns nullopt when no such row was drawn, which lets tests use it to check for a row's
    // absence as well as its position.
    std::optional<UiRect> hex(std::size_t index) {
        auto w = ui_widget_info(ctx, ui_id_child(ui_id("hex", index, "fills"), "click"));
        return w ? std::optional(w->rect) : std::nullopt;
    }
    const std::vector<Paint>& fills() { return doc_node(*tab().document, rect)->fills(); }
    std::size_t depth() { return engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first; }
    // Hover, press and release each get their own frame, and a last frame runs without input so
    // that the result of the click can be drawn before a test looks at it.
    void click_at(UiVec2 at) {
        frame(at, false, {moved(at)});
        frame(at, true, {button(UiButton::primary, true, at)});
        frame(at, false, {button(UiButton::primary, false, at)});
        frame();
    }
};

TEST_F(FillSectionFrames, RowsTopFirstAHexCommitAndTheSwatchOpensThePopup) {
    const auto top = hex(2), middle = hex(1), bottom = hex(0);
    ASSERT_TRUE(top && middle && bottom);
    EXPECT_LT(top->y0, middle->y0);
    EXPECT_LT(middle->y0, bottom->y0);
    EXPECT_FALSE(ui_widget_info(ctx, ui_id_child(ui_id("hex", 0, "strokes"), "click"))) << "no strokes: no rows";

    // Taken before the edit so that the test can count steps: the valid hex adds one, and the
    // invalid text after it must add none.
    const std::size_t before = depth();
    click_at({(bottom->x0 + bottom->x1) / 2, (bottom->y0 + bottom->y1) / 2});
    type("00ff0080");
    enter();
    // The command takes the typed alpha as the paint's opacity.
    EXPECT_EQ(doc_color_hex(std::get<SolidPaint>(fills()[0].kind).color), "#00FF00");
    // The last two digits, 80, are 128 of 255, about 0.502, which is why the check allows 0.003
    // around one half.
    EXPECT_NEAR(fills()[0].opacity, 0.5f, 0.003f);
    EXPECT_EQ(depth(), before + 1);
    click_at({(bottom->x0 + bottom->x1) / 2, (bottom->y0 + bottom->y1) / 2});
    type("zz");
    enter();
    EXPECT_EQ(depth(), before + 1) << "text that is no colour sends nothing";

    // The swatch sits 28 left of the hex field, 16 wide.
    click_at({middle->x0 - 16, (middle->y0 + middle->y1) / 2});
    // With the swatch spanning 28 to 12 left of the hex field, the click at 16 left of it falls
    // inside. The popup must be set before the next line dereferences it.
    ASSERT_TRUE(main_window_frame(ui).win.pickers.color_popup);
    EXPECT_EQ(*main_window_frame(ui).win.pickers.color_popup, (ColorTarget{color_target::NodePaint{{rect}, 1, true}}));
    frame();
    EXPECT_TRUE(drawn("color_picker"));
}

TEST_F(FillSectionFrames, ADragReordersAndThePopupFollowsItsPaint) {
    main_window_frame(ui).win.pickers.color_popup = color_target::NodePaint{{rect}, 1, true};
    const auto top = hex(2), bottom = hex(0);
    ASSERT_TRUE(top && bottom);
    // The grip is the row's left strip: 16 wide, left of the content inset.
    const UiVec2 from{top->x0 - 28 - 16 + 8 - 4, (top->y0 + top->y1) / 2};
    const UiVec2 to{from.x, bottom->y1 + 10};
    frame(from, false, {moved(from)});
    frame(from, true, {button(UiButton::primary, true, from)});
    // Moves in six steps with the button held, so the pointer passes over the rows in between
    // instead of jumping to the end.
    for (int i = 1; i <= 6; ++i) {
        const UiVec2 at{from.x, from.y + (to.y - from.y) * static_cast<float>(i) / 6};
        frame(at, true, {moved(at)});
    }
    frame(to, false, {button(UiButton::primary, false, to)});
    frame();
    EXPECT_EQ(fills(), (std::vector<Paint>{c, a, b}));
    ASSERT_TRUE(main_window_frame(ui).win.pickers.color_popup);
    // The popup was opened on b at index 1. Moving c from 2 to 0 turns [a, b, c] into [c, a, b],
    // so its index has to become 2 to keep editing the same paint.
    EXPECT_EQ(std::get<color_target::NodePaint>(*main_window_frame(ui).win.pickers.color_popup).index, 2u) << "b moved up one";
}

// Both layers have a at index 0, yet no row appears for it: the lists are compared whole, three
// paints against one. New frames are drawn first because the fixture's own frame showed the rows
// of rect alone.
TEST_F(FillSectionFrames, AMixedSelectionShowsNoRows) {
    const NodeId other = add(RectangleKind{}, 100, 10, 50, 50);
    doc_node_mut(doc_mut(tab()), other).value()->set_fills({a});
    tab().selection = {rect, other};
    frame();
    frame();
    EXPECT_FALSE(hex(0));
    EXPECT_FALSE(hex(2));
}

}  // namespace
}  // namespace zelto::shell
