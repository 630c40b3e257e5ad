#include <algorithm>
#include <iterator>

#include "zelto/document/action_depth.hpp"
#include "zelto/format/fig/fig_node_writers.hpp"

namespace zelto {

namespace {

constexpr std::uint32_t kSaturated = 0xFFFFFFFFu;

std::uint32_t next_saturating(std::uint32_t v) { return v == kSaturated ? kSaturated : v + 1; }

const char* prop_type_name(const PropDef& def) {
    if (std::holds_alternative<PropBoolean>(def)) return "BOOL";
    if (std::holds_alternative<PropText>(def)) return "TEXT";
    if (std::holds_alternative<PropInstanceSwap>(def)) return "INSTANCE_SWAP";
    return nullptr;
}

bool same_background(const std::optional<Color>& a, const std::optional<Color>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->r == b->r && a->g == b->g && a->b == b->b && a->a == b->a);
}

void note_overlays(FigWriter& w, const std::vector<Action>& actions, std::uint32_t depth) {
    for (const auto& action : actions) {
        if (const auto* open = std::get_if<ActionOpenOverlay>(&action.v)) {
            auto [it, fresh] = w.overlays.try_emplace(open->dest,
                                                      FigOverlaySettings{open->position, open->close_on_outside, open->background});
            if (!fresh && (it->second.position != open->position || it->second.close_on_outside != open->close_on_outside ||
                           !same_background(it->second.background, open->background)))
                fig_warn(w, "overlays opened with different settings keep the first one's");
        } else if (const auto* cond = std::get_if<ActionConditional>(&action.v)) {
            if (!doc_action_blocks_entered(depth)) continue;
            for (const auto& block : cond->blocks) note_overlays(w, block.actions, depth + 1);
        }
    }
}

void give_layer_ids(FigWriter& w) {
    const Document& doc = w.document;
    std::vector<NodeId> stack(doc.pages.rbegin(), doc.pages.rend());
    while (!stack.empty()) {
        const NodeId id = stack.back();
        stack.pop_back();
        const Node* node = doc_nodes_get(doc.nodes, id);
        if (!node) continue;
        if (w.layer_ids.size() >= kFigMaxLayers) {
            fig_warn(w, "the document has more layers than a .fig file is read with; the rest were left out");
            return;
        }
        // A layer reached twice (a damaged tree) keeps its first id.
        if (!w.layer_ids.emplace(id, static_cast<std::uint32_t>(w.layer_ids.size() + 1)).second) continue;
        if (!fig_instance_has_main(doc, *node)) stack.insert(stack.end(), node->children.rbegin(), node->children.rend());
        if (const auto* page = doc_kind_get<PageKind>(node->kind)) {
            for (std::size_t i = 0; i < page->flows.size(); ++i) {
                w.flow_starts.try_emplace(page->flows[i].start, i, page->flows[i].name);
                if (!page->flows[i].description.empty()) fig_warn(w, "flow descriptions were left out");
            }
        }
        if (const auto* comp = doc_kind_get<ComponentKind>(node->kind)) {
            for (const auto& [name, def] : comp->props) {
                const char* type = prop_type_name(def);
                if (!type) continue;
                auto key = std::pair{name, std::string(type)};
                if (!w.prop_def_ids.contains(key)) w.prop_def_ids.emplace(std::move(key), ++w.definition_counter);
            }
        }
        for (const auto& interaction : node->interactions()) note_overlays(w, interaction.actions, 0);
    }
}

void give_table_ids(FigWriter& w) {
    const Document& doc = w.document;
    std::uint32_t running = next_saturating(static_cast<std::uint32_t>(std::min<std::size_t>(w.layer_ids.size(), kSaturated)));
    const auto take = [&] {
        running = next_saturating(running);
        return running;
    };
    for (const auto& s : doc.styles.get())
        if (!w.style_ids.contains(s.id)) w.style_ids.emplace(s.id, take());
    const auto& vars = doc.variables.get();
    for (const auto& c : vars.collections)
        if (!w.collection_ids.contains(c.id)) w.collection_ids.emplace(c.id, take());
    for (const auto& v : vars.variables)
        if (w.collection_ids.contains(v.collection) && !w.variable_ids.contains(v.id)) w.variable_ids.emplace(v.id, take());
    for (const auto& c : vars.collections)
        for (const auto& m : c.modes) {
            auto key = std::pair{c.id, m.id};
            if (!w.mode_ids.contains(key)) w.mode_ids.emplace(std::move(key), ++w.definition_counter);
        }
}

void append_all(FigFields& to, FigFields from) {
    for (auto& e : from) to.push_back(std::move(e));
}

void write_canvas_fields(FigWriter& w, const Node& page_node, const PageKind& page, FigFields& f) {
    f.push_back({"type", KiwiValue::enumeration("CANVAS")});
    f.push_back({"name", KiwiValue::str(page_node.name)});
    append_all(f, fig_default_node_fields());
    f.push_back({"backgroundColor", fig_color_value(page.background)});
    f.push_back({"backgroundOpacity", KiwiValue::float32(fig_float(page.background.a))});
    f.push_back({"backgroundEnabled", KiwiValue::boolean(true)});
    fig_write_variable_modes(w, page_node, f);
    if (!page.guides.empty()) fig_warn(w, "ruler guides were left out");
    if (!(page.prototype == PrototypeSettings{})) fig_warn(w, "prototype device settings were left out");
}

}  // namespace

