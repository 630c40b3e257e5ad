// Image adjustment presets as the picker names and finds them, and the pattern fields' limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "colorpicker/presets.hpp"

namespace zelto {
namespace {

// A label is found by comparing filter values, built-in presets before saved ones. The flag in the
// label is false only when the text is a name the user saved.
TEST(ImagePresets, LabelRule) {
    const ImageFilters warm{0, 0, 0.1f, 0.5f, 0.1f, 0, 0};
    ImageFilters nudged = warm;
    nudged.temperature += 0.01f;
    const std::vector<ImagePreset> saved{{"Mine", nudged}, {"Also warm", warm}};
    struct Case {
        ImageFilters f;
        std::span<const ImagePreset> saved;
        PresetLabel want;
    };
    // The NaN case ends as "Custom" because NaN equals nothing, itself included, so no preset can
    // match it.
    const Case cases[] = {
        {ImageFilters{}, saved, {"No preset", true}},  // never "Reset"
        {warm, {}, {"Warm", true}},
        {warm, saved, {"Warm", true}},  // a saved copy of a built-in shows the built-in
        {nudged, {}, {"Custom", true}},
        {nudged, saved, {"Mine", false}},
        {ImageFilters{std::numeric_limits<float>::quiet_NaN()}, {}, {"Custom", true}},
        {ImageFilters{0, 0.15f, -1, 0, 0, 0, 0}, {}, {"Black & white", true}},
    };
    for (const Case& c : cases) EXPECT_EQ(cp_image_preset_label(c.f, c.saved), c.want) << c.want.text;
    EXPECT_EQ(cp_new_preset_name(3), "Preset 4");
    // A saved name first, then a built-in id or label; nothing for an unknown name.
    const std::vector<ImagePreset> shadowing{{"warm", nudged}};
    // The order here is the reverse of the label rule: a saved preset called "warm" hides the
    // built-in id.
    EXPECT_EQ(cp_image_preset_filters("warm", shadowing), nudged);
    EXPECT_EQ(cp_image_preset_filters("warm", {}), warm);
    // "reset" is a known name, so it yields a set optional holding default filters, unlike the
    // empty optional for "Sunny".
    EXPECT_EQ(cp_image_preset_filters("reset", {}), ImageFilters{});
    EXPECT_FALSE(cp_image_preset_filters("Sunny", {}).has_value());
}

TEST(ImagePresets, EachSliderEditsItsOwnAdjustment) {
    ImageFilters f;
    float want = 0.1f;
    for (std::string_view name : kImageAdjustNames) {
        // The call returns a reference into f, so the assignment edits the filter. The names must
        // come in the member order of ImageFilters for the sum below to match.
        cp_image_filter(f, name) = want;
        want += 0.1f;
    }
    // The comparison is exact, and repeated adding of 0.1f rounds the seventh value to 0.70000005f
    // rather than 0.7f.
    EXPECT_EQ(f, (ImageFilters{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.70000005f}));
    EXPECT_EQ(&cp_image_filter(f, "anything else"), &f.shadows);
}

TEST(PatternFields, LimitsLabelsAndSource) {
    const double nan = std::nan("");
    EXPECT_EQ(cp_pattern_scale_from_percent(0, 1), 0.01);
    EXPECT_EQ(cp_pattern_scale_from_percent(50000, 1), 100.0);
    EXPECT_EQ(cp_pattern_scale_from_percent(250, 1), 2.5);
    // The second argument is the value kept when the typed number is NaN. Real numbers are divided
    // by 100 and clamped to 0.01..100, so 250 gives 2.5.
    EXPECT_EQ(cp_pattern_scale_from_percent(nan, 1.5), 1.5);
    EXPECT_EQ(cp_pattern_spacing(-5, 3), 0.0);
    EXPECT_EQ(cp_pattern_spacing(20000, 3), 10000.0);
    // Infinity is not clamped to the 10000 limit: like NaN above, it gives back the second
    // argument.
    EXPECT_EQ(cp_pattern_spacing(std::numeric_limits<double>::infinity(), 3), 3.0);
    EXPECT_EQ(cp_pattern_tile_label(PatternTile::verticalHex), "Vertical hex");
    EXPECT_EQ(cp_pattern_tile_label(PatternTile::grid), "Grid");
    EXPECT_EQ(cp_pattern_align_label(PatternAlign::center), "Center");
    Document doc = new_empty_document("Pattern");
    const NodeId star = doc_create_node(doc, doc.pages.front(), StarKind{}, "Star", 0, 0, 10, 10).value();
    EXPECT_EQ(cp_pattern_source_name(&doc, star), "Star");
    EXPECT_EQ(cp_pattern_source_name(&doc, 999'999), "Missing layer");
    EXPECT_EQ(cp_pattern_source_name(nullptr, star), "Missing layer");
}

}  // namespace
}  // namespace zelto
