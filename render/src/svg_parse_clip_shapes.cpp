// Shapes written in a clip-path property, laid out in a reference box: lengths are user units and
// percentages are of the box (a circle's radius of its diagonal / √2).
#include "svg_parse_clip_shapes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "svg_parse_tree.hpp"

namespace zelto {

namespace {

// Turns a clip-path value, at most one shape function and one box keyword in either order, into a
// path. svg_clip_shape splits the value, settles the box and passes the text between the
// parentheses to circle, inset, polygon or path; the first three cut it up with words and measure
// through length_pct. Two results must be kept apart: no value means the text was refused, while a
// shape with an empty path is a valid one that encloses nothing. The views handed around point
// into the caller's string.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    while (!(s = trim(s)).empty()) {
        std::size_t n = 0;
        while (n < s.size() && !is_space(s[n])) ++n;
        out.push_back(s.substr(0, n));
        s.remove_prefix(n);
    }
    return out;
}

// A length or a percentage of `size`; a bare number is taken as user units, as in the format's own
// attributes.
std::optional<double> length_pct(std::string_view w, double size, const SvgLengthContext& len) {
    // Percentages are resolved here, since svg_length isn't told the size they refer to: 25% of 80
    // is 20. A number that doesn't parse gives no value.
    if (w.ends_with('%')) return svg_number(w.substr(0, w.size() - 1)).transform([&](double p) { return p / 100 * size; });
    return svg_length(w, len, SvgAxis::other);
}

// A position: one or two keywords, lengths or percentages, in either order when both are keywords.
std::optional<Point> position(const std::vector<std::string_view>& ws, const Rect& box, const SvgLengthContext& len) {
    Point p = box.center();
    if (ws.empty()) return p;
    if (ws.size() > 2) return std::nullopt;
    const auto keyword = svg_position_keyword;
    const auto k0 = keyword(ws[0]);
    const auto k1 = ws.size() > 1 ? keyword(ws[1]) : std::nullopt;
    // Either keyword can show that the vertical part comes first. "top" alone becomes center and
    // top, and "center left" is swapped because its second word is horizontal. "left right" is
    // swapped as well, then refused by axis, since left can't serve for y.
    const bool swap = (k0 && k0->first == 'y') || (k1 && k1->first == 'x');
    const std::string_view wx = swap ? (ws.size() > 1 ? ws[1] : "center") : ws[0];
    const std::string_view wy = swap ? ws[0] : (ws.size() > 1 ? ws[1] : "center");
    const auto axis = [&](std::string_view w, char which, double origin, double size) -> std::optional<double> {
        if (const auto k = keyword(w)) {
            if (k->first != 'c' && k->first != which) return std::nullopt;
            return origin + k->second * size;
        }
        // Lengths count from the box's own edge: 25% in a box 200 wide that starts at x 10 gives
        // 60.
        return length_pct(w, size, len).transform([&](double v) { return origin + v; });
    };
    const auto x = axis(wx, 'x', box.x0, box.width());
    const auto y = axis(wy, 'y', box.y0, box.height());
    if (!x || !y) return std::nullopt;
    return Point{*x, *y};
}

// "closest-side", "farthest-side" or a length; `size` is what a percentage is of.
std::optional<double> radius(std::string_view w, double size, double closest, double farthest, const SvgLengthContext& len) {
    if (w == "closest-side") return closest;
    if (w == "farthest-side") return farthest;
    const auto r = length_pct(w, size, len);
    if (!r || *r < 0) return std::nullopt;
    return r;
}

// The arguments before and after "at"; none when "at" ends them.
std::optional<std::pair<std::vector<std::string_view>, std::vector<std::string_view>>> split_at(
    const std::vector<std::string_view>& ws) {
    std::pair<std::vector<std::string_view>, std::vector<std::string_view>> out;
    bool after = false;
    for (const std::string_view w : ws) {
        // "50% at 10px 20px" splits into one radius and two position words. Without "at" the
        // second list stays empty, which position reads as the centre of the box.
        if (w == "at" && !after) {
            after = true;
            continue;
        }
        (after ? out.second : out.first).push_back(w);
    }
    if (after && out.second.empty()) return std::nullopt;
    return out;
}

