#pragma once
// Width profiles and brushes of strokes: the built-in presets, the width of a profile at a
// position, the edits vector editing makes to width points, and brush reach and sanitising.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/document/width_profile.hpp"

namespace zelto {

enum class WidthPreset : std::uint8_t { uniform, wedge, taper, eye, rounded, pinch };

// "uniform", "wedge", ...
std::string_view doc_width_preset_name(WidthPreset p);
// "Uniform", "Wedge", "Taper both ends", ...
std::string_view doc_width_preset_label(WidthPreset p);

// The preset's points sorted by t; none for uniform.
std::optional<std::vector<WidthPoint>> doc_width_preset(WidthPreset p);
// (0, 1) and (1, 1): where vector editing starts when a stroke gets its first width point.
std::vector<WidthPoint> doc_width_uniform();
// Wedge, taper, eye, rounded or pinch when the points equal one exactly; uniform never matches.
std::optional<WidthPreset> doc_width_match_preset(std::span<const WidthPoint> points);
// A preset name or label, ignoring case and anything but ASCII letters and digits; "bulge" is eye.
std::optional<WidthPreset> doc_parse_width_preset(std::string_view text);

// (left, right) side widths at t in units of half the stroke weight; (1, 1) for no points.
std::pair<double, double> doc_width_at(std::span<const WidthPoint> points, double t);

// Inserts a point carrying the current width at t (clamped to 0..1); returns its index.
std::size_t doc_width_insert_point(std::vector<WidthPoint>& points, double t);
// Inserts a point of the given scale (clamped to 0..1000) and bias 0; returns its index.
std::size_t doc_width_add_point(std::vector<WidthPoint>& points, double t, double scale);
// Sets one side (0 left, 1 right) of a point, keeping the other; true when the index names a point.
bool doc_width_set_side(std::vector<WidthPoint>& points, std::size_t index, int side, double width);
// Moves a point between its neighbours and/or sets its scale (bias becomes 0); true when the
// index names a point.
bool doc_width_move_point(std::vector<WidthPoint>& points, std::size_t index, bool set_t, double t, bool set_scale,
                          double scale);
// "left" 0, "right" 1, anything else 2 (both), ignoring ASCII case.
int doc_parse_width_side(std::string_view text);

// The first `limit` usable points: a non-finite position or scale drops the point; position
// 0..1, scale 0..1000, bias -1..1 (0 when not finite); sorted by position, ties kept in order.
std::vector<WidthPoint> doc_width_points_clean(std::span<const WidthPoint> points, std::size_t limit);

// How much farther than the stroke's half width a brushed stroke may reach.
double doc_brush_reach(const Brush& brush);
// Every value in its range: spacing 0.1..100 (1.5 when not finite), jitters 0..1, scatter 0..4.
Brush doc_brush_sanitized(const Brush& brush);

}  // namespace zelto
