/*
 * Puts the layer list into rename state for one layer, then brings the tab's selection and the
 * list's record of that selection in line with it.
 */
#include "actions/layer_rename.hpp"

#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto::shell {

void layer_start_rename(WindowFrame wf, NodeId id) {
    wf.win.layers->rename = LayerRename{id, RenameStage::WaitingForFocus};
    DocTab* tab = wf.tab();
    if (!tab) return;
    if (tab->selection != std::vector<NodeId>{id}) (void)shell_run_command(wf, "select.set", Json{{"ids", Json::array({id})}});
    wf.win.layers->anchor = id;
    // Looked up again because a command may have run since the first lookup.
    if (DocTab* now = wf.tab()) layers_see_selection(*wf.win.layers, now->selection);
}

}  // namespace zelto::shell
