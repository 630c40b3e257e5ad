// Device frames: sizes from the screen rectangle, then the body and the screen cover.
#include "player/device_frame.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zelto::shell {
namespace {

constexpr DeviceRgb kWell{22, 22, 24};

// Clamping before the cast matters, because converting a double outside 0 to 255 to this type is
// undefined.
std::uint8_t channel(double v) { return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0, 255.0)); }

// Cuts the fraction off instead of rounding, and turns a negative radius into 0: 74.1 becomes 74.
float whole(double r) { return static_cast<float>(std::trunc(std::clamp(r, 0.0, 255.0))); }

// A negative `by` shrinks the rectangle, which is how the well is set inside the body.
PresentRect grown(PresentRect r, double by) {
    const auto d = static_cast<float>(by);
    return {r.x0 - d, r.y0 - d, r.x1 + d, r.y1 + d};
}

ImU32 device_col(DeviceRgb c) { return IM_COL32(c.r, c.g, c.b, 255); }

void fill_part(ImDrawList& p, const DevicePart& part) {
    const ImVec2 a(part.rect.x0, part.rect.y0), b(part.rect.x1, part.rect.y1);
    if (part.radius_bottom != part.radius) {
        // Two radii: the top corners' over the upper half, the bottom corners' over the lower half.
        const float mid = (a.y + b.y) / 2;
        // The upper half reaches half a point past the middle so that the two halves overlap and
        // no seam shows between them.
        p.AddRectFilled(a, ImVec2(b.x, mid + 0.5f), device_col(part.color), part.radius, ImDrawFlags_RoundCornersTop);
        p.AddRectFilled(ImVec2(a.x, mid), b, device_col(part.color), part.radius_bottom, ImDrawFlags_RoundCornersBottom);
        return;
    }
    p.AddRectFilled(a, b, device_col(part.color), part.radius);
}

DevicePart part(PresentRect r, float radius, DeviceRgb c) { return {r, radius, radius, c}; }

}  // namespace

// Desktop and laptop need the exact name, tablets only the prefix. Any other name, an empty one
// included, is a phone.
DeviceClass present_device_class(std::string_view name) {
    if (name == "Desktop") return DeviceClass::desktop;
    if (name == "MacBook Air") return DeviceClass::laptop;
    if (name.starts_with("iPad")) return DeviceClass::tablet;
    return DeviceClass::phone;
}

