/*
 * Reads loosely typed JSON request members into the typed values that the control methods work
 * with, and turns annotation filters to and from text. A member that is absent or of the wrong
 * type gives an empty optional or leaves a default in place, so the caller decides whether that is
 * an error and words it. The functions keep no state between calls, and the id list and the picker
 * target both rely on the same unsigned reader.
 */
#include "zelto/app/control_params.hpp"

#include <algorithm>

#include "zelto/base/ascii.hpp"
#include "zelto/engine/annotations.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/i18n/translate.hpp"

namespace zelto {

// The unsigned test comes first because a value above the signed 64-bit maximum would turn
// negative if read as signed. So 7 passes, while -1 and the float 3.0 are refused.
std::optional<std::uint64_t> control_param_unsigned(const Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v.get<std::int64_t>());
    return std::nullopt;
}

std::optional<std::uint64_t> control_param_unsigned(const Json& params, std::string_view name) {
    if (!params.is_object()) return std::nullopt;
    auto it = params.find(name);
    return it == params.end() ? std::nullopt : control_param_unsigned(*it);
}

ColorPickerTarget control_color_picker_target(const Json& member, const DocTab* tab) {
    ColorPickerTarget t;
    if (member.is_object()) {
        if (auto it = member.find("fills"); it != member.end() && it->is_boolean()) t.fills = it->get<bool>();
        // Capped before it is stored: 5000 becomes 1000, and a negative or fractional index leaves
        // the default.
        if (auto i = control_param_unsigned(member, "index")) t.index = std::min<std::uint64_t>(*i, 1000);
    }
    // The ids come from the tab's current selection, not from the request.
    if (tab) t.ids = tab->selection;
    return t;
}

std::optional<std::string> control_param_text(const Json& value, std::string_view name) {
    if (!value.is_object()) return std::nullopt;
    auto it = value.find(name);
    if (it == value.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Elements that name no node are skipped without an error, while order and duplicates stay: [7,
// -1, 7] gives 7, 7. The result can therefore be empty for a non-empty input.
std::vector<NodeId> control_param_ids(std::span<const Json> elements) {
    std::vector<NodeId> out;
    for (const Json& e : elements) {
        if (e.is_string()) {
            if (auto id = doc_parse_node_id(e.get<std::string>())) out.push_back(*id);
        } else if (auto n = control_param_unsigned(e)) {
            out.push_back(*n);
        }
    }
    return out;
}

// A present but null id comes back as a JSON null, distinct from the empty result for no id.
std::optional<Json> control_take_id(Json value) {
    if (!value.is_object()) return std::nullopt;
    auto it = value.find("id");
    if (it == value.end()) return std::nullopt;
    return std::move(*it);
}

std::optional<StylePickerKind> style_picker_kind_from_name(std::string_view name) {
    if (name == "fill") return StylePickerKind::fill;
    if (name == "stroke") return StylePickerKind::stroke;
    if (name == "effect") return StylePickerKind::effect;
    if (name == "grid") return StylePickerKind::grid;
    if (name == "text") return StylePickerKind::text;
    return std::nullopt;
}

std::optional<AnnotationFilter> annotation_filter_parse(std::span<const AnnotationCategory> categories,
                                                        std::string_view text) {
    const std::string_view t = ascii_trim(text);
    // The two fixed words are tried before the categories, so a category bearing either name can't
    // be chosen by text.
    if (ascii_iequal(t, "none")) return AnnotationFilterNone{};
    if (ascii_iequal(t, "all")) return AnnotationFilterAll{};
    if (auto c = cmd_annotation_category_find(categories, t)) return AnnotationFilterCategory{c->id};
    return std::nullopt;
}

std::string annotation_filter_label(const AnnotationFilter& filter, std::span<const AnnotationCategory> categories) {
    if (std::holds_alternative<AnnotationFilterNone>(filter)) return std::string(ui_tr_text("No category"));
    if (const auto* c = std::get_if<AnnotationFilterCategory>(&filter))
        for (const AnnotationCategory& k : categories)
            if (k.id == c->id) return k.name;
    // Also reached when the filter's category is no longer in the list.
    return std::string(ui_tr_text("All categories"));
}

}  // namespace zelto
