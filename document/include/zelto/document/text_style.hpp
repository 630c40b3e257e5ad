/*
 * Describes how characters look: font, size, spacing, decoration, case, paints and link, held as
 * plain values that compare field by field. Line height and letter spacing are variants, so the
 * unit is part of the value and no separate unit flag can fall out of step with the number.
 * TextStyle gathers these values, and the free functions below compare, adjust or read a style or
 * turn its values into text.
 */
#pragma once
// Character styles and typography values.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelto/document/color.hpp"
#include "zelto/document/paint.hpp"

namespace zelto {

// Carries no number, so two of these are always equal. As the first alternative of LineHeight, it
// is also what a default-constructed LineHeight holds.
struct LineHeightAuto {
    static constexpr std::string_view kName = "auto";
    friend bool operator==(const LineHeightAuto&, const LineHeightAuto&) = default;
};
struct LineHeightPixels {
    static constexpr std::string_view kName = "pixels";
    double value = 0;
    friend bool operator==(const LineHeightPixels&, const LineHeightPixels&) = default;
};
struct LineHeightPercent {
    static constexpr std::string_view kName = "percent";
    double value = 0;
    friend bool operator==(const LineHeightPercent&, const LineHeightPercent&) = default;
};
using LineHeight = std::variant<LineHeightAuto, LineHeightPixels, LineHeightPercent>;

struct LetterSpacingPixels {
    static constexpr std::string_view kName = "pixels";
    double value = 0;
    friend bool operator==(const LetterSpacingPixels&, const LetterSpacingPixels&) = default;
};
// Variant equality compares the alternative before the number, so percent 0 and pixels 0 are
// different letter spacings although both add no space.
struct LetterSpacingPercent {
    static constexpr std::string_view kName = "percent";
    double value = 0;
    friend bool operator==(const LetterSpacingPercent&, const LetterSpacingPercent&) = default;
};
// No auto; note the default of a text style is percent 0.
using LetterSpacing = std::variant<LetterSpacingPixels, LetterSpacingPercent>;

enum class TextDecoration : std::uint8_t { none, underline, strikethrough };
enum class DecorationStyle : std::uint8_t { solid, dotted, wavy };
enum class TextCase : std::uint8_t { original, upper, lower, title, smallCaps };

// Thickness and offset reuse LineHeight, so each can be automatic, in pixels or a percentage.
struct DecorationLook {
    DecorationStyle style = DecorationStyle::solid;
    LineHeight thickness = LineHeightAuto{};
    LineHeight offset = LineHeightAuto{};
    bool skip_ink = false;
    std::optional<Color> color;

    friend bool operator==(const DecorationLook&, const DecorationLook&) = default;
};

struct TextStyle {
    // Copies, moves and destruction live in the source file: inline, every file that holds one
    // compiled them again.
    TextStyle() = default;
    TextStyle(const TextStyle&);
    // The declared copies and destructor would suppress implicit moves, so these are declared too.
    // Being noexcept lets a growing std::vector move its styles instead of copying them.
    TextStyle(TextStyle&&) noexcept;
    TextStyle& operator=(const TextStyle&);
    TextStyle& operator=(TextStyle&&) noexcept;
    ~TextStyle();

    std::string font_family = "Inter";
    std::string font_style = "Regular";
    double font_size = 12;
    LineHeight line_height = LineHeightAuto{};
    LetterSpacing letter_spacing = LetterSpacingPercent{0};
    TextDecoration decoration = TextDecoration::none;
    std::optional<DecorationLook> decoration_look;
    TextCase case_ = TextCase::original;  // "case"
    // Unset and an empty list are distinct states and compare unequal.
    std::optional<std::vector<Paint>> fills;
    std::optional<std::string> link;
    std::map<std::string, double> variations;
    std::optional<std::string> style_id;

    // Covers every field, link and style_id included, so a new field joins the comparison by
    // itself. doc_text_style_hash has to agree with it: sizes 0.0 and -0.0 compare equal and need
    // one hash.
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

bool doc_text_style_eq(const TextStyle& a, const TextStyle& b);
bool doc_text_style_same_look(const TextStyle& a, const TextStyle& b);
bool doc_decoration_look_eq(const DecorationLook& a, const DecorationLook& b);
TextStyle doc_text_style_unlinked(const TextStyle& s);
void doc_text_style_apply_look(TextStyle& target, const TextStyle& source, std::string_view style_id);
bool doc_text_is_italic(const TextStyle& s);
std::uint16_t doc_text_style_weight(const TextStyle& s);
std::uint16_t doc_font_weight_from_style(std::string_view name);
// preceding: the character before the text (a Unicode scalar value), none at the start.
std::string doc_text_apply_case(TextCase c, std::string_view text, std::optional<char32_t> preceding);
std::string doc_line_height_text(const LineHeight& v);
std::string doc_letter_spacing_text(const LetterSpacing& v);

}  // namespace zelto
