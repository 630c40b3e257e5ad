#pragma once
// Undo and redo of whole document versions and gestures (a drag or typing as one step).
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/gesture_token.hpp"
#include "zelto/engine/tab_id.hpp"

namespace zelto {

// Records one change of the tab: an undo step when labelled, a session batch in a live session.
void engine_push_undo(Engine& e, std::uint64_t tab_id, std::optional<std::string> label, DocPtr before,
                      std::vector<NodeId> selection, NodeId page);
// True when a step was applied, false when there was nothing to apply.
[[nodiscard]] std::expected<bool, CmdError> engine_undo(Engine& e, DocTab& tab);
[[nodiscard]] std::expected<bool, CmdError> engine_redo(Engine& e, DocTab& tab);

// Opens a gesture on the tab, or joins the one already open there.
[[nodiscard]] CmdStatus engine_gesture_begin(Engine& e, DocTab& tab, std::string name);
// Puts back what the tab's gesture began with; nothing for a gesture opened with an owner.
void engine_gesture_cancel(DocTab& tab);
// Closes the tab's gesture as one undo step; nothing for a gesture opened with an owner.
void engine_gesture_end(Engine& e, DocTab& tab);
// Opens a gesture held by `owner` (a short name: "text", "panel") on the tab, or joins the open one.
[[nodiscard]] std::expected<GestureToken, CmdError> engine_gesture_begin(Engine& e, DocTab& tab, std::string name,
                                                                         std::string_view owner);

// The same on the tab with that id: "no document" without it.
[[nodiscard]] CmdStatus engine_gesture_begin(Engine& e, TabId tab, std::string name);
[[nodiscard]] CmdStatus engine_gesture_cancel(Engine& e, TabId tab);
[[nodiscard]] CmdStatus engine_gesture_end(Engine& e, TabId tab);

[[nodiscard]] std::expected<GestureToken, CmdError> engine_gesture_begin(Engine& e, TabId tab, std::string name,
                                                                         std::string_view owner);
// Closes the token's gesture as one step; nothing for a joined token or a gesture already closed.
[[nodiscard]] CmdStatus engine_gesture_end(Engine& e, const GestureToken& token);
// Puts back what the token's gesture began with; nothing for a joined token.
[[nodiscard]] CmdStatus engine_gesture_cancel(Engine& e, const GestureToken& token);
// Whether the token opened the gesture open on its tab now.
bool engine_gesture_holds(const Engine& e, const GestureToken& token);
// Closes the tab's gesture held by `owner` as one step ending at `upto` (the document before the
// running command): an owner that went away (a text edit whose layer was deleted) leaves what it
// did as its own step. Nothing when the gesture is not held by that owner.
void engine_gesture_close_orphan(Engine& e, DocTab& tab, std::string_view owner, const DocPtr& upto);


}  // namespace zelto
