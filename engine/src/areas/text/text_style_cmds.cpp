// Character-style commands of the text area: toggles, link, weight, size, line height and letter
// spacing steps, letter case and decoration.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "text_cmds.hpp"
#include "text_frames.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "shared/props/prop_values.hpp"
#include "zelto/engine/props/text_props.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// NaN and both infinities give way to the fallback, so the steps below do their arithmetic on a
// real number and a damaged size recovers on the next step.
double finite_or(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// The test runs over the whole range before the first edit, and its one answer goes to every
// style. A mixed range therefore ends uniform: with underline on half the text, `all` is false and
// the whole range gets underlined; running the command again finds `all` true and clears it.
CmdResult toggle(const CmdCtx& ctx, const Json& args, const std::function<bool(const TextStyle&)>& test,
                 const std::function<void(bool, TextStyle&)>& edit) {
    const bool all = text_all_styles_pass(ctx, args, test);
    return text_range_frame(ctx, args, [&](TextStyle& s) { edit(all, s); });
}

// The current line height in whole pixels, halves away from zero.
double line_height_px(const TextStyle& s) {
    const double size = finite_or(s.font_size, 12);
    double h = 0;
    // Auto counts as 1.21 times the size: at size 12 that is 14.52, which rounds to 15. A
    // percentage is taken of the size, so 150 at size 12 gives 18. Negative stored values count as
    // 0.
    if (std::holds_alternative<LineHeightAuto>(s.line_height)) h = 1.21 * size;
    else if (const auto* p = std::get_if<LineHeightPixels>(&s.line_height)) h = std::max(p->value, 0.0);
    else if (const auto* q = std::get_if<LineHeightPercent>(&s.line_height)) h = size * std::max(q->value, 0.0) / 100;
    // The finite check must cover the product too, since a huge size times a huge percentage can
    // overflow; such a height reads as 0.
    return std::round(finite_or(h, 0));
}

// Pixels are converted relative to the font size: 0.6 px at size 12 is 5 percent. The divisor is
// held at 1 or more, so a zero or negative size neither divides by zero nor flips the sign.
double letter_spacing_percent(const TextStyle& s) {
    double q = 0;
    if (const auto* p = std::get_if<LetterSpacingPercent>(&s.letter_spacing)) q = p->value;
    else if (const auto* px = std::get_if<LetterSpacingPixels>(&s.letter_spacing))
        q = px->value / std::max(finite_or(s.font_size, 12), 1.0) * 100;
    return finite_or(q, 0);
}

// A missing key, a null, a value outside the enum and arguments that are not an object all end in
// the same invalid-params error, which names the key and lists the choices.
template <class E>
std::expected<E, CmdError> enum_arg(std::string_view cmd, const Json& args, std::string_view key,
                                    std::string_view choices) {
    const Json* v = args.is_object() ? cmd_arg_value_opt(args, key) : nullptr;
    std::optional<E> got = v && !v->is_null() ? prop_enum<E>(*v) : std::nullopt;
    if (!got) return std::unexpected(CmdError::invalid_params(std::string(cmd), fmt::format("`{}`: {}", key, choices)));
    return *got;
}

}  // namespace

// Any weight of 700 or more counts as bold here, so a heavier range is also seen as already on.
CmdResult cmd_text_bold(const CmdCtx& ctx, const Json& args) {
    return toggle(ctx, args, [](const TextStyle& s) { return doc_text_style_weight(s) >= 700; }, text_style_set_bold);
}

CmdResult cmd_text_italic(const CmdCtx& ctx, const Json& args) {
    return toggle(ctx, args, [](const TextStyle& s) { return doc_text_is_italic(s); }, text_style_set_italic);
}

// Underline and strikethrough share the single `decoration` field, so underlining struck text
// replaces the strikethrough, and turning it off leaves no decoration.
CmdResult cmd_text_underline(const CmdCtx& ctx, const Json& args) {
    return toggle(
        ctx, args, [](const TextStyle& s) { return s.decoration == TextDecoration::underline; },
        [](bool all, TextStyle& s) { s.decoration = all ? TextDecoration::none : TextDecoration::underline; });
}

CmdResult cmd_text_strikethrough(const CmdCtx& ctx, const Json& args) {
    return toggle(
        ctx, args, [](const TextStyle& s) { return s.decoration == TextDecoration::strikethrough; },
        [](bool all, TextStyle& s) { s.decoration = all ? TextDecoration::none : TextDecoration::strikethrough; });
}

