/*
 * Reads node ids out of a command's JSON arguments and writes a list of them back as a JSON array.
 * Both readers can return empty after noting a fault, so an empty result alone doesn't tell an
 * absent argument from a malformed one.
 */
#include "zelto/engine/args_ids.hpp"

#include <cmath>

#include "core/arg_faults.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/engine/args.hpp"

namespace zelto {

std::optional<NodeId> cmd_parent_arg(const Json& args) {
    const Json* v = cmd_arg_value_opt(args, "parent");
    if (!v) return std::nullopt;
    if (v->is_number_float()) {
        double d = v->get<double>();
        // The bound is 2^64, the first whole double past 64 bits: 5.0 gives node 5, while 5.5,
        // -1.0 and NaN are faults.
        if (std::isfinite(d) && d >= 0 && d == std::floor(d) && d < 18446744073709551616.0)
            return saturating_cast<NodeId>(d);
        cmd_arg_note_fault("parent", "must be a node id");
        return std::nullopt;
    }
    return cmd_arg_node_id_opt(args, "parent");
}

std::vector<NodeId> cmd_arg_explicit_ids(const Json& args) {
    // The target list's reading without its fallback to the selection.
    if (!cmd_arg_value_opt(args, "ids") && !cmd_arg_value_opt(args, "id")) return {};
    return cmd_arg_target_ids(nullptr, args);
}

Json node_ids_json(std::span<const NodeId> ids) {
    Json arr = Json::array();
    arr.get_ref<Json::array_t&>().reserve(ids.size());
    for (NodeId id : ids) arr.push_back(Json(static_cast<std::uint64_t>(id)));
    return arr;
}

}  // namespace zelto
