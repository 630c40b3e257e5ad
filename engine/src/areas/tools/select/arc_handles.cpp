// Arc handles of an ellipse, in the layer's frame: the point at angle t is
// ((cos t + 1) rx, (sin t + 1) ry), the centre (rx, ry).
#include "zelto/engine/tools/arc_handles.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "zelto/base/json.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/tools/tool_queries.hpp"

namespace zelto {
namespace {

constexpr double kTau = 2 * std::numbers::pi;
// 15 degrees, the step for both the start and the sweep while snapping.
constexpr double kSnapAngle = std::numbers::pi / 12;

bool positive_zoom(double zoom) { return std::isfinite(zoom) && zoom > 0; }

// The axes are not assumed to have length one: a scaled layer has longer or shorter axes, and a
// turned one has them tilted.
Point to_page(const EllipseArcFrame& f, double u, double v) { return f.origin + f.x_axis * u + f.y_axis * v; }

// Angle 0 with ratio 1 gives (2 rx, ry), the middle of the right side; ratio 0 gives the centre at
// any angle.
Point arc_point(const EllipseArcFrame& f, double angle, double ratio = 1) {
    return to_page(f, (ratio * std::cos(angle) + 1) * f.half_width, (ratio * std::sin(angle) + 1) * f.half_height);
}

Point centre(const EllipseArcFrame& f) { return to_page(f, f.half_width, f.half_height); }

// Toward the centre by ten screen pixels, at most half way.
Point pulled(const EllipseArcFrame& f, Point p, double zoom) {
    const Point c = centre(f);
    const double d = std::hypot(c.x - p.x, c.y - p.y);
    if (!(d > 1e-12)) return p;
    // Screen pixels become page units through the zoom: at zoom 2 the reach is 5. A point 6 units
    // from the centre moves only 3, so a handle never passes the centre of a small ellipse.
    const double reach = 10 / std::max(zoom, 1e-6);
    return p + (c - p) * (std::min(reach, d / 2) / d);
}

// Into [0, m).
double wrap(double v, double m) {
    // `fmod` keeps the sign of `v`, so a negative remainder is lifted by one period: a quarter
    // turn back becomes three quarters forward. A tiny negative remainder can round up to exactly
    // `m`, which the last step turns into 0 to keep the range half-open.
    double r = std::fmod(v, m);
    if (r < 0) r += m;
    return r >= m ? 0 : r;
}

double snapped(double v, double step) { return std::round(v / step) * step; }

bool full_turn(double sweep) { return std::fabs(sweep) >= kArcFullTurn; }

// The handle numbers are shared by drawing, hit testing and dragging: 0 is the end of the sweep, 1
// its start, 2 the inner ratio at the middle of the sweep. The first two are pulled inward off the
// rim; the third sits exactly on the inner edge, which is the centre for ratio 0.
std::optional<Point> handle_point(const EllipseArcFrame& f, std::uint8_t handle, const ArcParams& arc, double zoom) {
    std::optional<Point> p;
    switch (handle) {
        case 0: p = pulled(f, arc_point(f, arc.start + arc.sweep), zoom); break;
        case 1: p = pulled(f, arc_point(f, arc.start), zoom); break;
        case 2: p = arc_point(f, arc.start + arc.sweep / 2, arc.ratio); break;
        default: return std::nullopt;
    }
    if (!std::isfinite(p->x) || !std::isfinite(p->y)) return std::nullopt;
    return p;
}

}  // namespace

std::optional<ArcHandles> tool_ellipse_arc_handles(const Document& doc, const std::vector<NodeId>& ids, double zoom) {
    if (ids.size() != 1 || !positive_zoom(zoom)) return std::nullopt;
    const Node* n = doc_node(doc, ids.front());
    if (!n || !n->visible || n->locked) return std::nullopt;
    auto f = tool_ellipse_arc_frame(doc, ids.front());
    if (!f) return std::nullopt;
    const Point side_x = f->x_axis * (2 * f->half_width), side_y = f->y_axis * (2 * f->half_height);
    const double shortest = std::min(std::hypot(side_x.x, side_x.y), std::hypot(side_y.x, side_y.y)) * zoom;
    // The shorter side must measure 40 pixels on screen: a layer 30 units wide shows no handles at
    // zoom 1 but does at zoom 2, where it measures 60. The negated test also turns away a size
    // that is not a number.
    if (!(shortest >= 40)) return std::nullopt;
    const ArcParams arc{f->start, f->sweep, f->inner};
    auto sweep = handle_point(*f, 0, arc, zoom);
    if (!sweep) return std::nullopt;
    ArcHandles out;
    out.id = ids.front();
    out.sweep = *sweep;
    // In a full turn the start and the end coincide, so only the sweep handle is offered, plus the
    // ratio handle when there already is a hole to resize.
    if (!full_turn(arc.sweep)) {
        out.start = handle_point(*f, 1, arc, zoom);
        out.ratio = handle_point(*f, 2, arc, zoom);
    } else if (arc.ratio > 0) {
        out.ratio = handle_point(*f, 2, arc, zoom);
    }
    return out;
}

std::optional<Point> tool_arc_handle_point(const Document& doc, NodeId ellipse, std::uint8_t handle,
                                           const ArcParams& arc, double zoom) {
    auto f = tool_ellipse_arc_frame(doc, ellipse);
    if (!f) return std::nullopt;
    return handle_point(*f, handle, arc, positive_zoom(zoom) ? zoom : 1);
}

// Each call works from the arc as it was at the press and the pointer's present place, so a drag
// does not pile up rounding, and moving back to the press restores the arc.
std::optional<ArcParams> tool_arc_handle_drag(const Document& doc, NodeId ellipse, std::uint8_t handle,
                                              const ArcParams& at_press, Point pointer, bool snap, double zoom) {
    auto f = tool_ellipse_arc_frame(doc, ellipse);
    if (!f || handle > 2) return std::nullopt;
    if (!positive_zoom(zoom)) zoom = 1;
    // The pointer in the layer's frame, then in units of the radii from the centre.
    const Point d = pointer - f->origin;
    // Solves the two axes for the pointer by Cramer's rule. A flattened layer has a zero
    // determinant, and the infinities or NaNs that follow are caught by the finite test below.
    const double det = f->x_axis.x * f->y_axis.y - f->x_axis.y * f->y_axis.x;
    const double u = (d.x * f->y_axis.y - d.y * f->y_axis.x) / det;
    const double v = (f->x_axis.x * d.y - f->x_axis.y * d.x) / det;
    // Dividing by the radii makes the ellipse a unit circle around (0, 0), so `atan2` yields the
    // same parameter angle that `arc_point` takes, even when the radii differ.
    const double nx = u / f->half_width - 1, ny = v / f->half_height - 1;
    if (!std::isfinite(nx) || !std::isfinite(ny)) return std::nullopt;
    const double theta = std::atan2(ny, nx);
    ArcParams out = at_press;
    // Only the start changes here; the sweep is kept, so the whole arc turns round the centre.
    if (handle == 1) {
        out.start = wrap(snap ? snapped(theta, kSnapAngle) : theta, kTau);
    } else if (handle == 2) {
        double rho = std::hypot(nx, ny);
        if (snap) rho = snapped(rho, 0.05);
        // The cap keeps a sliver of ring: a pointer on or beyond the rim gives 0.99, never a ring
        // of no thickness.
        out.ratio = std::min(rho, 0.99);
        const Point c = centre(*f);
        const double from_centre = std::hypot(pointer.x - c.x, pointer.y - c.y);
        // Within 7 screen pixels of the centre the angle swings wildly with the slightest move, so
        // the arc is not switched to its other part there.
        if (from_centre > 7 / zoom && !full_turn(at_press.sweep)) {
            // The angle from the start, measured in the direction the sweep runs. With start 0 and
            // sweep 90 degrees, a pointer at 180 is beyond the sweep, so the arc becomes start 90,
            // sweep 270.
            const double along = at_press.sweep >= 0 ? wrap(theta - at_press.start, kTau)
                                                     : wrap(at_press.start - theta, kTau);
            if (along > std::fabs(at_press.sweep)) {
                // Into the missing wedge: the other part of the turn, drawn the same way round.
                out.start = wrap(at_press.start + at_press.sweep, kTau);
                out.sweep = std::copysign(kTau - std::fabs(at_press.sweep), at_press.sweep);
            }
        }
    } else {
        // The two sweeps that end at the pointer's angle; the one nearer the sweep at the press, so
        // crossing the start changes the sign rather than jumping a turn.
        const double b = wrap(theta - at_press.start, kTau), b2 = b - kTau;
        // The distance is taken on a circle of two turns, because a sweep runs from minus one turn
        // to plus one. With a sweep of 10 degrees at the press and the pointer 10 before the
        // start, the candidates are 350 and -10, at distances 340 and 20, so -10 is chosen.
        auto apart = [&](double s) {
            const double e = wrap(s - at_press.sweep, 2 * kTau);
            return std::min(e, 2 * kTau - e);
        };
        double sweep = apart(b) <= apart(b2) ? b : b2;
        if (snap) sweep = snapped(sweep, kSnapAngle);
        const Point end = arc_point(*f, at_press.start + sweep), begin = arc_point(*f, at_press.start);
        // Closes the ellipse when the end comes within 6 screen pixels of the start. The half turn
        // condition keeps a very short sweep, whose ends are just as close, from jumping to a full
        // turn.
        if (std::fabs(sweep) > std::numbers::pi && std::hypot(end.x - begin.x, end.y - begin.y) * zoom <= 6)
            out.sweep = std::copysign(kTau, sweep);
        else
            out.sweep = std::clamp(sweep, -kTau, kTau);
    }
    if (!std::isfinite(out.start) || !std::isfinite(out.sweep) || !std::isfinite(out.ratio)) return std::nullopt;
    return out;
}

std::optional<std::uint8_t> tool_arc_handle_near(const ArcHandles& handles, Point p, double zoom) {
    // The order has to follow the handle numbers, since the index found here is returned as the
    // handle.
    const std::array<std::optional<Point>, 3> points{handles.sweep, handles.start, handles.ratio};
    std::optional<std::uint8_t> taken;
    double best = 0;
    for (std::uint8_t i = 0; i < points.size(); ++i) {
        if (!points[i]) continue;
        const double d = std::hypot(points[i]->x - p.x, points[i]->y - p.y);
        // The catch radius is 7 screen pixels, so 3.5 page units at zoom 2. With two handles
        // equally near, the lower number stays taken.
        if (!(d <= 7 / zoom)) continue;
        if (!taken || d < best) {
            taken = i;
            best = d;
        }
    }
    return taken;
}

std::optional<ArcLabel> tool_arc_overlay_label(const Document& doc, NodeId ellipse, std::uint8_t handle,
                                               const ArcParams& arc, double zoom) {
    // The range is tested before the cast, so no value outside the three handles becomes an
    // `ArcHandle`.
    if (handle > 2) return std::nullopt;
    const auto which = static_cast<ArcHandle>(handle);
    auto at = tool_arc_handle_point(doc, ellipse, handle, arc, zoom);
    auto text = tool_arc_label(arc.start, arc.sweep, arc.ratio, which);
    if (!at || !text) return std::nullopt;
    return ArcLabel{which, std::move(*text), *at};
}

// Angles leave in degrees although the arc is kept in radians; the ratio passes unchanged, and a
// value that is not finite is written as null.
Json tool_arc_props(const ArcParams& arc) {
    auto number = [](double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); };
    constexpr double kDegrees = 180 / std::numbers::pi;
    Json out = Json::object();
    out["arcStart"] = number(arc.start * kDegrees);
    out["arcSweep"] = number(arc.sweep * kDegrees);
    out["arcInner"] = number(arc.ratio);
    return out;
}

}  // namespace zelto
