#pragma once
// Display form of interface strings: bidi reordering, Arabic contextual forms, and the caret and
// selection geometry of the result.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelto {

struct DisplaySegment {
    std::size_t logical_start = 0;
    std::size_t logical_end = 0;  // exclusive
    std::size_t visual_start = 0;
    std::size_t visual_end = 0;   // exclusive; empty for direction marks
    bool rtl = false;
    friend bool operator==(const DisplaySegment&, const DisplaySegment&) = default;
};

struct DisplayText {
    std::string text;  // characters in visual (drawing) order
    std::vector<DisplaySegment> segments;  // visual order, covering every logical character once
    std::size_t char_count = 0;
    bool base_rtl = false;
};

// 0 non-joining, 1 right-joining, 2 dual-joining, 3 join-causing, 4 transparent.
std::uint8_t text_arabic_joining_type(char32_t c);
// (isolated form, number of forms) of an Arabic letter.
std::optional<std::pair<char32_t, std::uint8_t>> text_arabic_forms(char32_t c);
// For each visual position, the logical index shown there (rule L2).
std::vector<std::size_t> text_visual_order(const std::vector<std::uint8_t>& levels);

DisplayText text_bidi_analyze(std::string_view s);

using Extent = std::pair<double, double>;  // (left, right)

std::vector<Extent> text_display_segment_extents(const DisplayText& d, const std::vector<Extent>& char_extents);
double text_display_caret_x(const DisplayText& d, const std::vector<Extent>& segment_extents, std::size_t index);
std::size_t text_display_caret_move(const DisplayText& d, std::size_t index, bool rightwards,
                                    const std::vector<Extent>& segment_extents);
std::vector<Extent> text_display_selection_spans(const DisplayText& d, std::size_t a, std::size_t b,
                                                 const std::vector<Extent>& segment_extents);

}  // namespace zelto
