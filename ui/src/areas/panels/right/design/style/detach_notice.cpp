#include "panels/right/design/style/detach_notice.hpp"

#include <string>
#include <vector>

#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/style_picker.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

struct Seen {
    DocPtr doc;
    std::vector<NodeId> selection;
    std::size_t undo = 0;
};

struct Slot {
    std::optional<std::string> StyleRefs::*ref;
    bool (*changed)(const Node&, const Node&);
    std::string_view message;
};

const Slot kSlots[] = {
    {&StyleRefs::fill, [](const Node& a, const Node& b) { return a.fills() != b.fills(); },
     ui_tr_key("Fill style \"{name}\" detached: the layer has its own fill now")},
    {&StyleRefs::stroke, [](const Node& a, const Node& b) { return a.strokes() != b.strokes(); },
     ui_tr_key("Stroke style \"{name}\" detached: the layer has its own stroke now")},
    {&StyleRefs::effect, [](const Node& a, const Node& b) { return a.effects() != b.effects(); },
     ui_tr_key("Effect style \"{name}\" detached: the layer has its own effects now")},
    {&StyleRefs::grid, [](const Node& a, const Node& b) { return a.grids() != b.grids(); },
     ui_tr_key("Grid style \"{name}\" detached: the layer has its own layout grids now")},
};

// The first style a selected layer let go of between the two documents, with the slot's message.
std::optional<std::string> dropped(const Document& before, const Document& now, const std::vector<NodeId>& ids) {
    for (NodeId id : ids) {
        const Node* a = doc_node(before, id);
        const Node* b = doc_node(now, id);
        if (!a || !b) continue;
        for (const Slot& s : kSlots) {
            const std::optional<std::string>& was = a->styles().*s.ref;
            if (!was || b->styles().*s.ref || !s.changed(*a, *b)) continue;
            // A deleted style takes its links with it; that is no detaching edit.
            if (const Style* style = style_by_id_or_name(*now.styles, *was))
                return ui_tr_fmt(s.message, {{"name", style->name}});
        }
    }
    return std::nullopt;
}

}  // namespace

void style_detach_notice(WindowFrame wf, UiContext& ctx) {
    UiState& ui = wf.app;
    Seen& seen = ctx.store().get_or_create<Seen>(ui_id("style_detach_notice"));
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) {
        seen = {};
        return;
    }
    const auto [undo, redo] = engine_undo_depths(ui_engine(ui), tab->id);
    // One fresh step (or a gesture's live frame) since the frame before: not an undo, and not edits
    // made while the tab was not shown.
    const bool fresh = redo == 0 && undo >= seen.undo && undo <= seen.undo + 1;
    if (seen.doc && seen.doc != tab->document && seen.selection == tab->selection && fresh)
        if (auto text = dropped(*seen.doc, *tab->document, tab->selection)) set_status(ui, std::move(*text));
    seen = {tab->document, tab->selection, undo};
}

}  // namespace zelto::shell
