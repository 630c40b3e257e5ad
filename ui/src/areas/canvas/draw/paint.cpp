/*
 * Records canvas drawing as a list of plain shapes and later turns that list into toolkit draw
 * calls. The shape methods drop input they cannot draw, such as non-finite points, and append an
 * entry through add(); dashes and vertex runs keep their bulk data in side lists, which the entry
 * refers to by index. The flush walks the entries in the order they were added, so later shapes
 * lie over earlier ones, and rotates a turned shape's vertices right after drawing them. shapes()
 * gives a view with dashes spelled out as segments, cached until the next change.
 */
#include "zelto/ui/canvas/draw/paint.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "canvas/draw/vertex_run.hpp"
#include "zelto/ui/i18n/fonts.hpp"

namespace zelto::shell {

namespace {

// A float coordinate that came from a double beyond the float range is infinite; both count as broken.
bool ok(UiVec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool ok(float v) { return std::isfinite(v); }
// A NaN width fails the first test. Only a colour with all four channels at zero is skipped; zero
// alpha with some red still counts as visible.
bool visible(float width, UiColor c) { return width > 0 && ok(width) && !(c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0); }
// True for an empty span, so callers check the number of points themselves.
bool all_ok(std::span<const UiVec2> pts) {
    for (UiVec2 p : pts)
        if (!ok(p)) return false;
    return true;
}

// A dashed run longer than this many dashes is drawn solid: the pattern can't be seen at that
// length, and a line far off screen at a high zoom would otherwise make millions of shapes.
constexpr double kMaxDashes = 20000;

}  // namespace

void CanvasPainter::segment(UiVec2 a, UiVec2 b, float width, UiColor color) {
    if (!visible(width, color) || !ok(a) || !ok(b)) return;
    CanvasShape& s = add();
    s.kind = CanvasShape::Kind::segment;
    s.points = std::vector<UiVec2>{a, b};
    s.width = width;
    s.color = color;
}

// The points are copied, so the caller's span need not outlive the call. A closed line does not
// repeat its first point; the flag makes the flush join the ends.
void CanvasPainter::polyline(std::span<const UiVec2> points, bool closed, float width, UiColor color) {
    if (!visible(width, color) || points.size() < 2 || !all_ok(points)) return;
    CanvasShape& s = add();
    s.kind = CanvasShape::Kind::polyline;
    s.points.assign(points.begin(), points.end());
    s.closed = closed;
    s.width = width;
    s.color = color;
}

// Walks the edges and stores each dash as two end points in dash_ends_, all covered by a single
// shape. With dash 4, gap 2 and two edges of length 5, the first edge gets a dash from 0 to 4 and
// starts the gap; the second ends the gap at 1 and gets a dash from 1 to 5.
void CanvasPainter::dashed(std::span<const UiVec2> points, bool closed, float width, UiColor color, float dash,
                           float gap) {
    // The negated comparisons also turn away NaN. A gap of zero is allowed, and the period stays
    // above zero because dash is.
    if (!visible(width, color) || points.size() < 2 || !all_ok(points) || !(dash > 0) || !(gap >= 0)) return;
    // A closed line has one edge more, from the last point back to the first, which the modulo
    // below reaches.
    const std::size_t n = closed ? points.size() : points.size() - 1;
    // Screen points are finite floats, so the plain root cannot overflow in double.
    auto length = [](UiVec2 a, UiVec2 b) {
        const double dx = double{b.x} - a.x, dy = double{b.y} - a.y;
        return std::sqrt(dx * dx + dy * dy);
    };
    double total = 0;
    for (std::size_t i = 0; i < n; ++i) total += length(points[i], points[(i + 1) % points.size()]);
    // With dash 4 and gap 2 the limit is reached at a length of 120,000.
    if (!std::isfinite(total) || total / (double{dash} + gap) > kMaxDashes) {
        polyline(points, closed, width, color);
        return;
    }
    const double period = double{dash} + gap;
    std::vector<UiVec2>& ends = dash_ends_;
    const std::size_t first = ends.size();
    double phase = 0;  // position within the pattern, carried across corners
    for (std::size_t i = 0; i < n; ++i) {
        const UiVec2 a = points[i], b = points[(i + 1) % points.size()];
        const double len = length(a, b);
        // Repeated points have no direction and would divide by zero below; skipping them leaves
        // the phase as it was.
        if (!(len > 0)) continue;
        const double ux = (double{b.x} - a.x) / len, uy = (double{b.y} - a.y) / len;
        auto at = [&](double t) { return UiVec2{static_cast<float>(a.x + ux * t), static_cast<float>(a.y + uy * t)}; };
        double s = 0;
        while (s < len) {
            const bool on = phase < dash;
            // Stops at whichever comes first, the end of the edge or the end of the current dash
            // or gap. A dash that crosses a corner is therefore stored as two pieces, one on each
            // edge.
            const double step = std::min(len - s, (on ? dash : period) - phase);
            if (on) {
                ends.push_back(at(s));
                ends.push_back(at(s + step));
            }
            s += step;
            phase += step;
            // Rounding can leave the phase a hair short of the period; without the tolerance the
            // next step would be a tiny leftover of the gap.
            if (phase >= period - 1e-9) phase = 0;
        }
    }
    // When all points coincide nothing was stored, and no empty shape is added.
    if (ends.size() == first) return;
    CanvasShape& d = add();
    d.kind = CanvasShape::Kind::dashes;
    d.first = static_cast<std::uint32_t>(first);
    // Counts end points, not dashes: three dashes give 6.
    d.count = static_cast<std::uint32_t>(ends.size() - first);
    d.width = width;
    d.color = color;
}

// Copies the other painter's shapes after this one's and moves their indexes to where their side
// data lands. With 6 dash ends already here, a copied dashes shape whose first was 0 gets 6.
void CanvasPainter::append(const CanvasPainter& other) {
    plain_fresh_ = false;
    // Both sizes are read before the side lists grow, since they are the offsets for the copied
    // shapes.
    const auto ends = static_cast<std::uint32_t>(dash_ends_.size()), runs = static_cast<std::uint32_t>(runs_.size());
    for (const CanvasShape& s : other.shapes_) {
        CanvasShape& c = shapes_.emplace_back(s);
        if (s.kind == CanvasShape::Kind::dashes) c.first += ends;
        if (s.kind == CanvasShape::Kind::run) c.first += runs;
    }
    dash_ends_.insert(dash_ends_.end(), other.dash_ends_.begin(), other.dash_ends_.end());
    runs_.insert(runs_.end(), other.runs_.begin(), other.runs_.end());
}

// The reference holds only until the next shape is added, as the list may then move; callers fill
// it in at once. Shapes are validated before this call, because an entry is never taken back.
CanvasShape& CanvasPainter::add() {
    plain_fresh_ = false;
    return shapes_.emplace_back();
}

// Marks the shapes from index first to the end for rotation; the points stay as recorded and the
// flush turns the drawn vertices. A second call over the same shapes replaces the earlier angle
// and pivot instead of adding to them.
void CanvasPainter::turn_since(std::size_t first, float angle, UiVec2 pivot) {
    plain_fresh_ = false;
    for (std::size_t i = first; i < shapes_.size(); ++i) {
        shapes_[i].turn = angle;
        shapes_[i].pivot = pivot;
    }
}

// One dashes shape with three dashes comes out as three segments, so indexes here can differ from
// those the flush uses. The expanded list is rebuilt only after a change, and a reference to it
// shows the new contents after that.
const std::vector<CanvasShape>& CanvasPainter::shapes() const {
    // Without dash ends there is no dashes shape to expand, so the recorded list serves as it is.
    if (dash_ends_.empty()) return shapes_;
    if (!plain_fresh_) {
        plain_.clear();
        for (const CanvasShape& s : shapes_) {
            if (s.kind != CanvasShape::Kind::dashes) {
                plain_.push_back(s);
                continue;
            }
            const std::span<const UiVec2> ends = dash_ends(s);
            for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
                CanvasShape& seg = plain_.emplace_back();
                seg.kind = CanvasShape::Kind::segment;
                seg.points = {ends[i], ends[i + 1]};
                seg.width = s.width;
                seg.color = s.color;
            }
        }
        plain_fresh_ = true;
    }
    return plain_;
}

void CanvasPainter::rect_fill(UiVec2 min, UiVec2 max, UiColor color, float radius) {
    if (color.a == 0 && color.r == 0 && color.g == 0 && color.b == 0) return;
    if (!ok(min) || !ok(max) || !ok(radius)) return;
    CanvasShape& s = add();
    s.kind = CanvasShape::Kind::rect_fill;
    s.points = std::vector<UiVec2>{min, max};
    s.radius = radius;
    s.color = color;
}

// The flush fills this as a convex outline, so a concave one must be split by the caller.
void CanvasPainter::polygon_fill(std::span<const UiVec2> points, UiColor color) {
    if ((color.a == 0 && color.r == 0 && color.g == 0 && color.b == 0) || points.size() < 3 || !all_ok(points)) return;
    CanvasShape& s = add();
    s.kind = CanvasShape::Kind::poly_fill;
    s.points.assign(points.begin(), points.end());
    s.closed = true;
    s.color = color;
}

// The stroke is moved inside min and max when flushed, so the given box is its outer edge.
void CanvasPainter::rect_stroke(UiVec2 min, UiVec2 max, float width, UiColor color, float radius) {
    if (!visible(width, color) || !ok(min) || !ok(max) || !ok(radius)) return;
    CanvasShape& s = add();
    s.kind = CanvasShape::Kind::rect_stroke;
    s.points = std::vector<UiVec2>{min, max};
    s.radius = radius;
    s.width = width;
    s.color = color;
}

void CanvasPainter::circle_fill(UiVec2 centre, float radius, UiColor color) {
    // The comparison rejects zero, negative and NaN radii; ok() is still needed for an infinite
    // one.
    if ((color.a == 0 && color.r == 0 && color.g == 0 && color.b == 0) || !ok(centre) || !(radius > 0) || !ok(radius))
        return;
    CanvasShape& s = add();
    s.kind = CanvasShape::Kind::circle_fill;
    s.centre = centre;
    s.radius = radius;
    s.color = color;
}

void CanvasPainter::circle_stroke(UiVec2 centre, float radius, float width, UiColor color) {
    if (!visible(width, color) || !ok(centre) || !(radius > 0) || !ok(radius)) return;
    CanvasShape& s = add();
    s.kind = CanvasShape::Kind::circle_stroke;
    s.centre = centre;
    s.radius = radius;
    s.width = width;
    s.color = color;
}

void CanvasPainter::cubic(UiVec2 p0, UiVec2 p1, UiVec2 p2, UiVec2 p3, float width, UiColor color) {
    if (!visible(width, color) || !ok(p0) || !ok(p1) || !ok(p2) || !ok(p3)) return;
    CanvasShape& s = add();
    s.kind = CanvasShape::Kind::cubic;
    s.points = std::vector<UiVec2>{p0, p1, p2, p3};
    s.width = width;
    s.color = color;
}

void CanvasPainter::text(UiVec2 top_left, std::string_view text, float size, bool semibold, UiColor color) {
    if (text.empty() || !ok(top_left) || !(size > 0)) return;
    CanvasShape& s = add();
    s.kind = CanvasShape::Kind::text;
    s.points = std::vector<UiVec2>{top_left};
    s.color = color;
    // The shape owns its text, so the caller's view may end before the flush.
    s.text = std::string(text);
    s.font_size = size;
    s.semibold = semibold;
}

void CanvasPainter::icon(UiRect rect, Icon icon, UiColor color) {
    if (!ok(UiVec2{rect.x0, rect.y0}) || !ok(UiVec2{rect.x1, rect.y1})) return;
    CanvasShape& s = add();
    s.kind = CanvasShape::Kind::icon;
    s.points = std::vector<UiVec2>{{rect.x0, rect.y0}, {rect.x1, rect.y1}};
    s.color = color;
    s.icon = icon;
}

CanvasPainter::CanvasPainter(UiContext& ctx) : semibold_(ui_font_family(ctx, "semibold")) {}

// Gives an empty painter with the same way of measuring and the same semibold font, so text laid
// out in it has the same sizes here. Its shapes can then be joined to this one with append().
CanvasPainter CanvasPainter::sibling() const {
    CanvasPainter out(measure_);
    out.semibold_ = semibold_;
    return out;
}

// The shape holds only an index into runs_, where the shared pointer keeps the vertices alive
// until the flush. The offset travels in the shape's centre field.
void CanvasPainter::replay(std::shared_ptr<const CanvasVertexRun> run, UiVec2 offset,
                           std::vector<UiKeptVertices::Skip> skip) {
    if (!run || !ok(offset)) return;
    CanvasShape& s = add();
    s.kind = CanvasShape::Kind::run;
    s.centre = offset;
    s.first = static_cast<std::uint32_t>(runs_.size());
    runs_.push_back({std::move(run), std::move(skip)});
}

// A measuring function given to the painter wins; without a toolkit context the fixed estimate is
// used; otherwise the font is asked.
UiVec2 CanvasPainter::text_size(std::string_view text, float size, bool semibold) const {
    if (measure_) return measure_(text, size, semibold);
    if (!ImGui::GetCurrentContext()) return canvas_measure_fixed(text, size, semibold);
    ImFont* font = semibold ? semibold_ : nullptr;
    if (!font) font = ImGui::GetFont();
    // The huge width limit and the wrap width of zero measure the text as a whole, without cutting
    // or wrapping it.
    ImVec2 s = font->CalcTextSizeA(size, 1e9f, 0, text.data(), text.data() + text.size());
    return {s.x, s.y};
}

// Counts bytes, not characters: "abcd" at size 10 is 24 wide and 10 high, and a two-byte UTF-8
// letter is as wide as two ASCII ones. Weight makes no difference.
UiVec2 canvas_measure_fixed(std::string_view text, float size, bool) {
    return {0.6f * size * static_cast<float>(text.size()), size};
}

// Rotates about the pivot each vertex from first to the end of the list, so it must run before
// anything else is drawn. With y pointing down a positive angle turns clockwise: a quarter turn
// about (10, 10) takes (12, 10) to (10, 12).
void canvas_turn_vertices(ImDrawList* draw, int first, float angle, UiVec2 pivot) {
    const float c = std::cos(angle), sn = std::sin(angle);
    for (int i = first; i < draw->VtxBuffer.Size; ++i) {
        ImVec2& p = draw->VtxBuffer[i].pos;
        const float x = p.x - pivot.x, y = p.y - pivot.y;
        p = ImVec2(c * x - sn * y + pivot.x, sn * x + c * y + pivot.y);
    }
}

void canvas_paint_flush(const CanvasPainter& painter, ImDrawList* draw, float pixels_per_point) {
    canvas_paint_flush_range(painter, draw, 0, painter.kept().size(), pixels_per_point);
}

// Draws the shapes with indexes from first up to but not including last, counted in kept(). A last
// past the end is cut to the size, and a first beyond last draws nothing.
void canvas_paint_flush_range(const CanvasPainter& painter, ImDrawList* draw, std::size_t first, std::size_t last,
                              float pixels_per_point) {
    if (!draw) return;
    auto v = [](UiVec2 p) { return ImVec2(p.x, p.y); };
    const std::span<const CanvasShape> all = painter.kept();
    last = std::min(last, all.size());
    for (const CanvasShape& s : all.subspan(std::min(first, last), last - std::min(first, last))) {
        const ImU32 c = ui_color_to_toolkit(s.color);
        // Taken before drawing, so that the turn below reaches this shape's vertices and no
        // earlier ones.
        const int first_vertex = draw->VtxBuffer.Size;
        switch (s.kind) {
        case CanvasShape::Kind::segment: draw->AddLine(v(s.points[0]), v(s.points[1]), c, s.width); break;
        case CanvasShape::Kind::dashes: {
            const std::span<const UiVec2> ends = painter.dash_ends(s);
            for (std::size_t i = 0; i + 1 < ends.size(); i += 2) draw->AddLine(v(ends[i]), v(ends[i + 1]), c, s.width);
            break;
        }
        case CanvasShape::Kind::polyline: {
            std::vector<ImVec2> pts;
            pts.reserve(s.points.size());
            for (UiVec2 p : s.points) pts.push_back(v(p));
            draw->AddPolyline(pts.data(), static_cast<int>(pts.size()), c, s.closed ? ImDrawFlags_Closed : 0, s.width);
            break;
        }
        case CanvasShape::Kind::poly_fill: {
            std::vector<ImVec2> pts;
            pts.reserve(s.points.size());
            for (UiVec2 p : s.points) pts.push_back(v(p));
            // The toolkit fills a convex outline here without testing that it is one.
            draw->AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), c);
            break;
        }
        case CanvasShape::Kind::rect_fill: draw->AddRectFilled(v(s.points[0]), v(s.points[1]), c, s.radius); break;
        case CanvasShape::Kind::rect_stroke: {
            // The toolkit strokes centred on the edge; move it in by half the width.
            const float h = s.width / 2;
            // A box from (0, 0) to (10, 10) with width 2 is passed on as (1, 1) to (9, 9).
            draw->AddRect(ImVec2(s.points[0].x + h, s.points[0].y + h), ImVec2(s.points[1].x - h, s.points[1].y - h), c,
                          s.radius, 0, s.width);
            break;
        }
        case CanvasShape::Kind::circle_fill: draw->AddCircleFilled(v(s.centre), s.radius, c); break;
        // A segment count of zero lets the toolkit choose one from the radius.
        case CanvasShape::Kind::circle_stroke: draw->AddCircle(v(s.centre), s.radius, c, 0, s.width); break;
        case CanvasShape::Kind::cubic:
            draw->AddBezierCubic(v(s.points[0]), v(s.points[1]), v(s.points[2]), v(s.points[3]), c, s.width);
            break;
        case CanvasShape::Kind::icon:
            ui_icon_paint_in_rect(draw, pixels_per_point, {s.points[0].x, s.points[0].y, s.points[1].x, s.points[1].y},
                                  s.icon, s.color);
            break;
        case CanvasShape::Kind::run: canvas_vertex_run_replay(painter.run_of(s), draw, s.centre, painter.skip_of(s)); break;
        case CanvasShape::Kind::text: {
            ImFont* font = s.semibold ? painter.semibold_font() : nullptr;
            // The same fallback as in text_size(), so text measured by font is drawn in that font.
            if (!font) font = ImGui::GetFont();
            draw->AddText(font, s.font_size, v(s.points[0]), c, s.text.data(), s.text.data() + s.text.size());
            break;
        }
        }
        if (s.turn != 0) canvas_turn_vertices(draw, first_vertex, s.turn, s.pivot);
    }
}

}  // namespace zelto::shell
