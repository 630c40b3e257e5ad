// The drawing of every built-in icon, in grid units of the 16 × 16 square.
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "zelto/base/internal_error.hpp"
#include "zelto/ui/theme/icons.hpp"

namespace zelto {
namespace {

// Turns an icon value into strokes and fills on the caller's painter. One switch holds a recipe
// per icon; most go through a small wrapper that carries the painter and shortens the calls, while
// shapes used by several icons sit in helper functions. Curved outlines are first collected as
// points and then stroked or filled in one call, so that corners join. No state outlives a call,
// and within an icon later calls are issued after earlier ones. Y grows downward, so positive
// angles turn clockwise on screen: 0 is right, kPi / 2 is down and -kPi / 2 is up.
constexpr float kPi = std::numbers::pi_v<float>;
using Pts = std::initializer_list<UiVec2>;

// Indexed by the numeric value of Icon, so the order here must follow the enum exactly. The array
// size catches a surplus name at compile time, but a forgotten one still compiles: the names after
// it shift by one and the last slot becomes an empty view.
constexpr std::array<std::string_view, kIconCount> kNames = {
    "Move", "Scale", "Hand", "Frame", "Section", "Slice", "Rectangle", "Line", "Arrow", "Ellipse", "Polygon", "Star",
    "Image", "Pen", "Pencil", "Text", "Comment", "Actions", "Chevron", "ChevronRight", "ChevronLeft", "ChevronUp",
    "Plus", "Minus", "Eye", "EyeOff", "Lock", "Unlock", "Component", "Instance", "ComponentSet", "Group", "Vector",
    "Bend", "PaintBucket", "Lasso", "Cut", "Boolean", "Page", "Check", "Close", "WinMinimize", "WinMaximize",
    "WinRestore", "Search", "Grid", "AlignLeft", "AlignHCenter", "AlignRight", "AlignTop", "AlignVCenter",
    "AlignBottom", "DistributeH", "DistributeV", "Rotate", "FlipH", "FlipV", "CornerRadius", "IndependentCorners",
    "LinkOn", "LinkOff", "LayoutH", "LayoutV", "LayoutWrap", "LayoutGrid", "AutoLayout", "ClipContent", "Effects",
    "Styles", "Menu", "Play", "Home", "Bell", "Panels", "Help", "Dots", "Mask", "TextAlignLeft", "TextAlignCenter",
    "TextAlignRight", "TextAlignJustify", "TextTop", "TextMiddle", "TextBottom", "Eyedropper", "Code", "Assets",
    "Library", "Layers", "Opacity", "Blend", "Export", "StrokeIcon", "Fill", "Sun", "Moon", "Undo", "Redo", "Union",
    "Subtract", "Intersect", "Exclude", "Hug", "FillContainer", "Fixed", "PaddingH", "PaddingV", "Gap", "Reset",
    "Detach", "Variable", "Clock", "Eraser", "VariableWidth", "ShapeBuilder", "ShapeBuilderRemove", "Swap", "Link",
    "Prototype", "Preview", "Section2", "Logo", "AbsolutePosition", "Slot", "Adjust", "ViewList", "ViewGrid",
    "Reaction", "DragHandle", "ArcStart", "ArcSweep", "ArcRatio", "GamutWarning", "Online", "LiveShared",
    "LivePrivate",
};

// A path being built: points, arcs joined without repeating a shared point.
struct PathBuilder {
    // Points in drawing order. Nothing here closes the path; the caller decides that when passing
    // the points to a stroke or fill.
    std::vector<UiVec2> pts;
    // Appends without looking for duplicates, unlike arc. Returning the builder lets calls be
    // chained in path order.
    PathBuilder& pt(float x, float y) {
        pts.push_back({x, y});
        return *this;
    }
    // Angles are in radians and the sweep runs from a0 to a1, so a falling range turns the other
    // way. If the arc does not start where the path ends, both points stay and a straight edge
    // joins them; several icons draw their straight sides that way.
    PathBuilder& arc(float cx, float cy, float r, float a0, float a1) {
        std::vector<UiVec2> a;
        icon_arc_points(a, {cx, cy}, r, a0, a1);
        std::size_t from = 0;
        // Only the arc's first point is compared with the path's last. The tolerance of 1e-4
        // absorbs rounding from sine and cosine, where an exact comparison would leave near-zero
        // segments. The empty check must come first, because back() on an empty vector is
        // undefined.
        if (!pts.empty() && std::abs(pts.back().x - a[0].x) < 1e-4f && std::abs(pts.back().y - a[0].y) < 1e-4f) from = 1;
        pts.insert(pts.end(), a.begin() + static_cast<std::ptrdiff_t>(from), a.end());
        return *this;
    }
};

// Holds the painter by reference, so a Draw must not outlive it. The methods take plain floats to
// keep the recipes short and build the points for the icon_ functions.
struct Draw {
    const IconPainter& p;
    void line(float x0, float y0, float x1, float y1) const { icon_line(p, {x0, y0}, {x1, y1}); }
    void rect(float x0, float y0, float x1, float y1, float r) const { icon_rect_stroke(p, {x0, y0}, {x1, y1}, r); }
    void rect_fill(float x0, float y0, float x1, float y1, float r) const { icon_rect_fill(p, {x0, y0}, {x1, y1}, r); }
    void circle(float x, float y, float r) const { icon_circle_stroke(p, {x, y}, r); }
    void dot(float x, float y, float r) const { icon_circle_fill(p, {x, y}, r); }
    // A braced list picks this overload over the vector one. The span only views the list's
    // backing array, which lasts until the end of the calling expression.
    void poly(Pts pts, bool closed = false) const { icon_polyline(p, std::span(pts.begin(), pts.size()), closed); }
    void poly(const std::vector<UiVec2>& pts, bool closed = false) const { icon_polyline(p, pts, closed); }
    void snapped(Pts pts, bool closed = false) const {
        icon_polyline_snapped(p, std::span(pts.begin(), pts.size()), closed);
    }
    void polygon(Pts pts) const { icon_polygon_fill(p, std::span(pts.begin(), pts.size())); }
    void polygon(const std::vector<UiVec2>& pts) const { icon_polygon_fill(p, pts); }
    void arc(float x, float y, float r, float a0, float a1) const { icon_arc(p, {x, y}, r, a0, a1); }
    void head(float x, float y, float dir, float arm) const { icon_arrow_head(p, {x, y}, dir, arm); }
    // Here h is the distance from the centre to each corner, half the full width. With centre (8,
    // 4.2) and h 2.5 the shape spans x 5.5 to 10.5 and y 1.7 to 6.7.
    void diamond_fill(float cx, float cy, float h) const { polygon({{cx, cy - h}, {cx + h, cy}, {cx, cy + h}, {cx - h, cy}}); }
    void diamond(float cx, float cy, float h) const { poly({{cx, cy - h}, {cx + h, cy}, {cx, cy + h}, {cx - h, cy}}, true); }
    void capsule(float x0, float y0, float x1, float y1, float r) const { poly(icon_capsule({x0, y0}, {x1, y1}, r), true); }
};

void grid(const Draw& d) {
    constexpr float spans[3][2] = {{2.5f, 5.5f}, {6.5f, 9.5f}, {10.5f, 13.5f}};
    for (auto y : spans)
        for (auto x : spans) d.rect(x[0], y[0], x[1], y[1], 0);
}

// Eight rays around (8, 8), shared by Effects and Sun. They start at least 4.6 from the centre,
// which leaves a gap around the circles of radius 3 and 2.5 that those icons draw.
void rays(const Draw& d) {
    const float s = std::numbers::sqrt2_v<float> / 2;
    // Unit vectors in 45 degree steps, so the radii below are true distances on diagonals too.
    // Even entries lie on an axis, which the loop relies on to pick the longer rays.
    const UiVec2 dirs[8] = {{1, 0}, {s, s}, {0, 1}, {-s, s}, {-1, 0}, {-s, -s}, {0, -1}, {s, -s}};
    for (int i = 0; i < 8; ++i) {
        bool axis = i % 2 == 0;
        float r0 = axis ? 4.8f : 4.6f, r1 = axis ? 6.6f : 5.8f;
        d.line(8 + r0 * dirs[i].x, 8 + r0 * dirs[i].y, 8 + r1 * dirs[i].x, 8 + r1 * dirs[i].y);
    }
}

// Two shallow arcs of radius 7 meet at the corners (2.5, 7.5) and (13.5, 7.5). The upper one is
// centred below the eye and peaks near y 4.83; the lower one is centred above and dips to about
// 10.17. The second arc runs back from right to left, so its first point matches the first arc's
// end and is dropped.
void eye_outline(const Draw& d) {
    PathBuilder b;
    b.arc(8, 11.830128f, 7, -2.4746463f, -0.6669464f).arc(8, 3.1698728f, 7, 0.6669464f, 2.4746463f);
    d.poly(b.pts, true);
}

void section(const Draw& d) {
    d.rect(2.5f, 5.5f, 13.5f, 13.5f, 1);
    // The filled tab reaches y 6, the lower edge of a one-unit stroke centred on the body's top
    // line at 5.5, so tab and body join without a step.
    d.rect_fill(2, 2, 9, 6, 1);
}

void boolean(const Draw& d) {
    d.rect(2.5f, 2.5f, 9.5f, 9.5f, 0);
    d.rect(6.5f, 6.5f, 13.5f, 13.5f, 0);
}

// A guide line and two blocks set against it.
void aligned(const Draw& d, std::array<float, 4> line, std::array<float, 4> a, std::array<float, 4> b) {
    // Each array is x0, y0, x1, y1. For edge alignment the blocks stop 1.5 units from the guide:
    // AlignLeft has its guide at 2.5 and both blocks start at 4. For centring, the blocks straddle
    // it: in AlignHCenter, 2 to 13 and 4 to 11 both have their middle at 7.5.
    d.line(line[0], line[1], line[2], line[3]);
    d.rect_fill(a[0], a[1], a[2], a[3], 0);
    d.rect_fill(b[0], b[1], b[2], b[3], 0);
}

void distribute_h(const Draw& d) {
    d.line(2.5f, 2, 2.5f, 14);
    d.line(13.5f, 2, 13.5f, 14);
    // The block from 6 to 10 leaves the same 3.5 units to the guides at 2.5 and 13.5.
    d.rect_fill(6, 4, 10, 12, 0);
}

void link_on(const Draw& d) {
    // Both capsules and the bar lie on the diagonal where x + y = 16, so the links stay in line.
    // Moving one end means keeping that sum, as in 4 + 12 and 9.5 + 6.5.
    d.capsule(4, 12, 6.5f, 9.5f, 2.4f);
    d.capsule(9.5f, 6.5f, 12, 4, 2.4f);
    d.line(6.2f, 9.8f, 9.8f, 6.2f);
}

void half_disc(const Draw& d, float a0, float a1) {
    d.circle(8, 8, 5.5f);
    // The arc's points are filled as a polygon, whose closing edge is the straight chord between
    // the ends. A sweep of half a turn makes that chord a diameter: -kPi / 2 to kPi / 2 fills the
    // right half, kPi / 2 to 3 * kPi / 2 the left.
    PathBuilder b;
    b.arc(8, 8, 5.5f, a0, a1);
    d.polygon(b.pts);
}

void lock_body(const Draw& d) {
    d.rect(3.5f, 7.5f, 12.5f, 13.5f, 1);
    d.dot(8, 10.5f, 1);
}

void hand(const Draw& d) {
    // Each pair is a finger's left edge and the y of its tip's centre. Fingers are 2 wide and 2
    // apart, so neighbours share a side line.
    constexpr float fingers[4][2] = {{4.5f, 5}, {6.5f, 3.5f}, {8.5f, 4}, {10.5f, 5.5f}};
    for (auto f : fingers) {
        PathBuilder b;
        // Goes up the left side, over the tip and down the right. The first finger runs from (4.5,
        // 8) to (4.5, 5), over the top at (5.5, 4), then down from (6.5, 5) to (6.5, 8). It stays
        // open at the bottom, where the palm begins.
        b.pt(f[0], 8).arc(f[0] + 1, f[1], 1, kPi, 2 * kPi).pt(f[0] + 2, 8);
        d.poly(b.pts);
    }
    PathBuilder palm;
    // Starts at (12.5, 8), the right foot of the last finger, rounds the lower right corner and
    // crosses to the thumb, a partial circle around (3.6, 8.6). It ends just below the first
    // finger's left foot.
    palm.pt(12.5f, 8).pt(12.5f, 10).arc(9.5f, 10, 3, 0, kPi / 2).pt(8, 13).pt(3, 9.4f).arc(3.6f, 8.6f, 1, 2.2f, 5.3f).pt(4.5f, 8.5f);
    d.poly(palm.pts);
}

void logo(const IconPainter& p) {
    // Works on a copy, so the wider stroke and changed colour do not reach the caller's painter.
    // The stroke takes the fill colour to match the end dots, which are filled through the
    // original.
    IconPainter thick = p;
    thick.stroke_width = p.stroke_width * 1.7f;
    thick.stroke = p.fill;
    PathBuilder b;
    // One continuous spiral. Each arc starts where the last one ended, at (7.25, 3) and then
    // (7.25, 10), so changing a radius or centre means adjusting its neighbours. The path ends at
    // (7.25, 6.5), and the dots below round off both open ends.
    b.pt(13.75f, 13)
        .arc(7.25f, 8, 5, kPi / 2, 3 * kPi / 2)
        .arc(7.25f, 6.5f, 3.5f, 3 * kPi / 2, 5 * kPi / 2)
        .arc(7.25f, 8.25f, 1.75f, kPi / 2, 3 * kPi / 2);
    icon_polyline(thick, b.pts, false);
    icon_circle_fill(p, {13.75f, 13}, 0.85f);
    icon_circle_fill(p, {7.25f, 6.5f}, 0.85f);
}

void text_lines(const Draw& d, std::array<float, 8> xs) {
    const float ys[4] = {3.5f, 6.5f, 9.5f, 12.5f};
    for (int i = 0; i < 4; ++i) d.line(xs[2 * static_cast<std::size_t>(i)], ys[i], xs[2 * static_cast<std::size_t>(i) + 1], ys[i]);
}

}  // namespace

// Any value outside the table gives "?" instead of failing; a negative one becomes a huge index in
// the unsigned cast and ends there too. The views point at string literals, so they stay valid for
// the whole run.
std::string_view ui_icon_name(Icon icon) {
    auto i = static_cast<std::size_t>(icon);
    return i < kNames.size() ? kNames[i] : std::string_view("?");
}

// Unlike the name lookup, this throws for a value without a case. A new icon therefore needs both
// an entry in kNames and a case here. Cases that share a body are drawn identically.
void ui_icon_paint(const IconPainter& p, Icon icon) {
    const Draw d{p};
    switch (icon) {
    case Icon::Move:
        // This outline is concave where the tail leaves the pointer, so the fill must cope with
        // more than convex shapes.
        d.polygon({{4, 2}, {4, 13.6f}, {6.9f, 10.9f}, {8.8f, 14.8f}, {10.6f, 14}, {8.7f, 10.2f}, {12.6f, 10.2f}});
        break;
    case Icon::Scale:
        d.rect(2.5f, 7.5f, 8.5f, 13.5f, 0);
        d.line(6, 10, 13, 3);
        d.snapped({{9.5f, 2.5f}, {13.5f, 2.5f}, {13.5f, 6.5f}});
        break;
    case Icon::Hand: hand(d); break;
    case Icon::Frame:
        d.line(5.5f, 2, 5.5f, 14);
        d.line(10.5f, 2, 10.5f, 14);
        d.line(2, 5.5f, 14, 5.5f);
        d.line(2, 10.5f, 14, 10.5f);
        break;
    case Icon::Section:
    case Icon::Section2: section(d); break;
    case Icon::Slice:
        d.rect(2.5f, 2.5f, 13.5f, 13.5f, 0);
        d.line(2.5f, 13.5f, 13.5f, 2.5f);
        break;
    case Icon::Rectangle: d.rect(2.5f, 2.5f, 13.5f, 13.5f, 1); break;
    case Icon::Line: d.line(2.5f, 13.5f, 13.5f, 2.5f); break;
    case Icon::Arrow:
        // The shaft stops half a unit inside the head's corner at (13.5, 2.5), so its end does not
        // stick out past the tip.
        d.line(2.5f, 13.5f, 13, 3);
        d.snapped({{7.5f, 2.5f}, {13.5f, 2.5f}, {13.5f, 8.5f}});
        break;
    case Icon::Ellipse: d.circle(8, 8, 5.5f); break;
    case Icon::Polygon: d.snapped({{8, 2.5f}, {13.5f, 12.5f}, {2.5f, 12.5f}}, true); break;
    case Icon::Star: {
        std::vector<UiVec2> pts;
        for (int i = 0; i < 10; ++i) {
            // Ten corners in 36 degree steps, alternating between the outer radius 6 and the inner
            // 2.7, starting straight up. The centre sits at y 8.6 because a five-pointed star
            // reaches 6 up but only about 4.85 down; the result spans roughly 2.6 to 13.45, close
            // to centred on 8.
            float a = static_cast<float>(i) * kPi / 5 - kPi / 2, r = i % 2 == 0 ? 6.0f : 2.7f;
            pts.push_back({8 + r * std::cos(a), 8.6f + r * std::sin(a)});
        }
        d.poly(pts, true);
        break;
    }
    case Icon::Image:
        d.rect(2.5f, 3.5f, 13.5f, 12.5f, 1);
        d.snapped({{2.5f, 11.5f}, {6, 8}, {9, 11}, {10.5f, 9.5f}, {13.5f, 12.5f}});
        d.dot(10.5f, 6.5f, 1.1f);
        break;
    case Icon::Pen:
        d.snapped({{8, 2}, {12.5f, 8.5f}, {10.5f, 13.5f}, {5.5f, 13.5f}, {3.5f, 8.5f}}, true);
        d.line(8, 2, 8, 7);
        d.dot(8, 8.8f, 1.2f);
        break;
    case Icon::Pencil:
        d.snapped({{2.5f, 13.5f}, {3.2f, 10.3f}, {10.5f, 3}, {13, 5.5f}, {5.7f, 12.8f}}, true);
        d.line(9, 4.5f, 11.5f, 7);
        break;
    case Icon::Text:
        d.line(2, 3.5f, 13, 3.5f);
        d.line(7.5f, 3, 7.5f, 13);
        d.line(2.5f, 3, 2.5f, 6);
        d.line(12.5f, 3, 12.5f, 6);
        d.line(5, 12.5f, 10, 12.5f);
        break;
    case Icon::Comment: {
        PathBuilder b;
        // The arc covers about 314 degrees and leaves a gap at the lower left. The extra point
        // (2.5, 13.5) and the closing edge turn that gap into the bubble's tail.
        b.arc(8.5f, 7.5f, 5, 2.75f, 8.2332f).pt(2.5f, 13.5f);
        d.poly(b.pts, true);
        break;
    }
    case Icon::Actions:
        d.snapped({{9, 2}, {3.5f, 9}, {7.5f, 9}, {6.5f, 14}, {12.5f, 7}, {8.5f, 7}}, true);
        break;
    case Icon::Chevron: d.snapped({{4.5f, 6}, {8, 9.5f}, {11.5f, 6}}); break;
    case Icon::ChevronRight: d.snapped({{6, 4.5f}, {9.5f, 8}, {6, 11.5f}}); break;
    case Icon::ChevronLeft: d.snapped({{10, 4.5f}, {6.5f, 8}, {10, 11.5f}}); break;
    case Icon::ChevronUp: d.snapped({{4.5f, 10}, {8, 6.5f}, {11.5f, 10}}); break;
    case Icon::Plus:
        d.line(7.5f, 2, 7.5f, 13);
        d.line(2, 7.5f, 13, 7.5f);
        break;
    case Icon::Minus: d.line(2, 7.5f, 13, 7.5f); break;
    case Icon::Eye:
        eye_outline(d);
        d.circle(8, 7.5f, 2);
        break;
    case Icon::EyeOff:
        eye_outline(d);
        d.line(3, 13, 13, 2);
        break;
    case Icon::Lock:
        lock_body(d);
        d.line(5.5f, 7.5f, 5.5f, 5.5f);
        d.line(10.5f, 7.5f, 10.5f, 5.5f);
        d.arc(8, 5.5f, 2.5f, kPi, 2 * kPi);
        break;
    case Icon::Unlock:
        lock_body(d);
        d.line(10.5f, 7.5f, 10.5f, 4.5f);
        // Same radius as the closed lock, but centred on 13 instead of 8. The shackle still starts
        // on the right leg at x 10.5 and swings out to 15.5.
        d.arc(13, 4.5f, 2.5f, kPi, 2 * kPi);
        break;
    case Icon::Component:
        d.diamond_fill(8, 4.2f, 2.5f);
        d.diamond_fill(11.8f, 8, 2.5f);
        d.diamond_fill(8, 11.8f, 2.5f);
        d.diamond_fill(4.2f, 8, 2.5f);
        break;
    case Icon::Instance: d.poly({{8, 2}, {14, 8}, {8, 14}, {2, 8}}, true); break;
    case Icon::ComponentSet:
        d.diamond(8, 4.3f, 2.2f);
        d.diamond(11.7f, 8, 2.2f);
        d.diamond(8, 11.7f, 2.2f);
        d.diamond(4.3f, 8, 2.2f);
        break;
    case Icon::Group:
        d.snapped({{6, 2.5f}, {2.5f, 2.5f}, {2.5f, 6}});
        d.snapped({{10, 2.5f}, {13.5f, 2.5f}, {13.5f, 6}});
        d.snapped({{6, 13.5f}, {2.5f, 13.5f}, {2.5f, 10}});
        d.snapped({{10, 13.5f}, {13.5f, 13.5f}, {13.5f, 10}});
        break;
    case Icon::Vector:
        d.poly({{3, 12.5f}, {6, 4}, {10, 12}, {13, 3.5f}});
        d.rect_fill(1.5f, 11, 4.5f, 14, 0);
        d.rect_fill(11.5f, 2, 14.5f, 5, 0);
        break;
    case Icon::Bend: {
        std::vector<UiVec2> pts;
        for (int i = 0; i <= 16; ++i) {
            float t = static_cast<float>(i) / 16, u = 1 - t;
            // A quadratic Bézier curve from (2.5, 13.5) to (13.5, 13.5) with its control point at
            // (8, 1.5). At t = 0.5 the height is 3.375 + 0.75 + 3.375 = 7.5, so the curve peaks on
            // the handle line below and in the middle of the small square.
            pts.push_back({u * u * 2.5f + 2 * u * t * 8 + t * t * 13.5f, u * u * 13.5f + 2 * u * t * 1.5f + t * t * 13.5f});
        }
        d.poly(pts);
        d.line(3, 7.5f, 13, 7.5f);
        d.dot(3, 7.5f, 1.3f);
        d.dot(13, 7.5f, 1.3f);
        d.rect_fill(7, 6, 9, 9, 0);
        break;
    }
    case Icon::PaintBucket:
        d.snapped({{2.5f, 8}, {7.5f, 3}, {12.5f, 8}, {7.5f, 13}}, true);
        d.polygon({{2.5f, 8}, {12.5f, 8}, {7.5f, 13}});
        d.line(7.5f, 3, 5, 0.5f);
        d.dot(13.5f, 11.5f, 1.5f);
        break;
    case Icon::Lasso: {
        std::vector<UiVec2> pts;
        icon_arc_points(pts, {8.5f, 6.5f}, 5, 0, 2 * kPi);
        // Squashes the circle about its own centre line to 70 percent height. The lowest point
        // moves from y 11.5 to 10, the highest from 1.5 to 3.
        for (UiVec2& q : pts) q.y = 6.5f + 0.7f * (q.y - 6.5f);
        d.poly(pts, true);
        d.poly({{5, 9.3f}, {4.5f, 11.5f}, {6, 12.5f}, {4.5f, 14.5f}});
        break;
    }
    case Icon::Cut:
        d.circle(4.5f, 11.5f, 2);
        d.circle(11.5f, 11.5f, 2);
        d.line(6, 10, 11.5f, 2.5f);
        d.line(10, 10, 4.5f, 2.5f);
        break;
    case Icon::Boolean:
    case Icon::Union: boolean(d); break;
    case Icon::Page:
        d.snapped({{3.5f, 2.5f}, {9.5f, 2.5f}, {12.5f, 5.5f}, {12.5f, 13.5f}, {3.5f, 13.5f}}, true);
        d.snapped({{9.5f, 2.5f}, {9.5f, 5.5f}, {12.5f, 5.5f}});
        break;
    case Icon::Check: d.snapped({{3, 8.5f}, {6.5f, 12}, {13, 4.5f}}); break;
    case Icon::Close:
        d.line(4, 4, 12, 12);
        d.line(12, 4, 4, 12);
        break;
    case Icon::WinMinimize: d.line(3, 8.5f, 13, 8.5f); break;
    case Icon::WinMaximize: d.rect(3.5f, 3.5f, 12.5f, 12.5f, 0); break;
    case Icon::WinRestore:
        d.rect(3.5f, 5.5f, 10.5f, 12.5f, 0);
        // Only the part of the back window that shows is drawn. Both ends land on the front
        // window's outline, at (5.5, 5.5) and (10.5, 10.5), so no line crosses its inside.
        d.snapped({{5.5f, 5.5f}, {5.5f, 3.5f}, {12.5f, 3.5f}, {12.5f, 10.5f}, {10.5f, 10.5f}});
        break;
    case Icon::Search:
        d.circle(7, 7, 4.5f);
        // The handle starts about 4.95 from the lens centre, just outside the ring's radius of
        // 4.5, so it does not reach into the lens.
        d.line(10.5f, 10.5f, 14, 14);
        break;
    case Icon::Grid:
    case Icon::LayoutGrid: grid(d); break;
    case Icon::AlignLeft: aligned(d, {2.5f, 2, 2.5f, 14}, {4, 4, 13, 7}, {4, 9, 9, 12}); break;
    case Icon::AlignHCenter: aligned(d, {7.5f, 2, 7.5f, 14}, {2, 4, 13, 7}, {4, 9, 11, 12}); break;
    case Icon::AlignRight: aligned(d, {13.5f, 2, 13.5f, 14}, {3, 4, 12, 7}, {7, 9, 12, 12}); break;
    case Icon::AlignTop: aligned(d, {2, 2.5f, 14, 2.5f}, {4, 4, 7, 13}, {9, 4, 12, 9}); break;
    case Icon::AlignVCenter: aligned(d, {2, 7.5f, 14, 7.5f}, {4, 2, 7, 13}, {9, 4, 12, 11}); break;
    case Icon::AlignBottom: aligned(d, {2, 13.5f, 14, 13.5f}, {4, 3, 7, 12}, {9, 7, 12, 12}); break;
    case Icon::DistributeH:
    case Icon::Gap: distribute_h(d); break;
    case Icon::DistributeV:
        d.line(2, 2.5f, 14, 2.5f);
        d.line(2, 13.5f, 14, 13.5f);
        d.rect_fill(4, 6, 12, 10, 0);
        break;
    // Reset is the mirror image of this arrow: both turn through 324 degrees, this one with rising
    // angles and that one with falling ones.
    case Icon::Rotate: icon_circular_arrow(p, -1.7278761f, 3.926991f); break;
    case Icon::FlipH:
        // Dashes 2 long with gaps of 2 mark the mirror axis: 1 to 3, 5 to 7, 9 to 11 and 13 to 15.
        // One side is outlined and the other filled.
        for (float y : {1.0f, 5.0f, 9.0f, 13.0f}) d.line(7.5f, y, 7.5f, y + 2);
        d.snapped({{5.5f, 3.5f}, {5.5f, 12.5f}, {1.5f, 12.5f}}, true);
        d.polygon({{9, 3}, {14, 13}, {9, 13}});
        break;
    case Icon::FlipV:
        for (float x : {1.0f, 5.0f, 9.0f, 13.0f}) d.line(x, 7.5f, x + 2, 7.5f);
        d.snapped({{3.5f, 5.5f}, {12.5f, 5.5f}, {12.5f, 1.5f}}, true);
        d.polygon({{3, 9}, {13, 9}, {13, 14}});
        break;
    case Icon::CornerRadius: icon_corner(p, {2.5f, 2.5f}, 1, 1, 11.5f, 6); break;
    case Icon::IndependentCorners:
        // The two signs point from each corner into the square. At (13.5, 2.5) they are -1 and 1,
        // meaning left and down.
        icon_corner(p, {2.5f, 2.5f}, 1, 1, 4, 2);
        icon_corner(p, {13.5f, 2.5f}, -1, 1, 4, 2);
        icon_corner(p, {2.5f, 13.5f}, 1, -1, 4, 2);
        icon_corner(p, {13.5f, 13.5f}, -1, -1, 4, 2);
        break;
    case Icon::LinkOn:
    case Icon::Link: link_on(d); break;
    case Icon::LinkOff:
        d.capsule(3.5f, 12.5f, 5.5f, 10.5f, 2.2f);
        d.capsule(10.5f, 5.5f, 12.5f, 3.5f, 2.2f);
        d.line(9.5f, 12, 9.5f, 14);
        d.line(12, 9.5f, 14, 9.5f);
        d.line(2, 6.5f, 4, 6.5f);
        d.line(6.5f, 2, 6.5f, 4);
        break;
    case Icon::LayoutH:
        d.rect_fill(2, 3, 7, 13, 1);
        d.rect_fill(9, 3, 14, 13, 1);
        break;
    case Icon::LayoutV:
        d.rect_fill(3, 2, 13, 7, 1);
        d.rect_fill(3, 9, 13, 14, 1);
        break;
    case Icon::LayoutWrap: {
        PathBuilder b;
        // The turn starts at (10.5, 4.5) and ends at (10.5, 10.5), bulging right, so the line
        // comes back leftward to the arrow head.
        b.pt(2, 4.5f).pt(10.5f, 4.5f).arc(10.5f, 7.5f, 3, -kPi / 2, kPi / 2).pt(4, 10.5f);
        d.poly(b.pts);
        d.head(3.5f, 10.5f, kPi, 2.8f);
        break;
    }
    case Icon::AutoLayout:
        d.rect(2.5f, 2.5f, 13.5f, 13.5f, 2);
        d.rect_fill(5, 5, 7, 11, 0);
        d.rect_fill(9, 5, 11, 11, 0);
        break;
    case Icon::ClipContent:
        d.rect(4.5f, 4.5f, 13.5f, 13.5f, 0);
        d.line(2.5f, 1, 2.5f, 11);
        d.line(1, 2.5f, 11, 2.5f);
        break;
    case Icon::Effects:
        d.circle(8, 8, 3);
        rays(d);
        break;
    case Icon::Styles:
        for (UiVec2 c : {UiVec2{5, 5}, UiVec2{11, 5}, UiVec2{5, 11}, UiVec2{11, 11}}) d.dot(c.x, c.y, 2.2f);
        break;
    case Icon::Menu:
        for (float y : {3.5f, 7.5f, 11.5f}) d.line(2, y, 14, y);
        break;
    case Icon::Play: d.polygon({{4.5f, 2.5f}, {13.5f, 8}, {4.5f, 13.5f}}); break;
    case Icon::Home:
        // Left open at the bottom between x 6.5 and 9.5; the door's path starts and ends on those
        // two points.
        d.poly({{6.5f, 13.5f}, {3.5f, 13.5f}, {3.5f, 7}, {8, 2.8f}, {12.5f, 7}, {12.5f, 13.5f}, {9.5f, 13.5f}});
        d.snapped({{6.5f, 13.5f}, {6.5f, 9.5f}, {9.5f, 9.5f}, {9.5f, 13.5f}});
        break;
    case Icon::Bell: {
        PathBuilder b;
        // The dome's arc starts at (4, 7), the point just added, so that point is not stored
        // twice. Its other end at (12, 7) links straight down to the flared rim.
        b.pt(2.5f, 11.5f).pt(4, 10).pt(4, 7).arc(8, 7, 4, kPi, 2 * kPi).pt(12, 10).pt(13.5f, 11.5f);
        d.poly(b.pts, true);
        d.arc(8, 12, 1.8f, 0, kPi);
        break;
    }
    case Icon::Panels:
        d.rect(2.5f, 3.5f, 13.5f, 12.5f, 1);
        d.line(5.5f, 4, 5.5f, 12);
        d.line(10.5f, 4, 10.5f, 12);
        break;
    case Icon::Help:
        d.circle(8, 8, 6);
        // Sweeps past a full turn to about 400 degrees, the same direction as 40, and ends near
        // (9.53, 7.69). The stem below starts at (9.5, 7.7) to meet it.
        d.arc(8, 6.4f, 2, 3.2986722f, 6.983185f);
        d.poly({{9.5f, 7.7f}, {8, 8.8f}, {8, 9.8f}});
        d.dot(8, 11.6f, 0.9f);
        break;
    case Icon::Dots:
        for (float x : {3.5f, 8.0f, 12.5f}) d.dot(x, 8, 1.25f);
        break;
    case Icon::Mask: half_disc(d, -kPi / 2, kPi / 2); break;
    case Icon::Opacity: half_disc(d, kPi / 2, 3 * kPi / 2); break;
    case Icon::TextAlignLeft: text_lines(d, {2, 14, 2, 10, 2, 14, 2, 9}); break;
    case Icon::TextAlignCenter: text_lines(d, {2, 14, 4, 12, 2, 14, 5, 11}); break;
    case Icon::TextAlignRight: text_lines(d, {2, 14, 6, 14, 2, 14, 7, 14}); break;
    case Icon::TextAlignJustify: text_lines(d, {2, 14, 2, 14, 2, 14, 2, 14}); break;
    case Icon::TextTop:
        d.line(2, 2.5f, 14, 2.5f);
        d.line(7.5f, 5, 7.5f, 14);
        d.head(7.5f, 5, -kPi / 2, 3.2f);
        break;
    case Icon::TextMiddle:
        d.line(2, 7.5f, 14, 7.5f);
        d.line(7.5f, 1, 7.5f, 5);
        d.head(7.5f, 5, kPi / 2, 2.6f);
        d.line(7.5f, 10, 7.5f, 14);
        d.head(7.5f, 10, -kPi / 2, 2.6f);
        break;
    case Icon::TextBottom:
        d.line(2, 13.5f, 14, 13.5f);
        d.line(7.5f, 2, 7.5f, 11);
        d.head(7.5f, 11, kPi / 2, 3.2f);
        break;
    case Icon::Eyedropper:
        d.snapped({{2.5f, 13.5f}, {3, 11}, {8.5f, 5.5f}, {10.5f, 7.5f}, {5, 13}}, true);
        d.capsule(10.5f, 5.5f, 12, 4, 1.6f);
        d.line(7.5f, 4.5f, 11.5f, 8.5f);
        break;
    case Icon::Code:
        d.snapped({{5.5f, 4}, {2, 8}, {5.5f, 12}});
        d.snapped({{10.5f, 4}, {14, 8}, {10.5f, 12}});
        d.line(9, 3, 7, 13);
        break;
    case Icon::Assets:
        d.poly({{5, 2}, {8, 5}, {5, 8}, {2, 5}}, true);
        d.circle(11, 5, 2.5f);
        d.rect(2.5f, 9.5f, 7.5f, 13.5f, 0);
        d.snapped({{11, 9}, {13.5f, 13.5f}, {8.5f, 13.5f}}, true);
        break;
    case Icon::Library:
        d.snapped({{7.5f, 4.5f}, {5.5f, 3.5f}, {1.5f, 3.5f}, {1.5f, 12.5f}, {5.5f, 12.5f}, {7.5f, 13.5f}});
        d.snapped({{8.5f, 4.5f}, {10.5f, 3.5f}, {14.5f, 3.5f}, {14.5f, 12.5f}, {10.5f, 12.5f}, {8.5f, 13.5f}});
        d.line(7.5f, 4.5f, 7.5f, 13.5f);
        d.line(8.5f, 4.5f, 8.5f, 13.5f);
        break;
    case Icon::Layers:
        d.snapped({{8, 2.5f}, {14, 5.5f}, {8, 8.5f}, {2, 5.5f}}, true);
        d.snapped({{2, 8}, {8, 11}, {14, 8}});
        d.snapped({{2, 10.5f}, {8, 13.5f}, {14, 10.5f}});
        break;
    case Icon::Blend:
        d.circle(6, 8, 4);
        d.circle(10, 8, 4);
        break;
    case Icon::Export:
        d.line(7.5f, 2, 7.5f, 10);
        d.head(7.5f, 2, -kPi / 2, 3.5f);
        d.snapped({{2.5f, 8.5f}, {2.5f, 13.5f}, {12.5f, 13.5f}, {12.5f, 8.5f}});
        break;
    case Icon::StrokeIcon: d.rect(2.5f, 2.5f, 13.5f, 13.5f, 2); break;
    case Icon::Fill: d.rect_fill(2, 2, 14, 14, 2); break;
    case Icon::Sun:
        d.circle(8, 8, 2.5f);
        rays(d);
        break;
    case Icon::Moon: {
        PathBuilder b;
        // The outer arc goes round by the bottom and left; the inner one runs with falling angles
        // to carve the hollow on the way back. Their ends are close but do not coincide, so short
        // straight edges form the two tips.
        b.arc(8, 8, 5.5f, 0.286f, 4.4261856f).arc(11, 5, 4.6f, -2.766f, -5.0871854f);
        d.poly(b.pts, true);
        break;
    }
    case Icon::Undo: {
        PathBuilder b;
        b.pt(3, 5.5f).pt(9.5f, 5.5f).arc(9.5f, 9, 3.5f, -kPi / 2, kPi / 2).pt(6, 12.5f);
        d.poly(b.pts);
        d.head(3, 5.5f, kPi, 3);
        break;
    }
    case Icon::Redo: {
        PathBuilder b;
        // Undo mirrored across x = 8, so 3 becomes 13 and 9.5 becomes 6.5. The angles must fall
        // here: rising from -kPi / 2 to kPi / 2 would reach the same end point but bulge right
        // instead of left.
        b.pt(13, 5.5f).pt(6.5f, 5.5f).arc(6.5f, 9, 3.5f, -kPi / 2, -3 * kPi / 2).pt(10, 12.5f);
        d.poly(b.pts);
        d.head(13, 5.5f, 0, 3);
        break;
    }
    case Icon::Subtract:
        d.rect_fill(2, 2, 10, 10, 0);
        d.rect(6.5f, 6.5f, 13.5f, 13.5f, 0);
        break;
    case Icon::Intersect:
        boolean(d);
        // The outlines overlap from 6.5 to 9.5. The fill runs from 6 to 10 to cover the full width
        // of one-unit strokes around that area as well.
        d.rect_fill(6, 6, 10, 10, 0);
        break;
    case Icon::Exclude:
        // Four blocks tile the two squares without overlapping each other and leave 6 to 10 empty
        // in both directions. The outline afterwards marks that hole.
        d.rect_fill(2, 2, 10, 6, 0);
        d.rect_fill(2, 6, 6, 10, 0);
        d.rect_fill(10, 6, 14, 14, 0);
        d.rect_fill(6, 10, 10, 14, 0);
        d.rect(6.5f, 6.5f, 9.5f, 9.5f, 0);
        break;
    case Icon::Hug:
        d.snapped({{2.5f, 4.5f}, {5.5f, 7.5f}, {2.5f, 10.5f}});
        d.snapped({{13.5f, 4.5f}, {10.5f, 7.5f}, {13.5f, 10.5f}});
        d.line(6, 7.5f, 10, 7.5f);
        break;
    case Icon::FillContainer:
        d.snapped({{5, 4.5f}, {2, 7.5f}, {5, 10.5f}});
        d.snapped({{11, 4.5f}, {14, 7.5f}, {11, 10.5f}});
        d.line(2, 7.5f, 14, 7.5f);
        break;
    case Icon::Fixed:
        d.line(2.5f, 4, 2.5f, 11);
        d.line(13.5f, 4, 13.5f, 11);
        d.line(3, 7.5f, 13, 7.5f);
        break;
    case Icon::PaddingH:
        d.rect(2.5f, 3.5f, 13.5f, 12.5f, 1);
        d.rect_fill(5, 6, 11, 10, 0);
        break;
    case Icon::PaddingV:
        d.rect(3.5f, 2.5f, 12.5f, 13.5f, 1);
        d.rect_fill(6, 5, 10, 11, 0);
        break;
    case Icon::Reset: icon_circular_arrow(p, -1.4137167f, -7.0685835f); break;
    case Icon::Detach:
        d.poly({{8, 2}, {14, 8}, {8, 14}, {2, 8}}, true);
        d.line(3, 13, 13, 3);
        break;
    case Icon::Variable: {
        std::vector<UiVec2> pts;
        for (int i = 0; i < 6; ++i) {
            // Starting at 30 degrees puts corners straight up and down and gives the hexagon
            // vertical sides.
            float a = kPi / 6 + static_cast<float>(i) * kPi / 3;
            pts.push_back({8 + 6 * std::cos(a), 8 + 6 * std::sin(a)});
        }
        d.poly(pts, true);
        d.dot(8, 8, 1.7f);
        break;
    }
    case Icon::Clock:
        d.circle(7.5f, 7.5f, 5.5f);
        d.line(7.5f, 4, 7.5f, 8);
        d.line(7.5f, 7.5f, 10, 10);
        break;
    case Icon::Eraser:
        d.snapped({{2.5f, 10}, {9.5f, 3}, {13.5f, 7}, {7, 13.5f}, {6, 13.5f}}, true);
        d.line(5.5f, 7, 9.5f, 11);
        d.line(7, 13.5f, 14, 13.5f);
        break;
    case Icon::VariableWidth: {
        std::vector<UiVec2> pts;
        // The upper edge goes left to right as half a sine wave. At i = 6 it reaches (7.5, 4.5),
        // and the lower edge mirrors it at (7.5, 10.5). The sine is zero or nearly so at both
        // ends, so the shape tapers to points.
        for (int i = 0; i <= 12; ++i)
            pts.push_back({2 + 11 * static_cast<float>(i) / 12, 7.5f - 3 * std::sin(static_cast<float>(i) * kPi / 12)});
        // The lower edge must run backwards. Going left to right again would make the outline jump
        // across and cross itself.
        for (int i = 12; i >= 0; --i)
            pts.push_back({2 + 11 * static_cast<float>(i) / 12, 7.5f + 3 * std::sin(static_cast<float>(i) * kPi / 12)});
        d.polygon(pts);
        d.line(7.5f, 2, 7.5f, 13);
        d.dot(7.5f, 2, 1.5f);
        d.dot(7.5f, 13, 1.5f);
        break;
    }
    case Icon::ShapeBuilder: {
        d.circle(6, 8, 4.5f);
        d.circle(10, 8, 4.5f);
        PathBuilder b;
        // The lens where both circles overlap. They cross at x = 8, and the angle 1.1102424 has a
        // cosine of 2 / 4.5, half the centre distance over the radius. Changing a centre or the
        // radius means working out all four angles again.
        b.arc(6, 8, 4.5f, -1.1102424f, 1.1102424f).arc(10, 8, 4.5f, 2.0313504f, 4.2518349f);
        d.polygon(b.pts);
        break;
    }
    case Icon::ShapeBuilderRemove:
        d.circle(6, 8, 4.5f);
        d.circle(10, 8, 4.5f);
        d.line(6.2f, 9.8f, 9.8f, 6.2f);
        break;
    case Icon::Swap:
        d.line(2, 4.5f, 13, 4.5f);
        d.head(13, 4.5f, 0, 2.8f);
        d.line(3, 11.5f, 14, 11.5f);
        d.head(3, 11.5f, kPi, 2.8f);
        break;
    case Icon::Prototype:
        d.circle(4.5f, 11.5f, 2);
        d.line(6, 10, 13, 3);
        d.snapped({{8.5f, 2.5f}, {13.5f, 2.5f}, {13.5f, 7.5f}});
        break;
    case Icon::Preview:
        d.rect(2.5f, 2.5f, 13.5f, 13.5f, 1);
        d.line(3, 5.5f, 13, 5.5f);
        d.polygon({{6.5f, 7.5f}, {10.5f, 10}, {6.5f, 12.5f}});
        break;
    case Icon::Logo: logo(p); break;
    case Icon::AbsolutePosition:
        d.rect(2.5f, 2.5f, 13.5f, 13.5f, 1);
        d.rect_fill(6, 6, 10, 10, 0);
        d.line(10, 7.5f, 13, 7.5f);
        d.line(7.5f, 3, 7.5f, 6);
        break;
    case Icon::Slot:
        icon_dashed_square(p);
        d.line(7.5f, 5, 7.5f, 10);
        d.line(5, 7.5f, 10, 7.5f);
        break;
    case Icon::Adjust:
        d.line(2, 4.5f, 14, 4.5f);
        d.line(2, 11.5f, 14, 11.5f);
        d.dot(10.5f, 4.5f, 2.2f);
        d.dot(5.5f, 11.5f, 2.2f);
        break;
    case Icon::ViewList:
        d.rect_fill(2, 2, 5, 5, 0);
        d.rect_fill(2, 6, 5, 9, 0);
        d.rect_fill(2, 10, 5, 13, 0);
        for (float y : {3.5f, 7.5f, 11.5f}) d.line(7, y, 14, y);
        break;
    case Icon::ViewGrid:
        d.rect(2.5f, 2.5f, 6.5f, 6.5f, 1);
        d.rect(9.5f, 2.5f, 13.5f, 6.5f, 1);
        d.rect(2.5f, 9.5f, 6.5f, 13.5f, 1);
        d.rect(9.5f, 9.5f, 13.5f, 13.5f, 1);
        break;
    case Icon::Reaction:
        d.circle(8, 8, 5.5f);
        d.dot(6, 6.5f, 0.9f);
        d.dot(10, 6.5f, 0.9f);
        // The end angle is kPi minus the start, which keeps the smile symmetric; positive angles
        // put it on the lower side.
        d.arc(8, 8.5f, 3, 0.6f, 2.5416f);
        break;
    case Icon::DragHandle:
        for (float y : {4.0f, 8.0f, 12.0f})
            for (float x : {6.0f, 10.0f}) d.dot(x, y, 1.1f);
        break;
    case Icon::ArcStart:
        d.circle(8, 8, 5.5f);
        d.line(8, 8, 13.5f, 8);
        d.dot(13.5f, 8, 1.6f);
        break;
    case Icon::ArcSweep: {
        PathBuilder b;
        // The leading centre point and the closing edge add the two straight sides of the pie. The
        // sweep goes from right through bottom and left to the top, so the upper right quarter is
        // missing.
        b.pt(8, 8).arc(8, 8, 5.5f, 0, 3 * kPi / 2);
        d.poly(b.pts, true);
        break;
    }
    case Icon::ArcRatio:
        d.circle(8, 8, 5.5f);
        d.circle(8, 8, 2.5f);
        break;
    case Icon::GamutWarning:
        d.snapped({{8, 2}, {14.5f, 13.5f}, {1.5f, 13.5f}}, true);
        d.line(8, 6, 8, 9.5f);
        d.dot(8, 11.5f, 0.9f);
        break;
    case Icon::Online: {
        d.circle(8, 8, 5.5f);
        d.line(2.5f, 8, 13.5f, 8);
        std::vector<UiVec2> pts;
        // Stops before i = 11, which would repeat the first point; the closed flag draws the last
        // side. The open curve in Bend does include its final step.
        for (int i = 0; i < 11; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / 11;
            pts.push_back({8 + 2.4f * std::cos(a), 8 + 5.5f * std::sin(a)});
        }
        d.poly(pts, true);
        break;
    }
    case Icon::LiveShared:
        d.dot(8, 8, 1.6f);
        // Each radius gives a quarter arc on the right and its mirror image on the left, with the
        // top and bottom left open.
        for (float r : {3.6f, 6.0f}) {
            d.arc(8, 8, r, -kPi / 4, kPi / 4);
            d.arc(8, 8, r, 3 * kPi / 4, 5 * kPi / 4);
        }
        break;
    case Icon::LivePrivate:
        d.dot(8, 8, 1.6f);
        d.circle(8, 8, 5);
        break;
    // Reached before any drawing call, so a bad value leaves the painter's output untouched.
    default: throw InternalError("icon value out of range");
    }
}

}  // namespace zelto
