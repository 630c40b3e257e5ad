// The icon painter's fitting and snapping, its primitives, every icon's drawing and the icon widgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <numbers>

#include "fixtures/imgui_fixture.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"


namespace zelto {
namespace {

// Checks how icons become shapes and then vertices. A painter maps a grid of 16 units to the
// screen and appends shapes to a list, which ui_icon_paint fills for one icon; the geometry tests
// use a painter whose units are pixels, so their numbers are grid coordinates. The widget tests
// run headless frames: input is set first, ui_frame_begin comes before the toolkit's begin, and
// the vertices are read after its end. The closing tests cover a key press taken from the toolkit
// and the width of text.
constexpr float kPi = std::numbers::pi_v<float>;
// Also the icon colour of a button with no stored tokens: the test of the icon square finds the
// icon's vertices by it.
const UiColor kInk = ui_rgb(0x1E1E1E);

// A painter whose grid unit is one point and one pixel, origin at 0.
IconPainter unit_painter(std::vector<IconShape>* out, float stroke_px = 1) {
    IconPainter p;
    // The painter holds just the pointer, so the list must outlive it. Null is enough where only
    // snapping is asked for.
    p.out = out;
    p.stroke_width = stroke_px;
    p.stroke = kInk;
    p.fill = kInk;
    return p;
}

struct IconExtent {
    // Starts inside out, low ends at the largest float and high ends at its negative, so the first
    // add sets all four. x0 has to stay the first member, as the others are computed from it.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    void add(UiVec2 q, float r = 0) {
        x0 = std::min(x0, q.x - r);
        y0 = std::min(y0, q.y - r);
        x1 = std::max(x1, q.x + r);
        y1 = std::max(y1, q.y + r);
    }
};
// Measures points and circles but not stroke widths: a stroke centred on x 15.5 counts as 15.5.
IconExtent extent(const std::vector<IconShape>& shapes) {
    IconExtent e;
    for (const IconShape& s : shapes) {
        // Only a circle's radius adds to its reach. On a rectangle radius is the corner rounding,
        // and its points already give the extent.
        if (s.kind == IconShape::Kind::circle) e.add(s.centre, s.radius);
        for (UiVec2 q : s.points) e.add(q);
    }
    return e;
}

TEST(IconPainter, FitsTheGridToWholePixels) {
    struct Case {
        UiRect rect;
        float ppp;
        // Both in pixels, while the painter holds points, hence the factor ppp in the checks
        // below.
        float unit_px, stroke_px;
        UiVec2 origin;
    };
    for (const Case& c : std::to_array<Case>({
             {{0, 0, 16, 16}, 1.25f, 1.25f, 1, {0, 0}},
             {{0, 0, 16, 16}, 1.4f, 1.25f, 1, {0.71428573f, 0.71428573f}},  // floor(5.6) / 4, centred
             {{0, 0, 16, 16}, 2, 2, 2, {0, 0}},
             {{0, 0, 12, 12}, 1, 0.75f, 1, {0, 0}},                          // below a pixel: not rounded
             {{0, 0, 32, 32}, 1, 2, 2, {0, 0}},
             {{0, 0, 32, 16}, 1, 1, 1, {8, 0}},                              // shorter side, centred on the longer
         })) {
        IconPainter p = ui_icon_fit(c.rect, c.ppp, kInk, nullptr);
        EXPECT_FLOAT_EQ(p.unit * c.ppp, c.unit_px) << c.ppp;
        EXPECT_FLOAT_EQ(p.stroke_width * c.ppp, c.stroke_px) << c.ppp;
        // At 1.4 pixels a point the rectangle is 22.4 pixels wide and the grid 16 * 1.25 = 20.
        // Half of the rest is 1.2, which snaps to pixel 1, and 1 / 1.4 = 0.714 points.
        EXPECT_NEAR(p.origin.x, c.origin.x, 1e-5) << c.ppp;
        EXPECT_NEAR(p.origin.y, c.origin.y, 1e-5) << c.ppp;
        EXPECT_FLOAT_EQ(std::round(p.origin.x * c.ppp), p.origin.x * c.ppp);  // the corner on a whole pixel
    }
}

TEST(IconPainter, SnapsStrokedEdgesByStrokeParity) {
    struct Case {
        float stroke_px, v, stroked, whole;
    };
    for (auto [stroke_px, v, stroked, whole] : std::to_array<Case>({
             {1, 3.2f, 3.5f, 3},
             {2, 3.2f, 3, 3},  // even widths lie on pixel boundaries
             {3, 3.7f, 3.5f, 4},
         })) {
        IconPainter p = unit_painter(nullptr, stroke_px);
        // An odd stroke is centred on half a pixel so that its edges meet pixel boundaries: width
        // 1 at 3.5 covers 3 to 4 and width 3 covers 2 to 5, while width 2 at 3 covers 2 to 4.
        EXPECT_EQ(p.snap_stroked(v), stroked) << stroke_px;
        // Rounds to the nearest whole pixel whatever the stroke, so 3.7 becomes 4 although a
        // stroke of 3 is centred on 3.5.
        EXPECT_EQ(p.snap_whole(v), whole) << stroke_px;
    }
    std::vector<IconShape> out;
    IconPainter p = unit_painter(&out);
    icon_line(p, {2.2f, 7.2f}, {13.4f, 7.2f});  // horizontal: y snapped, ends rounded
    icon_line(p, {2.2f, 2.2f}, {5.3f, 6.1f});   // slanted: as given
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].points[0], (UiVec2{2, 7.5f}));
    EXPECT_EQ(out[0].points[1], (UiVec2{13, 7.5f}));
    EXPECT_EQ(out[1].points[0], (UiVec2{2.2f, 2.2f}));
    out.clear();
    // The corner moves from 2.2 to 2.5 for the stroke of 1, and the radius 1.4 is rounded to 1.
    icon_rect_stroke(p, {2.2f, 2.2f}, {13.4f, 13.4f}, 1.4f);
    // A fill has no stroke to centre, so its corners go to whole pixels: (13.6, 13.4) becomes (14,
    // 13). The radius is capped at 255.
    icon_rect_fill(p, {2.2f, 2.2f}, {13.6f, 13.4f}, 300);
    EXPECT_EQ(out[0].points[0], (UiVec2{2.5f, 2.5f}));
    EXPECT_EQ(out[0].radius, 1);
    EXPECT_EQ(out[1].points[1], (UiVec2{14, 13}));
    EXPECT_EQ(out[1].radius, 255);
}

