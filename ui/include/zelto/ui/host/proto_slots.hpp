#pragma once
// The prototype editors' entries in the toolkit's per-widget memory: the open interaction editor,
// which the panel, the canvas connections and the control channel share, and the key recorder's flag.
#include <cstdint>
#include <optional>
#include <utility>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/ui/host/context.hpp"

namespace zelto::shell {

using ProtoEditorTarget = std::pair<NodeId, std::uint64_t>;  // layer, interaction index

std::optional<ProtoEditorTarget> proto_editor_get(UiContext& ctx);
void proto_editor_set(UiContext& ctx, std::optional<ProtoEditorTarget> target);
// Whether a key row is recording a key right now.
bool proto_key_capture_active(UiContext& ctx);
// The interaction index a `proto.interaction.add` result names: its "index" when a non-negative
// integer, else 0.
std::uint64_t proto_result_index(const Json& result);

}  // namespace zelto::shell
