// Title labels: where a label reads under rotation and mirroring, what a frame's, a component's and a
// section's label draws, and which layers get one.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "zelto/ui/canvas/overlays/frame_titles.hpp"

namespace zelto::shell {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

TEST(TitlePlacement, ReadingDirectionUnderRotationAndMirroring) {
    struct Case {
        const char* what;
        // On screen, o is the layer's own top-left corner, m the far end of its top edge and l the
        // far end of its left edge.
        UiVec2 o, m, l;
        float angle;
        UiVec2 anchor;
    };
    const UiVec2 o{200, 200};
    // Both edges are needed to tell a turn from a mirror: "turned 180" and "mirrored left-right"
    // share m, but l lies above o in the first and below it in the second. A turned label turns
    // along, even upside down, while a mirrored one stays readable and starts from the corner that
    // is now at the left or the top. A top edge of 0.0005 points has no usable direction, so the
    // label stays upright at o.
    for (const Case& c : {
             Case{"upright", o, {300, 200}, {200, 250}, 0, o},
             Case{"turned 90", o, {200, 300}, {150, 200}, kPi / 2, o},
             Case{"turned 180", o, {100, 200}, {200, 150}, kPi, o},
             Case{"turned -90", o, {200, 100}, {250, 200}, -kPi / 2, o},
             Case{"mirrored left-right", o, {100, 200}, {200, 250}, 0, {100, 200}},
             Case{"mirrored up-down", o, {300, 200}, {200, 150}, 0, {200, 150}},
             Case{"too small", o, {200.0005f, 200}, {200, 250}, 0, o},
         }) {
        const TitlePlacement p = title_label_placement(c.o, c.m, c.l);
        EXPECT_NEAR(p.angle, c.angle, 1e-5) << c.what;
        EXPECT_NEAR(p.anchor.x, c.anchor.x, 1e-3) << c.what;
        EXPECT_NEAR(p.anchor.y, c.anchor.y, 1e-3) << c.what;
    }
}

struct TitleLabels : ::testing::Test {
    Document doc = new_empty_document("Titles");
    NodeId page = doc.pages.front();
    CanvasPainter painter{canvas_measure_fixed};
    CanvasMap map = canvas_map_make(400, 300, 1, 800, 600, 0, 0);  // page points are screen points
    Tokens t = ui_tokens_light();
    // Both dereferences are unchecked, so the id must belong to a node in doc.
    Node& edit(NodeId id) { return **doc_node_mut(doc, id); }
    NodeId add(NodeKind kind, double x, double y, double w, double h, NodeId parent = 0) {
        return *doc_create_node(doc, parent ? parent : page, std::move(kind), "Layer", x, y, w, h);
    }
    // The pointer leads into the painter's own list, so it has to be fetched again after clear or
    // further painting.
    const CanvasShape* text_shape() {
        for (const CanvasShape& s : painter.shapes())
            if (s.kind == CanvasShape::Kind::text) return &s;
        return nullptr;
    }
};

TEST_F(TitleLabels, AFrameNamesItselfAboveItsCornerAndTurnsWithIt) {
    const NodeId f = add(FrameKind{}, 100, 100, 200, 80);
    edit(f).name = "Card";
    auto corners = canvas_title_label(painter, map, t, doc, f, false, false);
    ASSERT_TRUE(corners);
    const CanvasShape* name = text_shape();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text, "Card");
    EXPECT_FLOAT_EQ(name->points[0].x, 100);
    // The text starts 16 points above the frame's top edge at 100, and the label's box 18 above
    // it, hence 84 here and 82 for the corner below.
    EXPECT_FLOAT_EQ(name->points[0].y, 84);
    EXPECT_EQ(name->turn, 0);
    EXPECT_EQ(name->color, t.text_secondary);
    EXPECT_FLOAT_EQ((*corners)[0].y, 82);

    // Turned 90° on screen: the label is turned about the frame's own corner.
    painter.clear();
    Affine& m = edit(f).transform;
    // This matrix maps (x, y) to (300 - y, 100 + x). The frame's corner goes to (300, 100) and its
    // top edge points down the screen, a quarter turn; a point 18 above the corner, (0, -18),
    // lands at (318, 100).
    m.m = {0, 1, -1, 0, 300, 100};
    corners = canvas_title_label(painter, map, t, doc, f, true, false);
    name = text_shape();
    ASSERT_TRUE(name);
    EXPECT_NEAR(name->turn, kPi / 2, 1e-5);
    EXPECT_FLOAT_EQ(name->pivot.x, 300);
    EXPECT_FLOAT_EQ(name->pivot.y, 100);
    EXPECT_EQ(name->color, kAccent) << "selected: accent";
    // The box's top-left corner (18 above the anchor) turns to 18 right of it.
    EXPECT_NEAR((*corners)[0].x, 318, 1e-3);
    EXPECT_NEAR((*corners)[0].y, 100, 1e-3);
    // An id without a node gives no corners.
    EXPECT_FALSE(canvas_title_label(painter, map, t, doc, NodeId{31337}, false, false));
}

