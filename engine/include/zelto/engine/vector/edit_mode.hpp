#pragma once
// Vector edit mode as a whole: which selections may enter it together, leaving it, the vector tool
// switch and the mode's keys.
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {

class Engine;
struct DocTab;

// The ids when the list is not empty and every id names a rectangle, ellipse, polygon, star, line,
// boolean group or vector layer; none otherwise.
std::optional<std::vector<NodeId>> vec_editable_targets(const Document& doc, std::span<const NodeId> ids);

// Leaves the mode on the tab: the session goes, and the canvas tool's drag ends with its gesture
// cancelled, so nothing the drag did outlives it.
void vec_edit_end(Engine& e, DocTab& tab);

// Ends the drag as leaving does, then stores the tool in the tab's session, clears the region hover
// and, for any tool but the pen, the pen's open end.
void vec_set_tool(Engine& e, DocTab& tab, VectorTool tool);

// The mode's keys on the tab the key entry runs on (names compared exactly): true when the key was
// used, false for a key the mode has no use for (and for any key without a session on the tab), or the
// error of the command it ran.
[[nodiscard]] std::expected<bool, CmdError> vec_edit_key(Engine& e, DocTab& tab, std::string_view key, bool shift,
                                                         bool alt, bool command);

}  // namespace zelto
