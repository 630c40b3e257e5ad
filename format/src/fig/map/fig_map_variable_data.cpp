// Typed variable values: literals, aliases and expressions, as conditions and set values read them.
#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

namespace {

std::optional<Json> variable_value(std::string_view type, const KiwiValue* v, std::uint64_t depth) {
    if (type == "ALIAS") {
        const auto id = fig_ref_guid_id(fig_field(v, "alias"));
        if (!id) return std::nullopt;
        return fig_object("type", "VARIABLE_ALIAS", "id", *id);
    }
    if (type == "FLOAT") {
        if (const auto n = fig_float_value(v)) return Json(*n);
        return std::nullopt;
    }
    if (type == "COLOR") {
        const KiwiValue* c = fig_field(v, "colorValue");
        if (!c) return std::nullopt;
        return fig_map_color(c);
    }
    if (type == "STRING") {
        if (!fig_has_fields(v)) return std::nullopt;
        if (const auto t = fig_text(v->find("textValue"))) return Json(std::string(*t));
        return std::nullopt;
    }
    if (type == "BOOLEAN") {
        if (!fig_has_fields(v)) return std::nullopt;
        const KiwiValue* b = v->find("boolValue");
        if (b && b->is(KiwiValue::Kind::Bool)) return Json(b->as_bool());
        return std::nullopt;
    }
    if (type != "EXPRESSION" || depth >= kFigMaxExpressionDepth) return std::nullopt;
    const KiwiValue* e = fig_field(v, "expressionValue");
    const auto function = fig_text(fig_field(e, "expressionFunction"));
    if (!function) return std::nullopt;
    Json args = Json::array();
    if (const KiwiValue* list = fig_field(e, "expressionArguments"); list && list->is(KiwiValue::Kind::Array)) {
        for (const KiwiValue& a : list->items()) {
            auto mapped = fig_map_variable_data(&a, depth + 1);
            if (!mapped) return std::nullopt;
            args.push_back(std::move(*mapped));
        }
    }
    const std::string name = *function == "DIVIDE"     ? std::string("DIVISION")
                             : *function == "MULTIPLY" ? std::string("MULTIPLICATION")
                                                       : std::string(*function);
    return Json{{"expressionFunction", name}, {"expressionArguments", std::move(args)}};
}

}  // namespace

std::optional<double> fig_float_value(const KiwiValue* v) noexcept {
    if (!v || !v->is(KiwiValue::Kind::Object)) return std::nullopt;
    return fig_number(v->find("floatValue"));
}

std::optional<Json> fig_map_variable_data(const KiwiValue* record, std::uint64_t depth) {
    if (!record || !record->is(KiwiValue::Kind::Object)) return std::nullopt;
    const KiwiValue* value = record->find("value");
    const auto type = fig_text(record->find("dataType"));
    if (!value || !type) return std::nullopt;
    auto mapped = variable_value(*type, value, depth);
    if (!mapped) return std::nullopt;
    Json out{{"type", std::string(*type)}, {"value", std::move(*mapped)}};
    if (const auto resolved = fig_text(record->find("resolvedDataType"))) out["resolvedType"] = std::string(*resolved);
    return out;
}

}  // namespace zelto
