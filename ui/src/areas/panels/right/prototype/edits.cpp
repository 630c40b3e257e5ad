// Targets of an interaction edit and the fields it writes back.
#include <algorithm>

#include "zelto/base/json.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "panels/right/prototype/edits.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

std::vector<NodeId> proto_edit_targets(WindowFrame wf, NodeId layer) {
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return {layer};
    const std::vector<NodeId>& sel = tab->selection;
    // A lone selection, or a layer outside the selection, edits just itself.
    if (sel.size() <= 1 || std::find(sel.begin(), sel.end(), layer) == sel.end()) return {layer};
    const Document& doc = *tab->document;
    const Node* own = doc_node(doc, layer);
    if (!own) {
        // With no node to compare against, the full selection goes through only if none of its ids
        // exists; a single live node narrows the edit to `layer`.
        const bool none_exists = std::none_of(sel.begin(), sel.end(), [&](NodeId id) { return doc_node(doc, id); });
        return none_exists ? sel : std::vector<NodeId>{layer};
    }
    for (NodeId id : sel) {
        // The pointer test spares comparing the layer with itself; a selected id without a node
        // counts as different.
        const Node* n = doc_node(doc, id);
        // One differing field keeps the edit on the clicked layer: it must never leak to the others.
        if (n != own && (!n || n->interactions() != own->interactions())) return {layer};
    }
    return sel;
}

// The entries of `fields` are copied last, so one named `ids` or `index` would replace the value
// set here.
void proto_set_interaction_fields(WindowFrame wf, NodeId layer, std::uint64_t index, const Json& fields) {
    const std::vector<NodeId> ids = proto_edit_targets(wf, layer);
    Json params = Json::object();
    params["ids"] = node_ids_json(ids);
    params["index"] = index;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) params[it.key()] = it.value();
    (void)shell_run_command(wf, "proto.interaction.set", params);
}

}  // namespace zelto::shell