DeviceGeometry present_device_geometry(std::string_view name, DeviceRgb body, PresentRect S, bool landscape) {
    DeviceGeometry g;
    g.kind = present_device_class(name);
    // The width is that of the upright device: a screen of 390 by 844 and the same one turned to
    // 844 by 390 both give 390, so bezel and radii don't change with the orientation.
    const double w = landscape ? S.y1 - S.y0 : S.x1 - S.x0;
    g.w = w;
    g.base = body;
    // Dark keeps 70 % of each channel and light goes 12 % of the way to white: 100 becomes 70 and
    // 119.
    g.dark = {channel(body.r * 0.7), channel(body.g * 0.7), channel(body.b * 0.7)};
    g.light = {channel(body.r + (255 - body.r) * 0.12), channel(body.g + (255 - body.g) * 0.12),
               channel(body.b + (255 - body.b) * 0.12)};
    switch (g.kind) {
        case DeviceClass::desktop: g.bezel = std::max(0.02 * w, 6.0), g.corner = 0; break;
        case DeviceClass::laptop: g.bezel = std::max(0.025 * w, 6.0), g.corner = 0; break;
        case DeviceClass::tablet: g.bezel = std::max(0.05 * w, 8.0), g.corner = 0.04; break;
        case DeviceClass::phone: g.bezel = std::max(0.06 * w, 6.0), g.corner = 0.13; break;
    }
    const double b = g.bezel, f = g.corner;
    // The ring is the strip of body color left visible around the well. It is 1.6 % of the width,
    // at most half the bezel, but never under 1.5. A phone 390 wide has a bezel of 23.4 and a ring
    // of 6.24.
    const double m = std::min(std::max(b / 2, 1.5), std::max(0.016 * w, 1.5));
    g.ring = m;
    const PresentRect B = grown(S, b);
    // Braced initialisation doesn't accept a double for a float member, hence the explicit cast.
    const auto fw = [](double v) { return static_cast<float>(v); };
    if (g.kind == DeviceClass::desktop) {
        g.body = part(B, 8, g.base);
        g.well = part(grown(B, -m), whole(8 - m), kWell);
        const double c = (double{B.x0} + B.x1) / 2;
        // The neck is 0.08 of the width high and the foot below it 6, the same amounts
        // ui_device_frame_insets reserves under a desktop. Change them together, or the stand no
        // longer fits its room.
        const PresentRect neck{fw(c - 0.06 * w), B.y1, fw(c + 0.06 * w), fw(B.y1 + 0.08 * w)};
        g.after.push_back(part(neck, 0, g.light));
        g.after.push_back(part({fw(neck.x0 - 0.06 * w), neck.y1, fw(neck.x1 + 0.06 * w), neck.y1 + 6}, 3, g.dark));
    } else if (g.kind == DeviceClass::laptop) {
        g.body = part(B, whole(std::min(1.2 * b, 255.0)), g.base);
        g.well = part(grown(B, -m), whole(1.2 * b - m), kWell);
        // The deck sticks out 0.08 of the width on both sides, which the side inset in
        // ui_device_frame_insets allows for.
        const PresentRect deck{fw(B.x0 - 0.08 * w), B.y1, fw(B.x1 + 0.08 * w), fw(B.y1 + std::max(0.022 * w, 6.0))};
        // The differing radii, 2 at the top and 10 at the bottom, send this part through the
        // two-radius branch of fill_part.
        g.after.push_back({deck, 2, 10, g.light});
        const double cx = (double{deck.x0} + deck.x1) / 2;
        g.after.push_back(part({fw(cx - 0.06 * w), deck.y0, fw(cx + 0.06 * w), deck.y0 + 3}, 2, g.dark));
    } else {
        if (g.kind == DeviceClass::phone) {
            struct Button {
                bool left;
                double pos, len;
            };
            // Position and length are fractions of the body's long side. Landscape is a quarter
            // turn counterclockwise: buttons from the left edge move to the bottom, the one from
            // the right edge to the top, and what was at the top is now at the left.
            for (const Button& k : {Button{true, 0.18, 0.06}, Button{true, 0.27, 0.10}, Button{false, 0.24, 0.13}}) {
                PresentRect r;
                if (!landscape) {
                    const double h = B.y1 - B.y0;
                    r.y0 = fw(B.y0 + k.pos * h), r.y1 = fw(B.y0 + (k.pos + k.len) * h);
                    // Left buttons reach half a point under the body, which is painted after them
                    // and hides that part. Neither side sticks out more than 2.5, within the 3
                    // reserved by the insets.
                    if (k.left) r.x0 = B.x0 - 2, r.x1 = B.x0 + 0.5f;
                    else r.x0 = B.x1, r.x1 = B.x1 + 2.5f;
                } else {
                    const double bw = B.x1 - B.x0;
                    r.x0 = fw(B.x0 + k.pos * bw), r.x1 = fw(B.x0 + (k.pos + k.len) * bw);
                    if (k.left) r.y0 = B.y1 - 0.5f, r.y1 = B.y1 + 2;
                    else r.y0 = B.y0 - 2.5f, r.y1 = B.y0;
                }
                g.extras.push_back(part(r, 1, g.dark));
            }
        }
        g.body = part(B, whole(std::min(b + f * w, 255.0)), g.base);
        g.outline = true;
        // The well's corner follows the body's, less the ring, but is capped at 3.4 times the
        // visible bezel. At a phone width of 390 that is min(67.86, 58.34), cut to 58.
        g.well = part(grown(B, -m), whole(std::min(b - m + f * w, (b - m) * 3.4)), kWell);
        // Half of either screen side is the limit, so that neighbouring corner arcs can't overlap
        // on a small screen.
        g.screen_radius = std::min({f * w, (double{S.x1} - S.x0) / 2, (double{S.y1} - S.y0) / 2});
        if (name.starts_with("iPhone")) {
            const double cx = (double{S.x0} + S.x1) / 2, cy = (double{S.y0} + S.y1) / 2;
            // The island is laid out upright and its sides swap in landscape, where it moves to
            // the left edge. At a width of 390 it is 117 by 33.15 with its centre 17.55 from the
            // edge. The radius, half the short side, makes a pill.
            const double iw = landscape ? 0.085 * w : 0.3 * w, ih = landscape ? 0.3 * w : 0.085 * w;
            const double x = landscape ? S.x0 + 0.045 * w : cx, y = landscape ? cy : S.y0 + 0.045 * w;
            g.island = part({fw(x - iw / 2), fw(y - ih / 2), fw(x + iw / 2), fw(y + ih / 2)},
                            static_cast<float>(std::min(0.0425 * w, 255.0)), DeviceRgb{0, 0, 0});
        }
    }
    return g;
}

