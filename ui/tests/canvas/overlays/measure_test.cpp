// The measure overlay: where labels go (on the line, slid along it, stepped away from it, or below
// everything), and what the lines look like.
#include <gtest/gtest.h>

#include "canvas/overlays/measure.hpp"
#include "zelto/engine/tools/tool_state.hpp"

namespace zelto::shell {
namespace {

UiVec2 centre(const UiRect& r) { return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; }

// With a 40 by 16 label the middle of the line, x 100, is tried first. A step along the line is
// the label's width plus 4, so 100 becomes 144 (box 124 to 164), and when 90 to 160 is taken the
// other side gives 56 (box 36 to 76). A line of 30 cannot hold 40, so the label moves across it by
// half its height plus 4, to y 112; beside a short vertical line it is half the width plus 4, x
// 74.
TEST(MeasureLabels, PlacedOnTheLineThenAlongThenAcrossThenBelow) {
    const UiVec2 label{40, 16};
    const struct {
        const char* what;
        MeasureLabelRequest request;
        std::vector<UiRect> occupied;
        UiVec2 centre;
    } cases[] = {
        {"fits on the middle", {{0, 100}, {200, 100}, label}, {}, {100, 100}},
        {"middle taken: one step along", {{0, 100}, {200, 100}, label}, {{90, 95, 110, 105}}, {144, 100}},
        {"middle and right taken: one step back", {{0, 100}, {200, 100}, label}, {{90, 95, 160, 105}}, {56, 100}},
        {"too short to hold it: beside the line", {{0, 100}, {30, 100}, label}, {}, {15, 100 + 8 + 4}},
        {"vertical: the label's height runs along", {{50, 0}, {50, 200}, label}, {}, {50, 100}},
        {"short vertical: to its right", {{50, 0}, {50, 10}, label}, {}, {50 + 20 + 4, 5}},
    };
    for (const auto& c : cases) {
        const auto boxes = place_measure_labels({c.request}, c.occupied);
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(centre(boxes[0]), c.centre) << c.what;
        EXPECT_EQ(boxes[0].width(), label.x) << c.what;
    }
}

// Boxes already placed count as occupied for the requests after them, so two equal requests do not
// stack: the second takes the step of 44 to x 144. The order of the requests therefore decides
// which label keeps the middle.
TEST(MeasureLabels, LaterLabelsAvoidEarlierOnesAndAFullCanvasPutsThemBelow) {
    const MeasureLabelRequest q{{0, 100}, {200, 100}, {40, 16}};
    const auto boxes = place_measure_labels({q, q}, {});
    EXPECT_EQ(centre(boxes[0]), (UiVec2{100, 100}));
    EXPECT_EQ(centre(boxes[1]), (UiVec2{144, 100}));
    // Everything around is taken: centred on the middle, 4 below the lowest occupied edge.
    const auto below = place_measure_labels({q}, {{-5000, -5000, 5000, 5000}});
    EXPECT_EQ(below[0].y0, 5004);
    EXPECT_EQ(centre(below[0]).x, 100);
}

// The map is centred on (400, 300) at zoom 1, so page and screen coordinates agree. A line of zero
// length becomes a cross reaching 4 points each way, and the box given from (300, 300) back to
// (250, 260) is recorded with its smaller corner first. Dashes start at 0, 5, 10 and 15. The text
// is the last shape, so it lies over its pill.
TEST(MeasureOverlay, PointsAreCrossesDashedLinesDashAndLabelsSitOnTheirLines) {
    ToolOverlay o;
    o.guides = {GuideLine{10, 10, 10, 10, std::nullopt, false}, GuideLine{0, 50, 20, 50, std::nullopt, true},
                GuideLine{0, 100, 200, 100, std::string("200"), false}};
    o.measure_box = OverlayQuad{300, 300, 250, 260};
    CanvasPainter p(canvas_measure_fixed);
    const CanvasMap map = canvas_map_make(400, 300, 1, 800, 600, 0, 0);
    measure_overlay_draw(p, map, o, ui_tokens_light(), {});
    const auto& s = p.shapes();
    const UiColor red = ui_tokens_light().measure;
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s[0].kind, CanvasShape::Kind::rect_stroke);
    EXPECT_EQ(s[0].points, (std::vector<UiVec2>{{250, 260}, {300, 300}}));
    EXPECT_EQ(s[1].points, (std::vector<UiVec2>{{6, 6}, {14, 14}}));
    EXPECT_EQ(s[1].width, 1.5f);
    EXPECT_EQ(s[2].points, (std::vector<UiVec2>{{6, 14}, {14, 6}}));
    // Dashes of 3 with gaps of 2 over 20 points: four of them.
    EXPECT_EQ(std::count_if(s.begin(), s.end(), [](const CanvasShape& x) { return x.points.size() == 2 && x.points[0].y == 50; }), 4);
    const auto pill = std::find_if(s.begin(), s.end(), [&](const CanvasShape& x) {
        return x.kind == CanvasShape::Kind::rect_fill && x.color == red;
    });
    ASSERT_NE(pill, s.end());
    EXPECT_EQ(centre({pill->points[0].x, pill->points[0].y, pill->points[1].x, pill->points[1].y}), (UiVec2{100, 100}));
    EXPECT_EQ(s.back().text, "200");
}

}  // namespace
}  // namespace zelto::shell
