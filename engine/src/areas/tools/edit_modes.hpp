#pragma once
// The edit modes the canvas tools ask in turn before acting themselves: an area that edits on the
// canvas in its own way (vector editing with its pen) offers one, and the wiring lists them. A null
// hook passes the question on.
#include <expected>
#include <optional>
#include <span>
#include <string_view>

#include "zelto/document/node_id.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/gesture_token.hpp"
#include "zelto/engine/tools/drag_state.hpp"
#include "zelto/engine/tools/tool_kinds.hpp"

namespace zelto {

class Engine;
struct DocTab;

// A drag the mode stored itself, and the gesture its press opened (null for none).
struct EditModeDrag {
    const GestureToken* gesture = nullptr;
};

struct EditMode {
    // Whether the mode runs on the tab; the hooks below up to `leave` are asked only then.
    bool (*runs)(const DocTab& tab) = nullptr;
    // Every pointer event with the Move or Scale tool, after the rotation origin's: true when used.
    std::expected<bool, CmdError> (*pointer)(Engine& e, DocTab& tab, const PointerEvent& ev) = nullptr;
    // A key over the canvas on the tab the key entry runs on, before the guides' keys: true when used.
    std::expected<bool, CmdError> (*key)(Engine& e, DocTab& tab, std::string_view key, bool shift, bool alt,
                                         bool command) = nullptr;
    // Escape on the tab, once no drag, rotation origin or text edit is left to back out of.
    CmdStatus (*escape)(Engine& e, DocTab& tab) = nullptr;
    // Choosing a tool past Hand ends the mode on the tab, its drag's gesture cancelled with it.
    void (*leave)(Engine& e, DocTab& tab) = nullptr;

    // A double click on a selected layer of the tab: true when the mode started on it.
    std::expected<bool, CmdError> (*enter)(Engine& e, DocTab& tab, NodeId layer) = nullptr;
    // The running drag when the mode stored it; none for any other drag.
    std::optional<EditModeDrag> (*drag)(const DragState& d) = nullptr;

    // The canvas tool the mode draws with: its press, its hover, the move of the handle drag its press
    // stores, and its end (a double click, Escape while its path is open, choosing another tool); each
    // on the tab the pointer entry runs on, null without one.
    std::optional<ToolKind> tool;
    CmdStatus (*tool_press)(Engine& e, DocTab* tab, const PointerEvent& ev) = nullptr;
    CmdStatus (*tool_hover)(Engine& e, const DocTab* tab, const PointerEvent& ev) = nullptr;
    CmdStatus (*tool_handle_move)(Engine& e, DocTab* tab, const drag::PenHandle& drag, const PointerEvent& ev) = nullptr;
    CmdStatus (*tool_finish)(Engine& e, DocTab* tab) = nullptr;
};

// The modes of this build, in the order they are asked; fixed when the program is linked.
std::span<const EditMode> tool_edit_modes();

// The mode that runs on the tab, or null.
const EditMode* tool_edit_mode_on(const DocTab& tab);
// The mode whose canvas tool `tool` is, or null.
const EditMode* tool_edit_mode_of_tool(ToolKind tool);
// The running drag when an edit mode stored it; none for the canvas tools' own drags.
std::optional<EditModeDrag> tool_edit_mode_drag(const DragState& d);

}  // namespace zelto
