// Clicks on the clickable areas of plugin widgets.
#include "areas/tools/pointer/widget_click.hpp"

#include <cmath>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/routines/command_steps.hpp"
#include "zelto/engine/tools/pick.hpp"

namespace zelto {

// Walks the ids from the back, so where areas overlap the later id wins. The target's name is
// returned as a copy and does not depend on the document afterwards.
std::optional<std::string> engine_widget_target_at(const Document& doc, std::span<const NodeId> ids, Point p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        const Node* n = doc_node(doc, *it);
        if (!n || !n->visible) continue;
        const auto& data = n->plugin_data();
        auto found = data.find(kWidgetTargetKey);
        if (found == data.end()) continue;
        // Half-open, so two targets side by side never both claim the line between them.
        auto box = doc_node_world_bounds(doc, *it);
        if (box && p.x >= box->x0 && p.x < box->x1 && p.y >= box->y0 && p.y < box->y1) return found->second;
    }
    return std::nullopt;
}

// The search covers the whole widget and not just the layer that was hit, so a click on a label
// lying over a clickable area still finds that area.
std::optional<WidgetTarget> tool_widget_target_at(const Document& doc, Point p, NodeId layer) {
    const auto root = plugin_widget_root(doc, layer);
    if (!root) return std::nullopt;
    const std::vector<NodeId> ids = doc_subtree_ids(doc, *root);
    auto target = engine_widget_target_at(doc, ids, p);
    if (!target) return std::nullopt;
    return WidgetTarget{*root, std::move(*target)};
}

void tool_widget_click_at(Engine& e, const DocTab& tab, double x, double y, double tolerance) {
    // Copies: the click's command may replace the tab's document and move the tab in the list.
    const DocPtr doc = tab.document;
    const TabId on = tab.id;
    // The tolerance helps only in picking the layer; the area itself is then tested with the exact
    // point, so a near miss can pick a layer and still find no target.
    const auto layer = tool_pick_layer_at(e, &tab, *doc, tab.page, x, y, tolerance);
    if (!layer) return;
    auto found = tool_widget_target_at(*doc, {x, y}, *layer);
    if (!found) return;
    Json args = Json::object();
    args["id"] = static_cast<std::uint64_t>(found->root);
    args["target"] = std::move(found->target);
    // When clicks are sliced, the call is only queued as an effect with the tab's id, and this
    // function neither runs the command nor reports its failure.
    if (engine_context(e).widget_clicks_sliced()) {
        engine_push_effect(e, "plugin.widgetClick", Json{{"tab", on}, {"args", std::move(args)}});
        return;
    }
    if (auto done = e.execute(on, "widget.click", args); !done) e.notify(cmd_error_fmt(done.error()));
}

}  // namespace zelto
