/*
 * Compares, copies and reads text styles, and turns style settings into text. Comparison comes in
 * two strengths, the whole style or just its look, and copying a look writes the same nine fields
 * that the look comparison reads, plus the style id. Italic and weight are worked out from both
 * the variation axes and the style name. The case and spacing functions return new strings and
 * leave their input as it was.
 */
#include "zelto/document/text_style.hpp"

#include <algorithm>
#include <cmath>

#include "record_text.hpp"
#include "record_unicode.hpp"
#include "zelto/base/saturate.hpp"

namespace zelto {

bool doc_text_style_eq(const TextStyle& a, const TextStyle& b) { return a == b; }

// Fills, link and style_id are left out, so two styles that differ just in link still share a
// look. A field added here belongs in doc_text_style_apply_look too, or a copied look could stop
// matching its source.
bool doc_text_style_same_look(const TextStyle& a, const TextStyle& b) {
    return a.font_family == b.font_family && a.font_style == b.font_style && a.font_size == b.font_size &&
           a.line_height == b.line_height && a.letter_spacing == b.letter_spacing && a.decoration == b.decoration &&
           a.decoration_look == b.decoration_look && a.case_ == b.case_ && a.variations == b.variations;
}

bool doc_decoration_look_eq(const DecorationLook& a, const DecorationLook& b) { return a == b; }

TextStyle doc_text_style_unlinked(const TextStyle& s) {
    TextStyle out = s;
    out.link.reset();
    out.style_id.reset();
    return out;
}

// The target keeps its own fills and link; just the look and the style id are replaced.
void doc_text_style_apply_look(TextStyle& target, const TextStyle& source, std::string_view style_id) {
    target.font_family = source.font_family;
    target.font_style = source.font_style;
    target.font_size = source.font_size;
    target.line_height = source.line_height;
    target.letter_spacing = source.letter_spacing;
    target.decoration = source.decoration;
    target.decoration_look = source.decoration_look;
    target.case_ = source.case_;
    target.variations = source.variations;
    target.style_id = std::string(style_id);
}

// One sign is enough, so a style named "Bold Italic" counts even when its "ital" axis is 0.
bool doc_text_is_italic(const TextStyle& s) {
    if (record_text::ascii_lower(s.font_style).find("italic") != std::string::npos) return true;
    if (auto it = s.variations.find("ital"); it != s.variations.end() && it->second >= 0.5) return true;
    // Slant may be negative, hence a test against zero and not a lower bound: -10 counts as
    // italic.
    if (auto it = s.variations.find("slnt"); it != s.variations.end() && !(it->second == 0)) return true;
    return false;
}

// A finite "wght" axis beats the name: "Bold" with 350 gives 350. The clamp runs on 64 bits before
// narrowing, so 70000 gives 1000 and doesn't wrap to 4464. A NaN or infinite axis falls back to
// the name.
std::uint16_t doc_text_style_weight(const TextStyle& s) {
    if (auto it = s.variations.find("wght"); it != s.variations.end() && std::isfinite(it->second))
        return static_cast<std::uint16_t>(std::clamp(saturating_round<std::int64_t>(it->second), std::int64_t{1},
                                                     std::int64_t{1000}));
    return doc_font_weight_from_style(s.font_style);
}

// Spaces, hyphens and ASCII case are dropped first, so "Semi Bold", "semi-bold" and "SemiBold" are
// one key.
std::uint16_t doc_font_weight_from_style(std::string_view name) {
    std::string compact;
    for (char ch : name) {
        if (ch == ' ' || ch == '-') continue;
        compact += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    struct Key {
        std::string_view key;
        std::uint16_t weight;
    };
    // The first key found inside the name wins, so order matters: "extralight" must stand before
    // "light", or "Extra Light" would give 300 and not 200.
    static constexpr Key kKeys[] = {{"thin", 100},     {"extralight", 200}, {"ultralight", 200}, {"light", 300},
                                    {"medium", 500},   {"semibold", 600},   {"demibold", 600},   {"extrabold", 800},
                                    {"ultrabold", 800}, {"black", 900}};
    for (const auto& k : kKeys)
        if (compact.find(k.key) != std::string::npos) return k.weight;
    // Plain "bold" is tried after the table because "semibold" and "extrabold" contain it too.
    // Names with no match, such as "Regular" or an empty one, give 400.
    if (compact.find("bold") != std::string::npos) return 700;
    if (compact.find("heavy") != std::string::npos) return 900;
    return 400;
}

// `preceding` is the character before `text`, so a piece cut inside a word isn't capitalised at
// the cut: "llo" after 'e' stays "llo". It matters for title case alone.
std::string doc_text_apply_case(TextCase c, std::string_view text, std::optional<char32_t> preceding) {
    switch (c) {
        case TextCase::original:
        case TextCase::smallCaps: return std::string(text);
        case TextCase::upper: return record_unicode::to_upper(text);
        case TextCase::lower: return record_unicode::to_lower(text);
        case TextCase::title: break;
    }
    auto is_apostrophe = [](char32_t ch) { return ch == 0x27 || ch == 0x2019; };
    std::string out;
    out.reserve(text.size());
    std::optional<char32_t> prev = preceding;
    for (char32_t ch : record_text::decode_utf8(text)) {
        // The apostrophe test keeps "don't" from becoming "Don'T". Other letters keep their case,
        // so "hELLO" gives "HELLO".
        bool starts = record_unicode::is_alphanumeric(ch) &&
                      (!prev || (!record_unicode::is_alphanumeric(*prev) && !is_apostrophe(*prev)));
        if (starts) {
            std::string one;
            record_text::append_utf8(one, ch);
            out += record_unicode::to_upper(one);
        } else {
            record_text::append_utf8(out, ch);
        }
        prev = ch;
    }
    return out;
}

std::string doc_line_height_text(const LineHeight& v) {
    if (const auto* px = std::get_if<LineHeightPixels>(&v)) return record_text::number_2dp(px->value);
    if (const auto* pc = std::get_if<LineHeightPercent>(&v)) return record_text::number_2dp(pc->value) + "%";
    return "Auto";
}

std::string doc_letter_spacing_text(const LetterSpacing& v) {
    if (const auto* px = std::get_if<LetterSpacingPixels>(&v)) return record_text::number_2dp(px->value);
    return record_text::number_2dp(std::get<LetterSpacingPercent>(v).value) + "%";
}

TextStyle::TextStyle(const TextStyle&) = default;
TextStyle::TextStyle(TextStyle&&) noexcept = default;
TextStyle& TextStyle::operator=(const TextStyle&) = default;
TextStyle& TextStyle::operator=(TextStyle&&) noexcept = default;
TextStyle::~TextStyle() = default;

}  // namespace zelto
