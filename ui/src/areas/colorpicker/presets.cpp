// Image adjustment presets as the picker names and finds them, and the pattern fields' limits.
#include "colorpicker/presets.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "zelto/document/document.hpp"
#include "zelto/document/image_presets.hpp"

namespace zelto {

// Filters are compared for exact equality, so a slight move of one slider leaves the preset. The
// reset row is passed over so that its label is never shown; neutral filters go on to "No preset"
// unless a saved preset holds the same values.
PresetLabel cp_image_preset_label(const ImageFilters& f, std::span<const ImagePreset> saved) {
    for (const ImagePresetRow& row : doc_image_builtin_presets())
        if (row.id != "reset" && row.filters == f) return {std::string(row.label), true};
    // A saved name is the user's own text, hence the false that keeps it from being translated.
    for (const ImagePreset& p : saved)
        if (p.filters == f) return {p.name, false};
    return {doc_image_filters_is_neutral(f) ? "No preset" : "Custom", true};
}

std::string cp_new_preset_name(std::size_t saved_count) { return fmt::format("Preset {}", saved_count + 1); }

// A saved preset with the name of a built-in one hides it here.
std::optional<ImageFilters> cp_image_preset_filters(std::string_view name, std::span<const ImagePreset> saved) {
    for (const ImagePreset& p : saved)
        if (p.name == name) return p.filters;
    return doc_image_filter_preset(name);
}

// Returns a reference into `f`, so the caller reads and writes the slider's value through it.
// Names match by exact case.
float& cp_image_filter(ImageFilters& f, std::string_view name) {
    if (name == "Exposure") return f.exposure;
    if (name == "Contrast") return f.contrast;
    if (name == "Saturation") return f.saturation;
    if (name == "Temperature") return f.temperature;
    if (name == "Tint") return f.tint;
    if (name == "Highlights") return f.highlights;
    return f.shadows;
}

// `current` is a factor, not a percentage. 0 % becomes 0.01 and 20000 % becomes 100; infinities
// keep `current`, just as NaN does.
double cp_pattern_scale_from_percent(double percent, double current) {
    return std::isfinite(percent) ? std::clamp(percent / 100.0, 0.01, 100.0) : current;
}

double cp_pattern_spacing(double value, double current) {
    return std::isfinite(value) ? std::clamp(value, 0.0, 10000.0) : current;
}

// Grid leaves the switch to share the final return with any value outside the enum.
std::string_view cp_pattern_tile_label(PatternTile t) {
    switch (t) {
        case PatternTile::horizontalHex: return "Horizontal hex";
        case PatternTile::verticalHex: return "Vertical hex";
        case PatternTile::grid: break;
    }
    return "Grid";
}

std::string_view cp_pattern_align_label(PatternAlign a) {
    switch (a) {
        case PatternAlign::center: return "Center";
        case PatternAlign::end: return "End";
        case PatternAlign::start: break;
    }
    return "Start";
}

std::string cp_pattern_source_name(const Document* doc, NodeId source) {
    const Node* n = doc ? doc_node(*doc, source) : nullptr;
    return n ? n->name : std::string("Missing layer");
}

}  // namespace zelto
