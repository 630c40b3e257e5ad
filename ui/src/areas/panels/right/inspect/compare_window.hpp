#pragma once
// The compare changes window: a ready-for-dev frame or section as it was marked and as it is now, its
// change list, and the button that resolves the change. Opened by the `view.devCompare` effect and the
// control channel's `devCompare` key; drawn by the dialogs pass.
#include <optional>

#include "zelto/document/node_id.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/ui/host/context_fwd.hpp"

namespace zelto {
struct CompareCache;
}  // namespace zelto

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// Once per frame; nothing while no compare window is open. Closes the window when the active tab is
// gone or no longer holds the compared layer.
void compare_changes_view(WindowFrame wf, UiContext& ctx);

// The comparison and both rendered sides for the layer in this document version, its rows the
// inspector's of the engine whose services are given.
CompareCache compare_cache_build(UiContext& ctx, const DocPtr& doc, NodeId id, const EngineServices& services);

}  // namespace zelto::shell
