#pragma once
// Small routines of the edit, selection, comment and code areas: width profile points, command
// batches, layer entries of point queries, comment text search and CSS shadows.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/doc/comment.hpp"
#include "zelto/doc/effect.hpp"
#include "zelto/doc/width_profile.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {

// One element of a width profile's point list; none makes the whole profile invalid.
std::optional<WidthPoint> cmd_width_point(const Json& v);

struct BatchEntry {
    std::string command;
    Json params;
};
// Runs the entries in order; the first error stops the batch and is its error.
std::expected<std::vector<Json>, CmdError> cmd_batch_step(Engine& e, const std::vector<BatchEntry>& entries);

// "PAGE", "FRAME", ... in kind order.
std::string_view layer_type_name(const NodeKind& kind);
// {id, name, type, depth}; none for a missing node.
std::optional<Json> select_layer_entry(NodeId id, std::uint64_t depth, const Document& doc);

// The frame a thread belongs to, as the comment code finds it.
using CommentFrameOf = std::function<std::optional<NodeId>(const Document&, const Comment&)>;
// `search` is already trimmed and lower-cased.
bool proto_comment_matches_text(const Comment& thread, std::string_view search, const Document& doc,
                                const CommentFrameOf& frame_of);
// The same with the thread's frame as `proto_comment_frame` finds it.
bool proto_comment_matches_text(const Comment& thread, std::string_view search, const Document& doc);

// "2px 4.5px 8.26px 0px <colour>", "inset ..." for inner shadows; none for other kinds.
std::optional<std::string> dev_css_shadow(const Effect& effect);
// At most two decimals, whole values without a point, non-finite as 0.
std::string dev_css_number(double v);

}  // namespace zelto
