// Escape over the canvas: backs out of the first thing the user is in, one level per press.
#include "pointer_common.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/tool_rotation_origin.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/undo.hpp"
#include "areas/tools/edit_modes.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/tools/tool_on_tab.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

using namespace pointer_detail;

namespace {

// Undoes one level of what the user is in and returns at the first step that applies, so the order
// of the steps is the behaviour. It runs from following a peer through the pen path, the drag, the
// rotation origin, text and edit modes, the tool and the focused frame to the selection. The early
// steps also work without a tab; `tool_escape` finds the tab and passes it on.
CmdStatus escape_on(Engine& e, DocTab* tab) {
    // Following a peer is the first thing Escape leaves.
    if (e.stop_live_follow(tab ? std::optional(tab->id) : std::nullopt)) return {};
    // Comes before the drag test, so a pen drag with a path open finishes the path and does not
    // just drop the drag.
    if (e.tools().pen_path)
        if (const EditMode* m = tool_edit_mode_of_tool(tool_kind::Pen); m && m->tool_finish)
            return m->tool_finish(e, tab);
    if (drag_busy(e.tools().drag)) {
        // Read before the drag is cleared, since the answer depends on which drag is stored. A
        // drag with a gesture has to end through `drag_end_closing`, or the gesture would stay
        // open.
        const bool gesture = drag_holds_gesture(e.tools().drag);
        engine_tools(e).overlay = ToolOverlay{};
        if (gesture) {
            drag_end_closing(e, tab, false);
        } else {
            engine_tools(e).drag = DragState{};
            drag_forget(e);
        }
        if (tab) ++tab->revision;
        return {};
    }
    if (tab) {
        const RotationOrigin& o = tab->rotation_origin;
        // An origin left from another selection does not use up the key press.
        if (o.shown && !o.ids.empty() && o.ids == tab->selection && !tab->text_edit && !tab->vector_edit &&
            tool_rotation_origin(*tab)) {
            tab->rotation_origin.shown = false;
            ++tab->revision;
            return {};
        }
    }
    if (!tab) return std::unexpected(CmdError::no_document());
    if (tab->text_edit) return text_edit_end(e, tab);
    if (const EditMode* m = tool_edit_mode_on(*tab); m && m->escape) return m->escape(e, *tab);
    if (e.tools().active != tool_kind::Move) {
        tool_select(e, tab, tool_kind::Move);
        return {};
    }
    // A selection other than the frame itself skips this step and moves up to its parents first.
    if (tab->focused_frame && (tab->selection.empty() || tab->selection == std::vector<NodeId>{*tab->focused_frame})) {
        tab->focused_frame.reset();
        ++tab->revision;
        return {};
    }
    // The selection becomes its parents, each once. Layers directly on the page add nothing: two
    // layers in frame F and one on the page leave F, and a selection of page-level layers alone
    // ends empty.
    std::vector<NodeId> parents;
    for (NodeId id : tab->selection) {
        const Node* n = doc_node(*tab->document, id);
        if (!n || !n->parent) continue;
        const Node* p = doc_node(*tab->document, *n->parent);
        if (!p || doc_is_page(*p)) continue;
        if (std::ranges::find(parents, *n->parent) == parents.end()) parents.push_back(*n->parent);
    }
    engine_set_selection(*tab, std::move(parents));
    return {};
}

}  // namespace

CmdStatus tool_escape(Engine& e, TabId tab) {
    const auto on = engine_entry_tab(e, tab);
    if (!on) return std::unexpected(on.error());
    return escape_on(e, *on);
}

}  // namespace zelto