void present_device_body(ImDrawList& p, const PresentLayout& l) {
    if (!l.device_color || !l.device) return;
    const DeviceGeometry g = present_device_geometry(l.device->name, {l.device_color->r, l.device_color->g, l.device_color->b},
                                                     l.screen, l.landscape);
    // Later parts cover earlier ones: the body hides the inner ends of the buttons, the well
    // leaves only the ring of the body, and the stand or deck goes on top.
    for (const DevicePart& e : g.extras) fill_part(p, e);
    fill_part(p, g.body);
    if (g.outline)
        p.AddRect(ImVec2(g.body.rect.x0, g.body.rect.y0), ImVec2(g.body.rect.x1, g.body.rect.y1), device_col(g.dark),
                  g.body.radius, 0, 1.0f);
    fill_part(p, g.well);
    for (const DevicePart& e : g.after) fill_part(p, e);
}

void present_device_screen_cover(ImDrawList& p, const PresentLayout& l) {
    if (!l.device_color || !l.device) return;
    // The geometry is worked out again from the same layout values as in the body pass, so the
    // corners and the body agree without any stored state.
    const DeviceGeometry g = present_device_geometry(l.device->name, {l.device_color->r, l.device_color->g, l.device_color->b},
                                                     l.screen, l.landscape);
    const double r = g.screen_radius;
    // isnormal rejects zero, NaN and infinity. Desktops and laptops keep a radius of 0 and so get
    // no corner pieces.
    if (std::isnormal(r) && r > 0) {
        const PresentRect& S = l.screen;
        struct Corner {
            float x, y, cx, cy, a0;
        };
        const auto fr = static_cast<float>(r);
        // Each entry holds the screen corner, the arc's centre and its start angle. With y
        // pointing down, 180 to 270 degrees is the top left quarter.
        for (const Corner& c : {Corner{S.x0, S.y0, S.x0 + fr, S.y0 + fr, 180}, Corner{S.x1, S.y0, S.x1 - fr, S.y0 + fr, 270},
                                Corner{S.x1, S.y1, S.x1 - fr, S.y1 - fr, 0}, Corner{S.x0, S.y1, S.x0 + fr, S.y1 - fr, 90}}) {
            ImVec2 prev;
            for (int k = 0; k <= 12; ++k) {
                const double a = (c.a0 + k * 7.5) * std::numbers::pi / 180;
                const ImVec2 q(c.cx + fr * static_cast<float>(std::cos(a)), c.cy + fr * static_cast<float>(std::sin(a)));
                // A fan of 12 triangles, 7.5 degrees each, fills the area between the square
                // corner and the arc in the well's color, so the prototype underneath looks
                // rounded. The first point only starts the arc.
                if (k > 0) p.AddTriangleFilled(ImVec2(c.x, c.y), prev, q, device_col(kWell));
                prev = q;
            }
        }
    }
    if (g.island) fill_part(p, *g.island);
}

}  // namespace zelto::shell