// A kept label is laid out once: drawn again, it measures nothing and draws the same cut name; a
// cache emptied (as a new document or zoom does) lays it out anew.
TEST_F(TitleLabels, AKeptLabelIsLaidOutOnceAndDrawnTheSame) {
    // Counts calls to the text measurer, which shows whether a label was laid out or taken from
    // the cache.
    int measured = 0;
    CanvasPainter counting([&](std::string_view text, float size, bool semibold) {
        ++measured;
        return canvas_measure_fixed(text, size, semibold);
    });
    const NodeId f = add(FrameKind{}, 100, 100, 60, 80);
    edit(f).name = std::string(40, 'n');
    const NodeId s = add(SectionKind{}, 0, 300, 100, 100);
    edit(s).name = "A section with a long name";
    CanvasTitleCache cache;
    std::vector<std::string> first;
    for (NodeId id : {f, s}) {
        (void)canvas_title_label(counting, map, t, doc, id, false, false, &cache);
        first.push_back(counting.shapes().back().kind == CanvasShape::Kind::text ? counting.shapes().back().text : "");
    }
    ASSERT_GT(measured, 0);
    EXPECT_EQ(cache.labels.size(), 2u);
    const auto draw_again = [&] {
        counting.clear();
        measured = 0;
        std::vector<std::string> names;
        // Both state flags are now true where the first drawing had false: they may change how a
        // label looks, but must not make it measure its text again.
        for (NodeId id : {f, s}) (void)canvas_title_label(counting, map, t, doc, id, true, true, &cache);
        for (const CanvasShape& sh : counting.shapes())
            if (sh.kind == CanvasShape::Kind::text) names.push_back(sh.text);
        return names;
    };
    EXPECT_EQ(draw_again(), first);
    EXPECT_EQ(measured, 0) << "a kept label was measured again";
    EXPECT_NE(first[0], edit(f).name) << "the frame's name was cut to its width";
    // After clearing, the names must come out the same but with measuring, which proves that the
    // zero above was due to the cache.
    cache.clear();
    EXPECT_EQ(draw_again(), first);
    EXPECT_GT(measured, 0);
}

TEST_F(TitleLabels, ComponentsStayPurpleAndSectionsGetAPill) {
    const NodeId c = add(ComponentKind{}, 0, 0, 100, 100);
    painter.clear();
    (void)canvas_title_label(painter, map, t, doc, c, true, false);
    const CanvasShape* name = text_shape();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->color, ui_rgb(0x9747FF));
    EXPECT_FLOAT_EQ(name->points[0].x, 14) << "after the component icon";

    // The flag hides the section's contents, which brings the crossed-out eye. The note beside it
    // needs room: it is left out at 100 points wide and appears at 200.
    const NodeId s = add(SectionKind{true}, 0, 300, 100, 100);
    edit(s).name = std::string(600, 'x');
    painter.clear();
    (void)canvas_title_label(painter, map, t, doc, s, false, false);
    bool eye = false, hidden_note = false;
    for (const CanvasShape& sh : painter.shapes()) {
        eye |= sh.kind == CanvasShape::Kind::icon && sh.icon == Icon::EyeOff;
        hidden_note |= sh.kind == CanvasShape::Kind::text && sh.text == "Contents hidden";
    }
    EXPECT_TRUE(eye);
    EXPECT_FALSE(hidden_note) << "100 wide on screen: no note";
    edit(s).width = 200;
    painter.clear();
    (void)canvas_title_label(painter, map, t, doc, s, false, false);
    for (const CanvasShape& sh : painter.shapes()) hidden_note |= sh.text == "Contents hidden";
    EXPECT_TRUE(hidden_note);
    // A long name is cut with "…" well inside 480 points.
    edit(s).width = 4000;
    // At 4000 points wide the section no longer limits its 600-character name, so the fixed
    // maximum of 480 does the cutting.
    painter.clear();
    (void)canvas_title_label(painter, map, t, doc, s, false, false);
    for (const CanvasShape& sh : painter.shapes())
        if (sh.kind == CanvasShape::Kind::text && sh.font_size == 11 && sh.semibold) {
            EXPECT_LE(canvas_measure_fixed(sh.text, 11, true).x, 480.5f);
            // The ellipsis takes three bytes in UTF-8, so the last three bytes are compared.
            EXPECT_EQ(sh.text.substr(sh.text.size() - 3), "\xE2\x80\xA6");
        }
}

TEST_F(TitleLabels, TopLevelLayersAndThoseInSectionsGetTitles) {
    const NodeId f = add(FrameKind{}, 0, 0, 10, 10);
    const NodeId inner = add(FrameKind{}, 0, 0, 5, 5, f);
    const NodeId r = add(RectangleKind{}, 0, 0, 5, 5);
    const NodeId s = add(SectionKind{}, 50, 50, 100, 100);
    const NodeId in_section = add(InstanceKind{}, 60, 60, 5, 5, s);
    const std::vector<NodeId> got = frame_title_layers(doc, page);
    // The frame inside a frame and the plain rectangle get no title, while the instance inside the
    // section does. The section comes before its own content.
    EXPECT_EQ(got, (std::vector<NodeId>{f, s, in_section}));
    (void)inner;
    (void)r;
}

}  // namespace
}  // namespace zelto::shell