TEST(IconPainter, PolygonFillMeshesOnlyConcaveOutlines) {
    std::vector<IconShape> out;
    IconPainter p = unit_painter(&out);
    ui_icon_paint(p, Icon::Play);
    ASSERT_EQ(out.size(), 1u);
    // A convex outline needs no triangles and goes out as one filled path without a stroke.
    EXPECT_EQ(out[0].kind, IconShape::Kind::path);
    EXPECT_EQ(out[0].fill, kInk);
    EXPECT_EQ(out[0].stroke_width, 0);
    out.clear();
    ui_icon_paint(p, Icon::Move);
    // A concave outline gives two shapes, and their order matters here: the triangles first, then
    // the line that smooths their edge.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, IconShape::Kind::mesh);
    EXPECT_EQ(out[0].indices.size(), 3u * 5);  // seven corners, five triangles
    EXPECT_EQ(out[1].kind, IconShape::Kind::path);
    EXPECT_EQ(out[1].stroke_width, p.pixel);  // the smoothing outline, one pixel wide
    EXPECT_EQ(out[1].fill.a, 0);
    // The triangles cover the outline's area exactly.
    auto area2 = [](UiVec2 a, UiVec2 b, UiVec2 c) { return std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)); };
    float tri = 0, poly = 0;
    const auto& m = out[0];
    for (std::size_t i = 0; i < m.indices.size(); i += 3) tri += area2(m.points[m.indices[i]], m.points[m.indices[i + 1]], m.points[m.indices[i + 2]]);
    for (std::size_t i = 0; i < m.points.size(); ++i) {
        // The remainder joins the last corner to the first, so the outline is closed.
        UiVec2 a = m.points[i], b = m.points[(i + 1) % m.points.size()];
        // The shoelace sum, which is twice the signed area. Both sums are doubled, so they compare
        // without halving. Overlapping triangles would make tri larger than the outline.
        poly += a.x * b.y - b.x * a.y;
    }
    EXPECT_NEAR(tri, std::abs(poly), 1e-3);
    // Wound the other way round, the same outline still clips.
    out.clear();
    std::vector<UiVec2> rev{{12.6f, 10.2f}, {8.7f, 10.2f}, {10.6f, 14}, {8.8f, 14.8f}, {6.9f, 10.9f}, {4, 13.6f}, {4, 2}};
    icon_polygon_fill(p, rev);
    EXPECT_EQ(out[0].kind, IconShape::Kind::mesh);
}