bool fig_instance_has_main(const Document& doc, const Node& node) {
    const auto* inst = doc_kind_get<InstanceKind>(node.kind);
    if (!inst) return false;
    const Node* main = doc_nodes_get(doc.nodes, inst->component);
    return main && doc_kind_is<ComponentKind>(main->kind);
}

void fig_write_layer_tree(FigWriter& w, NodeId id, const KiwiValue& parent_guid, std::uint64_t sibling_index,
                          const Node* parent, std::uint64_t depth) {
    auto local = w.layer_ids.find(id);
    const Node* node = doc_nodes_get(w.document.nodes, id);
    if (local == w.layer_ids.end() || !node) return;
    if (depth > kFigMaxNestedLayers) {
        fig_warn(w, "layers nested deeper than 256 levels were left out");
        return;
    }
    FigFields& f = w.layer_fields;
    f.clear();
    f.push_back({"guid", fig_guid_value(1, local->second)});
    f.push_back({"phase", KiwiValue::enumeration("CREATED")});
    f.push_back({"parentIndex", kiwi_object("guid", KiwiValue(parent_guid), "position", KiwiValue::str(fig_position_string(sibling_index)))});
    bool children = true;
    if (const auto* page = doc_kind_get<PageKind>(node->kind))
        write_canvas_fields(w, *node, *page, f);
    else
        children = fig_write_node(w, *node, parent, f, false);
    w.node_changes.push_back(KiwiValue::object(FigFields(std::make_move_iterator(f.begin()), std::make_move_iterator(f.end()))));
    f.clear();
    if (!children) return;
    const KiwiValue guid = fig_guid_value(1, local->second);
    for (std::size_t j = 0; j < node->children.size(); ++j)
        fig_write_layer_tree(w, node->children[j], guid, j, node, depth + 1);
}

KiwiValue fig_write_document(FigWriter& w) {
    give_layer_ids(w);
    give_table_ids(w);
    const Document& doc = w.document;
    FigFields d;
    d.push_back({"guid", fig_guid_value(0, 0)});
    d.push_back({"phase", KiwiValue::enumeration("CREATED")});
    d.push_back({"type", KiwiValue::enumeration("DOCUMENT")});
    d.push_back({"name", KiwiValue::str(doc.name)});
    append_all(d, fig_default_node_fields());
    d.push_back({"documentColorProfile",
                 KiwiValue::enumeration(doc.color_profile == ColorProfile::displayP3 ? "DISPLAY_P3" : "SRGB")});
    w.node_changes.push_back(KiwiValue::object(std::move(d)));
    const KiwiValue root_guid = fig_guid_value(0, 0);
    for (std::size_t i = 0; i < doc.pages.size(); ++i) fig_write_layer_tree(w, doc.pages[i], root_guid, i, nullptr, 0);
    if (!w.style_ids.empty() || !w.collection_ids.empty()) fig_write_internal_canvas(w);
    if (!doc.comments.get().empty()) fig_warn(w, "comments were left out");

    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> ordered;
    ordered.reserve(w.blobs.size());
    for (auto& [bytes, index] : w.blobs) ordered.emplace_back(index, bytes);
    w.blobs.clear();
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<KiwiValue> blobs;
    blobs.reserve(ordered.size());
    for (auto& [index, bytes] : ordered) {
        std::vector<KiwiEntry> blob;
        blob.push_back({"bytes", KiwiValue::bytes(std::move(bytes))});
        blobs.push_back(KiwiValue::object(std::move(blob)));
    }

    // Entries moved in one by one: a braced list would copy the whole node list.
    std::vector<KiwiEntry> root;
    root.reserve(4);
    root.push_back({"type", KiwiValue::enumeration("NODE_CHANGES")});
    root.push_back({"sessionID", KiwiValue::uint(0)});
    root.push_back({"nodeChanges", KiwiValue::array(std::move(w.node_changes))});
    root.push_back({"blobs", KiwiValue::array(std::move(blobs))});
    return KiwiValue::object(std::move(root));
}

}  // namespace zelto
