// Typed variable values: literals, aliases and expressions, as conditions and set values read them.
#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

namespace {

// The type names the one field that is read. If that field is missing or of another kind the
// result is empty; no other field is tried in its place.
std::optional<FlatRef> variable_value(FlatJson& t, std::string_view type, const KiwiValue* v, std::uint64_t depth) {
    if (type == "ALIAS") {
        const auto id = fig_ref_guid_id(fig_field(v, "alias"));
        if (!id) return std::nullopt;
        return fig_object(t, "type", "VARIABLE_ALIAS", "id", *id);
    }
    if (type == "FLOAT") {
        if (const auto n = fig_float_value(v)) return t.floating(*n);
        return std::nullopt;
    }
    if (type == "COLOR") {
        const KiwiValue* c = fig_field(v, "colorValue");
        if (!c) return std::nullopt;
        return fig_map_color(t, c);
    }
    if (type == "STRING") {
        if (!fig_has_fields(v)) return std::nullopt;
        if (const auto text = fig_text(v->find("textValue"))) return t.string(*text);
        return std::nullopt;
    }
    if (type == "BOOLEAN") {
        if (!fig_has_fields(v)) return std::nullopt;
        const KiwiValue* b = v->find("boolValue");
        if (b && b->is(KiwiValue::Kind::Bool)) return t.boolean(b->as_bool());
        return std::nullopt;
    }
    // Unknown types and expressions nested too deeply both end here. The limit bounds the
    // recursion through fig_map_variable_data; aliases and literals are handled above, so they
    // still map at the deepest level.
    if (type != "EXPRESSION" || depth >= kFigMaxExpressionDepth) return std::nullopt;
    const KiwiValue* e = fig_field(v, "expressionValue");
    const auto function = fig_text(fig_field(e, "expressionFunction"));
    if (!function) return std::nullopt;
    const FigOut args = fig_new_array(t);
    // A missing argument list is not a failure: the expression is written with an empty one.
    if (const KiwiValue* list = fig_field(e, "expressionArguments"); list && list->is(KiwiValue::Kind::Array)) {
        for (const KiwiValue& a : list->items()) {
            auto mapped = fig_map_variable_data(t, &a, depth + 1);
            // Arguments are told apart by position, so one that cannot be mapped drops the whole
            // expression. Skipping it would move the later ones forward: a divisor could end up as
            // the dividend.
            if (!mapped) return std::nullopt;
            args.push(*mapped);
        }
    }
    // Two functions have other names in the output; the rest keep theirs, known or not.
    const std::string_view name = *function == "DIVIDE"     ? std::string_view("DIVISION")
                                  : *function == "MULTIPLY" ? std::string_view("MULTIPLICATION")
                                                            : *function;
    return fig_object(t, "expressionFunction", name, "expressionArguments", args);
}

}  // namespace

// Reads floatValue alone, and gives nothing for a null record or one that is not an object.
std::optional<double> fig_float_value(const KiwiValue* v) noexcept {
    if (!v || !v->is(KiwiValue::Kind::Object)) return std::nullopt;
    return fig_number(v->find("floatValue"));
}

// Unwraps a record into its type and value and leaves the value to variable_value, which calls
// back here for each argument with depth raised by one. Both dataType and value are required.
std::optional<FlatRef> fig_map_variable_data(FlatJson& t, const KiwiValue* record, std::uint64_t depth) {
    if (!record || !record->is(KiwiValue::Kind::Object)) return std::nullopt;
    const KiwiValue* value = record->find("value");
    const auto type = fig_text(record->find("dataType"));
    if (!value || !type) return std::nullopt;
    auto mapped = variable_value(t, *type, value, depth);
    if (!mapped) return std::nullopt;
    const FigOut out{t, fig_object(t, "type", *type, "value", *mapped)};
    // For an alias or expression, type tells only the form, so the type it resolves to is passed
    // on when the record has it.
    if (const auto resolved = fig_text(record->find("resolvedDataType"))) out.put("resolvedType", *resolved);
    return out.ref();
}

}  // namespace zelto
