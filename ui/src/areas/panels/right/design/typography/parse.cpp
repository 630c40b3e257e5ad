// The typed line height and letter spacing, read against the current value, and the texts of the
// typography lists.
#include <cmath>

#include "zelto/base/ascii.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/panels/right/design/typography.hpp"
#include "zelto/ui/widgets/num_parse.hpp"

namespace zelto::shell {

namespace {

// The number part of an entry with an operator applied to `current` (none: no current value, where a
// leading "+" is a plain sign and "*" or "/" is rejected).
std::optional<double> evaluate(std::string_view text, std::optional<double> current) {
    // Callers cut the suffix off a trimmed entry, so the space in "150 %" is left at the end and
    // has to be trimmed again here.
    const std::optional<NumEdit> e = ui_num_field_parse(unicode_trim(text), false);
    if (!e) return std::nullopt;
    if (!e->op) return e->value;
    double v = 0;
    switch (*e->op) {
        case NumOp::add:
            v = current ? *current + e->value : e->value;
            break;
        case NumOp::multiply:
            if (!current) return std::nullopt;
            v = *current * e->value;
            break;
        case NumOp::divide:
            if (!current || e->value == 0) return std::nullopt;
            v = *current / e->value;
            break;
    }
    // Finite operands can still overflow, as 1e308 times 10 does; such a result is rejected like
    // unreadable text.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::string two_decimals_text(double x) { return ui_number_text(x); }

// Needs `n` no larger than `s.size()`, or the unsigned subtraction wraps; callers test for the
// suffix first.
std::string_view without_suffix(std::string_view s, std::size_t n) { return s.substr(0, s.size() - n); }

bool ends_px(std::string_view s) { return s.size() > 2 && s.ends_with("px"); }

}  // namespace

std::string typography_percent_text(double x) { return two_decimals_text(x > 0 ? x : 0) + "%"; }

// A typed suffix decides the unit, then the current value's unit, then pixels. Over a current
// 120%, "+10" gives the string "130%"; over 20 pixels it gives the number 30. Percentages and
// "auto" go out as strings, pixels as numbers.
std::optional<Json> typography_parse_line_height(std::string_view text, const std::optional<LineHeight>& current) {
    const std::string_view s = unicode_trim(text);
    if (s.empty() || ascii_iequal(s, "auto")) return Json("auto");
    const auto* pct = current ? std::get_if<LineHeightPercent>(&*current) : nullptr;
    const auto* px = current ? std::get_if<LineHeightPixels>(&*current) : nullptr;
    auto percent = [&](std::string_view part) -> std::optional<Json> {
        auto v = evaluate(part, pct ? std::optional(pct->value) : std::nullopt);
        if (!v) return std::nullopt;
        return Json(typography_percent_text(*v));
    };
    auto pixels = [](std::optional<double> v) -> std::optional<Json> {
        if (!v) return std::nullopt;
        return Json(*v > 0 ? *v : 0.0);
    };
    if (s.ends_with('%')) return percent(without_suffix(s, 1));
    // The current value is withheld even when it is in pixels, so "+4px" means 4 and "*2px" is
    // rejected.
    if (ends_px(s)) return pixels(evaluate(without_suffix(s, 2), std::nullopt));
    if (pct) return percent(s);
    if (px) return pixels(evaluate(s, px->value));
    return pixels(evaluate(s, std::nullopt));
}

// Unlike line height, negative results are kept and a bare number with no current value counts as
// percent: "-2" gives "-2%".
std::optional<Json> typography_parse_letter_spacing(std::string_view text,
                                                    const std::optional<LetterSpacing>& current) {
    const std::string_view s = unicode_trim(text);
    auto percent_of = [](std::optional<double> v) -> std::optional<Json> {
        if (!v) return std::nullopt;
        return Json(two_decimals_text(*v) + "%");
    };
    if (!s.empty() && s.ends_with('%')) return percent_of(evaluate(without_suffix(s, 1), std::nullopt));
    if (ends_px(s)) {
        auto v = evaluate(without_suffix(s, 2), std::nullopt);
        if (!v) return std::nullopt;
        return Json(*v);
    }
    if (!current) return percent_of(evaluate(s, std::nullopt));
    if (const auto* px = std::get_if<LetterSpacingPixels>(&*current)) {
        auto v = evaluate(s, px->value);
        if (!v) return std::nullopt;
        return Json(*v);
    }
    // `std::get` throws on any other alternative, so the pixel case has to be handled before this
    // line.
    return percent_of(evaluate(s, std::get<LetterSpacingPercent>(*current).value));
}

std::optional<double> typography_font_size(double v) {
    // NaN fails both comparisons below and would pass through the clamp unchanged.
    if (std::isnan(v)) return std::nullopt;
    return v < 1 ? 1 : (v > 5000 ? 5000 : v);
}

// `typography_list_row` strips these exact prefixes again to draw the check icon, so both places
// must change together.
std::string typography_list_label(std::string_view name, bool current) {
    std::string out(current ? "\u2713 " : "   ");
    out += name;
    return out;
}

}  // namespace zelto::shell
