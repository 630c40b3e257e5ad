#include "zelto/ui/actions/layer_rename.hpp"

#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {

void layer_start_rename(UiState& ui, NodeId id) {
    ui.win().layers->rename = LayerRename{id, RenameStage::WaitingForFocus};
    DocTab* tab = ui.engine.active_tab();
    if (!tab) return;
    if (tab->selection != std::vector<NodeId>{id}) (void)shell_run_command(ui, "select.set", Json{{"ids", Json::array({id})}});
    ui.win().layers->anchor = id;
    if (DocTab* now = ui.engine.active_tab()) layers_see_selection(*ui.win().layers, now->selection);
}

}  // namespace zelto::shell
