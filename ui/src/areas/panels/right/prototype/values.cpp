// Clamps and roundings of the editor's number fields and the settings rows.
#include "panels/right/prototype/values.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/base/utf8.hpp"
#include "zelto/document/color.hpp"

namespace zelto::shell {

// The finite check comes first because clamp would let NaN through and would turn an infinity into
// a limit instead of refusing it. Typing -2.5 gives -3.
std::optional<double> proto_scroll_offset_value(double typed) {
    if (!std::isfinite(typed)) return std::nullopt;
    return std::round(std::clamp(typed, -100000.0, 100000.0));
}

std::string proto_link_written(std::string_view typed) { return std::string(utf8_trim_white_space(typed)); }

std::optional<Easing> proto_easing_with_param(const Easing& current, std::size_t field, double typed) {
    if (!std::isfinite(typed)) return std::nullopt;
    // The array lets `field` pick a parameter by position: x1, y1, x2, y2. All four are clamped
    // again, so the untouched ones come back within range too.
    if (const auto* b = std::get_if<EasingCustomBezier>(&current)) {
        if (field > 3) return std::nullopt;
        double p[4] = {b->x1, b->y1, b->x2, b->y2};
        p[field] = typed;
        return EasingCustomBezier{std::clamp(p[0], 0.0, 1.0), std::clamp(p[1], -5.0, 5.0), std::clamp(p[2], 0.0, 1.0),
                                  std::clamp(p[3], -5.0, 5.0)};
    }
    if (const auto* s = std::get_if<EasingCustomSpring>(&current)) {
        if (field > 2) return std::nullopt;
        double p[3] = {s->mass, s->stiffness, s->damping};
        p[field] = typed;
        return EasingCustomSpring{std::clamp(p[0], 0.01, 100.0), std::clamp(p[1], 1.0, 10000.0),
                                  std::clamp(p[2], 0.0, 1000.0)};
    }
    return std::nullopt;
}

std::optional<double> proto_custom_size_value(double typed, double shown) {
    // The lower limit is tested before rounding, so 0.6 is refused although it would round to 1.
    if (!std::isfinite(typed) || typed < 1) return std::nullopt;
    const double n = std::round(std::min(typed, 10000.0));
    // The comparison uses the rounded number: typing 390.4 while 390 is shown changes nothing.
    if (n == shown) return std::nullopt;
    return n;
}

std::optional<std::string> proto_background_typed(std::string_view typed) {
    // Parsing and writing back gives one spelling of the color, whatever accepted form was typed.
    const std::optional<Color> c = doc_parse_color_hex(typed);
    if (!c) return std::nullopt;
    return doc_color_hex(*c);
}

std::optional<Point> proto_overlay_offset_after(const std::optional<Point>& offset, int axis, double typed) {
    const std::optional<double> v = proto_scroll_offset_value(typed);
    if (!v) return std::nullopt;
    // A missing offset starts from the origin, so typing 12.4 for axis 1 gives (0, 12).
    Point p = offset.value_or(Point{0, 0});
    (axis ? p.y : p.x) = *v;
    return p;
}

std::optional<float> proto_overlay_alpha(double typed_percent) {
    if (!std::isfinite(typed_percent)) return std::nullopt;
    return static_cast<float>(std::clamp(typed_percent, 0.0, 100.0) / 100);
}

}  // namespace zelto::shell
