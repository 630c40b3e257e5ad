#include "shared/edit_targets.hpp"

#include "zelto/base/json.hpp"
#include "zelto/engine/engine_ops.hpp"

namespace zelto {

Json select_made_layers(Engine& e, const std::vector<NodeId>& ids) {
    engine_set_selection(e, ids);
    Json out = Json::object();
    out["ids"] = node_ids_json(ids);
    return out;
}

}  // namespace zelto
