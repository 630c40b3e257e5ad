#pragma once
// Terms shared by the layout pass and the grid steps.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "zelto/document/document.hpp"

namespace zelto::layout_detail {

// Sizes and offsets closer than this are the same.
inline constexpr double kEps = 1e-9;
// The most columns or rows a grid has.
inline constexpr std::uint32_t kMaxTracks = 1000;

// x when finite and above 0, else 0.
inline double max0(double x) { return std::isfinite(x) && x > 0 ? x : 0; }

// The minimum wins over the maximum; a missing or non-finite bound is ignored.
inline double clamp_bounds(double x, std::optional<double> mn, std::optional<double> mx) {
    x = max0(x);
    if (mx && std::isfinite(*mx)) x = std::min(x, *mx);
    if (mn && std::isfinite(*mn)) x = std::max(x, *mn);
    return x;
}

// A frame's side from the size it was given: within its bounds and no smaller than its insets.
inline double frame_side(double x, std::optional<double> mn, std::optional<double> mx, double insets) {
    return std::max(clamp_bounds(x, mn, mx), insets);
}

struct Insets {
    double top = 0, right = 0, bottom = 0, left = 0;
};

// Padding plus inside stroke weights when strokes count toward the layout.
inline Insets frame_insets(const Node& f, const AutoLayout& al) {
    double s[4] = {0, 0, 0, 0};  // top, right, bottom, left
    bool visible_stroke = std::any_of(f.strokes().begin(), f.strokes().end(), [](const Paint& p) { return p.visible; });
    if (al.strokes_included && visible_stroke && f.stroke().weight > 0 && f.stroke().align == StrokeAlign::Inside) {
        for (int i = 0; i < 4; ++i) s[i] = f.stroke().sides ? (*f.stroke().sides)[i] : f.stroke().weight;
    }
    return {max0(al.padding[0]) + max0(s[0]), max0(al.padding[1]) + max0(s[1]), max0(al.padding[2]) + max0(s[2]),
            max0(al.padding[3]) + max0(s[3])};
}

inline bool is_text(const Node& n) { return n.is<TextData>(); }

// layout_set_box_origin for a caller that has just read the record `cur` of `id`.
void set_box_origin(Document& doc, NodeId id, const Node& cur, double x, double y);
// layout_node_set_size for a caller that has just read the record `cur` of `id`; returns the record after.
const Node* set_size(Document& doc, NodeId id, const Node& cur, double w, double h);

}  // namespace zelto::layout_detail
