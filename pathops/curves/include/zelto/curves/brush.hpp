#pragma once
// Brushed strokes. A stretched brush bends one skeleton shape along the whole length of each
// subpath; a scattered brush places jittered copies of a small stamp at even spacing.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/stroke_style.hpp"

namespace zelto {

struct BrushPreset {
    std::string_view id;
    std::string_view label;
    bool scattered = false;
};

// The eight presets in their fixed order: taper, ink, ribbon, bristle (stretched), then dots,
// stars, confetti, leaves (scattered).
std::span<const BrushPreset> brush_presets();
// Exact, case-sensitive match on the id.
std::optional<BrushPreset> path_brush_preset_by_id(std::string_view id);

// Spacing 1.5 when not finite, else clamped to 0.1..100; jitters 0 when not finite, else
// clamped to 0..1; scatter 0 when not finite, else clamped to 0..4; preset and seed kept.
Brush brush_normalized(const Brush& brush);

// The brushed outline for nonzero filling (contours counter-clockwise in the path's
// coordinates). Reads only the style's width profile, which scales the local width when it has
// points. None for an unknown preset, a width that is not finite, a path that can't be sampled
// (coordinates not finite or of magnitude 1e9 or more, over 40000 elements or flattened points)
// or an outline whose points would not be finite; otherwise a path, empty when no subpath has
// length. The brush is normalised here.
std::optional<BezPath> path_brush_outline(const BezPath& path, double width, const StrokeProps& style,
                                          const Brush& brush);

// The seeded random number in -1..1 (1 excluded) of stamp k for a given salt.
double brush_random(std::uint64_t stamp, std::uint32_t seed, std::uint64_t salt);

}  // namespace zelto
