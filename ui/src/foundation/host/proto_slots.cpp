// The prototype editors' entries in the toolkit's per-widget memory.
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/proto_slots.hpp"

#include "zelto/base/json.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/store.hpp"

namespace zelto::shell {

namespace {
constexpr std::string_view kEditor = "proto_editor";
}

std::optional<ProtoEditorTarget> proto_editor_get(UiContext& ctx) {
    const ProtoEditorTarget* t = ctx.store().find<ProtoEditorTarget>(ui_id(kEditor));
    return t ? std::optional(*t) : std::nullopt;
}

// One slot serves the whole context: a new target replaces the old, and an empty one removes the
// entry, so that the getter finds nothing.
void proto_editor_set(UiContext& ctx, std::optional<ProtoEditorTarget> target) {
    if (target) ctx.store().set<ProtoEditorTarget>(ui_id(kEditor), *target);
    else ctx.store().remove<ProtoEditorTarget>(ui_id(kEditor));
}

bool proto_key_capture_active(UiContext& ctx) {
    return ctx.store().find<ProtoKeyCapture>(ui_id(slot::kProtoKeyCapture)) != nullptr;
}

// Starts as drawn, so the first sweep doesn't end a capture whose row has had no chance to draw.
void proto_key_capture_start(UiContext& ctx, NodeId layer, std::uint64_t index) {
    ctx.store().set<ProtoKeyCapture>(ui_id(slot::kProtoKeyCapture), ProtoKeyCapture{layer, index, true});
}

void proto_key_capture_stop(UiContext& ctx) { ctx.store().remove<ProtoKeyCapture>(ui_id(slot::kProtoKeyCapture)); }

// Ends a capture whose row has gone. Each sweep clears the mark and proto_key_capture_here sets it
// again; if no matching call comes between two sweeps, the second removes the entry.
void proto_key_capture_sweep(UiContext& ctx) {
    ProtoKeyCapture* c = ctx.store().find<ProtoKeyCapture>(ui_id(slot::kProtoKeyCapture));
    if (!c) return;
    if (!c->drawn) proto_key_capture_stop(ctx);
    else c->drawn = false;
}

// Has a side effect: a match also keeps the capture alive through the next sweep.
bool proto_key_capture_here(UiContext& ctx, NodeId layer, std::uint64_t index) {
    ProtoKeyCapture* c = ctx.store().find<ProtoKeyCapture>(ui_id(slot::kProtoKeyCapture));
    if (!c || c->layer != layer || c->index != index) return false;
    c->drawn = true;
    return true;
}

// A missing, negative or non-numeric index gives 0, which the caller can't tell from a real index
// 0.
std::uint64_t proto_result_index(const Json& result) {
    const auto it = result.is_object() ? result.find("index") : result.end();
    return it != result.end() && it->is_number_unsigned() ? it->get<std::uint64_t>() : 0;
}

}  // namespace zelto::shell
