#include "zelto/engine/args_ids.hpp"

#include <cmath>
#include <unordered_set>

#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/engine/args.hpp"

namespace zelto {

std::optional<NodeId> cmd_parent_arg(const Json& args) {
    const Json* v = cmd_arg_value_opt(args, "parent");
    if (!v) return std::nullopt;
    if (v->is_number_unsigned()) return v->get<std::uint64_t>();
    if (v->is_number_integer()) {
        auto i = v->get<std::int64_t>();
        return i >= 0 ? std::optional<NodeId>(static_cast<NodeId>(i)) : std::nullopt;
    }
    if (v->is_number_float()) {
        double d = v->get<double>();
        if (std::isfinite(d) && d >= 0 && d == std::floor(d) && d < 18446744073709551616.0)
            return saturating_cast<NodeId>(d);
        return std::nullopt;
    }
    if (v->is_string()) {
        auto id = doc_parse_node_id(v->get<std::string>());
        if (id) return *id;
    }
    return std::nullopt;
}

std::vector<NodeId> cmd_arg_explicit_ids(const Json& args) {
    std::vector<NodeId> out;
    if (args.is_object()) {
        auto it = args.find("ids");
        if (it != args.end() && it->is_array()) {
            // A set in the order of first mention, as the target list reads it.
            std::unordered_set<NodeId> seen;
            for (const Json& el : *it) {
                std::optional<NodeId> id;
                if (el.is_number_unsigned()) id = el.get<std::uint64_t>();
                else if (el.is_number_integer() && el.get<std::int64_t>() >= 0)
                    id = static_cast<NodeId>(el.get<std::int64_t>());
                else if (el.is_string())
                    if (auto parsed = doc_parse_node_id(el.get_ref<const std::string&>())) id = *parsed;
                if (id && seen.insert(*id).second) out.push_back(*id);
            }
            return out;
        }
    }
    if (auto id = cmd_arg_node_id_opt(args, "id")) out.push_back(*id);
    return out;
}

Json node_ids_json(std::span<const NodeId> ids) {
    Json arr = Json::array();
    arr.get_ref<Json::array_t&>().reserve(ids.size());
    for (NodeId id : ids) arr.push_back(Json(static_cast<std::uint64_t>(id)));
    return arr;
}

}  // namespace zelto
