/*
 * Turns node ids into a JSON array of unsigned numbers, and makes given layers the selection while
 * returning their ids under `ids`.
 */
#include "edit_targets.hpp"

namespace zelto {

Json node_ids_json(const std::vector<NodeId>& ids) {
    Json arr = Json::array();
    arr.get_ref<Json::array_t&>().reserve(ids.size());
    for (NodeId id : ids) arr.push_back(Json(static_cast<std::uint64_t>(id)));
    return arr;
}

Json select_made_layers(Engine& e, const std::vector<NodeId>& ids) {
    engine_set_selection(e, ids);
    Json out = Json::object();
    out["ids"] = node_ids_json(ids);
    return out;
}

}  // namespace zelto
