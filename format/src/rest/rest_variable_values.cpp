/*
 * Turns single JSON values into variable values and matches binding names to variable ids. Aliases
 * are recognised first, whatever type is asked for, and anything else must fit that type or gives
 * none. The functions keep no state and issue no warnings, so callers decide what a missing result
 * means.
 */
#include "rest/rest_variable_values.hpp"

#include <algorithm>
#include <array>

#include "zelto/base/utf8.hpp"
#include "rest/rest_json.hpp"

namespace zelto {

std::optional<std::string_view> rest_alias_id(FlatValue value) {
    if (rest_get_text(value, "type") != "VARIABLE_ALIAS") return std::nullopt;
    auto id = rest_get_text(value, "id");
    if (!id || id->empty()) return std::nullopt;
    return id;
}

std::optional<VariableValue> rest_read_variable_value(VariableType type, FlatValue value) {
    // An alias is accepted here without knowing its target; the variables import checks existence
    // and type later in drop_bad_aliases.
    if (auto id = rest_alias_id(value)) return VariableAlias{rest_cut_text(*id)};
    switch (type) {
        case VariableType::color:
            if (auto c = rest_read_color(value)) return *c;
            return std::nullopt;
        case VariableType::number:
            if (value.is_number()) {
                const double d = value.get<double>();
                // The finite test comes first because std::clamp would let NaN through. A finite
                // 5e9 becomes 1e9.
                if (std::isfinite(d)) return std::clamp(d, -1e9, 1e9);
            }
            return std::nullopt;
        case VariableType::string:
            if (value.is_string()) return utf8_prefix(value.text(), kRestLongTextMax);
            return std::nullopt;
        case VariableType::boolean:
            if (value.is_boolean()) return value.get<bool>();
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string_view> rest_text_binding_field(std::string_view name) {
    static constexpr std::array<std::string_view, 8> kFields = {"fontSize",      "fontStyle",       "fontFamily",
                                                                "fontWeight",    "lineHeight",      "letterSpacing",
                                                                "paragraphSpacing", "paragraphIndent"};
    // Returning `f` and not `name` matters: it points into a string literal, so the view stays
    // valid after the caller's text is gone.
    for (std::string_view f : kFields)
        if (f == name) return f;
    return std::nullopt;
}

std::vector<std::optional<std::string>> rest_bound_variable_ids(std::span<const std::string_view> names,
                                                                const RestBindingList& bindings) {
    std::vector<std::optional<std::string>> out;
    out.reserve(names.size());
    for (std::string_view name : names) {
        auto it = std::find_if(bindings.begin(), bindings.end(), [&](const auto& b) { return b.first == name; });
        // A name without a binding still gets an empty slot, so result i belongs to names[i].
        out.push_back(it == bindings.end() ? std::nullopt : std::optional<std::string>(it->second));
    }
    return out;
}

}  // namespace zelto
