#pragma once
// The image adjustment preset row's rules and the pattern fields' limits.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelto/document/paint.hpp"
#include "zelto/document/node_id.hpp"

namespace zelto {

struct Document;

// What the preset dropdown names: English text the caller translates, or a saved preset's own name.
struct PresetLabel {
    std::string text;
    bool translate = true;
    friend bool operator==(const PresetLabel&, const PresetLabel&) = default;
};
// A built-in preset other than reset with exactly these values, else a saved one, else "No preset" for
// all zeros, else "Custom".
PresetLabel cp_image_preset_label(const ImageFilters& f, std::span<const ImagePreset> saved);
// "Preset {n}" for the next saved preset.
std::string cp_new_preset_name(std::size_t saved_count);
// The preset a name gives: a saved one by exact name first, else a built-in by id or label.
std::optional<ImageFilters> cp_image_preset_filters(std::string_view name, std::span<const ImagePreset> saved);

// The seven adjustments by their English names, in slider order; the field a name edits (any other
// name edits the shadows).
inline constexpr std::string_view kImageAdjustNames[] = {"Exposure", "Contrast",   "Saturation", "Temperature",
                                                         "Tint",     "Highlights", "Shadows"};
float& cp_image_filter(ImageFilters& f, std::string_view name);

// Pattern fields: the scale typed in percent kept within 1 % .. 10000 %, a spacing within 0..10000; a
// value that is not a number keeps what the paint had.
double cp_pattern_scale_from_percent(double percent, double current);
double cp_pattern_spacing(double value, double current);
std::string_view cp_pattern_tile_label(PatternTile t);
std::string_view cp_pattern_align_label(PatternAlign a);
// The source layer's name, or "Missing layer" (English, for the caller to translate) when it is gone.
std::string cp_pattern_source_name(const Document* doc, NodeId source);

}  // namespace zelto
