#pragma once
// What every vector edit command shares: the session it needs, the lenient readers of index,
// handle and point lists, the points a per-point command targets and the layer it writes.
#include <cstdint>
#include <expected>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {

class Engine;
struct DocTab;

// Most pairs and points one list argument takes.
inline constexpr std::size_t kVecListMax = 100'000;

// A copy of the active tab's session; "not in vector edit mode" without one, NoDocument without a tab.
[[nodiscard]] std::expected<VectorEditSession, CmdError> vec_session_snapshot(const DocTab* tab);
// The tab and its session, for commands that change the session in place; NoDocument without a tab.
[[nodiscard]] std::expected<DocTab*, CmdError> vec_session_tab(DocTab* tab);

// An index read leniently: a number 0 <= n < 1e9, truncated; none otherwise.
std::optional<std::uint64_t> vec_json_index(const Json& v);
// The elements of an array that read as indices; anything else reads as an empty list.
std::vector<std::uint64_t> cmd_json_index_list(const Json& v);
// [segment, start] pairs whose start is a JSON boolean, at most kVecListMax of them.
std::vector<std::pair<std::uint64_t, HandleSide>> cmd_json_handle_list(const Json& v);
// [x, y] pairs that both read as numbers, at most kVecListMax of them.
std::vector<Point> cmd_json_point_list(const Json& v);
// `key` as an index: "`{}` must be a number" or "`{}` out of range" as InvalidParams of `cmd`.
[[nodiscard]] std::expected<std::uint64_t, CmdError> vec_arg_index(std::string_view cmd, const Json& args,
                                                                   std::string_view key);

// `key` as the index of one of the segments of layer `node`'s network: vec_arg_index's errors, or
// the argument named when it is past the end.
[[nodiscard]] std::expected<std::uint64_t, CmdError> vec_arg_segment(std::string_view cmd, const Json& args,
                                                                     std::string_view key, const Document& doc, NodeId node);

struct VecLayerPoints {
    NodeId node = 0;
    std::vector<std::uint64_t> vertices;
};
// The points a per-point command works on: `vertices` of the active layer when the arguments hold
// that array (each element one of its point indexes, else the error naming `vertices`), else every
// edited layer's selection (with the ends of selected segments when asked), the active layer first;
// empty lists left out.
[[nodiscard]] std::expected<std::vector<VecLayerPoints>, CmdError> vec_point_targets(const DocTab* tab, const Json& args,
                                                                                     bool segment_ends);

// The layer's network for writing (the layer marked changed); "not a vector" for a missing or
// non-vector layer.
[[nodiscard]] std::expected<VectorNetwork*, CmdError> vec_network_mut(Document& doc, NodeId id);
// The network of a vector layer, or null.
const VectorNetwork* vec_network_of(const Document& doc, NodeId id);

// Drops the further edited layers that are gone or no longer vector layers; the rest keep only
// indices in range of their networks, in order.
void vec_session_clamp_others(VectorEditSession& s, const Document& doc);
// Keeps the tab's vector editing only on an existing vector layer of its current page, its indices
// in range; the step of engine_tab_sanitize that the core leaves to vector editing.
void vec_session_settle(DocTab& tab);

// Offsets and points from page space into a layer: through the linear part of its world
// transform's inverse, and through the whole inverse. Not finite when the transform is singular.
Point vec_page_offset_to_local(const Document& doc, NodeId id, double dx, double dy);

}  // namespace zelto
