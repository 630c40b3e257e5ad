/*
 * Builds icons as lists of simple shapes and draws those lists through Dear ImGui. ui_icon_fit
 * places a 16-unit design square in a rectangle and fixes the scale, pixel size and stroke width;
 * the icon helpers then map design coordinates, snap some of them to device pixels and append
 * shapes to the painter's output list. ui_icon_paint_in_rect keeps finished shapes per thread and
 * recolours them while drawing, so an icon that stays in place skips the building step.
 */
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "zelto/base/saturate.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "host/toolkit_state.hpp"

namespace zelto {
namespace {

constexpr float kHalfTurn = std::numbers::pi_v<float>;

IconShape stroked(const IconPainter& p, IconShape::Kind kind) {
    IconShape s;
    s.kind = kind;
    s.stroke_width = p.stroke_width;
    s.stroke = p.stroke;
    return s;
}

IconShape filled(const IconPainter& p, IconShape::Kind kind) {
    IconShape s;
    s.kind = kind;
    s.fill = p.fill;
    return s;
}

// A painter without an output list drops its shapes; ui_icon_paint_in_rect first makes such a
// painter just to work out its cache key.
void add(const IconPainter& p, IconShape s) {
    if (p.out) p.out->push_back(std::move(s));
}

// Takes design units and gives whole points, at most 255: 1.5 at a unit of 1 becomes 2.
float corner_radius(const IconPainter& p, float r) { return std::clamp(std::round(r * p.unit), 0.0f, 255.0f); }

// Twice the signed area of the triangle o, a, b. The sign tells which way the corner turns, and 0
// means the three points lie on one line.
float cross(UiVec2 o, UiVec2 a, UiVec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Accepts either winding, since it only asks that no two edge signs are opposite. Counting edge
// points as inside makes ear clipping refuse an ear that another vertex touches.
bool in_triangle(UiVec2 q, UiVec2 a, UiVec2 b, UiVec2 c) {
    float d1 = cross(a, b, q), d2 = cross(b, c, q), d3 = cross(c, a, q);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);  // inside or on an edge
}

}  // namespace

// A stroke an odd number of pixels wide covers whole pixels when its centre lies mid-pixel, an
// even one when it lies on a pixel border: 1 pixel gives 0.5, 2 pixels give 0.
float IconPainter::half_offset() const {
    long px = saturating_round<long>(stroke_width / pixel);
    return (px % 2 != 0) ? 0.5f : 0.0f;
}
// Moves v to the nearest such centre. With pixel 0.5 and a one-pixel stroke, 3.1 is 6.2 pixels,
// goes to 6.5 and comes back as 3.25.
float IconPainter::snap_stroked(float v) const {
    float h = half_offset();
    return (std::round(v / pixel - h) + h) * pixel;
}
float IconPainter::snap_whole(float v) const { return std::round(v / pixel) * pixel; }

// Divides by ppp, the device pixels per point, so it must not be 0.
IconPainter ui_icon_fit(UiRect rect, float ppp, UiColor color, std::vector<IconShape>* out) {
    IconPainter p;
    p.out = out;
    float u = std::min(rect.width(), rect.height()) * ppp / 16.0f;
    // u is device pixels per design unit. From 1 up it is cut down to quarter steps, so the
    // 16-unit square spans a multiple of 4 pixels: 30 pixels give 1.875, cut to 1.75, which is 28
    // pixels. Smaller icons keep their exact scale.
    if (u >= 1) u = std::floor(4 * u) / 4;
    p.unit = u / ppp;
    p.pixel = 1 / ppp;
    // The square's centre is 8 units in. Its corner is rounded to a whole device pixel, so the
    // same icon snaps alike wherever it is placed.
    p.origin.x = std::round(((rect.x0 + rect.x1) / 2 - 8 * u / ppp) * ppp) / ppp;
    p.origin.y = std::round(((rect.y0 + rect.y1) / 2 - 8 * u / ppp) * ppp) / ppp;
    // At least one pixel, so tiny icons keep visible lines; u = 1.75 gives 1.575, rounded to 2
    // pixels.
    p.stroke_width = std::max(std::round(0.9f * u), 1.0f) / ppp;
    p.stroke = color;
    p.fill = color;
    return p;
}

void icon_line(const IconPainter& p, UiVec2 a, UiVec2 b) {
    UiVec2 m0 = p.map(a.x, a.y), m1 = p.map(b.x, b.y);
    // A level or upright line is snapped across its width to a stroke centre and at its ends to
    // pixel borders. A slanted line stays as mapped, because moving its ends would change its
    // angle. The test uses the design coordinates, before mapping can add rounding errors.
    if (a.y == b.y) {
        m0.y = m1.y = p.snap_stroked(m0.y);
        m0.x = p.snap_whole(m0.x);
        m1.x = p.snap_whole(m1.x);
    } else if (a.x == b.x) {
        m0.x = m1.x = p.snap_stroked(m0.x);
        m0.y = p.snap_whole(m0.y);
        m1.y = p.snap_whole(m1.y);
    }
    IconShape s = stroked(p, IconShape::Kind::segment);
    s.points = {m0, m1};
    add(p, std::move(s));
}

// The points are not snapped, which keeps curves and slanted sides in shape; icon_arc and
// icon_arrow_head depend on that.
void icon_polyline(const IconPainter& p, std::span<const UiVec2> pts, bool closed) {
    IconShape s = stroked(p, IconShape::Kind::path);
    s.closed = closed;
    for (UiVec2 q : pts) s.points.push_back(p.map(q.x, q.y));
    add(p, std::move(s));
}

// Puts both coordinates of each point on stroke centres, which keeps level and upright sides sharp
// but can shift slanted ones slightly.
void icon_polyline_snapped(const IconPainter& p, std::span<const UiVec2> pts, bool closed) {
    IconShape s = stroked(p, IconShape::Kind::path);
    s.closed = closed;
    for (UiVec2 q : pts) {
        UiVec2 m = p.map(q.x, q.y);
        s.points.push_back({p.snap_stroked(m.x), p.snap_stroked(m.y)});
    }
    add(p, std::move(s));
}

void icon_rect_stroke(const IconPainter& p, UiVec2 a, UiVec2 b, float radius) {
    UiVec2 m0 = p.map(a.x, a.y), m1 = p.map(b.x, b.y);
    IconShape s = stroked(p, IconShape::Kind::rect);
    s.points = {{p.snap_stroked(m0.x), p.snap_stroked(m0.y)}, {p.snap_stroked(m1.x), p.snap_stroked(m1.y)}};
    s.radius = corner_radius(p, radius);
    add(p, std::move(s));
}

void icon_rect_fill(const IconPainter& p, UiVec2 a, UiVec2 b, float radius) {
    UiVec2 m0 = p.map(a.x, a.y), m1 = p.map(b.x, b.y);
    IconShape s = filled(p, IconShape::Kind::rect);
    // A fill has no stroke to centre, so its corners go to pixel borders, unlike those of
    // icon_rect_stroke.
    s.points = {{p.snap_whole(m0.x), p.snap_whole(m0.y)}, {p.snap_whole(m1.x), p.snap_whole(m1.y)}};
    s.radius = corner_radius(p, radius);
    add(p, std::move(s));
}

void icon_circle_stroke(const IconPainter& p, UiVec2 c, float r) {
    IconShape s = stroked(p, IconShape::Kind::circle);
    s.centre = p.map(c.x, c.y);
    s.radius = r * p.unit;
    add(p, std::move(s));
}

void icon_circle_fill(const IconPainter& p, UiVec2 c, float r) {
    IconShape s = filled(p, IconShape::Kind::circle);
    s.centre = p.map(c.x, c.y);
    s.radius = r * p.unit;
    add(p, std::move(s));
}

// About 1.5 segments per design unit of arc length, held between 6 and 48: a half circle of radius
// 5 is 15.7 long and gets 24.
int icon_arc_segments(float r, float a0, float a1) {
    float n = std::ceil(std::abs(a1 - a0) * r * 1.5f);
    return static_cast<int>(std::clamp(n, 6.0f, 48.0f));
}

// Appends n + 1 points, both ends included, and does not clear out: icon_corner puts the end of a
// leg in front. With a1 below a0 the arc runs backwards.
void icon_arc_points(std::vector<UiVec2>& out, UiVec2 c, float r, float a0, float a1) {
    int n = icon_arc_segments(r, a0, a1);
    for (int i = 0; i <= n; ++i) {
        float a = a0 + static_cast<float>(i) * (a1 - a0) / static_cast<float>(n);
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
}

void icon_arc(const IconPainter& p, UiVec2 c, float r, float a0, float a1) {
    std::vector<UiVec2> pts;
    icon_arc_points(pts, c, r, a0, a1);
    icon_polyline(p, pts, false);
}

void icon_arrow_head(const IconPainter& p, UiVec2 tip, float dir, float arm) {
    // The arms point back from the tip, 45 degrees to either side of the reverse direction: for
    // dir 0 they lie at 135 and 225 degrees.
    float l = dir + kHalfTurn - kHalfTurn / 4, r = dir + kHalfTurn + kHalfTurn / 4;
    const UiVec2 pts[] = {{tip.x + arm * std::cos(l), tip.y + arm * std::sin(l)}, tip,
                          {tip.x + arm * std::cos(r), tip.y + arm * std::sin(r)}};
    icon_polyline(p, pts, false);
}

void icon_polygon_fill(const IconPainter& p, std::span<const UiVec2> pts) {
    std::vector<UiVec2> m;
    for (UiVec2 q : pts) m.push_back(p.map(q.x, q.y));
    const std::size_t n = m.size();
    auto outline = [&] {
        IconShape s;
        s.kind = IconShape::Kind::path;
        s.closed = true;
        s.points = m;
        s.stroke_width = p.pixel;
        s.stroke = p.fill;
        add(p, std::move(s));
    };
    if (n < 3) {
        outline();
        return;
    }
    // Turns of both signs mean a concave outline. Corners on a straight line give 0 and count for
    // neither side.
    bool any_pos = false, any_neg = false;
    for (std::size_t i = 0; i < n; ++i) {
        float c = cross(m[(i + n - 1) % n], m[i], m[(i + 1) % n]);
        any_pos = any_pos || c > 0;
        any_neg = any_neg || c < 0;
    }
    if (!(any_pos && any_neg)) {
        IconShape s = filled(p, IconShape::Kind::path);
        s.closed = true;
        s.points = m;
        add(p, std::move(s));
        return;
    }
    // Ear clipping of a concave outline, then a one-pixel outline to smooth the mesh's edge.
    float area = 0;
    // The sum is twice the signed area. A negative one reverses the index order, so that the ear
    // test below can ask for a positive turn whatever order the caller used.
    for (std::size_t i = 0; i < n; ++i) area += m[i].x * m[(i + 1) % n].y - m[(i + 1) % n].x * m[i].y;
    std::vector<std::uint32_t> idx(n);
    for (std::size_t i = 0; i < n; ++i) idx[i] = static_cast<std::uint32_t>(area >= 0 ? i : n - 1 - i);
    std::vector<std::uint32_t> tris;
    bool stuck = false;
    while (idx.size() > 3 && !stuck) {
        // Assumes failure until an ear is cut. A cut removes one index, and a pass without one
        // ends the loop, so it also stops on outlines that cross themselves.
        stuck = true;
        for (std::size_t k = 0; k < idx.size(); ++k) {
            std::uint32_t I = idx[(k + idx.size() - 1) % idx.size()], K = idx[k], L = idx[(k + 1) % idx.size()];
            UiVec2 a = m[I], b = m[K], c = m[L];
            // Skips flat and inward corners, which cannot be ears.
            if (!((b.x - a.x) * (c.y - b.y) > (b.y - a.y) * (c.x - b.x))) continue;
            bool ear = true;
            for (std::uint32_t o : idx)
                if (o != I && o != K && o != L && in_triangle(m[o], a, b, c)) {
                    ear = false;
                    break;
                }
            if (!ear) continue;
            // The triangle holds indices into m, which stays unchanged; only idx shrinks.
            tris.insert(tris.end(), {I, K, L});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(k));
            stuck = false;
            break;
        }
    }
    // Two cuts on five points leave three indices, the third and last triangle. If clipping got
    // stuck, no mesh is added and the outline stands alone.
    if (!stuck) {
        tris.insert(tris.end(), {idx[0], idx[1], idx[2]});
        IconShape s = filled(p, IconShape::Kind::mesh);
        s.points = m;
        s.indices = std::move(tris);
        add(p, std::move(s));
    }
    outline();
}

// Draws an L with a rounded bend, from the end of the upright leg round to the end of the level
// one. dx and dy, each 1 or -1, give the directions of the legs.
void icon_corner(const IconPainter& p, UiVec2 c, float dx, float dy, float leg, float r) {
    std::vector<UiVec2> pts{{c.x, c.y + dy * leg}};
    float a0 = std::atan2(0.0f, -dx), a1 = std::atan2(-dy, 0.0f);
    // Brings the sweep down to the short quarter turn. For dx = dy = 1 the angles are 180 and -90
    // degrees; adding 360 makes the end 270.
    if (a1 - a0 > kHalfTurn) a1 -= 2 * kHalfTurn;
    else if (a0 - a1 > kHalfTurn) a1 += 2 * kHalfTurn;
    icon_arc_points(pts, {c.x + dx * r, c.y + dy * r}, r, a0, a1);
    pts.push_back({c.x + dx * leg, c.y});
    icon_polyline(p, pts, false);
}

void icon_circular_arrow(const IconPainter& p, float a0, float a1) {
    const UiVec2 c{8, 8.5f};
    icon_arc(p, c, 5, a0, a1);
    UiVec2 end{c.x + 5 * std::cos(a1), c.y + 5 * std::sin(a1)};
    // The head follows the tangent at the arc's end: a quarter turn ahead of the end angle when
    // the angles rise, a quarter turn behind when they fall.
    icon_arrow_head(p, end, a0 < a1 ? a1 + kHalfTurn / 2 : a1 - kHalfTurn / 2, 2.6f);
}

void icon_dashed_square(const IconPainter& p) {
    constexpr float dashes[3][2] = {{2, 4.2f}, {6.4f, 8.6f}, {10.8f, 13}};
    for (float edge : {2.5f, 12.5f})
        for (auto d : dashes) {
            // A horizontal dash and a vertical one on each of the two edges.
            UiVec2 h0 = p.map(d[0], edge), h1 = p.map(d[1], edge);
            IconShape s = stroked(p, IconShape::Kind::segment);
            float y = p.snap_stroked(h0.y);
            s.points = {{p.snap_whole(h0.x), y}, {p.snap_whole(h1.x), y}};
            // Passed as a copy, because s is used again for the upright dash, which may then be
            // moved.
            add(p, s);
            UiVec2 v0 = p.map(edge, d[0]), v1 = p.map(edge, d[1]);
            float x = p.snap_stroked(v0.x);
            s.points = {{x, p.snap_whole(v0.y)}, {x, p.snap_whole(v1.y)}};
            add(p, std::move(s));
        }
}

// Lists two half circles, round b and then round a, turning the same way. The straight sides come
// from joining the halves, so the points must be drawn as a closed outline. When a equals b the
// result is a circle.
std::vector<UiVec2> icon_capsule(UiVec2 a, UiVec2 b, float r) {
    float t = std::atan2(b.y - a.y, b.x - a.x);
    std::vector<UiVec2> out;
    int n = static_cast<int>(std::clamp(std::ceil(kHalfTurn * r * 1.5f), 6.0f, 48.0f));
    auto half = [&](UiVec2 c, float from) {
        for (int i = 0; i <= n; ++i) {
            float ang = from + kHalfTurn * static_cast<float>(i) / static_cast<float>(n);
            out.push_back({c.x + r * std::cos(ang), c.y + r * std::sin(ang)});
        }
    };
    half(b, t - kHalfTurn / 2);
    half(a, t + kHalfTurn / 2);
    return out;
}

// Builds the shapes anew in the given colour and leaves the cache alone.
std::vector<IconShape> ui_icon_shapes(UiRect rect, float ppp, Icon icon, UiColor color) {
    std::vector<IconShape> out;
    ui_icon_paint(ui_icon_fit(rect, ppp, color, &out), icon);
    return out;
}

namespace {

// Hands shapes to the painter, in `*recolor` where it is given (a shape's transparent fill or stroke stays
// transparent).
void paint_icon_shapes(ImDrawList* draw, std::span<const IconShape> shapes, const UiColor* recolor) {
    auto v = [](UiVec2 q) { return ImVec2(q.x, q.y); };
    thread_local std::vector<ImVec2> pts;  // a path's points, kept between shapes and frames
    for (const IconShape& s : shapes) {
        const UiColor fill_colour = recolor && s.fill.a != 0 ? *recolor : s.fill;
        const UiColor stroke_colour = recolor && s.stroke.a != 0 ? *recolor : s.stroke;
        const ImU32 fill = ui_color_to_toolkit(fill_colour), stroke = ui_color_to_toolkit(stroke_colour);
        switch (s.kind) {
        case IconShape::Kind::segment:
            draw->AddLine(v(s.points[0]), v(s.points[1]), stroke, s.stroke_width);
            break;
        case IconShape::Kind::path: {
            pts.clear();
            for (UiVec2 q : s.points) pts.push_back(v(q));
            const int n = static_cast<int>(pts.size());
            // This call handles convex outlines, which is why icon_polygon_fill sends concave ones
            // as a mesh.
            if (fill_colour.a != 0) draw->AddConvexPolyFilled(pts.data(), n, fill);
            if (s.stroke_width > 0 && stroke_colour.a != 0)
                draw->AddPolyline(pts.data(), n, stroke, s.closed ? ImDrawFlags_Closed : ImDrawFlags_None, s.stroke_width);
            break;
        }
        case IconShape::Kind::circle:
            if (fill_colour.a != 0) draw->AddCircleFilled(v(s.centre), s.radius, fill);
            if (s.stroke_width > 0 && stroke_colour.a != 0) {
                // A closed ring without the repeated first point (the toolkit's own ring is drawn half a
                // point smaller, and a repeated point leaves a notch).
                const int n = std::clamp(static_cast<int>(std::ceil(2 * kHalfTurn * s.radius / 1.5f)), 12, 128);
                // The arc stops one step short of the full turn and the closed stroke draws the
                // last side. A radius of 8 gives 34 points and 33 arc segments.
                draw->PathArcTo(v(s.centre), s.radius, 0,
                                2 * kHalfTurn * static_cast<float>(n - 1) / static_cast<float>(n), n - 1);
                draw->PathStroke(stroke, ImDrawFlags_Closed, s.stroke_width);
            }
            break;
        case IconShape::Kind::rect:
            if (fill_colour.a != 0) draw->AddRectFilled(v(s.points[0]), v(s.points[1]), fill, s.radius);
            if (s.stroke_width > 0 && stroke_colour.a != 0) {
                // Centred on the outline (the toolkit's AddRect insets by half a point).
                draw->PathRect(v(s.points[0]), v(s.points[1]), s.radius);
                draw->PathStroke(stroke, ImDrawFlags_Closed, s.stroke_width);
            }
            break;
        case IconShape::Kind::mesh: {
            const int nv = static_cast<int>(s.points.size()), ni = static_cast<int>(s.indices.size());
            // Room for exactly these counts must be reserved before the vertices and indices are
            // written.
            draw->PrimReserve(ni, nv);
            const UiVec2 white = ui_toolkit_white_uv(*draw);
            const ImVec2 uv(white.x, white.y);
            // Read between the two steps: PrimReserve may restart the vertex numbering, and
            // PrimWriteVtx advances it.
            const auto base = static_cast<ImDrawIdx>(draw->_VtxCurrentIdx);
            for (UiVec2 q : s.points) draw->PrimWriteVtx(v(q), uv, fill);
            for (std::uint32_t i : s.indices) draw->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
            break;
        }
        }
    }
}

// An icon's shapes are made once per icon, fitted place and scale, and painted from there in each frame's
// colour: most icons sit where they sat in the last frame.
struct IconShapesKey {
    // Holds the values from ui_icon_fit that shape the result; colour is left out because it is
    // put in while drawing. A further painter value that changes the shapes must be added here, to
    // the comparison and to the hash.
    Icon icon{};
    UiVec2 origin;
    float unit = 0, pixel = 0, stroke_width = 0;
    friend bool operator==(const IconShapesKey& a, const IconShapesKey& b) {
        return a.icon == b.icon && a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.unit == b.unit &&
               a.pixel == b.pixel && a.stroke_width == b.stroke_width;
    }
};
struct IconShapesKeyHash {
    std::size_t operator()(const IconShapesKey& k) const noexcept {
        std::size_t h = static_cast<std::size_t>(k.icon);
        // Multiplying between the values makes their order count, so swapped x and y usually hash
        // apart. std::hash treats 0.0 and -0.0 alike, as the comparison does.
        for (float f : {k.origin.x, k.origin.y, k.unit, k.pixel, k.stroke_width}) h = h * 1000003u ^ std::hash<float>{}(f);
        return h;
    }
};
// A window's icons stay far below this; past it (a long list scrolled) the cache starts again.
constexpr std::size_t kIconCacheEntries = 4096;
// The colour the kept shapes are made in; each painting puts its own in its place.
constexpr UiColor kIconCacheInk{255, 255, 255, 255};

}  // namespace

void ui_paint_shapes(ImDrawList* draw, std::span<const IconShape> shapes) { paint_icon_shapes(draw, shapes, nullptr); }

void ui_icon_paint_in_rect(ImDrawList* draw, float ppp, UiRect rect, Icon icon, UiColor color) {
    // Each interface thread keeps its own: painting needs no lock.
    thread_local std::unordered_map<IconShapesKey, std::vector<IconShape>, IconShapesKeyHash> cache;
    // Fitting runs on each call because the key consists of fitted values; rectangles that round
    // to the same place and scale share one entry. The ink must be opaque, since alpha 0 marks a
    // part that is not painted.
    IconPainter p = ui_icon_fit(rect, ppp, kIconCacheInk, nullptr);
    const IconShapesKey key{icon, p.origin, p.unit, p.pixel, p.stroke_width};
    auto it = cache.find(key);
    if (it == cache.end()) {
        // Clearing here is harmless to it, which is set again by emplace below.
        if (cache.size() >= kIconCacheEntries) cache.clear();
        std::vector<IconShape> shapes;
        // The painter gets a list only on a miss, and it is not used again once that list has
        // moved into the cache.
        p.out = &shapes;
        ui_icon_paint(p, icon);
        it = cache.emplace(key, std::move(shapes)).first;
    }
    paint_icon_shapes(draw, it->second, &color);
}

}  // namespace zelto
