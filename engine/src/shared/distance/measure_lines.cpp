// Measurement lines between boxes, and their labels.
#include <charconv>
#include <cmath>

#include "zelto/base/json.hpp"
#include "shared/distance/measure.hpp"

namespace zelto {

namespace {

// Builds the lines between two boxes, or between a box and a guide, and writes them out as labels
// and JSON. The box functions only choose which edges to join; push_measure_line and
// push_dashed_line decide whether a line is long enough to keep. measure_between sorts its boxes
// into one holding the other, crossing, or apart, and leaves the first case to measure_inside.
constexpr double kLineEdge = 1e-6;

bool finite_box(const Rect& r) { return r.is_finite(); }

}  // namespace

// A length of 12.004 becomes 1200.4, rounds to 1200 and prints as 12, while 12.5 goes through
// to_chars and prints as 12.5. A length under 0.005 prints as 0.
std::string measure_length_label(double length) {
    const double hundredths = length * 100;
    // Beyond the range where hundredths exist the length is a whole number already.
    const double r = std::isfinite(hundredths) ? std::round(hundredths) / 100 : length;
    // Below 1e15 the cast to long long cannot overflow.
    if (r == std::trunc(r) && std::fabs(r) < 1e15) return std::to_string(static_cast<long long>(r));
    // Fixed notation, shortest digits that read back as r: never an exponent, however large.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

void push_measure_line(std::vector<MeasureLine>& lines, double x0, double y0, double x1, double y1) {
    const double len = std::hypot(x1 - x0, y1 - y0);
    if (!std::isfinite(len) || len <= kLineEdge) return;
    lines.push_back({measure_length_label(len), x0, y0, x1, y1, false});
}

void push_dashed_line(std::vector<MeasureLine>& lines, double x0, double y0, double x1, double y1) {
    if (!(std::hypot(x1 - x0, y1 - y0) > kLineEdge)) return;
    lines.push_back({std::nullopt, x0, y0, x1, y1, true});
}

void measure_inside(std::vector<MeasureLine>& lines, const Rect& i, const Rect& o) {
    const double icx = (i.x0 + i.x1) / 2, icy = (i.y0 + i.y1) / 2;
    push_measure_line(lines, o.x0, icy, i.x0, icy);
    push_measure_line(lines, i.x1, icy, o.x1, icy);
    push_measure_line(lines, icx, o.y0, icx, i.y0);
    push_measure_line(lines, icx, i.y1, icx, o.y1);
}

std::vector<MeasureLine> measure_between(const Rect& a, const Rect& b) {
    std::vector<MeasureLine> out;
    if (!finite_box(a) || !finite_box(b)) return out;
    const auto holds = [](const Rect& outer, const Rect& inner) {
        return inner.x0 + kLineEdge >= outer.x0 && inner.y0 + kLineEdge >= outer.y0 &&
               outer.x1 >= inner.x1 - kLineEdge && outer.y1 >= inner.y1 - kLineEdge;
    };
    // Tested before the reverse case, so equal boxes end here too, with four zero insets and
    // therefore no lines.
    if (holds(b, a)) {
        measure_inside(out, a, b);
        return out;
    }
    if (holds(a, b)) {
        measure_inside(out, b, a);
        return out;
    }
    const double ox0 = std::max(a.x0, b.x0), ox1 = std::min(a.x1, b.x1);
    const double oy0 = std::max(a.y0, b.y0), oy1 = std::min(a.y1, b.y1);
    const double cx = (ox0 + ox1) / 2, cy = (oy0 + oy1) / 2;
    const bool over_v = oy1 >= oy0, over_h = ox1 >= ox0;
    // The strict comparisons leave out boxes that only touch, which go on to the gap code below.
    // Boxes spanning 0 to 10 and 5 to 20 on both axes give 5 at the left and top, 10 at the right
    // and bottom.
    if (over_v && over_h && a.y1 > b.y0 && a.x1 > b.x0 && b.x1 > a.x0 && b.y1 > a.y0) {
        push_measure_line(out, a.x0, cy, b.x0, cy);
        push_measure_line(out, a.x1, cy, b.x1, cy);
        push_measure_line(out, cx, a.y0, cx, b.y0);
        push_measure_line(out, cx, a.y1, cx, b.y1);
        return out;
    }
    const double acx = (a.x0 + a.x1) / 2, acy = (a.y0 + a.y1) / 2;
    // With a from 0 to 10 on both axes and b at x 20 to 40, y 30 to 50, the solid line runs from
    // (10, 5) to (20, 5). Since y 5 lies outside b, a dashed line extends b's left edge from (20,
    // 5) to (20, 30). The vertical gap mirrors this, and the two dashed lines meet at b's corner.
    std::optional<std::pair<double, double>> hgap;
    if (b.x0 >= a.x1) hgap = {a.x1, b.x0};
    else if (a.x0 >= b.x1) hgap = {a.x0, b.x1};
    if (hgap) {
        const double y = over_v ? cy : acy;
        push_measure_line(out, hgap->first, y, hgap->second, y);
        if (!over_v) push_dashed_line(out, hgap->second, acy, hgap->second, acy < b.y0 ? b.y0 : b.y1);
    }
    std::optional<std::pair<double, double>> vgap;
    if (b.y0 >= a.y1) vgap = {a.y1, b.y0};
    else if (a.y0 >= b.y1) vgap = {a.y0, b.y1};
    if (vgap) {
        const double x = over_h ? cx : acx;
        push_measure_line(out, x, vgap->first, x, vgap->second);
        if (!over_h) push_dashed_line(out, acx, vgap->second, acx < b.x0 ? b.x0 : b.x1, vgap->second);
    }
    return out;
}

std::vector<MeasureLine> measure_to_guide(const Rect& m, bool vertical, double p) {
    std::vector<MeasureLine> out;
    if (!finite_box(m) || !std::isfinite(p)) return out;
    // A guide outside the box gives one line to the nearer edge, and one exactly on an edge gives
    // none. Inside, it splits the box: x 10 to 30 with p at 15 gives 5 and 15.
    if (vertical) {
        const double cy = (m.y0 + m.y1) / 2;
        if (p >= m.x1) {
            push_measure_line(out, m.x1, cy, p, cy);
        } else if (p <= m.x0) {
            push_measure_line(out, p, cy, m.x0, cy);
        } else {
            push_measure_line(out, m.x0, cy, p, cy);
            push_measure_line(out, p, cy, m.x1, cy);
        }
        return out;
    }
    const double cx = (m.x0 + m.x1) / 2;
    if (p >= m.y1) {
        push_measure_line(out, cx, m.y1, cx, p);
    } else if (p <= m.y0) {
        push_measure_line(out, cx, p, cx, m.y0);
    } else {
        push_measure_line(out, cx, m.y0, cx, p);
        push_measure_line(out, cx, p, cx, m.y1);
    }
    return out;
}

Json measure_lines_json(const std::vector<MeasureLine>& lines) {
    Json out = Json::array();
    for (const MeasureLine& l : lines) {
        Json o = Json::object();
        o["x0"] = l.x0;
        o["y0"] = l.y0;
        o["x1"] = l.x1;
        o["y1"] = l.y1;
        o["label"] = l.label ? Json(*l.label) : Json(nullptr);
        if (l.dashed) o["dashed"] = true;
        out.push_back(std::move(o));
    }
    return out;
}

}  // namespace zelto