std::optional<SvgClipShape> circle(std::string_view args, const Rect& box, const SvgLengthContext& len, bool ellipse) {
    const auto parts = split_at(words(args));
    if (!parts) return std::nullopt;
    const auto& [radii, at] = *parts;
    const auto c = position(at, box, len);
    if (!c) return std::nullopt;
    // Absolute values keep the distances positive when the centre lies outside the box. In a box
    // 100 by 50 with its centre point at (30, 20) they are 30, 70, 20 and 30, so closest-side
    // gives a circle of radius 20 and an ellipse of 30 by 20.
    const double dx0 = std::abs(c->x - box.x0), dx1 = std::abs(box.x1 - c->x);
    const double dy0 = std::abs(c->y - box.y0), dy1 = std::abs(box.y1 - c->y);
    double rx = 0, ry = 0;
    if (ellipse) {
        if (radii.size() != 0 && radii.size() != 2) return std::nullopt;
        const auto x = radius(radii.empty() ? "closest-side" : radii[0], box.width(), std::min(dx0, dx1), std::max(dx0, dx1), len);
        const auto y = radius(radii.empty() ? "closest-side" : radii[1], box.height(), std::min(dy0, dy1), std::max(dy0, dy1), len);
        if (!x || !y) return std::nullopt;
        rx = *x;
        ry = *y;
    } else {
        if (radii.size() > 1) return std::nullopt;
        // In a square box this equals the side, so 50% there is half the side. A box 30 by 40 has
        // a diagonal of 50, which gives about 35.4.
        const double diagonal = std::hypot(box.width(), box.height()) / std::sqrt(2.0);
        const auto r = radius(radii.empty() ? "closest-side" : radii[0], diagonal, std::min({dx0, dx1, dy0, dy1}),
                              std::max({dx0, dx1, dy0, dy1}), len);
        if (!r) return std::nullopt;
        rx = ry = *r;
    }
    SvgClipShape out;
    // A zero radius is valid and leaves the path empty, unlike the refusals above.
    if (rx > 0 && ry > 0) out.path = svg_ellipse_path(c->x, c->y, rx, ry);
    return out;
}

// One to four corner radii as border-radius writes them, expanded to top-left, top-right,
// bottom-right, bottom-left.
std::optional<std::array<double, 4>> corner_radii(const std::vector<std::string_view>& ws, double size,
                                                  const SvgLengthContext& len) {
    if (ws.empty() || ws.size() > 4) return std::nullopt;
    std::array<double, 4> v{};
    for (std::size_t k = 0; k < ws.size(); ++k) {
        const auto r = length_pct(ws[k], size, len);
        if (!r || *r < 0) return std::nullopt;
        v[k] = *r;
    }
    // A missing corner copies the one diagonally opposite, and a single value serves for all four.
    // "10 20" gives 10, 20, 10, 20, and with three values the bottom-left takes the top-right's.
    switch (ws.size()) {
        case 1: return std::array{v[0], v[0], v[0], v[0]};
        case 2: return std::array{v[0], v[1], v[0], v[1]};
        case 3: return std::array{v[0], v[1], v[2], v[1]};
        default: return v;
    }
}

// A rectangle whose corners are quarter ellipses of their own radii (top-left, top-right,
// bottom-right, bottom-left), the radii already fitted to the sides.
BezPath rounded_rect_path(double x, double y, double w, double h, const std::array<double, 4>& rx,
                          const std::array<double, 4>& ry) {
    // Control points sit this fraction of the radius from each end of the curve toward the corner,
    // which makes one cubic follow a quarter ellipse closely.
    constexpr double k = 0.5522847498307936;
    BezPath p;
    // Starts just after the top-left corner and goes along the top, right, bottom and left sides,
    // so that corner's curve comes last and ends where the path began.
    p.move_to({x + rx[0], y});
    p.line_to({x + w - rx[1], y});
    if (rx[1] > 0 && ry[1] > 0)
        p.cubic_to({x + w - rx[1] + rx[1] * k, y}, {x + w, y + ry[1] - ry[1] * k}, {x + w, y + ry[1]});
    p.line_to({x + w, y + h - ry[2]});
    if (rx[2] > 0 && ry[2] > 0)
        p.cubic_to({x + w, y + h - ry[2] + ry[2] * k}, {x + w - rx[2] + rx[2] * k, y + h}, {x + w - rx[2], y + h});
    p.line_to({x + rx[3], y + h});
    if (rx[3] > 0 && ry[3] > 0)
        p.cubic_to({x + rx[3] - rx[3] * k, y + h}, {x, y + h - ry[3] + ry[3] * k}, {x, y + h - ry[3]});
    p.line_to({x, y + ry[0]});
    if (rx[0] > 0 && ry[0] > 0) p.cubic_to({x, y + ry[0] - ry[0] * k}, {x + rx[0] - rx[0] * k, y}, {x + rx[0], y});
    p.close_path();
    return p;
}

