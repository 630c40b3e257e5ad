/*
 * Turns a click on the canvas into an open context menu in the window's state. The layer under the
 * point is selected first, and the menu then takes its own copy of the selection as its list.
 * Without a document the menu still opens, with an empty list.
 */
#include "zelto/ui/canvas/context_click.hpp"

#include <algorithm>

#include "zelto/document/hit_test.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/tools/pick.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto::shell {

void canvas_context_click(WindowFrame wf, float x, float y, bool deep) {
    UiState& ui = wf.app;
    std::vector<NodeId> layers;
    if (DocTab* tab = wf.tab(); tab && tab->document) {
        const CanvasMap map = *canvas_map_of(wf);
        const Point at = map.to_page(x, y);
        const auto doc = tab->document;  // held: the pick may not outlive a changed document
        // Dividing 2 by the zoom gives 0.5 at zoom 4; the floor of 1e-6 keeps a zoom of zero from
        // dividing by zero.
        if (auto leaf = tool_pick_layer_at(ui_engine(ui), wf.tab_id(), *doc, tab->page, at.x, at.y, 2 / std::max(map.zoom, 1e-6))) {
            const NodeId target = doc_click_target(*doc, *leaf, tab->selection, deep);
            // A target that is already selected leaves a multiple selection whole, so the menu
            // covers all of it.
            if (std::find(tab->selection.begin(), tab->selection.end(), target) == tab->selection.end()) {
                tab->selection = {target};
                engine_tab_sanitize(*tab);
                ++tab->revision;
            }
        }
        // Copied after the pick, so a new selection is included; a miss keeps the former one.
        layers = tab->selection;
    }
    // A menu that was open already gives way with its list.
    wf.win.menus.context_menu = ContextMenu{x, y, std::move(layers)};
}

}  // namespace zelto::shell
