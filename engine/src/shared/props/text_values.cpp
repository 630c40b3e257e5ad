// Readers of text values: line height, letter spacing, feature switches and variation axes, and the
// weight and italic style names.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "zelto/base/ascii.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/codec/text_codec.hpp"
#include "zelto/engine/args.hpp"
#include "shared/props/prop_values.hpp"
#include "zelto/engine/props/text_props.hpp"

namespace zelto {

namespace {

// A text that ends in '%': the number before it. None when the text has no '%' at its end; a refusal
// (nullopt inside) when what comes before isn't a number's text.
std::optional<std::optional<double>> percent_text(const Json& v) {
    // The type test comes first because `get_ref` throws on a value that isn't a string.
    if (!v.is_string() || !v.get_ref<const std::string&>().ends_with('%')) return std::nullopt;
    return std::optional<double>{cmd_percent_text(v.get_ref<const std::string&>())};
}

// Counts bytes and accepts printable ASCII including the space, so a short tag must be padded with
// spaces to four. "wght" passes, "wgh" does not.
bool is_tag(std::string_view k) {
    return k.size() == 4 && std::all_of(k.begin(), k.end(), [](char ch) { return ch >= ' ' && ch <= '~'; });
}

bool finite_value(const LineHeight& v) {
    if (const auto* p = std::get_if<LineHeightPixels>(&v)) return std::isfinite(p->value);
    if (const auto* p = std::get_if<LineHeightPercent>(&v)) return std::isfinite(p->value);
    return true;
}

}  // namespace

// Tries the forms in a fixed order: "auto", percent text, object, then pixels. "150%" becomes a
// percent of 150, not a factor of 1.5.
std::optional<LineHeight> cmd_json_line_height(const Json& v) {
    if (v.is_string() && ascii_iequal(v.get_ref<const std::string&>(), "auto")) return LineHeightAuto{};
    if (auto p = percent_text(v)) {
        // Text ending in '%' with no number before it is refused here and not tried as pixels.
        if (!*p) return std::nullopt;
        return LineHeightPercent{**p};
    }
    if (v.is_object()) {
        auto r = json_de_line_height_e(v);
        if (!r || !finite_value(*r)) return std::nullopt;
        return *r;
    }
    auto n = cmd_json_pixels(v);
    if (!n) return std::nullopt;
    return LineHeightPixels{*n};
}

std::optional<LetterSpacing> cmd_json_letter_spacing(const Json& v) {
    if (auto p = percent_text(v)) {
        if (!*p) return std::nullopt;
        return LetterSpacingPercent{**p};
    }
    if (v.is_object()) {
        auto r = json_de_letter_spacing_e(v);
        if (!r) return std::nullopt;
        // Works without naming the alternatives because each has a `value`; adding one without it,
        // like the line height's auto, would stop this compiling.
        const double x = std::visit([](const auto& s) { return s.value; }, *r);
        if (!std::isfinite(x)) return std::nullopt;
        return *r;
    }
    auto n = cmd_json_pixels(v);
    if (!n) return std::nullopt;
    return LetterSpacingPixels{*n};
}

// Each tag ends in one of three states: {"liga": false, "kern": 1, "salt": null} gives off, on and
// no value. The first bad entry refuses the whole object, so no partial list is returned.
std::expected<std::vector<FeatureSwitch>, CmdError> cmd_json_features(std::string_view cmd, const Json& v) {
    if (!v.is_object()) return std::unexpected(prop_bad(cmd, R"(features: {tag: bool}, e.g. {"liga": false})"));
    std::vector<FeatureSwitch> out;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& k = it.key();
        if (!is_tag(k)) return std::unexpected(prop_bad(cmd, fmt::format("`{}` is not a 4-character OpenType feature tag", k)));
        const Json& x = it.value();
        if (x.is_null()) {
            out.push_back({k, std::nullopt});
        } else if (x.is_boolean()) {
            out.push_back({k, x.get<bool>()});
        } else if (auto n = cmd_json_number(x)) {
            // Any number other than 0 switches the feature on.
            out.push_back({k, *n != 0});
        } else {
            return std::unexpected(prop_bad(cmd, fmt::format("feature `{}` must be true, false or null", k)));
        }
    }
    return out;
}

std::expected<std::vector<AxisSetting>, CmdError> cmd_json_variations(std::string_view cmd, const Json& v) {
    // Null is an empty list, not an error, and `text_style_variations` relies on that to clear the
    // axes.
    if (v.is_null()) return std::vector<AxisSetting>{};
    if (!v.is_object())
        return std::unexpected(prop_bad(cmd, R"(variations: {axis: number}, e.g. {"wght": 550, "wdth": 85})"));
    std::vector<AxisSetting> out;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& k = it.key();
        if (!is_tag(k)) return std::unexpected(prop_bad(cmd, fmt::format("`{}` is not a 4-character OpenType axis tag", k)));
        if (it.value().is_null()) {
            out.push_back({k, std::nullopt});
            continue;
        }
        auto n = cmd_json_number(it.value());
        // The limit applies to both signs, and 1000000 itself still passes.
        if (!n || std::abs(*n) > 1'000'000)
            return std::unexpected(prop_bad(cmd, fmt::format("axis `{}` must be a number or null", k)));
        out.push_back({k, *n});
    }
    return out;
}

// Each name covers the band around its hundred, with the upper bound excluded: 449 is "Regular",
// 450 is "Medium". Any integer gets a name, so callers may step past either end.
std::string text_weight_name(int w) {
    if (w < 150) return "Thin";
    if (w < 250) return "Extra Light";
    if (w < 350) return "Light";
    if (w < 450) return "Regular";
    if (w < 550) return "Medium";
    if (w < 650) return "Semi Bold";
    if (w < 750) return "Bold";
    if (w < 850) return "Extra Bold";
    return "Black";
}

// Expects an upright name, since " Italic" is added without looking for one already there.
// "Regular" is dropped, not extended: it gives "Italic", while "Bold" gives "Bold Italic".
std::string text_italic_style_name(std::string_view style, bool italic) {
    if (!italic) return std::string(style);
    if (style == "Regular") return "Italic";
    return std::string(style) + " Italic";
}

std::string text_fit_style_name(const TextStyle& style, const std::vector<std::string>& names) {
    // An exact match wins outright, and with no names to choose from the present one stays. This
    // also makes `front()` below valid.
    if (names.empty() || std::find(names.begin(), names.end(), style.font_style) != names.end())
        return style.font_style;
    int target = doc_font_weight_from_style(style.font_style);
    // A finite `wght` axis outranks the weight implied by the style name, clamped to 1 to 1000
    // before rounding.
    if (auto it = style.variations.find("wght"); it != style.variations.end() && std::isfinite(it->second))
        target = saturating_round<int>(std::clamp(it->second, 1.0, 1000.0));
    const std::string* best = &names.front();
    int best_gap = std::abs(doc_font_weight_from_style(*best) - target);
    for (const auto& name : names) {
        const int gap = std::abs(doc_font_weight_from_style(name) - target);
        // The strict comparison keeps the earlier name on a tie: for a target of 500, names
        // weighing 400 and 600 are equally near and the first listed wins.
        if (gap < best_gap) {
            best = &name;
            best_gap = gap;
        }
    }
    return *best;
}

}  // namespace zelto