// The url is checked before the range is touched, so a bad argument changes no text.
CmdResult cmd_text_link(const CmdCtx& ctx, const Json& args) {
    auto url = cmd_arg_str_opt(args, "url");
    if (!url) return std::unexpected(CmdError::invalid_params("text.link", "`url` must be a string"));
    return text_range_frame(ctx, args, [&](TextStyle& s) { s.link = *url; });
}

CmdResult text_weight_step(const CmdCtx& ctx, const Json& args, bool up) {
    return text_range_frame(ctx, args, [up](TextStyle& s) { text_style_step_weight(up, s); });
}
CmdResult cmd_text_weight_up(const CmdCtx& ctx, const Json& args) { return text_weight_step(ctx, args, true); }
CmdResult cmd_text_weight_down(const CmdCtx& ctx, const Json& args) { return text_weight_step(ctx, args, false); }

// Size 12 becomes 13, and 4999.5 stops at 5000. A size already above the cap is pulled down to it.
CmdResult cmd_text_size_up(const CmdCtx& ctx, const Json& args) {
    return text_range_frame(ctx, args, [](TextStyle& s) { s.font_size = std::min(finite_or(s.font_size, 12) + 1, 5000.0); });
}
// The floor is 1, so 1.5 becomes 1, and a size below 1 is raised to 1.
CmdResult cmd_text_size_down(const CmdCtx& ctx, const Json& args) {
    return text_range_frame(ctx, args, [](TextStyle& s) { s.font_size = std::max(finite_or(s.font_size, 12) - 1, 1.0); });
}

// Whatever unit was stored, the result is in pixels: auto at size 12 reads as 15 and becomes 16
// px. From then on the height no longer follows the font size.
CmdResult cmd_text_line_height_up(const CmdCtx& ctx, const Json& args) {
    return text_range_frame(ctx, args, [](TextStyle& s) { s.line_height = LineHeightPixels{line_height_px(s) + 1}; });
}
CmdResult cmd_text_line_height_down(const CmdCtx& ctx, const Json& args) {
    return text_range_frame(
        ctx, args, [](TextStyle& s) { s.line_height = LineHeightPixels{std::max(line_height_px(s) - 1, 0.0)}; });
}

// The step is one percentage point, and pixel spacing changes unit on the way: 0.6 px at size 12
// reads as 5 percent and becomes 6 percent.
CmdResult cmd_text_tracking_up(const CmdCtx& ctx, const Json& args) {
    return text_range_frame(ctx, args,
                            [](TextStyle& s) { s.letter_spacing = LetterSpacingPercent{letter_spacing_percent(s) + 1}; });
}
// There is no lower limit: from 0 this goes to -1 percent and on, which pulls letters together.
CmdResult cmd_text_tracking_down(const CmdCtx& ctx, const Json& args) {
    return text_range_frame(ctx, args,
                            [](TextStyle& s) { s.letter_spacing = LetterSpacingPercent{letter_spacing_percent(s) - 1}; });
}

CmdResult text_set_case(const CmdCtx& ctx, const Json& args, TextCase c) {
    return text_range_frame(ctx, args, [c](TextStyle& s) { s.case_ = c; });
}
CmdResult cmd_text_case_original(const CmdCtx& ctx, const Json& a) { return text_set_case(ctx, a, TextCase::original); }
CmdResult cmd_text_case_upper(const CmdCtx& ctx, const Json& a) { return text_set_case(ctx, a, TextCase::upper); }
CmdResult cmd_text_case_lower(const CmdCtx& ctx, const Json& a) { return text_set_case(ctx, a, TextCase::lower); }
CmdResult cmd_text_case_title(const CmdCtx& ctx, const Json& a) { return text_set_case(ctx, a, TextCase::title); }
CmdResult cmd_text_case_small_caps(const CmdCtx& ctx, const Json& a) { return text_set_case(ctx, a, TextCase::smallCaps); }

// Parsing comes first, so an unknown case returns its error before any style is edited.
CmdResult cmd_text_case(const CmdCtx& ctx, const Json& args) {
    auto c = enum_arg<TextCase>("text.case", args, "case", "original|upper|lower|title|smallCaps");
    if (!c) return std::unexpected(c.error());
    return text_set_case(ctx, args, *c);
}

// Sets the decoration outright instead of toggling, so repeating the command with the same value
// gives the same result.
CmdResult cmd_text_decoration(const CmdCtx& ctx, const Json& args) {
    auto d = enum_arg<TextDecoration>("text.decoration", args, "decoration", "none|underline|strikethrough");
    if (!d) return std::unexpected(d.error());
    return text_range_frame(ctx, args, [d = *d](TextStyle& s) { s.decoration = d; });
}

}  // namespace zelto