std::optional<SvgClipShape> inset(std::string_view args, const Rect& box, const SvgLengthContext& len) {
    const auto ws = words(args);
    std::vector<double> sides;
    std::size_t i = 0;
    for (; i < ws.size() && ws[i] != "round"; ++i) {
        // The sides alternate between vertical and horizontal offsets, and so does what a
        // percentage is of. In a box 200 by 100, "10% 20%" gives 10 for top and bottom and 40 for
        // right and left, leaving 120 by 80.
        const double size = sides.size() % 2 == 0 ? box.height() : box.width();
        const auto v = length_pct(ws[i], size, len);
        if (!v || sides.size() == 4) return std::nullopt;
        sides.push_back(*v);
    }
    if (sides.empty()) return std::nullopt;
    // One to four sides, as margins are written: top, right, bottom, left.
    const double top = sides[0], right = sides.size() > 1 ? sides[1] : top, bottom = sides.size() > 2 ? sides[2] : top,
                 left = sides.size() > 3 ? sides[3] : right;
    std::array<double, 4> rx{}, ry{};
    if (i < ws.size()) {
        // The corners as border-radius writes them: horizontal radii, then after a slash vertical ones.
        std::vector<std::string_view> horizontal, vertical;
        bool slash = false;
        for (std::size_t k = i + 1; k < ws.size(); ++k) {
            // The slash may stand between spaces or inside a word ("10px/5px").
            std::string_view w = ws[k];
            // For "10px/5px" the first turn stores 10px and switches to the vertical list, and the
            // second stores 5px and stops. A slash at the start of a word stores nothing before
            // it, and a second slash refuses the value.
            while (!w.empty()) {
                const std::size_t cut = w.find('/');
                if (cut != 0) (slash ? vertical : horizontal).push_back(w.substr(0, cut));
                if (cut == std::string_view::npos) break;
                if (slash) return std::nullopt;
                slash = true;
                w.remove_prefix(cut + 1);
            }
        }
        if (slash && vertical.empty()) return std::nullopt;
        const auto x = corner_radii(horizontal, box.width(), len);
        if (!x) return std::nullopt;
        rx = *x;
        if (slash) {
            const auto y = corner_radii(vertical, box.height(), len);
            if (!y) return std::nullopt;
            ry = *y;
        } else {
            ry = rx;
        }
    }
    const double x0 = box.x0 + left, y0 = box.y0 + top, w = box.width() - left - right, h = box.height() - top - bottom;
    SvgClipShape out;
    // Comes after the corners are parsed, so malformed radii are refused even when the insets use
    // up the whole box. Past this point both sides are positive.
    if (w <= 0 || h <= 0) return out;
    // Radii that overlap on a side all shrink by the one factor that makes the tightest side fit.
    double f = 1;
    // A side of 100 with radii 80 and 120 gives 0.5, so they end as 40 and 60. Nothing is scaled
    // until the four sides have been checked; otherwise later sides would be tested against radii
    // already reduced.
    const auto fit = [&f](double side, double a, double b) {
        if (a + b > side) f = std::min(f, side / (a + b));
    };
    fit(w, rx[0], rx[1]);
    fit(h, ry[1], ry[2]);
    fit(w, rx[2], rx[3]);
    fit(h, ry[3], ry[0]);
    for (std::size_t c = 0; c < 4; ++c) {
        rx[c] *= f;
        ry[c] *= f;
    }
    out.path = rounded_rect_path(x0, y0, w, h, rx, ry);
    return out;
}

