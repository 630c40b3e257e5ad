/*
 * Marks a layer as being renamed, then makes it the sole selection and the anchor; without an open
 * document just the rename mark is set.
 */
#include "actions/layer_rename.hpp"

#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/current_window.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

void layer_start_rename(UiState& ui, NodeId id) {
    window_ui(ui).layers->rename = LayerRename{id, RenameStage::WaitingForFocus};
    DocTab* tab = window_tab(ui);
    if (!tab) return;
    if (tab->selection != std::vector<NodeId>{id}) (void)shell_run_command(ui, "select.set", Json{{"ids", Json::array({id})}});
    window_ui(ui).layers->anchor = id;
    // Looked up again because the command may have changed the tab; the layers panel sees the
    // selection as it now stands.
    if (DocTab* now = window_tab(ui)) layers_see_selection(*window_ui(ui).layers, now->selection);
}

}  // namespace zelto::shell
