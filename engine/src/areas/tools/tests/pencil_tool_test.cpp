// The Pencil tool: samples along a drag and the vector layer its release makes.
#include <cmath>

#include "engine_test_support.hpp"
#include "zelto/curves/svg_path.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/pencil.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "current_tab_tools.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {
namespace {

// Drives the pencil's press, move and release functions directly, then checks the samples held in
// the drag state and the layer a release leaves in the document. A press puts a drag::Pencil into
// the tool state, moves grow that record in place, and the release works on the record that
// drag_take hands out. Some tests alter or build the record by hand to reach states that moves
// would filter out. stroke() refers to the live drag, so it is usable only between a press and
// drag_take.
struct PencilFixture : test::PageFixture {
    void SetUp() override {
        PageFixture::SetUp();
        tool_select(e, tool_kind::Pencil);
    }
    static PointerEvent at(double x, double y, std::optional<float> pressure = std::nullopt, double zoom = 1) {
        PointerEvent ev;
        ev.x = x;
        ev.y = y;
        ev.zoom = zoom;
        ev.pressure = pressure;
        return ev;
    }
    drag::Pencil& stroke() { return std::get<drag::Pencil>(engine_tools(e).drag); }
    // Presses, moves through the points and releases; the new layer, or 0 when none was made.
    NodeId draw(const std::vector<Point>& pts, const std::vector<std::optional<float>>& pressures = {}) {
        // Indices past the end of the list give no pressure, so the default empty list draws a
        // stroke without any.
        auto pressure = [&](std::size_t i) { return i < pressures.size() ? pressures[i] : std::nullopt; };
        // pts[0] is read unchecked, so pts needs at least one point; exactly one makes a click.
        tool_pencil_press(e, at(pts[0].x, pts[0].y, pressure(0)));
        for (std::size_t i = 1; i < pts.size(); ++i) tool_pencil_move(e, e.active_tab(), stroke(), at(pts[i].x, pts[i].y, pressure(i)));
        const std::size_t before = doc().nodes.size();
        auto r = tool_pencil_release(e, e.active_tab(), std::get<drag::Pencil>(drag_take(engine_tools(e).drag)));
        EXPECT_TRUE(r) << (r ? "" : cmd_error_fmt(r.error()));
        // The selection is read only when the node count grew, since otherwise its last id could
        // belong to an earlier layer.
        return doc().nodes.size() > before ? tab().selection.back() : 0;
    }
    std::vector<std::pair<double, double>> profile(NodeId id) {
        std::vector<std::pair<double, double>> out;
        if (const auto& p = node(id).stroke().width_profile)
            for (const WidthPoint& w : p->points) out.emplace_back(w.t, w.scale);
        return out;
    }
};

TEST_F(PencilFixture, MovesKeepSamplesMoreThanHalfAPixelApart) {
    tool_pencil_press(e, at(0, 0, 0.25f, 2));
    // The step is measured from the last kept sample, not the last move: 0.2 and 0.25 are dropped
    // against 0, 0.26 is kept, and 0.5 is dropped because it lies only 0.24 from 0.26.
    for (double x : {0.2, 0.25, 0.26, 0.5, 2.0}) tool_pencil_move(e, e.active_tab(), stroke(), at(x, 0, std::nullopt, 2));
    // At zoom 2 half a pixel is 0.25 page units, and only a step strictly longer counts.
    EXPECT_EQ(stroke().points, (std::vector<Point>{{0, 0}, {0.26, 0}, {2, 0}}));
    // Pressures run parallel to the points: a sample without one still takes an entry, with
    // present at 0.
    ASSERT_EQ(stroke().pressures.size(), 3u);
    EXPECT_EQ(stroke().pressures[0].present, 1u);
    EXPECT_FLOAT_EQ(stroke().pressures[0].pressure, 0.25f);
    EXPECT_EQ(stroke().pressures[1].present, 0u);
    EXPECT_EQ(e.tools().overlay.pen, stroke().points);
    tool_pencil_move(e, e.active_tab(), stroke(), at(NAN, 5));
    tool_pencil_move(e, e.active_tab(), stroke(), at(9, INFINITY));
    EXPECT_EQ(stroke().points.size(), 3u);  // samples that are not finite are never kept
}

TEST_F(PencilFixture, AStraightStrokeBecomesOneSegmentWithThePencilStyle) {
    std::vector<Point> line;
    // The 201 samples run from (10, 20) to (110, 70) in steps of about 0.56, longer than half a
    // pixel at zoom 1, so none is filtered out before the fit.
    for (int i = 0; i <= 200; ++i) line.push_back({10 + i * 0.5, 20 + i * 0.25});
    const NodeId id = draw(line);
    ASSERT_NE(id, 0u);
    const Node& n = node(id);
    EXPECT_EQ(n.name, "Vector");
    EXPECT_EQ(n.parent, page);
    EXPECT_LE(n.as<VectorKind>()->network.segments.size(), 2u);
    EXPECT_TRUE(n.fills().empty());
    EXPECT_EQ(n.strokes().size(), 1u);
    EXPECT_DOUBLE_EQ(n.stroke().weight, 2);
    EXPECT_EQ(n.stroke().align, StrokeAlignment::Center);
    EXPECT_FALSE(n.stroke().width_profile.has_value());  // no pressures, no profile
    const Rect b = box(id);
    test::expect_box(b, {10, 20, 110, 70}, "stroke box", 1e-6);
    EXPECT_EQ(tab().undo.back().label, "Create layer");
    EXPECT_TRUE(e.tools().overlay.pen.empty());
}

TEST_F(PencilFixture, AStrokeStartedOverAFrameGoesIntoItInItsUnits) {
    const NodeId frame = test::add_node(doc_mut(tab()), FrameKind{}, "Frame", 100, 100, 200, 200);
    // The frame spans 100 to 300 on both axes, so the first sample is inside and the last, at x =
    // 400, is not; the first one decides the parent.
    const NodeId id = draw({{150, 150}, {200, 160}, {400, 170}});  // ends outside it
    ASSERT_NE(id, 0u);
    EXPECT_EQ(node(id).parent, frame);
    test::expect_box(box(id), {150, 150, 400, 170}, "page box", 0.5);
}

// Width profiles by the pressures of the samples.
TEST_F(PencilFixture, PressuresBecomeAWidthProfile) {
    using Pairs = std::vector<std::pair<double, double>>;
    // The scale is twice the pressure with a floor of 0.1, so 0, 0.5 and 1 give 0.1, 1 and 2.
    EXPECT_EQ(profile(draw({{0, 0}, {10, 0}, {20, 0}}, {0.0f, 0.5f, 1.0f})), (Pairs{{0, 0.1}, {0.5, 1}, {1, 2}}));
    // A sample without a pressure counts as 0.5; pressures outside 0..1 are held to it.
    EXPECT_EQ(profile(draw({{0, 0}, {10, 0}, {20, 0}}, {std::nullopt, 3.0f, -1.0f})),
              (Pairs{{0, 1}, {0.5, 2}, {1, 0.1}}));
    // Uneven spacing: t is along the length, the pressure interpolated between samples.
    const Pairs uneven = profile(draw({{0, 0}, {30, 0}, {40, 0}, {40, 20}}, {0.5f, 1.0f, 1.0f, 0.0f}));
    // The length is 30 + 10 + 20 = 60, and the four profile points sit at equal steps along it: 0,
    // 20, 40 and 60. They need not fall on samples, so the second takes pressure 0.833 and scale
    // 1.667.
    ASSERT_EQ(uneven.size(), 4u);
    EXPECT_NEAR(uneven[1].second, 2 * (0.5 + 20.0 / 30 * 0.5), 1e-12);  // s = 20 lies between samples 0 and 1
    EXPECT_EQ(uneven[3], (std::pair<double, double>{1, 0.1}));

    std::vector<Point> many;
    std::vector<std::optional<float>> pressures;
    // Steps of at least 3 units keep all 100 samples, which shows that the profile stops at 32
    // points, spread evenly from t = 0 to t = 1.
    for (int i = 0; i < 100; ++i) {
        many.push_back({i * 3.0, std::sin(i) * 5});
        pressures.push_back(0.5f);
    }
    const Pairs p32 = profile(draw(many, pressures));
    ASSERT_EQ(p32.size(), 32u);
    for (std::size_t i = 0; i < 32; ++i) EXPECT_DOUBLE_EQ(p32[i].first, static_cast<double>(i) / 31);
}

TEST_F(PencilFixture, AStrokeOfZeroLengthHasNoProfile) {
    tool_pencil_press(e, at(5, 5, 0.9f));
    // The record is taken out and extended by hand because a move to the same point would be
    // dropped. Both samples carry a pressure, so a missing profile can only come from the zero
    // length.
    drag::Pencil s = std::get<drag::Pencil>(drag_take(engine_tools(e).drag));
    s.points.push_back({5, 5});  // the same point again, as a record may hold
    s.pressures.push_back({1, 0.1f});
    const std::size_t before = doc().nodes.size();
    ASSERT_TRUE(tool_pencil_release(e, e.active_tab(), std::move(s)));
    // Whether such a stroke makes a layer is left open; only a layer that was made is checked.
    if (doc().nodes.size() > before) {
        EXPECT_FALSE(node(tab().selection.back()).stroke().width_profile.has_value());
    }
}

TEST_F(PencilFixture, AClickMakesNothingAndWithoutADocumentAStrokeIsDropped) {
    EXPECT_EQ(draw({{5, 5}}), 0u);
    // The move is about 0.28 units long, under the 0.5 needed at zoom 1, so one sample remains and
    // the release treats it as a click.
    EXPECT_EQ(draw({{5, 5}, {5.2, 5.2}}), 0u);  // the move was too short to count
    tool_pencil_press(e, at(0, 0));
    tool_pencil_move(e, e.active_tab(), stroke(), at(50, 0));
    drag::Pencil s = std::get<drag::Pencil>(drag_take(engine_tools(e).drag));
    // The tabs go while the stroke is in hand, so the release has no document to write to. It must
    // still clear the pen overlay on that failure.
    engine_drop_tabs(e);
    auto r = tool_pencil_release(e, e.active_tab(), std::move(s));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, CmdError::Kind::NoDocument);
    EXPECT_TRUE(e.tools().overlay.pen.empty());
}

