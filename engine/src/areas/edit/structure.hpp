#pragma once
// Wrapping layers and boolean groups, which other parts of the engine call; the page-space moves
// and boxes beside them are shared routines.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "zelto/curves/rect.hpp"

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "shared/layer_moves.hpp"

namespace zelto {

class Engine;

// The container cmd_wrap_layers makes: boolean groups in the order of BoolOp, then group, frame and
// section.
enum class WrapKind : std::uint8_t { union_, subtract, intersect, exclude, group, frame, section };

// Puts the targets (`ids`, `id` or the selection; top-level ones only) into a new container just
// above the top-most of them, without moving anything on the page; selects it and answers
// {"id": container}. Errors name `object.group` whatever command asked.
[[nodiscard]] CmdResult cmd_wrap_layers(DocTab* tab, const Json& args, WrapKind kind);

// Boolean groups by command: one boolean group target gets `op` (and its operands follow it);
// targets that all sit in boolean groups get `op` as their own operation (cleared where it equals
// their group's); anything else is wrapped in a new boolean group. Target errors name `cmd`.
[[nodiscard]] CmdResult cmd_boolean_op(DocTab* tab, std::string_view cmd, const Json& args, BoolOp op);
// "Union", "Subtract", "Intersect" or "Exclude": a new boolean group's name.
std::string_view cmd_boolean_op_label(BoolOp op);
// A name that is exactly an operation's label follows the operation; any other name stays.
std::string cmd_boolean_group_name(std::string_view name, BoolOp op);
// The operation that applies to the layers: one boolean group's own, or the effective operation
// its operands share; none otherwise.
std::optional<BoolOp> cmd_boolean_current_op(const Document& doc, const std::vector<NodeId>& ids);

}  // namespace zelto
