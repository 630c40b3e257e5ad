/*
 * Reads a `{value, unit}` member of a style object into a LineHeight and gives nothing, rather
 * than an error, where the member does not fit.
 */
#include "zelto/codec/rest_style_codec.hpp"

#include <cmath>
#include <string>

#include "zelto/base/json.hpp"

namespace zelto {

std::optional<LineHeight> rest_number_with_unit(const Json& style, std::string_view key) {
    if (!style.is_object()) return std::nullopt;
    auto entry = style.find(std::string(key));
    if (entry == style.end() || !entry->is_object()) return std::nullopt;
    std::optional<double> number;
    if (auto v = entry->find("value"); v != entry->end() && v->is_number()) {
        const double x = v->get<double>();
        if (std::isfinite(x) && std::fabs(x) <= 10000) number = x;
    }
    auto unit = entry->find("unit");
    if (unit == entry->end() || !unit->is_string()) return std::nullopt;
    const auto& name = unit->get_ref<const std::string&>();
    // AUTO is settled before the number is asked for, so it stands even where `value` is absent,
    // not a number or larger than 10000.
    if (name == "AUTO") return LineHeight{LineHeightAuto{}};
    if (!number) return std::nullopt;
    if (name == "PIXELS") return LineHeight{LineHeightPixels{*number}};
    if (name == "PERCENT") return LineHeight{LineHeightPercent{*number}};
    return std::nullopt;
}

}  // namespace zelto