TEST(IconPainter, ArcsCornersAndCapsules) {
    struct Case {
        float r, a0, a1;
        // The counts fit 1.5 segments for each unit of arc length, rounded up: radius 3.5 over
        // half a turn is 10.996 long, times 1.5 is 16.49, so 17. The sign of the sweep has no
        // effect, as the arc that runs backwards shows.
        int segments;
    };
    for (auto [r, a0, a1, segments] : std::to_array<Case>({
             {5, 2.75f, 8.2332f, 42},                 // Comment
             {5, -1.7278761f, 3.926991f, 43},         // Rotate
             {5, -1.4137167f, -7.0685835f, 43},       // Reset
             {3.5f, -kPi / 2, kPi / 2, 17},           // Undo
             {7, -2.4746463f, -0.6669464f, 19},       // eye lids
             {1, kPi, 2 * kPi, 6},                    // at least 6
             {50, 0, 2 * kPi, 48},                    // at most 48
         }))
        EXPECT_EQ(icon_arc_segments(r, a0, a1), segments) << r << " " << a0;
    std::vector<IconShape> out;
    IconPainter p = unit_painter(&out);
    // The legs run 11.5 from the corner at 2.5 and so end at 14. The arc of radius 6 replaces the
    // corner and meets both legs at 2.5 + 6 = 8.5.
    icon_corner(p, {2.5f, 2.5f}, 1, 1, 11.5f, 6);
    ASSERT_EQ(out.size(), 1u);
    const auto& pts = out[0].points;
    EXPECT_EQ(pts.front(), (UiVec2{2.5f, 14}));
    EXPECT_EQ(pts.back(), (UiVec2{14, 2.5f}));
    EXPECT_NEAR(pts[1].x, 2.5f, 1e-5);  // the short quarter from the left leg to the top leg
    EXPECT_NEAR(pts[1].y, 8.5f, 1e-5);
    // The last point but one is where the arc ends, as the last one is the free end of the top
    // leg.
    EXPECT_NEAR(pts[pts.size() - 2].x, 8.5f, 1e-5);
    EXPECT_NEAR(pts[pts.size() - 2].y, 2.5f, 1e-5);
    EXPECT_EQ(icon_capsule({4, 12}, {6.5f, 9.5f}, 2.4f).size(), 26u);  // two half circles of 12 segments
}

TEST(IconSet, EveryIconDrawsFiniteShapesInsideItsReach) {
    for (std::size_t i = 0; i < kIconCount; ++i) {
        // Relies on the icons being numbered from 0 without gaps.
        auto icon = static_cast<Icon>(i);
        std::vector<IconShape> out;
        ui_icon_paint(unit_painter(&out), icon);
        EXPECT_FALSE(out.empty()) << ui_icon_name(icon);
        IconExtent e = extent(out);
        for (float v : {e.x0, e.y0, e.x1, e.y1}) {
            EXPECT_TRUE(std::isfinite(v)) << ui_icon_name(icon);
        }
        // The bounds hold for centre lines and circle edges. Half a stroke may still reach past
        // them.
        EXPECT_GE(e.x0, 0) << ui_icon_name(icon);
        EXPECT_LE(e.x1, 16) << ui_icon_name(icon);
        EXPECT_GE(e.y0, 0) << ui_icon_name(icon);
        EXPECT_LE(e.y1, 16) << ui_icon_name(icon);
    }
    EXPECT_EQ(ui_icon_name(Icon::Move), "Move");
    EXPECT_EQ(ui_icon_name(Icon::ChevronRight), "ChevronRight");
    EXPECT_EQ(ui_icon_name(Icon::Logo), "Logo");
    // Pins the numbering: an icon inserted ahead of Logo shifts it and fails here, and one added
    // after LivePrivate fails the last check.
    EXPECT_EQ(static_cast<int>(Icon::Logo), 121);
    EXPECT_EQ(ui_icon_name(Icon::LivePrivate), "LivePrivate");
    EXPECT_EQ(static_cast<std::size_t>(Icon::LivePrivate) + 1, kIconCount);
}

