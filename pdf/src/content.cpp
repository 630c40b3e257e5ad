// Numbers, matrices and paths written as content stream operators.
#include "content.hpp"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "zelto/curves/polyline.hpp"
#include "zelto/curves/shapes.hpp"

namespace zelto {

// Turns numbers, matrices and paths into the text of content stream operators. Numbers here go
// through pdf_append_num, which appends to the caller's string, so a path or matrix grows one
// buffer instead of joining temporaries. pdf_path_from_bezpath walks the elements once, writing
// operators and widening the bounding box together, and delays each move until a segment needs it.
void pdf_append_num(std::string& out, double v) {
    if (!std::isfinite(v)) v = 0;
    // Counted in ten-thousandths as a whole number: a page holds millions of these.
    const double scaled = std::round(v * 10000.0);
    // Below this limit a double holds every whole number exactly and the value fits a long long;
    // larger ones are formatted by fmt and trimmed the same way.
    if (std::fabs(scaled) >= 9e15) {
        std::string text = fmt::format("{:.4f}", v);
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
        out += text;
        return;
    }
    auto units = static_cast<long long>(scaled);
    // Catches values that round away, so -0.00004 comes out as 0 and not -0.
    if (units == 0) {
        out += '0';
        return;
    }
    // The sign is written apart because the whole part may be 0: -0.5 is -5000 units, and -5000 /
    // 10000 would lose it.
    if (units < 0) {
        out += '-';
        units = -units;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, units / 10000).ptr;
    out.append(digits, end);
    auto fraction = static_cast<int>(units % 10000);
    if (fraction == 0) return;
    // Filled from the right to keep leading zeros, then trimmed: 12.034 leaves a fraction of 340,
    // tail becomes .0340 and .034 is appended.
    char tail[5] = {'.', '0', '0', '0', '0'};
    int length = 5;
    for (int i = 4; i >= 1; --i, fraction /= 10) tail[i] = static_cast<char>('0' + fraction % 10);
    while (tail[length - 1] == '0') --length;
    out.append(tail, static_cast<std::size_t>(length));
}

std::string pdf_num(double v) {
    std::string out;
    pdf_append_num(out, v);
    return out;
}

void pdf_append_matrix(std::string& out, const Affine& m, const char* op) {
    for (double v : m.m) {
        pdf_append_num(out, v);
        out += ' ';
    }
    out += op;
    out += '\n';
}

namespace {

// Coordinates are narrowed to float before they are written, while the bounds keep the full
// doubles.
void point(std::string& out, Point p) {
    pdf_append_num(out, static_cast<float>(p.x));
    out += ' ';
    pdf_append_num(out, static_cast<float>(p.y));
    out += ' ';
}

}  // namespace

// Built at the origin from the size alone, with zero radii, then moved to the rectangle's corner.
BezPath pdf_rect_bezpath(const Rect& r) {
    return geom_rounded_rect_path(r.width(), r.height(), {0, 0, 0, 0}, 0).transformed(Affine::translate(r.x0, r.y0));
}

std::optional<PdfPath> pdf_path_from_bezpath(const BezPath& path) {
    if (path.empty() || !geom_path_is_valid(path)) return std::nullopt;
    const auto& els = path.elements();
    PdfPath out;
    bool drawn = false, have_box = false;
    std::optional<Point> start, pending_move;
    bool after_close = false;
    const auto grow = [&](Point p) {
        // The first point replaces the default box; uniting with it would pull in a point the path
        // never touches.
        out.bounds = have_box ? out.bounds.union_point(p) : Rect{p.x, p.y, p.x, p.y};
        have_box = true;
    };
    // Runs before each line or curve, so that it has a current point. A waiting move is written
    // now; after a close, the next subpath gets an explicit move to the old start; a path with no
    // move at all starts at 0, 0.
    const auto begin_segment = [&] {
        if (pending_move) {
            point(out.ops, *pending_move);
            out.ops += "m\n";
            grow(*pending_move);
            pending_move.reset();
        } else if (after_close || !start) {
            const Point p = start.value_or(Point{0, 0});
            start = p;
            point(out.ops, p);
            out.ops += "m\n";
            grow(p);
        }
        after_close = false;
    };
    Point current{0, 0};
    for (std::size_t i = 0; i < els.size(); ++i) {
        const PathEl& el = els[i];
        switch (el.kind) {
            case PathElKind::MoveTo:
                // Only remembered: of several moves in a row the last one counts, and a trailing
                // move adds neither an operator nor a point to the bounds.
                pending_move = el.p[0];
                start = el.p[0];
                current = el.p[0];
                after_close = false;
                break;
            case PathElKind::LineTo:
                begin_segment();
                point(out.ops, el.p[0]);
                out.ops += "l\n";
                grow(el.p[0]);
                current = el.p[0];
                drawn = true;
                break;
            case PathElKind::QuadTo: {
                begin_segment();
                // PDF has no quadratic curve, so it is raised to a cubic. From (0,0) by (3,3) to
                // (6,0), the control points become (2,2) and (4,2).
                const Point c1{current.x + 2.0 / 3.0 * (el.p[0].x - current.x),
                               current.y + 2.0 / 3.0 * (el.p[0].y - current.y)};
                const Point c2{el.p[1].x + 2.0 / 3.0 * (el.p[0].x - el.p[1].x),
                               el.p[1].y + 2.0 / 3.0 * (el.p[0].y - el.p[1].y)};
                point(out.ops, c1);
                point(out.ops, c2);
                point(out.ops, el.p[1]);
                out.ops += "c\n";
                // Control points count too, so the box surely holds the curve but may be larger:
                // the curve above reaches y = 1.5, its box y = 2.
                grow(c1), grow(c2), grow(el.p[1]);
                current = el.p[1];
                drawn = true;
                break;
            }
            case PathElKind::CubicTo:
                begin_segment();
                for (int k = 0; k < 3; ++k) point(out.ops, el.p[static_cast<std::size_t>(k)]);
                out.ops += "c\n";
                grow(el.p[0]), grow(el.p[1]), grow(el.p[2]);
                current = el.p[2];
                drawn = true;
                break;
            case PathElKind::ClosePath:
                // A second close, or a close right after a move, has no open subpath to act on and
                // is dropped.
                if (after_close || pending_move || !start) break;
                out.ops += "h\n";
                after_close = true;
                current = *start;
                break;
        }
    }
    if (!drawn) return std::nullopt;
    return out;
}

}  // namespace zelto
