// Connection drags and curve picks, before the canvas's tools see the pointer.
#include "canvas/proto_pointer.hpp"

#include <imgui.h>

#include <cmath>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto::shell {

namespace {

// One store slot holds the drag, so the painter's view and the pointer handler read the same state
// across frames.
UiId drag_id() { return ui_id(slot::kProtoCanvasDrag); }

bool inside(UiRect r, UiVec2 p) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1; }

}  // namespace

// The drag is copied into the view, while the cache is a pointer to an entry that stays in the
// store and is created on first use. Without a toolkit context the pointer stays unset.
ProtoCanvasView proto_canvas_view(UiContext& ctx, bool comment_tool) {
    ProtoCanvasView v;
    v.comment_tool = comment_tool;
    v.open = proto_editor_get(ctx);
    if (const ProtoConnectDrag* d = ctx.store().find<ProtoConnectDrag>(drag_id())) v.drag = *d;
    if (ImGui::GetCurrentContext() && ImGui::IsMousePosValid())
        v.pointer = UiVec2{ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y};
    v.cache = &ctx.store().get_or_create<ProtoSourceCache>(ui_id("proto_canvas_sources"));
    return v;
}

bool proto_canvas_pointer(WindowFrame wf, UiContext& ctx, const ProtoPointerInput& in) {
    // The order of the stages matters: a running drag is finished first, then handles are tried,
    // then curves, so a handle lying over a curve wins the press.
    const DocTab* tab = wf.tab();
    if (!proto_canvas_active(wf, in.comment_tool)) {
        // Leaving the prototype view mid-drag drops the drag, so it cannot resume when the view
        // becomes active again.
        ctx.store().remove<ProtoConnectDrag>(drag_id());
        return false;
    }
    const std::optional<CanvasMap> map = canvas_map_of(wf);
    if (!map) return false;
    const DocPtr doc = tab->document;
    if (const ProtoConnectDrag* d = ctx.store().find<ProtoConnectDrag>(drag_id())) {
        // Copied out of the store because the entry is removed below while its source and last
        // position are still needed.
        ProtoConnectDrag drag = *d;
        if (in.held && !in.released) {
            if (in.pointer) drag.current = *in.pointer;
            ctx.store().set<ProtoConnectDrag>(drag_id(), drag);
            return true;
        }
        // Reached on release, and also when the button is simply no longer held. The drag ends
        // here whether or not the drop finds a target.
        ctx.store().remove<ProtoConnectDrag>(drag_id());
        // Without a valid pointer position the drop lands where the pointer was last seen during
        // the drag.
        const UiVec2 drop = in.pointer.value_or(drag.current);
        const std::optional<NodeId> target = proto_canvas_drop_target(*map, *doc, tab->page, drop);
        // Never an interaction onto the dragged layer's own frame, nor onto empty canvas.
        if (!target || target == doc_top_frame_of(*doc, drag.source)) return true;
        if (auto out = shell_run_command(wf, "proto.interaction.add",
                                         Json{{"ids", Json::array({drag.source})}, {"dest", *target}})) {
            proto_editor_set(ctx, ProtoEditorTarget{drag.source, proto_result_index(*out)});
        }
        return true;
    }
    if (!in.pointer || !inside(wf.win.canvas.canvas_rect, *in.pointer) || !in.hovered || tab->text_edit) return false;
    const UiVec2 at = *in.pointer;
    for (const auto& [id, handle] : proto_canvas_handles(*map, *doc, tab->selection)) {
        // The handle's reach is a circle of 10 points: an offset of (6, 8) is exactly 10 away and
        // still hits, (8, 8) is about 11.3 away and misses.
        if (std::hypot(at.x - handle.x, at.y - handle.y) > 10) continue;
        // Hovering a handle without a press takes nothing, so the tools still see the pointer.
        if (!in.pressed) return false;
        ctx.store().set<ProtoConnectDrag>(drag_id(), ProtoConnectDrag{id, handle, at});
        return true;
    }
    if (!in.pressed) return false;
    ProtoCanvasView view = proto_canvas_view(ctx, in.comment_tool);
    const std::vector<ProtoConnection> list = proto_canvas_connections(*map, doc, tab->page, view.cache);
    const std::optional<std::size_t> hit = proto_curve_pick(list, at);
    // A press that misses the curves is left to the tools.
    if (!hit) return false;
    (void)shell_run_command(wf, "select.set", Json{{"ids", Json::array({list[*hit].source})}});
    proto_editor_set(ctx, ProtoEditorTarget{list[*hit].source, list[*hit].interaction});
    return true;
}

// Gathers the left button and mouse position from the toolkit; without a toolkit context nothing
// is taken.
bool proto_canvas_pointer_hook(WindowFrame wf, UiContext& ctx, bool hovered, bool comment_tool) {
    if (!ImGui::GetCurrentContext()) return false;
    ProtoPointerInput in;
    if (ImGui::IsMousePosValid()) in.pointer = UiVec2{ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y};
    in.pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    in.released = ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    in.held = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    in.hovered = hovered;
    in.comment_tool = comment_tool;
    return proto_canvas_pointer(wf, ctx, in);
}

}  // namespace zelto::shell