std::vector<IconShape> shapes_of(Icon icon) {
    std::vector<IconShape> out;
    ui_icon_paint(unit_painter(&out), icon);
    return out;
}

// Compares kind, points, centre and radius in drawing order. Colours, stroke widths and triangle
// indices are left out, so icons that differ only in those count as the same.
bool same(const std::vector<IconShape>& a, const std::vector<IconShape>& b) {
    // Keeps b[i] below in range.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].points != b[i].points || a[i].centre != b[i].centre || a[i].radius != b[i].radius)
            return false;
    return true;
}

TEST(IconSet, PairsAndDifferences) {
    for (auto [a, b] : std::to_array<std::pair<Icon, Icon>>({{Icon::Section, Icon::Section2},
                                                             {Icon::Boolean, Icon::Union},
                                                             {Icon::Grid, Icon::LayoutGrid},
                                                             {Icon::DistributeH, Icon::Gap},
                                                             {Icon::LinkOn, Icon::Link}}))
        EXPECT_TRUE(same(shapes_of(a), shapes_of(b))) << ui_icon_name(a);
    auto eye = shapes_of(Icon::Eye), off = shapes_of(Icon::EyeOff);
    // The checks below index the second shape, so a wrong count has to end the test here.
    ASSERT_EQ(eye.size(), 2u);
    ASSERT_EQ(off.size(), 2u);
    EXPECT_EQ(eye[0].points, off[0].points);  // the shared outline
    EXPECT_EQ(eye[1].kind, IconShape::Kind::circle);
    EXPECT_EQ(off[1].kind, IconShape::Kind::segment);
    EXPECT_NEAR(eye[0].points.front().x, 2.5f, 1e-4);  // the lids meet at (2.5, 7.5)
    EXPECT_NEAR(eye[0].points.front().y, 7.5f, 1e-4);
    // Mask fills the right half disc, Opacity the left one.
    auto mask = shapes_of(Icon::Mask), opacity = shapes_of(Icon::Opacity);
    // Measures the second shape alone, as the first would widen the extent. The halves meet at x 8
    // and reach 5.5 to either side, to 13.5 and 2.5.
    IconExtent mr = extent({mask[1]}), ol = extent({opacity[1]});
    EXPECT_NEAR(mr.x0, 8, 1e-4);
    EXPECT_NEAR(mr.x1, 13.5f, 1e-4);
    EXPECT_NEAR(ol.x1, 8, 1e-4);
    EXPECT_NEAR(ol.x0, 2.5f, 1e-4);
    // Star's top point; Unlock's shackle reaches beyond the grid to x 15.5.
    auto star = shapes_of(Icon::Star);
    EXPECT_NEAR(star[0].points[0].x, 8, 1e-5);
    EXPECT_NEAR(star[0].points[0].y, 2.6f, 1e-5);
    EXPECT_NEAR(extent(shapes_of(Icon::Unlock)).x1, 15.5f, 1e-4);
    // Lock stands on both legs, Unlock on the right one only, lengthened.
    auto lock = shapes_of(Icon::Lock), unlock = shapes_of(Icon::Unlock);
    // The extra shape in Lock is its second leg.
    EXPECT_EQ(lock.size(), unlock.size() + 1);
    // The logo's stroke is 1.7 times the painter's.
    auto logo = shapes_of(Icon::Logo);
    EXPECT_FLOAT_EQ(logo[0].stroke_width, 1.7f);
    EXPECT_EQ(logo[0].points.front(), (UiVec2{13.75f, 13}));
    EXPECT_NEAR(logo[0].points.back().y, 6.5f, 1e-4);
    // The dashed square: twelve dashes.
    auto slot = shapes_of(Icon::Slot);
    EXPECT_EQ(std::count_if(slot.begin(), slot.end(), [](const IconShape& s) { return s.kind == IconShape::Kind::segment; }),
              14);
}

