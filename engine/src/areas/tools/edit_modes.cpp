/*
 * Searches the linked list of edit modes for the tab, the tool or the drag in question; the first
 * match wins, so the order of the list decides between modes.
 */
#include "areas/tools/edit_modes.hpp"

#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/tools/tool_state.hpp"

namespace zelto {

const EditMode* tool_edit_mode_on(const DocTab& tab) {
    for (const EditMode& m : tool_edit_modes())
        if (m.runs && m.runs(tab)) return &m;
    return nullptr;
}

const EditMode* tool_edit_mode_of_tool(ToolKind tool) {
    for (const EditMode& m : tool_edit_modes())
        if (m.tool == tool) return &m;
    return nullptr;
}

std::optional<EditModeDrag> tool_edit_mode_drag(const DragState& d) {
    // A mode without a `drag` hook is passed over.
    for (const EditMode& m : tool_edit_modes())
        if (m.drag)
            if (auto own = m.drag(d)) return own;
    return std::nullopt;
}

}  // namespace zelto
