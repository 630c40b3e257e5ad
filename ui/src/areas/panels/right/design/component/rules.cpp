// What the component panel's rows show and send, apart from drawing: override and field lists,
// generated names, preferred lists, stored swap values and the description's cut.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <set>

#include "panels/right/design/component/panel.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/ui/i18n/translate.hpp"

namespace zelto::shell {

namespace {

// In key byte order, so the rows come out sorted.
constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kOverrideGroups{{
    {"alignment", ui_tr_key("Alignment")},
    {"characters", ui_tr_key("Text content")},
    {"component", ui_tr_key("Swapped instance")},
    {"corners", ui_tr_key("Corner radius")},
    {"effects", ui_tr_key("Effects")},
    {"exports", ui_tr_key("Export settings")},
    {"fills", ui_tr_key("Fill")},
    {"gap", ui_tr_key("Gap")},
    {"grids", ui_tr_key("Layout grids")},
    {"interactions", ui_tr_key("Interactions")},
    {"name", ui_tr_key("Layer name")},
    {"opacity", ui_tr_key("Opacity & blend")},
    {"padding", ui_tr_key("Padding")},
    {"position", ui_tr_key("Position")},
    {"props", ui_tr_key("Instance properties")},
    {"size", ui_tr_key("Size")},
    {"slot", ui_tr_key("Slot content")},
    {"strokes", ui_tr_key("Stroke")},
    {"textStyle", ui_tr_key("Text style")},
    {"visible", ui_tr_key("Visibility")},
}};

constexpr std::size_t kDescriptionMax = 10'000;

}  // namespace

std::vector<std::pair<std::string_view, std::string_view>> override_group_rows(const Node& layer) {
    std::vector<std::pair<std::string_view, std::string_view>> out;
    const std::set<std::string>& keys = layer.overrides();
    for (const auto& g : kOverrideGroups)
        if (keys.contains(std::string(g.first))) out.push_back(g);
    return out;
}

std::vector<BindableField> bindable_fields(const Node& layer) {
    std::vector<BindableField> out{{"visible", ui_tr_key("Visibility"), "boolean"}};
    if (layer.is<TextData>()) out.push_back({"characters", ui_tr_key("Text"), "text"});
    else if (layer.is<FrameKind>()) out.push_back({"slot", ui_tr_key("Slot"), "slot"});
    else if (layer.is<InstanceKind>()) out.push_back({"mainComponent", ui_tr_key("Instance"), "instanceSwap"});
    return out;
}

std::string free_property_name(const std::map<std::string, PropDef>& props, std::string_view label) {
    std::string name(label);
    for (std::uint64_t n = 2; props.contains(name); ++n) name = fmt::format("{} {}", label, n);
    return name;
}

std::string new_property_name(const std::map<std::string, PropDef>& props, std::span<const std::string> axes) {
    for (std::uint64_t n = 1;; ++n) {
        std::string name = fmt::format("Property {}", n);
        if (!props.contains(name) && std::find(axes.begin(), axes.end(), name) == axes.end()) return name;
    }
}

std::string new_value_name(std::span<const std::string> values) {
    for (std::uint64_t n = values.size() + 1;; ++n) {
        std::string name = fmt::format("Value {}", n);
        if (std::find(values.begin(), values.end(), name) == values.end()) return name;
    }
}

std::vector<NodeId> preferred_toggled(std::span<const NodeId> list, NodeId id) {
    std::vector<NodeId> out;
    bool had = false;
    for (NodeId p : list) {
        if (p == id) had = true;
        else out.push_back(p);
    }
    if (!had) out.push_back(id);
    return out;
}

std::optional<NodeId> swap_value_component(const Document& doc, const Json& value) {
    std::optional<NodeId> id;
    if (value.is_string()) {
        if (auto parsed = doc_parse_node_id(value.get_ref<const std::string&>())) id = *parsed;
    } else if (value.is_number_unsigned()) {
        id = value.get<NodeId>();
    } else if (value.is_number_integer()) {
        if (value.get<std::int64_t>() >= 0) id = static_cast<NodeId>(value.get<std::int64_t>());
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        if (d >= 0 && d < 1.8e19 && d == static_cast<double>(static_cast<NodeId>(d))) id = static_cast<NodeId>(d);
    }
    if (!id || !doc_node(doc, *id)) return std::nullopt;
    return id;
}

std::string description_cut(std::string_view text) {
    // Only text longer than the limit in bytes can be longer in characters.
    if (text.size() <= kDescriptionMax) return std::string(text);
    return utf8_prefix(text, kDescriptionMax);
}

std::vector<std::string_view> instance_menu_rows(bool main_missing, bool nested) {
    std::vector<std::string_view> rows;
    if (!main_missing) {
        rows.push_back(ui_tr_key("Go to main component"));
        rows.push_back(ui_tr_key("Push changes to main component"));
    } else if (!nested) {
        rows.push_back(ui_tr_key("Restore main component"));
    }
    rows.push_back(ui_tr_key("Reset all changes"));
    if (!nested) rows.push_back(ui_tr_key("Detach instance"));
    return rows;
}

LibrarySwapList library_swap_list(const Document& doc, const PublishedLibrary& library, const LibraryLink& link,
                                  NodeId main) {
    LibrarySwapList out{link.id, library.manifest.name.empty() ? link.name : library.manifest.name, {}};
    std::set<NodeId> mine{main};
    if (const Node* m = doc_node(doc, main); m && m->parent)
        if (const Node* p = doc_node(doc, *m->parent); p && p->is<ComponentSetKind>()) mine.insert(p->id);
    std::set<NodeId> current;
    for (const ImportedComponent& c : doc.libraries->components)
        if (c.library == link.id)
            for (const auto& [theirs, ours] : c.ids)
                if (mine.contains(ours)) current.insert(theirs);
    for (const LibraryAsset& a : library.manifest.components)
        if (a.published) out.components.push_back({a.id, a.name, current.contains(a.id)});
    return out;
}

}  // namespace zelto::shell