// Icons are painted from shapes kept from an earlier frame: what reaches the toolkit is what shapes made
// anew give, at fractions of a position and size, at each scale and in each colour, the first time and from
// the kept shapes.
TEST(IconPainter, KeptShapesPaintWhatShapesMadeAnewPaint) {
    struct Case {
        UiRect rect;
        float ppp;
    };
    test::HeadlessToolkit tk;
    tk.begin();
    auto list = [] {
        // A list that belongs to no window has to be given its reset, clip rectangle and font
        // texture by hand before shapes can be added. Both lists of a comparison start alike, so
        // any difference comes from the shapes.
        auto l = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
        l->_ResetForNewFrame();
        l->PushClipRectFullScreen();
        l->PushTextureID(ImGui::GetIO().Fonts->TexID);
        return l;
    };
    // The last ink is translucent, so alpha is compared too.
    const UiColor inks[] = {kInk, ui_rgb(0x0D99FF), UiColor{200, 10, 10, 90}};
    for (auto [rect, ppp] : std::to_array<Case>({
             {{10, 10, 26, 26}, 1},
             {{300, 200, 316, 216}, 1},
             {{103.5f, 7.25f, 115.5f, 19.25f}, 1},
             {{40.3f, 60.7f, 60.3f, 74.7f}, 1},
             {{5, 5, 37, 37}, 2},
             {{11.25f, 3.75f, 23.25f, 15.75f}, 2},
             {{20.2f, 30.6f, 38.2f, 48.6f}, 1.5f},
             {{0.5f, 0.5f, 7.5f, 7.5f}, 1},
         }))
        for (std::size_t i = 0; i < kIconCount; ++i)
            for (int pass = 0; pass < 2; ++pass)
                for (UiColor ink : inks) {
                    const Icon icon = static_cast<Icon>(i);
                    // The second pass asks for the same icon, rectangle and inks again, when
                    // shapes may have been kept from the first. The inks alternate within a pass,
                    // so a colour kept from the one before would show.
                    auto kept = list(), made = list();
                    ui_icon_paint_in_rect(kept.get(), ppp, rect, icon, ink);
                    ui_paint_shapes(made.get(), ui_icon_shapes(rect, ppp, icon, ink));
                    const std::string what = std::string(ui_icon_name(icon)) + " at " + std::to_string(rect.x0) + "," +
                                             std::to_string(rect.y0) + " scale " + std::to_string(ppp);
                    // The vertex loop indexes both buffers, so their sizes must agree first.
                    ASSERT_EQ(kept->VtxBuffer.Size, made->VtxBuffer.Size) << what;
                    ASSERT_EQ(kept->IdxBuffer.Size, made->IdxBuffer.Size) << what;
                    for (int v = 0; v < kept->VtxBuffer.Size; ++v) {
                        const ImDrawVert &a = kept->VtxBuffer[v], &b = made->VtxBuffer[v];
                        // Compared exactly, without a tolerance: painting from kept shapes may not
                        // shift a vertex even by a rounding step.
                        ASSERT_EQ(a.pos.x, b.pos.x) << what << " vertex " << v;
                        ASSERT_EQ(a.pos.y, b.pos.y) << what << " vertex " << v;
                        ASSERT_EQ(a.uv.x, b.uv.x) << what;
                        ASSERT_EQ(a.uv.y, b.uv.y) << what;
                        ASSERT_EQ(a.col, b.col) << what << " vertex " << v;
                    }
                    for (int k = 0; k < kept->IdxBuffer.Size; ++k)
                        ASSERT_EQ(kept->IdxBuffer[k], made->IdxBuffer[k]) << what;
                }
    tk.end();
}

