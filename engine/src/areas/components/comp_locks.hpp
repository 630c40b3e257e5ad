#pragma once
// Edit locks inside instances: what only the main component may change. Each check compares the
// document before an edit with the document after it, on the layers the edit itself changed
// (`ids`, ascending: the after document's changed ids, less any the caller knows hold nothing to find).
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelto/document/document.hpp"

namespace zelto {

struct EngineCaches;

// Why the edit of this layer is refused ("A layer's position", …), or none.
std::optional<std::string_view> comp_locked_change_reason(const Document& before, const Document& after, NodeId id);
// Whether the change of `group` (position or size) on the layer comes from layout, not the user.
bool comp_change_follows_layout(const Document& after, const Document& before, NodeId id, std::string_view group);
// The structure lock's message, or none.
std::optional<std::string> comp_check_locked_structure(const Document& before, const Document& after,
                                                       std::span<const NodeId> ids);
// The property lock's message, or none.
std::optional<std::string> comp_check_locked_properties(const Document& before, const Document& after,
                                                        std::span<const NodeId> ids);
// Whether the layer's move keeps every locked instance layer's structure.
bool comp_move_keeps_instance_structure(const Document& before, const Document& after, NodeId id);
// The lock refusal of a drag on these layers, for the canvas tools; `move` adds the structure test.
bool comp_drag_locked(const Document& before, const Document& after, NodeId id, bool move);
// The executor's structure stage: the structure lock, then instances placed inside their own main.
std::optional<std::string> comp_check_instance_structure(const Document& before, const Document& after,
                                                         std::span<const NodeId> ids, EngineCaches* caches);
// Instances the edit placed inside a main that they show at some depth: the message, or none.
std::optional<std::string> comp_check_instance_cycles(const Document& before, const Document& after,
                                                      std::span<const NodeId> ids, EngineCaches* caches);

}  // namespace zelto
