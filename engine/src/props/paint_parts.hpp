#pragma once
// The paint family of the applier, split by subject: paints and effects, stroke geometry, corners.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/doc/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto::paint_keys {

struct KeyCtx {
    std::string_view cmd;
    Document& doc;
    NodeId id;
    const std::string& key;
};

CmdError bad(const KeyCtx& c, std::string msg);
// The node for writing, or NoSuchNode.
[[nodiscard]] std::expected<Node*, CmdError> node_of(const KeyCtx& c);

// Each answers none for a key outside its subject.
std::optional<CmdStatus> apply_paint_list_key(const KeyCtx& c, const Json& v);  // fills, strokes, effects
std::optional<CmdStatus> apply_stroke_key(const KeyCtx& c, const Json& v);      // stroke geometry
std::optional<CmdStatus> apply_corner_key(const KeyCtx& c, const Json& v);      // radii, smoothing

}  // namespace zelto::paint_keys