TEST(IconGallery, CellsFlowInColumnsOfAtLeastOne) {
    EXPECT_EQ(icon_gallery_cell(0, 100), (UiVec2{10, 10}));
    EXPECT_EQ(icon_gallery_cell(1, 100), (UiVec2{10, 80}));  // narrower than 138: one column
    // Cells lie 118 apart across and 70 down. With eight columns index 9 is the second cell of the
    // second row: (10 + 118, 10 + 70).
    EXPECT_EQ(icon_gallery_cell(9, 1000), (UiVec2{128, 80}));  // eight columns
}

// Colours of a draw list's vertices, converted back from the toolkit's packed form.
bool has_vertex_color(ImDrawData* data, UiColor c) {
    // Packs the wanted colour once and compares it whole, alpha included, so a faded vertex of the
    // same colour is no match.
    const ImU32 want = ui_color_to_toolkit(c);
    for (int l = 0; l < data->CmdListsCount; ++l)
        for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer)
            if (v.col == want) return true;
    return false;
}

TEST(IconButton, FillsFollowTheStateAndTheIconSquareTheSize) {
    struct Case {
        bool selected, hover, press;
        UiColor fill;
    };
    const Tokens& t = ui_tokens_light();
    for (auto [selected, hover, press, fill] : std::to_array<Case>({
             {true, false, false, ui_rgb(0xE5F4FF)},
             {false, true, false, t.hover_bg},
             {false, true, true, t.pressed_bg},
         })) {
        // Each case gets its own toolkit and context, so no hover or press carries over.
        test::HeadlessToolkit tk;
        UiContext ctx(tk.context());
        ImGuiIO& io = ImGui::GetIO();
        // The button covers 10 to 34 on both axes, so (20, 20) is over it and (-100, -100) is not.
        io.MousePos = hover ? ImVec2(20, 20) : ImVec2(-100, -100);
        UiResponse r;
        for (int f = 0; f < 3; ++f) {
            // The press starts one frame after the pointer is in place, so the button is already
            // hovered when it goes down. The fill is read in the third frame, when hover and press
            // have taken effect.
            io.MouseDown[0] = press && f >= 1;
            ui_frame_begin(ctx, 1, 0, false);
            tk.begin();
            ImGui::SetCursorScreenPos(ImVec2(10, 10));
            r = ui_icon_button(ctx, Icon::Plus, 24, selected, "Add");
            ImDrawData* data = tk.end();
            if (f == 2) {
                EXPECT_TRUE(has_vertex_color(data, fill)) << selected << hover << press;
            }
        }
        EXPECT_EQ(r.rect, (UiRect{10, 10, 34, 34}));
        EXPECT_EQ(r.hovered, hover);
        EXPECT_TRUE(ui_widget_rect_now(ctx, r.id));
    }
    // No stored tokens: the light set; with dark tokens the icon takes the dark icon colour.
    test::HeadlessToolkit tk;
    UiContext ctx(tk.context());
    ui_tokens_set(ctx, ui_tokens_dark());
    ui_frame_begin(ctx, 1, 0, false);
    tk.begin();
    ui_icon_button(ctx, Icon::Minus, 20, false, "");
    EXPECT_TRUE(has_vertex_color(tk.end(), ui_tokens_dark().icon));
}

TEST(IconButton, ClickedOnReleaseOverIt) {
    test::HeadlessToolkit tk;
    UiContext ctx(tk.context());
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(20, 20);
    std::vector<bool> clicked;
    // The button is pressed in the second frame and let go in the fourth. The click is reported in
    // that frame alone, neither while held nor again afterwards.
    for (bool down : {false, true, true, false, false}) {
        io.MouseDown[0] = down;
        ui_frame_begin(ctx, 1, 0, false);
        tk.begin();
        ImGui::SetCursorScreenPos(ImVec2(10, 10));
        clicked.push_back(ui_icon_button(ctx, Icon::Plus, 24, false, "Add").clicked);
        tk.end();
    }
    EXPECT_EQ(clicked, (std::vector<bool>{false, false, false, true, false}));
}