TEST_F(PencilFixture, ThePencilBrushGoesOntoTheNewLayer) {
    ASSERT_TRUE(e.execute("tool.pencilBrush", test::args_of({{"preset", "dots"}})));
    // Without this check the comparison below would also pass with both brushes empty.
    ASSERT_TRUE(e.tools().pencil_brush.has_value());
    const NodeId id = draw({{0, 0}, {40, 10}, {80, 0}});
    ASSERT_NE(id, 0u);
    EXPECT_EQ(node(id).stroke().brush, e.tools().pencil_brush);
}

TEST_F(PencilFixture, SamplesThatAreNotFiniteOrOverflowMakeNoLayer) {
    const std::size_t before = doc().nodes.size();
    drag::Pencil s;
    s.points = {{0, 0}, {NAN, 3}, {INFINITY, 0}};
    s.pressures = {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}};
    ASSERT_TRUE(tool_pencil_release(e, e.active_tab(), s));  // one finite sample: a click
    // Each coordinate is finite and passes the sample filter, but squaring 1e300 exceeds the range
    // of a double, so this stroke ends in an error and not in a silent click.
    s.points = {{0, 0}, {1e300, 0}, {2e300, 5}};
    auto r = tool_pencil_release(e, e.active_tab(), s);
    ASSERT_FALSE(r);
    EXPECT_EQ(cmd_error_fmt(r.error()), "the stroke has invalid coordinates");
    EXPECT_EQ(doc().nodes.size(), before);
}

TEST_F(PencilFixture, AStrokeStartingWhereNothingIsFiniteStartsAtTheFirstFiniteSample) {
    // The press still starts a drag, only with no samples; the first finite move is then kept with
    // no distance to measure.
    tool_pencil_press(e, at(NAN, 0));
    EXPECT_TRUE(stroke().points.empty());
    tool_pencil_move(e, e.active_tab(), stroke(), at(3, 4));
    tool_pencil_move(e, e.active_tab(), stroke(), at(30, 4));
    EXPECT_EQ(stroke().points, (std::vector<Point>{{3, 4}, {30, 4}}));
}

}  // namespace
}  // namespace zelto
