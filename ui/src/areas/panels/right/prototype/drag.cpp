// Value drags of the interaction editor: every step runs inside one "Edit" gesture, closed by the
// drag's last step, or by the next panel frame when the dragged row was not drawn (the editor
// closed, the selection or the easing changed under the drag).
#include "panels/right/prototype/internal.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/ui/actions/gesture_steps.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "panels/right/prototype/edits.hpp"

namespace zelto::shell::proto_panel {

namespace {

// The row whose drag holds the gesture open, and whether it was drawn since the last sweep.
struct ProtoDragOwner {
    UiId row = 0;
    bool drawn = true;
};

UiId drag_owner_id() { return ui_id("proto_drag_owner"); }

}  // namespace

void drag_interaction_fields(WindowFrame wf, UiContext& ctx, UiId row, NodeId layer, std::uint64_t index,
                             const Json& fields, bool finished) {
    Json params = Json::object();
    params["ids"] = node_ids_json(proto_edit_targets(wf, layer));
    params["index"] = index;
    for (auto it = fields.begin(); it != fields.end(); ++it) params[it.key()] = it.value();
    // Refusals are dropped: the rows show what the document holds.
    (void)ui_drag_step(wf, "Edit", "proto.interaction.set", params, finished);
    if (finished) ctx.store().remove<ProtoDragOwner>(drag_owner_id());
    else ctx.store().set<ProtoDragOwner>(drag_owner_id(), ProtoDragOwner{row, true});
}

void drag_row_drawn(UiContext& ctx, UiId row) {
    if (ProtoDragOwner* o = ctx.store().find<ProtoDragOwner>(drag_owner_id()); o && o->row == row) o->drawn = true;
}

void drag_end(WindowFrame wf, UiContext& ctx) {
    ctx.store().remove<ProtoDragOwner>(drag_owner_id());
    ui_panel_gesture_watchdog(wf, false);
}

void drag_sweep(WindowFrame wf, UiContext& ctx) {
    ProtoDragOwner* o = ctx.store().find<ProtoDragOwner>(drag_owner_id());
    if (!o) return;
    if (o->drawn) {
        o->drawn = false;
        return;
    }
    drag_end(wf, ctx);
}

}  // namespace zelto::shell::proto_panel