TEST(IconButton, IconSquareIs12BelowSize22) {
    // Minus spans grid x 2..13: 8 points in a 12-point square (unit 0.75, ends on whole pixels), 11 in a 16-point one.
    for (auto [size, width] : std::to_array<std::pair<float, float>>({{20, 8}, {22, 11}, {32, 11}})) {
        test::HeadlessToolkit tk;
        UiContext ctx(tk.context());
        ui_frame_begin(ctx, 1, 0, false);
        tk.begin();
        ImGui::SetCursorScreenPos(ImVec2(10, 10));
        // At size 20 the 12-point square starts at 10 + (20 - 12) / 2 = 14. The line's ends, 14 +
        // 2 * 0.75 = 15.5 and 14 + 13 * 0.75 = 23.75, round to 16 and 24, which is 8 wide.
        ui_icon_button(ctx, Icon::Minus, size, false, "");
        ImDrawData* data = tk.end();
        // Starts inside out, beyond any position on the screen, so the first matching vertex sets
        // both ends.
        float x0 = 1e9f, x1 = -1e9f;
        for (int l = 0; l < data->CmdListsCount; ++l)
            for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer)
                if (v.col == ui_color_to_toolkit(kInk)) {
                    x0 = std::min(x0, v.pos.x);
                    x1 = std::max(x1, v.pos.x);
                }
        EXPECT_FLOAT_EQ(x1 - x0, width) << size;
        EXPECT_NEAR((x0 + x1) / 2, 10 + size / 2, 1) << size;  // centred on the button
    }
}

TEST(IconGallery, DrawsEveryIconWithoutTokens) {
    // 100 points leave room for a single column, so the gallery is far taller than the window.
    test::HeadlessToolkit tk(100, 600);
    UiContext ctx(tk.context());
    // The frame is run by hand, without ui_frame_begin and with no tokens stored, so the colours
    // found below are the fallback ones.
    ImGui::NewFrame();
    icon_gallery(ctx);
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    EXPECT_GT(data->TotalVtxCount, 1000);
    EXPECT_TRUE(has_vertex_color(data, ui_rgb(0xFFFFFF)));
    EXPECT_TRUE(has_vertex_color(data, ui_rgb(0x1E1E1E)));
}

TEST(ToolkitInput, AConsumedPressIsHiddenFromTheToolkit) {
    test::HeadlessToolkit tk;
    UiContext ctx(tk.context());
    ImGuiIO& io = ImGui::GetIO();
    const int k = 41;  // a key slot
    // The same press is given twice, as the toolkit's key state here and as an event below.
    io.KeysDown[k] = true;
    UiEvent e;
    e.kind = UiEventKind::key;
    e.key = "Escape";
    e.pressed = true;
    // Ties the event to the toolkit's key slot, so that consuming the event can hide the matching
    // press.
    e.toolkit_key = k;
    // Pushed before ui_frame_begin, and for the same window number 1 that begins the frame and
    // consumes the key.
    ui_push_event(ctx, 1, e);
    ui_frame_begin(ctx, 1, 0, false);
    tk.begin();
    EXPECT_TRUE(ImGui::IsKeyPressed(k));
    EXPECT_TRUE(ui_consume_escape(ctx, 1));
    EXPECT_FALSE(ImGui::IsKeyPressed(k));  // later widgets no longer see it
    // Only the press is hidden. The key still counts as held, or the next frame would take it for
    // a new press.
    EXPECT_TRUE(ImGui::IsKeyDown(k));
    tk.end();
    ui_frame_begin(ctx, 1, 0, false);
    tk.begin();
    EXPECT_FALSE(ImGui::IsKeyPressed(k));  // still held, not pressed again
    tk.end();
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

TEST(ToolkitText, WidthGrowsWithTextAndSize) {
    test::HeadlessToolkit tk;
    // Measuring needs a current font, which the toolkit sets when a frame begins.
    tk.begin();
    const float a = ui_text_width("Layers", 11), b = ui_text_width("Layers and more", 11), c = ui_text_width("Layers", 22);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    // Doubling the size doubles the width only nearly, so half a point is allowed for rounding.
    EXPECT_NEAR(c, 2 * a, 0.5);
    EXPECT_EQ(ui_text_width("", 11), 0);
    tk.end();
}

}  // namespace
}  // namespace zelto
