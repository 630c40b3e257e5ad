/*
 * Fills an EditMode table with the vector editing and pen functions, so that canvas code can drive
 * them through its callbacks. Two adapters are defined here: one starts an edit session through
 * the vector.edit.begin command, the other exposes the vector drag's gesture token. Whether the
 * mode runs is read from the tab's vector_edit, so the table keeps no state.
 */
#include "areas/vector/canvas_mode.hpp"

#include "areas/vector/make_editable.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/vector/drag.hpp"
#include "zelto/engine/vector/edit_mode.hpp"
#include "zelto/engine/vector/pen.hpp"
#include "zelto/engine/vector/pointer_tool.hpp"
#include "zelto/engine/vector/session_edit.hpp"

namespace zelto {

namespace {

// The layer first, then the rest of the selection when all of it can be edited together; through the
// executor, so its gate and its undo step apply.
std::expected<bool, CmdError> enter_at(Engine& e, DocTab& tab, NodeId layer) {
    const Document& doc = *tab.document;
    const Node* n = doc_node(doc, layer);
    // False means the layer is missing or can't be edited this way, which is no error; a refused
    // command comes back as CmdError.
    if (!n || !vec_editable_kind(*n)) return false;
    std::vector<NodeId> ids{layer};
    if (vec_editable_targets(doc, tab.selection))
        for (NodeId id : tab.selection)
            if (id != layer) ids.push_back(id);
    Json args = Json::object();
    args["ids"] = ids;
    if (auto r = e.execute(tab.id, "vector.edit.begin", args); !r) return std::unexpected(r.error());
    return true;
}

std::optional<EditModeDrag> own_drag(const DragState& d) {
    const VectorDrag* v = vec_drag_of(d);
    if (!v) return std::nullopt;
    // The pointer leads into the drag state and must not outlive it. Null means a vector drag
    // without a token, unlike the empty result for a foreign drag.
    return EditModeDrag{v->token ? &*v->token : nullptr};
}

}  // namespace

EditMode vec_canvas_mode() {
    EditMode m;
    m.runs = [](const DocTab& tab) { return tab.vector_edit.has_value(); };
    m.pointer = vec_pointer;
    m.key = vec_edit_key;
    m.escape = vec_edit_escape;
    m.leave = vec_edit_end;
    m.enter = enter_at;
    m.drag = own_drag;
    m.tool = tool_kind::Pen;
    m.tool_press = tool_pen_press;
    m.tool_hover = tool_pen_hover;
    m.tool_handle_move = tool_pen_handle_move;
    m.tool_finish = tool_pen_finish;
    return m;
}

}  // namespace zelto
