/*
 * Checks what the canvas overlays draw by letting them record shapes in a CanvasPainter and
 * reading those shapes back, without comparing pixels. The first tests call the number, step,
 * ruler and painter helpers directly; the ones on OverlayFixture set up a tab's selection, tool or
 * viewport and then paint all overlays over an 800 × 600 canvas. The title tests go one stage
 * further, flushing the painter into an ImGui draw list so that triangles from the cache can be
 * compared with a drawing made without it. For those, the outline cache has to be told of the
 * current document and zoom before the titles are drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "fixtures/numbers.hpp"
#include "fixtures/shell_fixture.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/canvas/context_click.hpp"
#include "zelto/ui/canvas/overlays/outline.hpp"
#include "zelto/ui/canvas/overlays/order.hpp"
#include "canvas/overlays/rulers.hpp"
#include "zelto/engine/tools/builder_regions.hpp"
#include "zelto/engine/tools/tool_on_tab.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "fixtures/draw_list.hpp"
#include "fixtures/imgui_fixture.hpp"
#include "canvas/draw/vertex_run.hpp"
#include "zelto/ui/canvas/overlays/frame_titles.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "current_tab_steps.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto::shell {
namespace {

using Kind = CanvasShape::Kind;
constexpr double kInf = std::numeric_limits<double>::infinity();
using zelto::test::kNaN;

// Halves round away from zero (0.005 to 0.01, -0.005 to -0.01), and a small negative that rounds
// to nothing loses its sign. Wholes are written through a 64-bit integer, so 1e300 stops at the
// largest one instead of overflowing. Infinity and NaN give an empty text.
TEST(CanvasNumberText, RoundsToHundredthsAndWritesWholesAsIntegers) {
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {0, "0"},          {-0.001, "0"},      {3.14159, "3.14"},   {10.004, "10"},       {12.5, "12.5"},
        {0.005, "0.01"},   {-0.005, "-0.01"},  {199.999, "200"},    {-42, "-42"},         {1e300, "9223372036854775807"},
        {-1e300, "-9223372036854775808"},      {0.1, "0.1"},        {kInf, ""},           {kNaN, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(canvas_number_text(c.v), c.text) << c.v;
}

// Line i stands at i × step, and the function returns the first and last i. For -120 to 120 by 50
// the quotients are -2.4 and 2.4, so floor gives -3 and the end gives 2. A span with no multiple
// in it is still a result, with first above last (1, 0), so a loop over it runs zero times; no
// value at all means the span, step or count cannot be used. Counting by index matters past 2^53,
// where adding 1 to a double may leave it unchanged and a loop over positions would not end.
TEST(CanvasStepLines, CountsMultiplesByIndexAndRefusesWhatCannotBeDrawn) {
    const struct {
        double p0, p1, step;
        StepStart start;
        std::int64_t budget;
        std::optional<std::pair<std::int64_t, std::int64_t>> lines;
    } cases[] = {
        {0.5, 10.2, 1, StepStart::floor, 100, std::pair<std::int64_t, std::int64_t>{0, 10}},
        {0.5, 10.2, 1, StepStart::ceil, 100, std::pair<std::int64_t, std::int64_t>{1, 10}},
        {-120, 120, 50, StepStart::floor, 100, std::pair<std::int64_t, std::int64_t>{-3, 2}},
        {0.2, 0.8, 1, StepStart::ceil, 100, std::pair<std::int64_t, std::int64_t>{1, 0}},  // none in the span
        {0, 1000, 1, StepStart::floor, 100, std::nullopt},                                 // over the budget
        {1e300, 1e300 + 1e290, 1, StepStart::floor, 1000, std::nullopt},                  // index beyond 64 bits
        {-1e300, 1e300, 10000, StepStart::floor, 1000, std::nullopt},
        // Past 2^53 a double step no longer moves; the index still ends.
        {9007199254740992.0, 9007199254741000.0, 1, StepStart::floor, 1000,
         std::pair<std::int64_t, std::int64_t>{9007199254740992, 9007199254741000}},
        {kNaN, 10, 1, StepStart::floor, 100, std::nullopt},
        {0, kInf, 1, StepStart::floor, 100, std::nullopt},
        {0, 10, 0, StepStart::floor, 100, std::nullopt},
        {0, 10, -1, StepStart::floor, 100, std::nullopt},
        {0, 10, kNaN, StepStart::floor, 100, std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = canvas_step_lines(c.p0, c.p1, c.step, c.start, c.budget);
        ASSERT_EQ(got.has_value(), c.lines.has_value()) << c.p0 << " " << c.p1 << " " << c.step;
        if (got) {
            EXPECT_EQ(std::make_pair(got->first, got->last), *c.lines) << c.p0;
        }
    }
    // For 800 points the budget is one line per two points plus 2, so 402. A NaN extent counts as
    // nothing and leaves the 2.
    EXPECT_EQ(canvas_line_budget(800), 402);
    EXPECT_EQ(canvas_line_budget(kNaN), 2);
}

// Step times zoom has to reach 50 points, with equality enough: at zoom 10 a step of 5 gives
// exactly 50, and at 0.3 a step of 200 gives 60. Close zooms stay at 1 even though 256 points lie
// between ticks. At 0.001 the answer is 10000 although its ticks are only 10 points apart, so a
// caller cannot rely on the 50 there.
TEST(CanvasRulers, TickStepIsTheFirstAtLeastFiftyPointsApart) {
    const std::pair<double, double> cases[] = {{64, 1}, {256, 1}, {1, 50}, {0.3, 200}, {10, 5}, {0.02, 5000}, {0.001, 10000}};
    for (auto [zoom, step] : cases) EXPECT_EQ(ruler_tick_step(zoom), step) << zoom;
}

// One bad coordinate drops the whole shape, as with the polyline whose third point alone is NaN. A
// width of 0 and a fully transparent colour record nothing either. The good segment at the end
// shows that refused calls leave the painter working.
TEST(CanvasPainter, DropsBrokenGeometryAndInvisibleStrokes) {
    CanvasPainter p(canvas_measure_fixed);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    p.segment({0, 0}, {inf, 0}, 1, kCanvasAccent);
    p.segment({nan, 0}, {1, 1}, 1, kCanvasAccent);
    const std::vector<UiVec2> poly{{0, 0}, {10, 0}, {10, nan}};
    p.polyline(poly, true, 1, kCanvasAccent);
    p.segment({0, 0}, {10, 0}, 0, kCanvasAccent);
    p.segment({0, 0}, {10, 0}, 1, UiColor{0, 0, 0, 0});
    p.circle_stroke({0, 0}, 4, 1, UiColor{0, 0, 0, 0});
    p.circle_fill({nan, 0}, 4, kCanvasAccent);
    p.rect_fill({0, 0}, {inf, 4}, kCanvasAccent);
    EXPECT_TRUE(p.shapes().empty());
    p.segment({0, 0}, {10, 0}, 1, kCanvasAccent);
    EXPECT_EQ(p.shapes().size(), 1u);
}

// The dash pattern is measured along the whole path and does not restart at a corner. The second
// dash begins at distance 7, which is 2 down the leg that starts at (5, 0), and ends at 11, so it
// runs from (5, 2) to (5, 6).
TEST(CanvasPainter, DashesRunAcrossCornersAndAVeryLongRunIsDrawnSolid) {
    CanvasPainter p(canvas_measure_fixed);
    const std::vector<UiVec2> line{{0, 0}, {5, 0}, {5, 9}};
    p.dashed(line, false, 1, kCanvasAccent, 4, 3);
    // 0-4 on, 4-7 off (past the corner at 5), 7-11 on, 11-14 off.
    ASSERT_EQ(p.shapes().size(), 2u);
    EXPECT_EQ(p.shapes()[0].points, (std::vector<UiVec2>{{0, 0}, {4, 0}}));
    EXPECT_EQ(p.shapes()[1].points, (std::vector<UiVec2>{{5, 2}, {5, 6}}));
    // Kept as one shape of both dashes, which the toolkit is handed.
    ASSERT_EQ(p.kept().size(), 1u);
    // The painter has two views of the same drawing: kept() holds the single dashes shape as it
    // was recorded, while shapes() spreads it into one entry per dash. Tests that count dashes
    // read shapes(); those that care what is handed on read kept().
    EXPECT_EQ(p.kept()[0].kind, Kind::dashes);
    const auto ends = p.dash_ends(p.kept()[0]);
    EXPECT_EQ(std::vector<UiVec2>(ends.begin(), ends.end()), (std::vector<UiVec2>{{0, 0}, {4, 0}, {5, 2}, {5, 6}}));
    p.clear();
    // At a period of 7 a billion points would need over 140 million dashes, so the run becomes one
    // solid polyline instead.
    const std::vector<UiVec2> far{{0, 0}, {1e9f, 0}};
    p.dashed(far, false, 1, kCanvasAccent, 4, 3);
    ASSERT_EQ(p.shapes().size(), 1u);
    EXPECT_EQ(p.shapes()[0].kind, Kind::polyline);
}

// Handles are 8-point white squares centred on the box's corners in order, so with two of them the
// first spans (96, 96) to (104, 104). A count above four is cut to the four corners there are. The
// returned area is the label's own rectangle, starting 9 below the lowest corner (200 + 9 = 209),
// which lets later drawing keep clear of it.
TEST(CanvasSelectionBox, HandlesOnTheFirstCornersAndTheLabelUnderTheBox) {
    const std::array<UiVec2, 4> box{UiVec2{100, 100}, UiVec2{300, 100}, UiVec2{300, 200}, UiVec2{100, 200}};
    for (int handles : {0, 2, 4, 7}) {
        CanvasPainter p(canvas_measure_fixed);
        auto occupied = canvas_selection_box_draw(p, box, kCanvasAccent, true, handles, "200 × 100", true);
        const auto fills = std::count_if(p.shapes().begin(), p.shapes().end(), [](const CanvasShape& s) {
            return s.kind == Kind::rect_fill && s.color == kCanvasWhite;
        });
        EXPECT_EQ(fills, std::min(handles, 4)) << handles;
        ASSERT_EQ(occupied.size(), 1u);
        // Centred under the box, 9 below its lowest corner.
        EXPECT_FLOAT_EQ((occupied[0].x0 + occupied[0].x1) / 2, 200);
        EXPECT_FLOAT_EQ(occupied[0].y0, 209);
        if (handles == 2) {
            const CanvasShape& first = *std::find_if(p.shapes().begin(), p.shapes().end(),
                                                     [](const CanvasShape& s) { return s.kind == Kind::rect_fill; });
            EXPECT_EQ(first.points, (std::vector<UiVec2>{{96, 96}, {104, 104}}));
        }
    }
    // With both flags off nothing is reported as occupied, and neither an outline nor a text is
    // recorded even though a label was passed.
    CanvasPainter off(canvas_measure_fixed);
    EXPECT_TRUE(canvas_selection_box_draw(off, box, kCanvasAccent, false, 4, "200 × 100", false).empty());
    EXPECT_TRUE(std::none_of(off.shapes().begin(), off.shapes().end(),
                             [](const CanvasShape& s) { return s.kind == Kind::text || s.kind == Kind::polyline; }));
}

// For the square, v runs from -60/√2 to 60/√2, about -42.4 to 42.4; the multiples of 6 in between
// go from -42 to 42, which makes the 15 segments expected. The ring itself is stroked twice, hence
// two polylines.
TEST(CanvasHatched, ScanLinesEverySixAlongTheDiagonalAndOutlinesAlways) {
    // A square 0..60: v = (y - x) / √2 spans about ±42, so lines at v = -42..36 by 6.
    CanvasPainter p(canvas_measure_fixed);
    const std::vector<std::vector<UiVec2>> square{{{0, 0}, {60, 0}, {60, 60}, {0, 60}}};
    canvas_paint_hatched(p, square, kCanvasAccent);
    const auto hatch = std::count_if(p.shapes().begin(), p.shapes().end(), [](const CanvasShape& s) {
        return s.kind == Kind::segment && s.width == 1.25f;
    });
    EXPECT_EQ(hatch, 15);
    EXPECT_EQ(std::count_if(p.shapes().begin(), p.shapes().end(), [](const CanvasShape& s) { return s.kind == Kind::polyline; }), 2);
    // A thin sliver along the diagonal: no multiple of 6 between its smallest and largest v.
    CanvasPainter thin(canvas_measure_fixed);
    // Its v values are 1/√2, 1/√2 and 0.5/√2, about 0.71, 0.71 and 0.35, so neither 0 nor 6 falls
    // between them. The two outline strokes must still come, or a thin region would not show at
    // all.
    const std::vector<std::vector<UiVec2>> sliver{{{10, 11}, {50, 51}, {51, 51.5f}}};
    canvas_paint_hatched(thin, sliver, kCanvasAccent);
    for (const CanvasShape& s : thin.shapes()) EXPECT_EQ(s.kind, Kind::polyline);
    EXPECT_EQ(thin.shapes().size(), 2u);
    // Non-finite: outlines are dropped by the painter, and no hatching is tried.
    CanvasPainter broken(canvas_measure_fixed);
    const std::vector<std::vector<UiVec2>> bad{{{0, 0}, {std::numeric_limits<float>::infinity(), 0}, {0, 60}}};
    canvas_paint_hatched(broken, bad, kCanvasAccent);
    EXPECT_TRUE(broken.shapes().empty());
}

// An 800 × 600 canvas at the screen's origin showing the page one to one.
struct OverlayFixture : test::ShellFixture {
    // Used both as the window's canvas rectangle and as the one passed to the painting, so the two
    // agree.
    UiRect rect{0, 0, 800, 600};
    void SetUp() override {
        ShellFixture::SetUp();
        main_window_frame(ui).win.canvas.canvas_rect = rect;
        view(400, 300, 1);
    }
    // Sets the size along with the centre and zoom, since the map from page to screen needs them
    // all. A page point lands at (p - centre) × zoom plus half the canvas, so a centre of (400,
    // 300) at zoom 1 leaves page coordinates unchanged on screen and the tests can expect layer
    // positions directly.
    void view(double cx, double cy, double zoom) {
        Viewport& v = tab().viewport;
        v.cx = cx;
        v.cy = cy;
        v.zoom = zoom;
        v.vw = 800;
        v.vh = 600;
    }
    // Each call paints into a new painter and passes no cache, so the result reflects the state at
    // that moment. A test that changes the tab has to call it again; a list taken earlier does not
    // follow.
    std::vector<CanvasShape> paint() {
        CanvasPainter p(canvas_measure_fixed);
        canvas_paint_overlays(main_window_frame(ui), p, ui_tokens_light(), rect, 0);
        return p.shapes();
    }
    static long count(const std::vector<CanvasShape>& shapes, auto pred) {
        return std::count_if(shapes.begin(), shapes.end(), pred);
    }
    static bool has_text(const std::vector<CanvasShape>& shapes, std::string_view t) {
        return count(shapes, [&](const CanvasShape& s) { return s.kind == Kind::text && s.text == t; }) > 0;
    }
};

// The outline is the first shape recorded, so handles and label lie over it. Its corners run
// clockwise on screen from the layer's top left. Handles are recognised here by their accent
// stroke 8 points wide, which sets them apart from the outline, a polyline.
TEST_F(OverlayFixture, ASelectedRectangleShowsOutlineHandlesAndSizeLabel) {
    const NodeId r = add(RectangleKind{}, 100, 100, 200, 100);
    engine_set_selection(ui_engine(ui), {r});
    const auto shapes = paint();
    ASSERT_GE(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].kind, Kind::polyline);
    EXPECT_EQ(shapes[0].color, kCanvasAccent);
    EXPECT_EQ(shapes[0].points, (std::vector<UiVec2>{{100, 100}, {300, 100}, {300, 200}, {100, 200}}));
    const auto handles = count(shapes, [](const CanvasShape& s) {
        return s.kind == Kind::rect_stroke && s.color == kCanvasAccent && s.points[1].x - s.points[0].x == 8;
    });
    EXPECT_EQ(handles, 4);
    EXPECT_TRUE(has_text(shapes, "200 × 100"));

    engine_prefs(ui_engine(ui)).show_dimensions = false;
    EXPECT_FALSE(has_text(paint(), "200 × 100"));
}

// Four handles need room: the 10 by 10 layer gets none at zoom 1, a line gets one at each end, and
// a locked layer gets none whatever its size. The lambda replaces the selection on every call,
// which is why the line is selected again before its label is read.
TEST_F(OverlayFixture, HandleCountFollowsLockLineAndScreenSize) {
    const NodeId big = add(RectangleKind{}, 100, 100, 200, 100);
    const NodeId small = add(RectangleKind{}, 400, 100, 10, 10);
    const NodeId line = add(LineKind{}, 100, 400, 150, 0);
    const NodeId locked = add(RectangleKind{}, 400, 300, 100, 100);
    doc_node_mut(doc_mut(tab()), locked).value()->locked = true;
    auto handles = [&](NodeId id) {
        engine_set_selection(ui_engine(ui), {id});
        return count(paint(), [](const CanvasShape& s) { return s.kind == Kind::rect_fill && s.color == kCanvasWhite; });
    };
    EXPECT_EQ(handles(big), 4);
    EXPECT_EQ(handles(small), 0);
    EXPECT_EQ(handles(line), 2);
    EXPECT_EQ(handles(locked), 0);
    engine_set_selection(ui_engine(ui), {line});
    EXPECT_TRUE(has_text(paint(), "150"));
    // While a scale is under way the factor is added to the size, without its sign: -2, a mirrored
    // doubling, reads "2x".
    engine_tools(ui_engine(ui)).overlay.scale = ScaleOverlay{-2, {0, 0}};
    EXPECT_TRUE(has_text(paint(), "150 · 2x"));
}

// Hover outlines are told from selection outlines by their width of 1.5. They go away with the Pen
// tool, for a layer that is itself selected, and when the preference is off. Tool and selection
// are put back between the checks so that one cause at a time hides the outline.
TEST_F(OverlayFixture, HoverOutlineOnlyForAnUnselectedLayerWithMoveOrScale) {
    const NodeId e = add(EllipseKind{}, 100, 100, 100, 100);
    tab().hovered = e;
    auto hover_lines = [&] {
        return count(paint(), [](const CanvasShape& s) { return s.kind == Kind::polyline && s.width == 1.5f; });
    };
    EXPECT_EQ(hover_lines(), 1);
    // The ellipse is followed along its curve, not its box.
    const auto shapes = paint();
    EXPECT_GT(shapes[0].points.size(), 16u);
    // The ellipse has radius 50 around (150, 150); the flattened curve may stray from it by at
    // most 0.6 of a point, whereas a box corner would be more than 20 points off.
    for (UiVec2 p : shapes[0].points) EXPECT_NEAR(std::hypot(p.x - 150, p.y - 150), 50, 0.6);
    engine_tools(ui_engine(ui)).active = tool_kind::Pen;
    EXPECT_EQ(hover_lines(), 0);
    engine_tools(ui_engine(ui)).active = tool_kind::Move;
    engine_set_selection(ui_engine(ui), {e});
    EXPECT_EQ(hover_lines(), 0);
    engine_set_selection(ui_engine(ui), {});
    engine_prefs(ui_engine(ui)).highlight_on_hover = false;
    EXPECT_EQ(hover_lines(), 0);
}

// At zoom 4 the canvas shows 200 by 150 page units, here x -90 to 110 and y -65 to 85, so counting
// both ends gives 201 and 151 lines. Just below that zoom there are none. The lines are counted by
// their faint black, so a change of that colour has to be made here as well.
TEST_F(OverlayFixture, PixelGridFromZoomFourAndBoundedFarFromTheOrigin) {
    auto grid = [&] {
        return count(paint(), [](const CanvasShape& s) { return s.color == UiColor{0, 0, 0, 18}; });
    };
    view(10, 10, 3.99);
    EXPECT_EQ(grid(), 0);
    view(10, 10, 4);
    // 200 columns and 150 rows of whole units, each end included.
    EXPECT_EQ(grid(), 201 + 151);
    tab().viewport.pixel_grid = false;
    EXPECT_EQ(grid(), 0);
    tab().viewport.pixel_grid = true;
    // Far away every line would land on the same few doubles: nothing, quickly, rather than a hang.
    for (double centre : {1e300, 1e17, -1e20, 9007199254740993.0}) {
        // Rulers are switched on too, because their ticks are also steps across the visible span
        // and must stay bounded at such centres. Two axes at 402 lines each allow 804 grid lines,
        // and 2000 limits everything drawn together.
        view(centre, centre, 256);
        tab().viewport.rulers = true;
        const auto shapes = paint();
        EXPECT_LE(grid(), 2 * canvas_line_budget(800)) << centre;
        EXPECT_LT(shapes.size(), 2000u) << centre;
    }
}

// Ticks come every 50 points with both ends included: 0 to 800 gives 17 and 0 to 600 gives 13. The
// translucent band marking the selection's extent appears once per ruler, so a selected layer adds
// two and an empty selection none.
TEST_F(OverlayFixture, RulersDrawBandsTicksAndTheSelectionSpan) {
    tab().viewport.rulers = true;
    const NodeId r = add(RectangleKind{}, 100, 100, 200, 100);
    auto shapes = paint();
    const Tokens& t = ui_tokens_light();
    EXPECT_EQ(count(shapes, [&](const CanvasShape& s) { return s.kind == Kind::rect_fill && s.color == t.panel_bg; }), 2);
    // Step 50 at zoom 1: x from 0 to 800 and y from 0 to 600.
    EXPECT_EQ(count(shapes, [&](const CanvasShape& s) { return s.kind == Kind::segment && s.color == t.text_tertiary; }),
              17 + 13);
    EXPECT_TRUE(has_text(shapes, "350"));
    EXPECT_EQ(count(shapes, [](const CanvasShape& s) { return s.color == UiColor{2, 23, 38, 38}; }), 0);
    engine_set_selection(ui_engine(ui), {r});
    shapes = paint();
    EXPECT_EQ(count(shapes, [](const CanvasShape& s) { return s.color == UiColor{2, 23, 38, 38}; }), 2);
    tab().viewport.rulers = false;
    EXPECT_EQ(count(paint(), [&](const CanvasShape& s) { return s.color == t.text_tertiary; }), 0);
}

// A true flag makes a vertical guide, at x 120 and running the height of the canvas; false makes a
// horizontal one at y 40. They are drawn in the order the page lists them, and not at all while
// the rulers are off.
TEST_F(OverlayFixture, PageGuidesAreDrawnInRedAcrossTheCanvasWithRulersOn) {
    doc_node_mut(doc_mut(tab()), page).value()->as_mut<PageKind>()->guides = {Guide{true, 120}, Guide{false, 40}};
    EXPECT_EQ(count(paint(), [](const CanvasShape& s) { return s.color == UiColor{0xF2, 0x48, 0x22, 0xFF}; }), 0);
    tab().viewport.rulers = true;
    const auto shapes = paint();
    std::vector<std::vector<UiVec2>> red;
    for (const CanvasShape& s : shapes)
        if (s.color == UiColor{0xF2, 0x48, 0x22, 0xFF}) red.push_back(s.points);
    EXPECT_EQ(red, (std::vector<std::vector<UiVec2>>{{{120, 0}, {120, 600}}, {{0, 40}, {800, 40}}}));
}

// Each overlay field is drawn when it is filled in, whatever tool is active, so several can be set
// at once and told apart by kind, colour and size. The brush is an x, a y and a radius, drawn as
// two rings of that radius; each pen point gets a dot of 3.5.
TEST_F(OverlayFixture, ToolPreviewsFromTheOverlayFields) {
    ToolOverlay& o = engine_tools(ui_engine(ui)).overlay;
    o.marquee = OverlayQuad{10, 10, 50, 40};
    o.insert_line = OverlayQuad{0, 0, 0, 100};
    o.brush = std::array<double, 3>{200, 200, 10};
    o.lasso = {{0, 0}, {10, 0}};
    o.pen = {{5, 5}, {15, 5}};
    const auto shapes = paint();
    EXPECT_EQ(count(shapes, [](const CanvasShape& s) { return s.kind == Kind::rect_fill && s.color == UiColor{1, 15, 26, 26}; }), 1);
    EXPECT_EQ(count(shapes, [](const CanvasShape& s) { return s.kind == Kind::segment && s.width == 2; }), 1);
    EXPECT_EQ(count(shapes, [](const CanvasShape& s) { return s.kind == Kind::circle_stroke && s.radius == 10; }), 2);
    EXPECT_EQ(count(shapes, [](const CanvasShape& s) { return s.kind == Kind::circle_fill && s.radius == 3.5f; }), 2);
    // Non-finite geometry from a tool draws nothing at all.
    o = ToolOverlay{};
    // The fields were cleared just before, since finite ones left over, such as the pen's points,
    // would still draw and the painting could not be empty.
    o.marquee = OverlayQuad{kNaN, 0, 10, 10};
    o.insert_line = OverlayQuad{0, 0, kInf, 0};
    o.brush = std::array<double, 3>{kNaN, 0, 10};
    EXPECT_TRUE(paint().empty());
}

// Painting has to cope with a window that has no tab, returning no label areas and recording
// nothing.
TEST_F(OverlayFixture, WithoutADocumentNothingIsDrawnAndNoAreasReturn) {
    engine_drop_tabs(ui_engine(ui));
    CanvasPainter p(canvas_measure_fixed);
    EXPECT_TRUE(canvas_paint_overlays(main_window_frame(ui), p, ui_tokens_light(), rect, 0).empty());
    EXPECT_TRUE(p.shapes().empty());
}

// The purple is inherited: the rectangle inside the component has no component kind of its own and
// takes the colour from what it lies in. An id the document does not hold falls back to the accent
// instead of failing.
TEST_F(OverlayFixture, OutlineColourIsPurpleForComponentsAndWhatLiesInThem) {
    const NodeId plain = add(FrameKind{}, 0, 0, 100, 100);
    const NodeId comp = add(ComponentKind{}, 200, 0, 100, 100);
    const NodeId inner = add(RectangleKind{}, 10, 10, 10, 10, comp);
    const NodeId set = add(ComponentSetKind{}, 400, 0, 100, 100);
    const Document& d = *tab().document;
    EXPECT_EQ(canvas_outline_colour(d, plain), kCanvasAccent);
    EXPECT_EQ(canvas_outline_colour(d, comp), kCanvasPurple);
    EXPECT_EQ(canvas_outline_colour(d, inner), kCanvasPurple);
    EXPECT_EQ(canvas_outline_colour(d, set), kCanvasPurple);
    EXPECT_EQ(canvas_outline_colour(d, 999999), kCanvasAccent);
}

// For each selected operand the rest of its group is outlined, minus hidden and selected ones.
// Selecting a leaves b, so one outline; selecting a and b leaves only the hidden layer, so none.
// Selecting the group itself gives none, as no operand is selected then. A mixed selection still
// counts the operand in it: outside with b outlines a.
TEST_F(OverlayFixture, TheOtherVisibleOperandsOfTheSelectionsBooleanGroupAreOutlined) {
    const NodeId group = add(BooleanOpKind{BoolOp::subtract}, 100, 100, 300, 100);
    const NodeId a = add(RectangleKind{}, 0, 0, 100, 100, group);
    const NodeId b = add(RectangleKind{}, 100, 0, 100, 100, group);
    const NodeId hidden = add(RectangleKind{}, 200, 0, 100, 100, group);
    doc_node_mut(doc_mut(tab()), hidden).value()->visible = false;
    const NodeId outside = add(RectangleKind{}, 500, 400, 50, 50);
    constexpr UiColor kOperand{8, 92, 153, 153};
    const auto operand_outlines = [&](std::vector<NodeId> selection) {
        engine_set_selection(ui_engine(ui), selection);
        return count(paint(), [&](const CanvasShape& s) { return s.kind == Kind::polyline && s.color == kOperand; });
    };
    struct Case {
        std::vector<NodeId> selection;
        long outlines;
    };
    // A hidden operand is never outlined, nor a selected one; a layer outside any group adds nothing.
    for (const Case& c : {Case{{a}, 1}, Case{{a, b}, 0}, Case{{outside}, 0}, Case{{outside, b}, 1}, Case{{group}, 0}}) {
        SCOPED_TRACE(c.selection.size());
        EXPECT_EQ(operand_outlines(c.selection), c.outlines);
    }
}

// The transform takes a local (x, y) to (300 - y, 100 + x). The corners (0, 0), (100, 0), (100,
// 50) and (0, 50) land in that order on the four points expected, so the outline keeps the layer's
// own corner order and is not a box around the turned shape. An unknown id and a width of 0 record
// nothing.
TEST_F(OverlayFixture, RotatedBoxOutlineAndAMissingLayerDrawsNothing) {
    const NodeId r = add(RectangleKind{}, 100, 100, 100, 50);
    doc_node_mut(doc_mut(tab()), r).value()->transform = Affine{{0, 1, -1, 0, 300, 100}};  // a quarter turn
    CanvasPainter p(canvas_measure_fixed);
    const CanvasMap map = *canvas_map_of(main_window_frame(ui));
    canvas_node_outline(p, map, *tab().document, r, 1, kCanvasAccent);
    ASSERT_EQ(p.shapes().size(), 1u);
    EXPECT_EQ(p.shapes()[0].points, (std::vector<UiVec2>{{300, 100}, {300, 200}, {250, 200}, {250, 100}}));
    p.clear();
    canvas_node_outline(p, map, *tab().document, 424242, 1, kCanvasAccent);
    canvas_node_outline(p, map, *tab().document, r, 0, kCanvasAccent);
    EXPECT_TRUE(p.shapes().empty());
}

// The menu acts on the selection as it stands after the click, so nodes and selection have to
// match. The revision goes up by one when the click changed the selection and stays put otherwise,
// for instance when the layer hit was already among several selected.
TEST_F(OverlayFixture, ContextClickSelectsWhatItHitsUnlessAlreadySelected) {
    const NodeId a = add(RectangleKind{}, 100, 100, 100, 100);
    const NodeId b = add(RectangleKind{}, 300, 100, 100, 100);
    const struct {
        std::vector<NodeId> before;
        float x, y;
        std::vector<NodeId> after;
    } cases[] = {
        {{}, 150, 150, {a}},         // an unselected layer is selected alone
        {{b}, 150, 150, {a}},
        {{a, b}, 350, 150, {a, b}},  // one of several selected keeps them all
        {{b}, 600, 500, {b}},        // empty canvas keeps the selection
        {{}, 600, 500, {}},
    };
    for (const auto& c : cases) {
        engine_set_selection(ui_engine(ui), c.before);
        const std::uint64_t revision = tab().revision;
        // A menu with another position and a made-up layer id is put in first, so the checks fail
        // unless the click replaces all of it.
        main_window_frame(ui).win.menus.context_menu = ContextMenu{1, 2, std::vector<NodeId>{12345}};
        canvas_context_click(main_window_frame(ui), c.x, c.y, false);
        EXPECT_EQ(tab().selection, c.after) << c.x;
        EXPECT_EQ(tab().revision, revision + (c.before == c.after ? 0 : 1));
        ASSERT_TRUE(main_window_frame(ui).win.menus.context_menu);
        EXPECT_EQ(main_window_frame(ui).win.menus.context_menu->x, c.x);
        EXPECT_EQ(main_window_frame(ui).win.menus.context_menu->nodes, c.after);
    }
    // Without a tab there is nothing to hit, but the menu still opens, with no layers in it.
    engine_drop_tabs(ui_engine(ui));
    canvas_context_click(main_window_frame(ui), 5, 6, false);
    EXPECT_EQ(main_window_frame(ui).win.menus.context_menu->nodes, std::vector<NodeId>{});
}

}  // namespace
}  // namespace zelto::shell

namespace zelto::shell {
namespace {

// One cache is used through the whole test, so an outline kept from an earlier step would show up
// as old points. The cases go through what an outline depends on: the document, the selected layer
// and the zoom.
TEST_F(OverlayFixture, KeptOutlinesFollowEditsSelectionsAndZoom) {
    const NodeId a = add(EllipseKind{}, 100, 100, 100, 100);
    const NodeId b = add(RectangleKind{}, 300, 100, 50, 50);
    CanvasOutlineCache cache;
    auto first_outline = [&] {
        CanvasPainter p(canvas_measure_fixed);
        canvas_paint_overlays(main_window_frame(ui), p, ui_tokens_light(), rect, 0, std::nullopt, &cache);
        return p.shapes().empty() ? std::vector<UiVec2>{} : p.shapes()[0].points;
    };
    engine_set_selection(ui_engine(ui), {b});
    EXPECT_EQ(first_outline(), (std::vector<UiVec2>{{300, 100}, {350, 100}, {350, 150}, {300, 150}}));
    // An edit writes a new document value (the cache holds the old one), so the outline moves with it.
    doc_node_mut(doc_mut(tab()), b).value()->transform = Affine::translate(310, 120);
    EXPECT_EQ(first_outline(), (std::vector<UiVec2>{{310, 120}, {360, 120}, {360, 170}, {310, 170}}));
    // Another selection: its own outline and colour.
    engine_set_selection(ui_engine(ui), {a});
    const auto ellipse = first_outline();
    EXPECT_GT(ellipse.size(), 16u);
    // A higher zoom flattens more finely.
    view(400, 300, 8);
    // Zoom 8 is past the level where the pixel grid starts, and first_outline reads the first
    // shape whatever it is, so the grid is switched off to keep its lines out of the way.
    tab().viewport.pixel_grid = false;
    EXPECT_GT(first_outline().size(), ellipse.size());
}

// Column and row pick a point on the selection's box in halves: 0 is the near edge, 1 the middle,
// 2 the far edge. For x 100 to 300 and y 100 to 200, (1, 1) gives (200, 150). Values above 2 are
// held to the far edge, so (9, 9) gives (300, 200).
TEST_F(OverlayFixture, ScaleAnchorSitsWhereTheToolKeepsTheSelectionInPlace) {
    const NodeId r = add(RectangleKind{}, 100, 100, 200, 100);
    engine_set_selection(ui_engine(ui), {r});
    // The marker: a white disc of radius 4 ringed 1.5 points in the selection colour, a dot of 1.5.
    auto anchor = [&]() -> std::optional<UiVec2> {
        // The ring is found by its radius, width and colour together; when there is one, a dot in
        // its middle is checked as well, so every position compared below also checks the whole
        // marker.
        const auto shapes = paint();
        std::optional<UiVec2> at;
        for (const CanvasShape& s : shapes)
            if (s.kind == Kind::circle_stroke && s.radius == 4 && s.width == 1.5f && s.color == kCanvasAccent) at = s.centre;
        if (at) {
            EXPECT_EQ(count(shapes, [&](const CanvasShape& s) {
                          return s.kind == Kind::circle_fill && s.centre == *at && s.color == kCanvasAccent && s.radius == 1.5f;
                      }),
                      1);
        }
        return at;
    };
    EXPECT_FALSE(anchor()) << "only with the Scale tool";
    engine_tools(ui_engine(ui)).active = tool_kind::Scale;
    const struct {
        std::uint8_t column, row;
        UiVec2 at;
    } cases[] = {{0, 0, {100, 100}}, {1, 1, {200, 150}}, {2, 0, {300, 100}}, {0, 2, {100, 200}}, {9, 9, {300, 200}}};
    for (const auto& c : cases) {
        engine_tools(ui_engine(ui)).scale_anchor = {c.column, c.row};
        EXPECT_EQ(anchor(), c.at) << int{c.column} << "," << int{c.row};
    }
    // While a scale drag runs, its pivot.
    engine_tools(ui_engine(ui)).overlay.scale = ScaleOverlay{2, {150, 120}};
    EXPECT_EQ(anchor(), (UiVec2{150, 120}));
}

// The marker is a white disc of radius 5 with four ticks of length 5. No position is set here, so
// it sits at the middle of the selection's box, (200, 150). Showing it takes both the flag and a
// list of ids that matches the current selection.
TEST_F(OverlayFixture, RotationOriginMarkerOnlyForTheSelectionItWasShownFor) {
    const NodeId a = add(RectangleKind{}, 100, 100, 200, 100);
    const NodeId b = add(RectangleKind{}, 400, 100, 50, 50);
    engine_set_selection(ui_engine(ui), {a});
    auto ticks = [&] {
        return count(paint(), [](const CanvasShape& s) {
            return s.kind == Kind::segment && s.width == 1.5f && std::hypot(s.points[1].x - s.points[0].x,
                                                                            s.points[1].y - s.points[0].y) == 5;
        });
    };
    EXPECT_EQ(ticks(), 0);
    tab().rotation_origin.shown = true;
    tab().rotation_origin.ids = {a};
    const auto shapes = paint();
    EXPECT_EQ(ticks(), 4);
    EXPECT_EQ(count(shapes, [](const CanvasShape& s) {
                  return s.kind == Kind::circle_fill && s.radius == 5 && s.centre == UiVec2{200, 150} && s.color == kCanvasWhite;
              }),
              1);
    engine_set_selection(ui_engine(ui), {b});
    // Flag and ids are written again after the selection changed, so the zero below comes from the
    // ids not matching and does not depend on what changing the selection does to these fields.
    tab().rotation_origin.shown = true;
    tab().rotation_origin.ids = {a};
    EXPECT_EQ(ticks(), 0) << "shown for another selection";
}

// The squares overlap in part, which cuts them into three regions: the first alone, the second
// alone and the shared corner. Painting draws regions that were already worked out and does not
// work them out itself, so the tool_builder_regions call has to come before the first paint.
TEST_F(OverlayFixture, ShapeBuilderOutlinesItsRegionsAndHatchesTheSweptOnes) {
    const NodeId a = add(RectangleKind{}, 100, 100, 100, 100);
    const NodeId b = add(RectangleKind{}, 150, 150, 100, 100);
    engine_set_selection(ui_engine(ui), {a, b});
    engine_tools(ui_engine(ui)).active = tool_kind::ShapeBuilder;
    const auto regions = tool_builder_regions(ui_engine(ui), ui_engine(ui).active_tab(), {a, b});
    ASSERT_TRUE(regions);
    ASSERT_EQ((*regions)->regions.size(), 3u);
    const UiColor under{150, 150, 150, 150}, hatch_under{200, 200, 200, 200};
    auto of_colour = [](const std::vector<CanvasShape>& shapes, UiColor c, float width) {
        return count(shapes, [&](const CanvasShape& s) { return s.color == c && s.width == width; });
    };
    auto shapes = paint();
    EXPECT_EQ(of_colour(shapes, under, 2.5f), 3);
    EXPECT_EQ(of_colour(shapes, kCanvasAccent, 1), 3 + 2) << "the region outlines and the two layers' outlines";
    EXPECT_EQ(of_colour(shapes, hatch_under, 4), 0) << "nothing swept";
    // Swept regions are held as indices into the list of three. Index 1 is hatched and gets the
    // wider stroke of 2, while 77 has no region and must not be read.
    engine_tools(ui_engine(ui)).overlay.builder_regions = {1, 77};
    shapes = paint();
    EXPECT_EQ(of_colour(shapes, hatch_under, 4), 1) << "one region; an index out of range is skipped";
    EXPECT_EQ(of_colour(shapes, kCanvasAccent, 2), 1);
    engine_tools(ui_engine(ui)).overlay.builder_remove = true;
    EXPECT_EQ(of_colour(paint(), ui_tokens_light().danger, 2), 1);
    // Regions worked out for another selection, another document or another tool are not drawn.
    engine_set_selection(ui_engine(ui), {a});
    EXPECT_EQ(of_colour(paint(), under, 2.5f), 0);
    engine_set_selection(ui_engine(ui), {a, b});
    EXPECT_EQ(of_colour(paint(), under, 2.5f), 3);
    engine_tools(ui_engine(ui)).active = tool_kind::Move;
    EXPECT_EQ(of_colour(paint(), under, 2.5f), 0);
    engine_tools(ui_engine(ui)).active = tool_kind::ShapeBuilder;
    // Tool and selection match again here; the moved layer alone makes the regions out of date.
    // They were computed for the document before the edit, so none is drawn until they are worked
    // out anew.
    doc_node_mut(doc_mut(tab()), b).value()->transform = Affine::translate(160, 150);
    EXPECT_EQ(of_colour(paint(), under, 2.5f), 0);
}

}  // namespace
}  // namespace zelto::shell

// Title labels kept between frames: an unchanged view replays the vertices drawn before, and every
// change that shows differently (selection, hover, pan, zoom, canvas, language, an edit) draws anew,
// so the kept frame always looks as drawing it from scratch would.
namespace zelto::shell {
namespace {

using Corner = zelto::test::DrawnCorner;

// The same triangles, the positions within a hundredth of a point (moved vertices round differently).
bool same_corners(const std::vector<Corner>& a, const std::vector<Corner>& b) {
    // Corners are compared in drawing order, so the same triangles in another order count as
    // different; any_order below is for that case. Positions may differ slightly, the other three
    // entries of each corner must be equal.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::abs(std::get<0>(a[i]) - std::get<0>(b[i])) > 0.01f ||
            std::abs(std::get<1>(a[i]) - std::get<1>(b[i])) > 0.01f || std::get<2>(a[i]) != std::get<2>(b[i]) ||
            std::get<3>(a[i]) != std::get<3>(b[i]) || std::get<4>(a[i]) != std::get<4>(b[i]))
            return false;
    return true;
}

// Flushes into a draw list of its own, so nothing from another drawing gets into the comparison.
// It takes ImGui's shared data, which needs the fixture's toolkit to be up. The clip is the 800 ×
// 600 screen.
std::vector<Corner> drawn(const CanvasPainter& painter) {
    ImDrawList draw(ImGui::GetDrawListSharedData());
    zelto::test::draw_list_start(draw, ImVec2(0, 0), ImVec2(800, 600));
    canvas_paint_flush(painter, &draw);
    return zelto::test::drawn_triangles(draw);
}

struct KeptTitles : test::ShellFixture {
    zelto::test::HeadlessToolkit tk{800, 600};
    CanvasOutlineCache outline;  // as the canvas keeps it: emptied for another document or zoom
    // This refers into outline and is not a second cache: when outline.use empties the titles,
    // they are gone here too.
    CanvasTitleCache& cache = outline.titles;
    NodeId card = 0, button = 0, footer = 0;
    // Three layers with titles, two frames and a component, one of them with a dev status so that
    // its label carries more than a name. The toolkit's frame is opened last and closed in
    // TearDown; the drawing in between happens inside it.
    void SetUp() override {
        ShellFixture::SetUp();
        show_canvas_800x600(1);
        card = add(FrameKind{}, 100, 100, 200, 80);
        button = add(ComponentKind{}, 400, 100, 120, 40);
        footer = add(FrameKind{}, 100, 300, 200, 80);
        (**doc_node_mut(doc_mut(tab()), card)).name = "Card";
        (**doc_node_mut(doc_mut(tab()), button)).name = "Button";
        (**doc_node_mut(doc_mut(tab()), card)).dev_status = DevStatus::readyForDev;
        tk.begin();
    }
    void TearDown() override { tk.end(); }
    struct Frame {
        std::vector<LabelArea> areas;
        std::vector<Corner> corners;
        bool replayed = false;
    };
    // With a cache, the outline cache is first told the document and zoom, as stale titles are
    // dropped there; a null pointer draws from scratch and gives the reference. Replayed means
    // that the painter holds exactly one shape and it is a run of ready vertices. That is also
    // true of the frame that records the run, so it does not show by itself that anything was
    // reused; the tests compare the run for that.
    Frame frame(CanvasTitleCache* with) {
        if (with) outline.use(tab().document, 0.5 / tab().viewport.zoom);
        CanvasPainter p(canvas_measure_fixed);
        Frame f;
        f.areas = frame_titles(main_window_frame(ui), p, ui_tokens_light(), with);
        f.corners = drawn(p);
        f.replayed = p.kept().size() == 1 && p.kept()[0].kind == CanvasShape::Kind::run;
        return f;
    }
    static bool same_areas(const std::vector<LabelArea>& a, const std::vector<LabelArea>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].id != b[i].id || a[i].corners != b[i].corners) return false;
        return true;
    }
};

// Drawn through the cache or without it, the triangles have to be the same. The run's address
// tells whether the second frame reused the vertices, since both frames look alike from outside.
TEST_F(KeptTitles, AnUnchangedViewReplaysAndEveryChangeDrawsAsFromScratch) {
    const auto first = frame(&cache);
    const auto fresh = frame(nullptr);
    ASSERT_FALSE(fresh.corners.empty());
    EXPECT_TRUE(first.replayed) << "the first frame records too";
    EXPECT_TRUE(first.corners == fresh.corners);
    const CanvasVertexRun* kept = cache.drawn ? cache.drawn->run.get() : nullptr;
    const auto second = frame(&cache);
    EXPECT_TRUE(second.replayed);
    EXPECT_EQ(cache.drawn ? cache.drawn->run.get() : nullptr, kept) << "an unchanged view keeps its vertices";
    EXPECT_TRUE(second.corners == fresh.corners);
    EXPECT_TRUE(same_areas(second.areas, fresh.areas));
    EXPECT_EQ(second.areas.size(), 3u);

    // The language is not part of the fixture's window or tab, so the test keeps the old value and
    // sets it back at the end; otherwise later tests would run in the other one.
    const std::uint8_t language = ui_current_language();
    const struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"panned", [&] { tab().viewport.cx += 37; }},
        {"zoomed", [&] { tab().viewport.zoom = 0.5; }},
        {"the canvas moved", [&] { main_window_frame(ui).win.canvas.canvas_rect = {30, 20, 830, 620}; }},
        {"another language", [&] { ui_set_current_language(static_cast<std::uint8_t>(language == 0 ? 1 : 0)); }},
        {"renamed", [&] { (**doc_node_mut(doc_mut(tab()), card)).name = "Profile card"; }},
        {"moved", [&] { (**doc_node_mut(doc_mut(tab()), button)).transform = Affine::translate(450, 200); }},
        {"status cleared", [&] { (**doc_node_mut(doc_mut(tab()), card)).dev_status = DevStatus::none; }},
    };
    // The changes add up: the canvas moves while the page is already panned and zoomed out. Each
    // round therefore takes its own frame before the change, and checks both that the drawing
    // differs from it and that it matches a fresh one. The first check catches a stale replay, and
    // also a change that would not show and so prove nothing.
    for (const Change& c : changes) {
        const auto before = frame(&cache);
        c.apply();
        const auto kept_frame = frame(&cache);
        const auto scratch = frame(nullptr);
        EXPECT_TRUE(kept_frame.replayed) << c.what;
        EXPECT_FALSE(kept_frame.corners == before.corners) << c.what << ": the change shows";
        EXPECT_TRUE(same_corners(kept_frame.corners, scratch.corners)) << c.what << ": drawn as from scratch";
        EXPECT_TRUE(same_areas(kept_frame.areas, scratch.areas)) << c.what;
    }
    ui_set_current_language(language);
}

// The triangles in an order of their own, positions to a hundredth of a point: a label drawn anew over the
// kept ones comes last, where drawing from scratch has it in its place.
std::vector<std::array<Corner, 3>> any_order(const std::vector<Corner>& corners) {
    std::vector<std::array<Corner, 3>> out;
    // Rounding has to come before the sort, which orders triangles by all their values: a
    // difference of a thousandth left in the positions could put equal triangles in different
    // places.
    const auto round = [](Corner c) {
        std::get<0>(c) = std::round(std::get<0>(c) * 100) / 100;
        std::get<1>(c) = std::round(std::get<1>(c) * 100) / 100;
        return c;
    };
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3)
        out.push_back({round(corners[i]), round(corners[i + 1]), round(corners[i + 2])});
    std::ranges::sort(out);
    return out;
}

// The names drawn after the kept vertices: the labels drawn anew over them.
std::vector<std::string> drawn_anew(const CanvasPainter& p) {
    std::vector<std::string> out;
    // Starts at 1 because shape 0 is the replayed run. The status text is skipped, as it belongs
    // to the card's label and would count that label twice. Sorting lets the caller list names
    // alphabetically whatever the drawing order.
    for (std::size_t i = 1; i < p.kept().size(); ++i)
        if (p.kept()[i].kind == CanvasShape::Kind::text && p.kept()[i].text != "Ready for dev") out.push_back(p.kept()[i].text);
    std::ranges::sort(out);
    return out;
}

// A hover or a selection since the labels were drawn keeps their vertices: the labels that look otherwise
// now are left out of the copy and drawn anew over it, so the canvas shows what drawing from scratch does.
// Past 64 labels changed by a selection, they are drawn anew.
TEST_F(KeptTitles, AHoverOrSelectionDrawsOnlyTheLabelsItChangedAnew) {
    (**doc_node_mut(doc_mut(tab()), footer)).name = "Footer";
    (void)frame(&cache);
    ASSERT_TRUE(cache.drawn);
    const std::uint64_t kept = cache.drawn->run->serial;
    using Names = std::vector<std::string>;
    // The names in each row are measured against the recorded drawing, not against the row before.
    // With the footer still hovered, selecting the card gives both; selecting the component next
    // drops the card, which looks as recorded again. Once selection and hover are cleared the run
    // alone is right and nothing is drawn over it. The last row pans as well, which moves the run
    // and still redraws just the hovered label.
    const struct Change {
        const char* what;
        std::function<void()> apply;
        Names anew;  // from the state drawn: nothing hovered or selected
    } changes[] = {
        {"hovered", [&] { tab().hovered = card; }, {"Card"}},
        {"another hovered", [&] { tab().hovered = footer; }, {"Footer"}},
        {"selected", [&] { tab().selection = {card}; }, {"Card", "Footer"}},
        {"a component selected", [&] { tab().selection = {button}; }, {"Button", "Footer"}},
        {"back as drawn", [&] { tab().selection.clear(), tab().hovered.reset(); }, {}},
        {"panned while hovered", [&] { tab().hovered = card, tab().viewport.cx += 25; }, {"Card"}},
    };
    for (const Change& c : changes) {
        c.apply();
        CanvasPainter p(canvas_measure_fixed);
        outline.use(tab().document, 0.5 / tab().viewport.zoom);
        const std::vector<LabelArea> areas = frame_titles(main_window_frame(ui), p, ui_tokens_light(), &cache);
        const auto scratch = frame(nullptr);
        ASSERT_FALSE(p.kept().empty()) << c.what;
        EXPECT_EQ(p.kept()[0].kind, CanvasShape::Kind::run) << c.what;
        EXPECT_EQ(cache.drawn->run->serial, kept) << c.what << ": the kept vertices stay";
        EXPECT_EQ(drawn_anew(p), c.anew) << c.what;
        // A label drawn anew lies after the run instead of in its usual place, so the triangles
        // are compared without regard to order.
        EXPECT_TRUE(any_order(drawn(p)) == any_order(scratch.corners)) << c.what << ": drawn as from scratch";
        EXPECT_TRUE(same_areas(areas, scratch.areas)) << c.what;
    }

    std::vector<NodeId> many;
    // The frames are 8 apart, so even the last, at x 652, is on the canvas and all 70 labels count
    // towards the limit of 64. The frame drawn after they are added records them unselected;
    // without it the new document alone would explain a new run.
    for (int i = 0; i < 70; ++i) many.push_back(add(FrameKind{}, 100 + 8.0 * i, 450, 6, 6));
    tab().selection.clear();
    tab().hovered.reset();
    (void)frame(&cache);
    const std::uint64_t before = cache.drawn->run->serial;
    tab().selection = many;
    const auto selected = frame(&cache);
    EXPECT_NE(cache.drawn->run->serial, before) << "70 labels selected: drawn anew";
    EXPECT_TRUE(selected.replayed);
    // Here the order can be compared too: everything was drawn anew, so no label sits on top out
    // of its place.
    EXPECT_TRUE(same_corners(selected.corners, frame(nullptr).corners));
}

// The triangles that reach into the 800 × 600 canvas, as the canvas's clip shows them.
std::vector<Corner> in_canvas(const std::vector<Corner>& corners) {
    std::vector<Corner> out;
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        // A triangle stays if the box around its corners meets the canvas, edges included, and it
        // stays whole. This filter is needed because a run with a margin also holds labels outside
        // the canvas, which a drawing without the cache need not have.
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (std::size_t k = i; k < i + 3; ++k) {
            x0 = std::min(x0, std::get<0>(corners[k])), x1 = std::max(x1, std::get<0>(corners[k]));
            y0 = std::min(y0, std::get<1>(corners[k])), y1 = std::max(y1, std::get<1>(corners[k]));
        }
        if (x1 >= 0 && x0 <= 800 && y1 >= 0 && y0 <= 600) out.insert(out.end(), corners.begin() + static_cast<std::ptrdiff_t>(i), corners.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
    return out;
}

// A pan inside the margin kept around the canvas moves the kept vertices, bringing in the labels that
// were off the canvas; a pan past it draws anew, and so does a zoom, for the canvas alone. Either way the
// canvas shows what drawing from scratch would.
TEST_F(KeptTitles, APanInsideTheMarginMovesTheKeptLabelsAndOnePastItDrawsAnew) {
    // At x 1000 the frame is 200 points beyond the canvas's right edge but inside the 400-point
    // margin, so its label is recorded before it can be seen. The pan of 300 brings it to x 700
    // without a new drawing.
    const NodeId far = add(FrameKind{}, 1000, 100, 200, 80);  // right of the canvas until the pan
    (**doc_node_mut(doc_mut(tab()), far)).name = "Far away";
    (void)frame(&cache);
    ASSERT_TRUE(cache.drawn);
    const std::uint64_t kept = cache.drawn->run->serial;
    tab().viewport.cx += 300;
    const auto moved = frame(&cache);
    EXPECT_TRUE(moved.replayed);
    EXPECT_EQ(cache.drawn->run->serial, kept) << "a pan inside the margin lays out nothing anew";
    const auto scratch = frame(nullptr);
    const std::vector<Corner> shown = in_canvas(scratch.corners);
    std::size_t far_right = 0;
    // After the pan the other frames start at x -200 and the component at 100, so corners at 700
    // or beyond belong to the far frame's label. Without this count the comparison could pass with
    // that label missing from both sides.
    for (const Corner& c : shown) far_right += std::get<0>(c) >= 700 ? 1 : 0;
    EXPECT_GT(far_right, 0u) << "the far frame's label is on the canvas";
    EXPECT_TRUE(same_corners(in_canvas(moved.corners), shown));

    tab().viewport.cx += 200;  // 500 points from where they were drawn: past the 400-point margin
    const auto past = frame(&cache);
    EXPECT_NE(cache.drawn->run->serial, kept) << "drawn anew";
    EXPECT_TRUE(same_corners(in_canvas(past.corners), in_canvas(frame(nullptr).corners)));

    // While zooming the labels are drawn for the canvas alone; the first pan after it draws the margin.
    tab().viewport.zoom = 0.5;
    (void)frame(&cache);
    EXPECT_EQ(cache.drawn->margin.x, 0.0f);
    const std::uint64_t zoomed = cache.drawn->run->serial;
    tab().viewport.cx += 10;
    const auto first_pan = frame(&cache);
    // A run without a margin cannot serve even this pan of 5 screen points (10 page units at zoom
    // 0.5), so it is replaced, now with 400 points around the canvas. The next pan of the same
    // size fits in that and keeps the run.
    EXPECT_NE(cache.drawn->run->serial, zoomed);
    EXPECT_EQ(cache.drawn->margin.x, 400.0f);
    EXPECT_TRUE(same_corners(in_canvas(first_pan.corners), in_canvas(frame(nullptr).corners)));
    const std::uint64_t with_margin = cache.drawn->run->serial;
    tab().viewport.cx += 10;
    const auto second_pan = frame(&cache);
    EXPECT_EQ(cache.drawn->run->serial, with_margin);
    EXPECT_TRUE(same_corners(in_canvas(second_pan.corners), in_canvas(frame(nullptr).corners)));
}

// The areas are handed out once: while the tools hold that very list and nothing changed, a frame says
// so instead of copying them; another list, or a change, gets the areas again.
TEST_F(KeptTitles, TheToolsListIsKeptWhileItIsTheOneHandedOut) {
    outline.use(tab().document, 0.5 / tab().viewport.zoom);
    CanvasPainter p(canvas_measure_fixed);
    // Sets the flag to false and empties the painter first, so neither a true left from the call
    // before nor older shapes can reach the checks. An empty result means different things: with
    // the flag true the caller's list still holds, with it false there are no areas.
    const auto run = [&](const std::vector<LabelArea>& held, bool& still) {
        still = false;
        p.clear();
        return frame_titles(main_window_frame(ui), p, ui_tokens_light(), &cache, &held, &still);
    };
    bool still = false;
    // The returned vector becomes tools without its elements being copied, so this is the very
    // list handed out. The copy made further down has equal contents in storage of its own and is
    // refused, so it is the list's identity that counts.
    std::vector<LabelArea> tools = run({}, still);  // recorded: handed out
    EXPECT_FALSE(still);
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_TRUE(run(tools, still).empty());
    EXPECT_TRUE(still) << "an unchanged view: the tools keep their list";
    tab().viewport.cx += 20;
    EXPECT_TRUE(run(tools, still).empty());
    EXPECT_TRUE(still) << "a pan keeps the areas, which are in page points";

    const std::vector<LabelArea> copy = tools;
    const std::vector<LabelArea> again = run(copy, still);
    EXPECT_FALSE(still) << "another list than the one handed out";
    EXPECT_TRUE(same_areas(again, tools));
    // Handing out again made the newer list the current one, so tools, accepted a moment ago, no
    // longer counts and gets the areas once more.
    EXPECT_FALSE(run(tools, still).empty()) << "the list handed out last is the new one";
    EXPECT_FALSE(still);

    // The areas from the call above were thrown away, so a new list is taken and held; the edit
    // below is then the one reason left for handing out again.
    std::vector<LabelArea> latest = run(copy, still);
    ASSERT_FALSE(still);
    (**doc_node_mut(doc_mut(tab()), card)).transform = Affine::translate(120, 140);
    // The edit made a new document value, and the cache has to hear of it before the titles are
    // asked for. The pan above needed no such call, as document and zoom stayed the same.
    outline.use(tab().document, 0.5 / tab().viewport.zoom);
    const std::vector<LabelArea> moved = run(latest, still);
    EXPECT_FALSE(still) << "an edit draws and hands out anew";
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_FALSE(same_areas(moved, latest));
}

// Setting up a second time replaces the three titled layers with an empty page. The titles are
// asked for twice, so both a first drawing and one that finds the cache already used are covered;
// neither may leave an empty run in the painter.
TEST_F(KeptTitles, APageWithoutTitlesAddsNoShape) {
    ShellFixture::SetUp();  // a fresh, empty document
    show_canvas_800x600(1);
    CanvasPainter p(canvas_measure_fixed);
    EXPECT_TRUE(frame_titles(main_window_frame(ui), p, ui_tokens_light(), &cache).empty());
    EXPECT_TRUE(frame_titles(main_window_frame(ui), p, ui_tokens_light(), &cache).empty());
    EXPECT_TRUE(p.kept().empty());
}

}  // namespace
}  // namespace zelto::shell
