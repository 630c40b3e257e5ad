// Values of pinned properties, read from the inspector's sections of the layer, and listing entries.
#include "zelto/engine/annotations.hpp"

namespace zelto {

// Finds what a pinned property currently shows by matching the inspector's sections and rows by
// their text, then turns the results into JSON for listings. Values are worked out on each call
// and not stored with the annotation, so a listing follows later changes to the layer. A property
// the layer does not have yields an empty optional, which stays in the list and is written as a
// null value, so the pin remains visible.
std::optional<PinnedValue> cmd_annotation_pinned_value(std::span<const InspectSection> sections,
                                                       const AnnotationProperty& property) {
    const InspectSection* section = nullptr;
    for (const InspectSection& s : sections)
        if (s.title == property.section) {
            section = &s;
            break;
        }
    if (!section) return std::nullopt;
    // With a short label the property is exactly one row, such as "Radius" in "Layout"; if that
    // row is absent there is no value.
    if (property.short_label) {
        for (const InspectRow& r : section->rows)
            if (r.label == *property.short_label)
                return PinnedValue{std::string(property.label), r.value, r.color, r.token};
        return std::nullopt;
    }
    // Every row of the section that no other property of it claims by its short label.
    const auto claimed = [&](const std::string& label) {
        // The section is compared as well because short labels repeat across sections: "Align" is
        // used in both "Auto layout" and "Typography".
        for (const AnnotationProperty& p : annotation_properties())
            if (p.section == property.section && p.short_label && *p.short_label == label) return true;
        return false;
    };
    std::optional<PinnedValue> out;
    for (const InspectRow& r : section->rows) {
        if (claimed(r.label)) continue;
        // A "Solid" row gives just its value and others keep their label in front, so a solid row
        // followed by another reads as "value, label value".
        const std::string text = r.label == "Solid" ? r.value : r.label + " " + r.value;
        if (!out) {
            // Colour and token come from the first row alone; later rows only extend the text.
            out = PinnedValue{std::string(property.label), text, r.color, r.token};
        } else {
            out->value += ", " + text;
        }
    }
    return out;
}

bool cmd_annotation_pinned_has_value(std::span<const InspectSection> sections, const AnnotationProperty& property) {
    return cmd_annotation_pinned_value(sections, property).has_value();
}

// Inspects the layer once and shares the sections among all pins, and skips that work when nothing
// is pinned. Stored ids that match no row of the property table are left out.
std::vector<PinnedEntry> cmd_annotation_pinned_values(const Document& doc, NodeId layer, const Annotation& a) {
    std::vector<PinnedEntry> out;
    if (a.properties.empty()) return out;
    const std::vector<InspectSection> sections = dev_inspect_sections(doc, layer, ColorFormat::hex);
    for (const std::string& id : a.properties)
        if (auto row = cmd_annotation_property_find(id)) out.emplace_back(*row, cmd_annotation_pinned_value(sections, *row));
    return out;
}

Json cmd_annotation_pinned_json(std::span<const PinnedEntry> values) {
    Json out = Json::array();
    for (const auto& [row, value] : values) {
        Json o = Json::object();
        o["property"] = std::string(row.id);
        o["label"] = std::string(row.label);
        // No value becomes an explicit null, while token and color are simply omitted when absent.
        if (!value) {
            o["value"] = nullptr;
        } else {
            o["value"] = value->value;
            if (value->token) o["token"] = *value->token;
            if (value->color) o["color"] = *value->color;
        }
        out.push_back(std::move(o));
    }
    return out;
}

Json cmd_annotation_list_entry(const Document& doc, NodeId layer, std::uint64_t index, const Annotation& a) {
    const Node* n = doc_node(doc, layer);
    Json o = Json::object();
    o["id"] = Json(static_cast<std::uint64_t>(layer));
    o["name"] = n ? n->name : std::string();
    o["index"] = Json(index);
    o["label"] = a.label;
    o["properties"] = cmd_annotation_pinned_json(cmd_annotation_pinned_values(doc, layer, a));
    // An annotation whose category is gone gets no `category` key, the same as one that never had
    // one.
    if (auto c = cmd_annotation_category_of(doc, a)) o["category"] = cmd_annotation_category_json(*c);
    return o;
}

}  // namespace zelto
