/*
 * Decides whether a menu entry's question can be put, and leaves it in the window's menu state
 * together with the layers selected at that moment. For a page move the same page list that offers
 * the choices is checked first, so a question without choices is not opened.
 */
#include "actions/menu_ask.hpp"

#include <utility>

#include "zelto/document/document.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto::shell {

// The pages the layers can move to: every page but the one shown and the dividers.
std::vector<std::pair<NodeId, std::string>> menu_ask_pages(WindowFrame wf) {
    std::vector<std::pair<NodeId, std::string>> out;
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return out;
    for (NodeId page : tab->document->pages) {
        const Node* n = doc_node(*tab->document, page);
        if (!n || page == tab->page || doc_page_is_divider(*tab->document, page)) continue;
        out.emplace_back(page, n->name);
    }
    return out;
}

bool menu_ask_open(WindowFrame wf, std::string_view command) {
    UiState& ui = wf.app;
    MenuAsk ask;
    // Every command other than the two named becomes the page question, so callers must pass only
    // ids that ask something.
    ask.kind = command == "text.link" ? MenuAsk::Kind::link : command == "vector.offset" ? MenuAsk::Kind::offset
                                                                                          : MenuAsk::Kind::page;
    ask.ids = engine_selection_ids(ui.engine, wf.tab_id());
    if (ask.ids.empty()) return false;
    if (ask.kind == MenuAsk::Kind::page && menu_ask_pages(wf).empty()) {
        set_status(ui, std::string(ui_tr_text("There is no other page to move to: add a page first")));
        // True although no question opened: the message is the answer, and the caller must not run
        // the command too.
        return true;
    }
    wf.win.menus.menu_ask = std::move(ask);
    return true;
}

}  // namespace zelto::shell
