/*
 * Reads a widget's owner, state and click targets from the plugin data on document nodes. Nothing
 * here changes the document, and a missing node or a bad entry gives an empty answer and no error,
 * so a caller can't tell absent state from unreadable state. `widget_list_entry` joins the other
 * readers' answers into one row.
 */
#include "areas/dev/widget_reads.hpp"

#include <algorithm>

#include "zelto/codec/json_text.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/routines/widget_keys.hpp"

namespace zelto {

bool widget_is(const Node& n) { return n.is<FrameKind>() && n.plugin_data().contains(kWidgetKey); }

std::optional<std::string> widget_plugin_of(const Document& doc, NodeId widget) {
    const Node* n = doc_node(doc, widget);
    if (!n || !n->is<FrameKind>()) return std::nullopt;
    const auto& data = n->plugin_data();
    auto found = data.find(kWidgetKey);
    if (found == data.end()) return std::nullopt;
    return found->second;
}

Json widget_state(const Document& doc, NodeId widget) {
    const Node* n = doc_node(doc, widget);
    if (!n) return Json::object();
    const auto& data = n->plugin_data();
    auto found = data.find(kWidgetStateKey);
    // The size is checked before parsing, so an overlong text is never parsed; one of exactly the
    // limit is still read.
    if (found == data.end() || found->second.size() > kWidgetStateReadBytes) return Json::object();
    auto parsed = codec_parse_json(found->second);
    if (!parsed || !parsed->is_object()) return Json::object();
    return std::move(*parsed);
}

std::vector<std::string> widget_targets(const Document& doc, NodeId widget) {
    std::vector<std::string> out;
    for (NodeId id : doc_subtree_ids(doc, widget)) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        const auto& data = n->plugin_data();
        auto found = data.find(kWidgetTargetKey);
        // Keeps the first of equal targets: layers marked `press`, `deep`, `press` give `press`,
        // `deep`.
        if (found != data.end() && std::ranges::find(out, found->second) == out.end()) out.push_back(found->second);
    }
    return out;
}

Json widget_list_entry(const Document& doc, NodeId widget) {
    // May be null; the entry then still has its id, with an empty name.
    const Node* n = doc_node(doc, widget);
    Json out = Json::object();
    out["id"] = static_cast<std::uint64_t>(widget);
    out["plugin"] = widget_plugin_of(doc, widget).value_or("");
    out["name"] = n ? n->name : std::string();
    const auto page = doc_page_of(doc, widget);
    out["page"] = page ? Json(static_cast<std::uint64_t>(*page)) : Json(nullptr);
    out["state"] = widget_state(doc, widget);
    Json targets = Json::array();
    for (std::string& t : widget_targets(doc, widget)) targets.push_back(std::move(t));
    out["targets"] = std::move(targets);
    return out;
}

}  // namespace zelto
