/*
 * Selects the layers a command has just made and returns their ids as its JSON result.
 */
#include "shared/edit_targets.hpp"

#include "zelto/base/json.hpp"
#include "zelto/engine/tab_selection.hpp"

namespace zelto {

Json select_made_layers(DocTab& tab, const std::vector<NodeId>& ids) {
    engine_set_selection(tab, ids);
    Json out = Json::object();
    out["ids"] = node_ids_json(ids);
    return out;
}

}  // namespace zelto
