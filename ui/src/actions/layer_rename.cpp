#include "zelto/ui/actions/layer_rename.hpp"

#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

void layer_start_rename(UiState& ui, NodeId id) {
    ui.win().layers->rename = LayerRename{id, RenameStage::WaitingForFocus};
    DocTab* tab = window_tab(ui);
    if (!tab) return;
    if (tab->selection != std::vector<NodeId>{id}) (void)shell_run_command(ui, "select.set", Json{{"ids", Json::array({id})}});
    ui.win().layers->anchor = id;
    if (DocTab* now = window_tab(ui)) layers_see_selection(*ui.win().layers, now->selection);
}

}  // namespace zelto::shell