std::optional<SvgClipShape> polygon(std::string_view args, const Rect& box, const SvgLengthContext& len) {
    SvgClipShape out;
    bool first = true;
    while (!args.empty()) {
        const auto comma = args.find(',');
        const auto ws = words(args.substr(0, comma));
        args = comma == std::string_view::npos ? std::string_view{} : args.substr(comma + 1);
        // A fill rule is recognised only as the first item. Further on it is a single word where a
        // point needs two, and the polygon is refused.
        if (first && ws.size() == 1 && (ws[0] == "evenodd" || ws[0] == "nonzero")) {
            out.rule = ws[0] == "evenodd" ? SvgFillRule::evenodd : SvgFillRule::nonzero;
            first = false;
            continue;
        }
        if (ws.size() != 2) return std::nullopt;
        const auto x = length_pct(ws[0], box.width(), len), y = length_pct(ws[1], box.height(), len);
        if (!x || !y) return std::nullopt;
        const Point p{box.x0 + *x, box.y0 + *y};
        if (out.path.size() == 0) out.path.move_to(p);
        else out.path.line_to(p);
        first = false;
    }
    // Reached without a point when the arguments are empty or hold nothing but a fill rule.
    if (out.path.size() == 0) return std::nullopt;
    out.path.close_path();
    return out;
}

std::optional<SvgClipShape> path(std::string_view args) {
    SvgClipShape out;
    const auto comma = args.find(',');
    if (comma != std::string_view::npos) {
        const auto rule = trim(args.substr(0, comma));
        if (rule != "evenodd" && rule != "nonzero") return std::nullopt;
        out.rule = rule == "evenodd" ? SvgFillRule::evenodd : SvgFillRule::nonzero;
        args = args.substr(comma + 1);
    }
    args = trim(args);
    // The size test keeps a lone quote mark from counting as both the opening and the closing one.
    if (args.size() < 2 || (args.front() != '"' && args.front() != '\'') || args.back() != args.front()) return std::nullopt;
    out.path = svg_path_data(args.substr(1, args.size() - 2));
    return out;
}

// A reference box keyword; the CSS layout boxes stand for the SVG ones as CSS masking maps them.
std::optional<Rect> reference_box(std::string_view w, const SvgShapeBoxes& boxes) {
    if (w == "fill-box" || w == "content-box" || w == "padding-box") return boxes.fill;
    if (w == "stroke-box" || w == "border-box" || w == "margin-box") return boxes.stroke;
    if (w == "view-box") return boxes.view;
    return std::nullopt;
}

}  // namespace

std::optional<SvgClipShape> svg_clip_shape(std::string_view value, const SvgShapeBoxes& boxes, const SvgLengthContext& len) {
    value = trim(value);
    std::string_view function, args;
    std::optional<Rect> box;
    while (!value.empty()) {
        const auto open = value.find('(');
        std::size_t n = 0;
        while (n < value.size() && !is_space(value[n]) && value[n] != '(') ++n;
        // n stops at the first space or parenthesis, so in this branch it equals open. A second
        // function skips the branch, isn't known to reference_box, and the value is refused.
        if (n < value.size() && value[n] == '(' && function.empty()) {
            const auto close = value.find(')', open);
            if (close == std::string_view::npos) return std::nullopt;
            function = value.substr(0, n);
            args = value.substr(open + 1, close - open - 1);
            value = trim(value.substr(close + 1));
            continue;
        }
        const auto b = reference_box(value.substr(0, n), boxes);
        // A box may stand before or after the function, but naming a second one is an error.
        if (!b || box) return std::nullopt;
        box = b;
        value = trim(value.substr(n));
    }
    const Rect& r = box ? *box : boxes.stroke;  // border-box when none is named
    if (function.empty()) {
        if (!box) return std::nullopt;
        SvgClipShape out;
        if (r.width() > 0 && r.height() > 0) out.path = svg_rect_path(r.x0, r.y0, r.width(), r.height(), 0, 0);
        return out;
    }
    if (function == "circle") return circle(args, r, len, false);
    if (function == "ellipse") return circle(args, r, len, true);
    if (function == "inset") return inset(args, r, len);
    if (function == "polygon") return polygon(args, r, len);
    // The path function is given no box to lay itself out in, so naming one beside it refuses the
    // value.
    if (function == "path" && !box) return path(args);
    return std::nullopt;
}

}  // namespace zelto
