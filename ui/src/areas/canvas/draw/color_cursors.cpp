/*
 * Draws small pointer images from signed distance functions. The builders for the hand, the
 * magnifier and the copy arrow combine simple shapes into one silhouette with optional marks, and
 * render samples these at each pixel and picks a colour from the distance. The public function at
 * the end chooses the builder by icon. Nothing is cached, so each call draws its image anew.
 */
#include "canvas/draw/color_cursors.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace zelto::shell {

namespace {

constexpr int kSide = 24;

struct Rgba {
    std::uint8_t r, g, b, a;
};
constexpr Rgba kWhite{0xFF, 0xFF, 0xFF, 0xFF};
constexpr Rgba kBody{0x1E, 0x1E, 0x1E, 0xFF};

// Signed distances in pixels: negative inside.
using Sdf = std::function<double(double x, double y)>;

// Projects the point onto the segment and clamps t to 0..1, which rounds the ends. A segment of no
// length keeps t at 0 and becomes a disc. With capsule(7, 10, 13, 10, 0.8) the point (10, 10.5)
// gets t = 0.5 and 0.5 - 0.8 = -0.3, so it is inside.
Sdf capsule(double ax, double ay, double bx, double by, double r) {
    return [=](double x, double y) {
        const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
        return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) - r;
    };
}
Sdf disc(double cx, double cy, double r) {
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; };
}
Sdf rounded_box(double x0, double y0, double x1, double y1, double r) {
    return [=](double x, double y) {
        // The half extents shrink by r and the result is lowered by r again, so the outer size
        // stays x0..x1 by y0..y1. This needs r to be at most half the shorter side.
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
        const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
    };
}
// Inside a convex or simple polygon by crossings, with the distance to its edges.
Sdf polygon(std::vector<std::pair<double, double>> pts) {
    return [pts = std::move(pts)](double x, double y) {
        double d = 1e9;
        bool inside = false;
        // Starting j at the last point closes the outline. With no points the loop doesn't run and
        // the distance stays at 1e9.
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const auto [xi, yi] = pts[i];
            const auto [xj, yj] = pts[j];
            d = std::min(d, capsule(xi, yi, xj, yj, 0)(x, y));
            // Only an edge with its ends on different sides of y gets as far as the division, so
            // yj - yi can't be zero there. The strict comparisons also count a vertex shared by
            // two edges correctly.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside ? -d : d;
    };
}
Sdf unite(std::vector<Sdf> parts) {
    return [parts = std::move(parts)](double x, double y) {
        double d = 1e9;
        for (const Sdf& s : parts) d = std::min(d, s(x, y));
        return d;
    };
}

// A shape filled white, outlined 1.2 pixels in the body colour, inside a 1.5-pixel white halo; then
// marks (thin lines) in the body colour on top.
CanvasCursorImage render(const Sdf& shape, const std::vector<Sdf>& marks, int hot_x, int hot_y) {
    CanvasCursorImage img{kSide, kSide, hot_x, hot_y, std::vector<std::uint8_t>(kSide * kSide * 4, 0)};
    for (int py = 0; py < kSide; ++py)
        for (int px = 0; px < kSide; ++px) {
            // Samples at the pixel's centre; a pixel gets one full colour or none, with no
            // blending at the edges.
            const double x = px + 0.5, y = py + 0.5;
            const double d = shape(x, y);
            std::optional<Rgba> c;
            // The bands are tested from the inside outwards, so each needs only its upper bound:
            // -0.6 fails the first and lands in the outline.
            if (d <= -1.2) c = kWhite;
            else if (d <= 0) c = kBody;
            else if (d <= 1.5) c = kWhite;
            // Marks come after the bands and override them, even where the shape left the pixel
            // empty.
            for (const Sdf& m : marks)
                if (m(x, y) <= 0) c = kBody;
            // Skipped pixels keep the zeros the buffer was filled with and stay transparent.
            if (!c) continue;
            std::uint8_t* out = &img.rgba[static_cast<std::size_t>(py * kSide + px) * 4];
            out[0] = c->r;
            out[1] = c->g;
            out[2] = c->b;
            out[3] = c->a;
        }
    return img;
}

CanvasCursorImage hand(bool closed) {
    std::vector<Sdf> parts;
    const double top = closed ? 8 : 4;
    parts.push_back(rounded_box(5, closed ? 9 : 11, 19, 21, 4));
    // Neighbouring fingers overlap only slightly, which draws the dark line between them: above
    // the palm, x = 8.5 is 1 from the finger at 7.5, so the distance is 1 - 1.6 = -0.6, an outline
    // value.
    for (double x : {7.5, 10.5, 13.5, 16.5}) parts.push_back(capsule(x, top, x, 13, 1.6));
    if (!closed) parts.push_back(capsule(3.5, 11, 6.5, 16, 1.6));
    return render(unite(std::move(parts)), {}, 12, 12);
}

CanvasCursorImage magnifier(bool plus) {
    const Sdf lens = unite({disc(10, 10, 6.5), capsule(14.5, 14.5, 20, 20, 1.8)});
    std::vector<Sdf> marks{capsule(7, 10, 13, 10, 0.8)};
    if (plus) marks.push_back(capsule(10, 7, 10, 13, 0.8));
    // The hot spot is the centre of the lens, where the marks cross too.
    return render(lens, marks, 10, 10);
}

CanvasCursorImage copy_arrow() {
    // The first point is the arrow's tip and must match the hot spot (3, 2) passed to render
    // below.
    const Sdf arrow = polygon({{3, 2}, {3, 17}, {7, 13.5}, {9.5, 19}, {12, 18}, {9.5, 12.5}, {14.5, 12.5}});
    const Sdf badge = disc(18, 18, 5);
    std::vector<Sdf> marks{capsule(15.5, 18, 20.5, 18, 0.8), capsule(18, 15.5, 18, 20.5, 0.8)};
    return render(unite({arrow, badge}), marks, 3, 2);
}

}  // namespace

std::optional<CanvasCursorImage> canvas_color_cursor_image(CursorIcon icon) {
    switch (icon) {
    case CursorIcon::grab: return hand(false);
    case CursorIcon::grabbing: return hand(true);
    case CursorIcon::copy: return copy_arrow();
    case CursorIcon::zoom_in: return magnifier(true);
    case CursorIcon::zoom_out: return magnifier(false);
    default: return std::nullopt;
    }
}

}  // namespace zelto::shell
