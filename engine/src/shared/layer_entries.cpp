/*
 * Builds the small JSON record that describes one layer, with its type given as an upper-case name
 * looked up by the kind's variant index.
 */
#include "zelto/engine/routines/layer_entries.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <system_error>
#include <variant>

#include "zelto/base/json.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/routines/comment_frame.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {

std::string_view layer_type_name(const NodeKind& kind) {
    // Must follow the order of the alternatives in NodeKind. The assertion below catches a missing
    // name, not two swapped ones.
    static constexpr std::string_view kNames[] = {
        "PAGE",   "FRAME", "GROUP", "SECTION",           "RECTANGLE", "ELLIPSE",       "POLYGON",  "STAR",
        "LINE",   "VECTOR", "TEXT", "BOOLEAN_OPERATION", "COMPONENT", "COMPONENT_SET", "INSTANCE", "SLICE"};
    static_assert(std::size(kNames) == std::variant_size_v<NodeKind>);
    return kNames[kind.index()];
}

std::optional<Json> select_layer_entry(NodeId id, std::uint64_t depth, const Document& doc) {
    const Node* n = doc_node(doc, id);
    // An id with no node gives no entry rather than an empty object.
    if (n == nullptr) return std::nullopt;
    Json out = Json::object();
    out["id"] = id;
    out["name"] = n->name;
    out["type"] = std::string(layer_type_name(n->kind));
    out["depth"] = depth;
    return out;
}

}  // namespace zelto
