#pragma once
// The prototype editors' entries in the toolkit's per-widget memory: the open interaction editor,
// which the panel, the canvas connections and the control channel share, and the key recorder's flag.
#include <cstdint>
#include <optional>
#include <utility>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/ui/host/context_fwd.hpp"

namespace zelto::shell {

using ProtoEditorTarget = std::pair<NodeId, std::uint64_t>;  // layer, interaction index

std::optional<ProtoEditorTarget> proto_editor_get(UiContext& ctx);
void proto_editor_set(UiContext& ctx, std::optional<ProtoEditorTarget> target);
// The key recorder, tied to the interaction whose key row started it: a capture begun on one
// interaction never writes another, and one whose row was not drawn in a frame ends.
struct ProtoKeyCapture {
    NodeId layer = 0;
    std::uint64_t index = 0;
    bool drawn = true;  // its key row was drawn since the last sweep
};
// Whether a key row is recording a key right now.
bool proto_key_capture_active(UiContext& ctx);
void proto_key_capture_start(UiContext& ctx, NodeId layer, std::uint64_t index);
void proto_key_capture_stop(UiContext& ctx);
// Once a frame before the rows: ends a capture whose row was not drawn since the previous sweep.
void proto_key_capture_sweep(UiContext& ctx);
// Called by the key row of (layer, index): true while the capture is this row's.
bool proto_key_capture_here(UiContext& ctx, NodeId layer, std::uint64_t index);
// The interaction index a `proto.interaction.add` result names: its "index" when a non-negative
// integer, else 0.
std::uint64_t proto_result_index(const Json& result);

}  // namespace zelto::shell
