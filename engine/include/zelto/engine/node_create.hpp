#pragma once
// Creating layers by command: the kind templates, node.create and its typed forms, frame presets.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/node.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

class Engine;

struct KindTemplate {
    NodeKind kind;
    std::string_view default_name;
};

// The kind and default name of a type word ("rect", "Circle", ...); none for other words.
std::optional<KindTemplate> node_kind_template(std::string_view type);

// The name node.create gives a layer made without one: a text layer's first line (up to 64
// characters) when it holds more than white space; a numbered "Frame", "Group", "Component" or
// "Section" past the largest number in the tab's document; otherwise the type's default name.
std::string cmd_new_layer_name(DocTab* tab, const NodeKind& kind, std::string_view default_name);
// Whether a `props` value sets a fill: an object with `fill`, `fills` or `fillStyle`.
bool cmd_props_set_fill(const Json& props);

// node.create and the typed creation commands, which only fix the type word.
[[nodiscard]] CmdResult cmd_node_create(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_node_create_as(const CmdCtx& ctx, const Json& args, std::string_view type);

struct FramePreset {
    std::string_view category;
    std::string_view name;
    double width;
    double height;
};

// The built-in frame sizes, in table order.
std::span<const FramePreset> frame_presets();
// The row whose name equals `name` ignoring ASCII case.
const FramePreset* frame_preset_find(std::string_view name);

[[nodiscard]] CmdResult cmd_frame_create(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_frame_presets(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
