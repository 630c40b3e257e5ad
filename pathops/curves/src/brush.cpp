/*
 * Turns a path into the filled outline of a brush stroke. The path is first cut into polylines.
 * Then a preset either bends a unit skeleton along each line (warp) or places copies of a small
 * shape at intervals (scatter_stamps). Both take the local width from LocalWidth and append to one
 * output path. Randomness comes from brush_random, a pure function of stamp number, seed and salt,
 * so a stroke looks the same each time it is rebuilt.
 */
#include "zelto/curves/brush.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "zelto/curves/flatten.hpp"
#include "zelto/curves/polyline.hpp"
#include "zelto/curves/shapes.hpp"

namespace zelto {
namespace {

// The last value picks the route in path_brush_outline: true scatters stamps, false warps a
// skeleton. Each id must also have a branch in stamp or skeleton, or the shape stays empty.
constexpr std::array<BrushPreset, 8> kPresets{{
    {"taper", "Taper", false},
    {"ink", "Ink", false},
    {"ribbon", "Ribbon", false},
    {"bristle", "Bristle", false},
    {"dots", "Dots", true},
    {"stars", "Stars", true},
    {"confetti", "Confetti", true},
    {"leaves", "Leaves", true},
}};

// Dividing by 64 is exact in binary, so index 0 gives 0 and index 64 gives exactly 1.
double grid_x(int i) { return i / 64.0; }

// Skeletons live in x 0..1 along the subpath and y in local stroke widths towards the normal.
BezPath skeleton(std::string_view id) {
    BezPath p;
    if (id == "taper") {
        p.move_to({0, 0});
        // Control points at 0.5 pull the curve out to 0.75 · 0.5 = 0.375 at mid-length, so the
        // stroke is at most three quarters of the width.
        p.cubic_to({0.3, -0.5}, {0.7, -0.5}, {1, 0});
        p.cubic_to({0.7, 0.5}, {0.3, 0.5}, {0, 0});
        p.close_path();
    } else if (id == "ink") {
        // Envelope that is zero at both ends: it rises over the first 4% and falls over the last
        // 30%. At x = 0.02 and at x = 0.85 it is 0.5.
        auto e = [](double x) { return std::min(x / 0.04, 1.0) * std::min((1 - x) / 0.3, 1.0); };
        p.move_to({0, 0});
        for (int i = 1; i <= 64; ++i) {
            const double x = grid_x(i);
            p.line_to({x, e(x) * (0.04 * std::sin(9 * std::numbers::pi * x) - 0.5)});
        }
        for (int i = 64; i >= 0; --i) {
            const double x = grid_x(i);
            p.line_to({x, e(x) * (0.45 + 0.04 * std::sin(13 * std::numbers::pi * x + 1))});
        }
        p.close_path();
    } else if (id == "ribbon") {
        // The band twists through zero width three times. Its edges are taken as the smaller
        // and the larger of the two values, with the crossing points added, so that every lobe
        // runs the same way: a twisted lobe would otherwise wind the other way and cancel
        // where the stroke overlaps itself. The filled area is unchanged.
        std::vector<Point> half;  // (x, 0.5·|cos 3πx|), with zeros where the sign changes
        double prev = 0;
        for (int i = 0; i <= 64; ++i) {
            const double x = grid_x(i);
            const double v = 0.5 * std::cos(3 * std::numbers::pi * x);
            // A sample that is exactly zero already is the crossing point, so only strict sign
            // changes add one. With prev = 0.03 and v = -0.01, f is 0.75 and the point lies three
            // quarters of the way along.
            if (i > 0 && ((prev < 0) != (v < 0)) && prev != 0 && v != 0) {
                const double f = prev / (prev - v);
                half.push_back({grid_x(i - 1) + f * (x - grid_x(i - 1)), 0});
            }
            half.push_back({x, std::abs(v)});
            prev = v;
        }
        p.move_to({half[0].x, -half[0].y});
        for (std::size_t i = 1; i < half.size(); ++i) p.line_to({half[i].x, -half[i].y});
        // The test runs before the decrement, so index 0 is still visited and the unsigned counter
        // ends the loop.
        for (std::size_t i = half.size(); i-- > 0;) p.line_to(half[i]);
        p.close_path();
    } else if (id == "bristle") {
        for (int k = 0; k < 4; ++k) {
            // Strands are staggered: the first runs from 0 to 0.88 around y = -0.375, the last
            // from 0.09 to 1 around 0.375.
            const double xs = 0.03 * k, xe = 1 - 0.04 * (3 - k), yc = 0.25 * k - 0.375;
            auto h = [&](double x) {
                // Clamping makes a strand collapse to almost no thickness outside xs..xe. The
                // inner max keeps a sine rounded below zero out of the square root.
                const double f = std::clamp((x - xs) / (xe - xs), 0.0, 1.0);
                return 0.09 * std::sqrt(std::max(std::sin(std::numbers::pi * f), 0.0));
            };
            p.move_to({0, yc - h(0)});
            for (int i = 1; i <= 64; ++i) p.line_to({grid_x(i), yc - h(grid_x(i))});
            for (int i = 64; i >= 0; --i) p.line_to({grid_x(i), yc + h(grid_x(i))});
            p.close_path();
        }
    }
    // warp passes over curve elements, so the cubics must become lines here.
    return flatten_path(p, 0.002);
}

// Stamps are about one unit across, centred on the origin, +x along the direction of travel.
BezPath stamp(std::string_view id) {
    BezPath p;
    if (id == "dots") {
        const double r = 0.5, k = 0.551915024494 * r;
        p.move_to({r, 0});
        p.cubic_to({r, k}, {k, r}, {0, r});
        p.cubic_to({-k, r}, {-r, k}, {-r, 0});
        p.cubic_to({-r, -k}, {-k, -r}, {0, -r});
        p.cubic_to({k, -r}, {r, -k}, {r, 0});
        p.close_path();
    } else if (id == "stars") {
        const auto pts = geom_star_points(1, 1, 5, 0.4);
        for (std::size_t k = 0; k < pts.size(); ++k) {
            // Moves the middle of the unit box to the origin, the point that scatter_stamps
            // rotates and scales around.
            const Point v = pts[k] - Point{0.5, 0.5};
            if (k == 0) p.move_to(v); else p.line_to(v);
        }
        p.close_path();
    } else if (id == "confetti") {
        p.move_to({-0.3, -0.3});
        p.line_to({0.3, -0.3});
        p.line_to({0.3, 0.3});
        p.line_to({-0.3, 0.3});
        p.close_path();
    } else if (id == "leaves") {
        p.move_to({-0.5, 0});
        p.cubic_to({-0.2, -0.3}, {0.2, -0.3}, {0.5, 0});
        p.cubic_to({0.2, 0.3}, {-0.2, 0.3}, {-0.5, 0});
        p.close_path();
    }
    return p;
}

// Borrows the profile points, which must outlive this object.
struct LocalWidth {
    double width;
    const std::vector<WidthPoint>* profile;  // null: no profile
    double at(double t) const {
        if (!profile) return width;
        // Both sides are averaged into one width: factors 1 and 0.5 give 0.75 of the width on
        // either side.
        auto [l, r] = width_profile_at(*profile, t);
        return width * (l + r) / 2;
    }
};

void warp(BezPath& out, const BezPath& skel, const Polyline& line, const LocalWidth& w, int samples) {
    Point last{0, 0};
    auto mapped = [&](double x, double y) -> std::optional<Point> {
        auto pn = geom_polyline_point_at(line, x);
        if (!pn) return std::nullopt;
        return pn->point + pn->normal * (y * w.at(x));
    };
    for (const PathEl& el : skel) {
        switch (el.kind) {
            case PathElKind::MoveTo:
                last = el.p[0];
                if (auto q = mapped(last.x, last.y)) out.move_to(*q);
                break;
            case PathElKind::LineTo: {
                const Point to = el.p[0];
                // Long edges are subdivided so that they follow the bends of the line. With 512
                // samples an edge spanning 1/64 gets 8 steps, and one with no change in x gets 1.
                // The cap is applied before the cast to int.
                double st = std::ceil(samples * std::abs(to.x - last.x));
                if (st > samples) st = samples;
                const int steps = st >= 1 ? static_cast<int>(st) : 1;
                for (int j = 1; j <= steps; ++j) {
                    const double f = static_cast<double>(j) / steps;
                    const Point s = lerp(last, to, f);
                    if (auto q = mapped(s.x, s.y)) out.line_to(*q);
                }
                // Kept in skeleton coordinates, even when a point could not be mapped.
                last = to;
                break;
            }
            case PathElKind::ClosePath: out.close_path(); break;
            default: break;  // the skeleton is flattened
        }
    }
}

void scatter_stamps(BezPath& out, const BezPath& unit, const std::vector<Polyline>& lines, double width,
                    const Brush& b, const LocalWidth& w) {
    double total = 0;
    for (const auto& l : lines) total += l.length();
    // Lower bound on the step that limits the stroke to about 5000 stamps. For a total length of
    // 100000, a spacing of 3 is raised to 20.
    const double share = total / 5000;
    double step = std::isnan(share) ? b.spacing * width : std::max(b.spacing * width, share);
    step = std::isnan(step) ? 0.001 : std::max(step, 0.001);
    // Runs on across the lines, so a later line does not repeat the random values of the first.
    std::uint64_t k = 0;
    for (const auto& line : lines) {
        const double len = line.length();
        if (!(len > step / 2)) continue;
        // Starts half a step in: length 10 with step 4 stamps at 2 and 6. The counter also
        // advances past a skipped point, leaving the later stamps' random values unchanged.
        for (double s = step / 2; s < len; s += step, ++k) {
            auto pn = geom_polyline_point_at(line, s / len);
            if (!pn) continue;
            const Point n = pn->normal;
            // Recovers the travel angle from the normal; a normal of (0, 1) gives 0. Full jitter
            // turns a stamp by up to half a turn either way.
            const double theta =
                std::atan2(-n.x, n.y) + brush_random(k, b.seed, 0xD1B54A32D192ED03ULL) * b.rotation_jitter * std::numbers::pi;
            const double offset = brush_random(k, b.seed, 0xA36A9465A325DA06ULL) * width * b.scatter;
            const Point c = pn->point + n * offset;
            // The floor keeps a stamp from vanishing or flipping: a random value of -1 with full
            // jitter would give 0 and becomes 0.05.
            const double size = std::max(1 + brush_random(k, b.seed, 0) * b.size_jitter, 0.05) * w.at(s / len);
            const double cs = std::cos(theta) * size, sn = std::sin(theta) * size;
            // Taken by value, since the points are overwritten and unit is needed again for the
            // next stamp.
            for (PathEl el : unit) {
                for (int i = 0; i < el.point_count(); ++i) {
                    const Point q = el.p[i];
                    el.p[i] = {c.x + q.x * cs - q.y * sn, c.y + q.x * sn + q.y * cs};
                }
                out.push(el);
            }
        }
    }
}

}  // namespace

std::span<const BrushPreset> brush_presets() { return kPresets; }

std::optional<BrushPreset> path_brush_preset_by_id(std::string_view id) {
    for (const BrushPreset& p : kPresets)
        if (p.id == id) return p;
    return std::nullopt;
}

Brush brush_normalized(const Brush& brush) {
    Brush b = brush;
    // Finiteness is tested first because clamp lets NaN through. Infinity therefore becomes 1.5,
    // not 100, while 0 becomes 0.1.
    b.spacing = std::isfinite(b.spacing) ? std::clamp(b.spacing, 0.1, 100.0) : 1.5;
    b.size_jitter = std::isfinite(b.size_jitter) ? std::clamp(b.size_jitter, 0.0, 1.0) : 0.0;
    b.rotation_jitter = std::isfinite(b.rotation_jitter) ? std::clamp(b.rotation_jitter, 0.0, 1.0) : 0.0;
    b.scatter = std::isfinite(b.scatter) ? std::clamp(b.scatter, 0.0, 4.0) : 0.0;
    return b;
}

double brush_random(std::uint64_t stamp, std::uint32_t seed, std::uint64_t salt) {
    const std::uint64_t n = (stamp * 0x9E3779B97F4A7C15ULL) ^ static_cast<std::uint64_t>(seed);
    std::uint64_t z = n ^ salt;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    const std::uint64_t m = z ^ (z >> 31);
    // The top 53 bits fit a double exactly, so u is in [0, 1) and the result in [-1, 1); u = 0.75
    // gives 0.5.
    const double u = static_cast<double>(m >> 11) * 0x1.0p-53;
    return 2 * u - 1;
}

std::optional<BezPath> path_brush_outline(const BezPath& path, double width, const StrokeProps& style,
                                          const Brush& brush) {
    const auto preset = path_brush_preset_by_id(brush.preset);
    // A NaN width would shrink the stamp step to its floor and stamp a long line millions of times.
    if (!preset || !std::isfinite(width)) return std::nullopt;
    const Brush b = brush_normalized(brush);
    const auto lines = geom_path_to_polylines(path);
    if (!lines) return std::nullopt;
    const bool has_profile = style.width_profile && !style.width_profile->points.empty();
    const LocalWidth w{width, has_profile ? &style.width_profile->points : nullptr};

    BezPath out;
    if (preset->scattered) {
        scatter_stamps(out, stamp(preset->id), *lines, width, b, w);
    } else {
        const BezPath skel = skeleton(preset->id);
        const std::size_t n = std::max<std::size_t>(lines->size(), 1);
        // Shares a budget of 65536 samples among the lines, within 8 to 512 each: one line gets
        // 512, 1000 lines get 65, 10000 get 8.
        const int samples = static_cast<int>(std::clamp<std::size_t>(n > 65536 ? 0 : 65536 / n, 8, 512));
        for (const Polyline& line : *lines) warp(out, skel, line, w, samples);
    }
    // A huge width leaves points no outline can have.
    if (!out.is_finite()) return std::nullopt;
    return out;
}

}  // namespace zelto
