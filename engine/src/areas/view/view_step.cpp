// Stepping the view through the page's top-level frames and through the pages.
#include <algorithm>

#include "view.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// The selection serves as the memory of where stepping has got to; no separate position is kept. A
// page without frames is a success with nothing changed.
CmdResult view_step_frame(DocTab* tab, int step) {
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    const std::vector<NodeId> frames = doc_page_frames_sorted(doc, tab->page);
    if (frames.empty()) return cmd_ok();
    const auto n = static_cast<std::ptrdiff_t>(frames.size());
    // Stays 0 when nothing is selected or the selection lies in no listed frame, so the first step
    // lands on the first frame in either direction.
    std::ptrdiff_t pos = 0;
    if (!tab->selection.empty())
        if (auto top = doc_top_frame_of(doc, tab->selection.front())) {
            auto it = std::find(frames.begin(), frames.end(), *top);
            // The remainder of a negative number is negative in C++, hence the added n. With three
            // frames, stepping -1 from index 0 gives -1 % 3 = -1, then (-1 + 3) % 3 = 2, the last
            // frame.
            if (it != frames.end()) pos = (((it - frames.begin()) + step) % n + n) % n;
        }
    const NodeId target = frames.at(static_cast<std::size_t>(pos));
    engine_set_selection(*tab, {target});
    // A frame without bounds is still selected and returned; only the viewport stays put.
    if (auto box = doc_node_world_bounds(*tab->document, target)) view_fit_box(tab->viewport, *box, kZoomMax);
    Json out = Json::object();
    out["frame"] = target;
    return out;
}

CmdResult view_step_page(DocTab* tab, int step) {
    if (!tab) return std::unexpected(CmdError::no_document());
    const auto& pages = tab->document->pages;
    // A document always has a page; a damaged one without any keeps the current page.
    NodeId target = tab->page;
    if (!pages.empty()) {
        auto it = std::find(pages.begin(), pages.end(), tab->page);
        // A current page that isn't in the list counts as index 0, so stepping forward from it
        // goes to index 1.
        const std::ptrdiff_t pos = it == pages.end() ? 0 : it - pages.begin();
        const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(pages.size()) - 1;
        // Pages stop at the ends where frames wrap: with three pages, +1 from index 2 stays at 2.
        // The selection is still cleared and the page fitted again.
        target = pages.at(static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(pos + step, 0, last)));
    }
    // The page must be set before the fit below, which is given only the tab.
    tab->page = target;
    engine_set_selection(*tab, {});
    engine_tab_fit_page(*tab);
    Json out = Json::object();
    out["page"] = target;
    return out;
}

CmdResult cmd_view_prev_frame(const CmdCtx& ctx, const Json&) { return view_step_frame(ctx.tab, -1); }
CmdResult cmd_view_next_frame(const CmdCtx& ctx, const Json&) { return view_step_frame(ctx.tab, 1); }
CmdResult cmd_view_prev_page(const CmdCtx& ctx, const Json&) { return view_step_page(ctx.tab, -1); }
CmdResult cmd_view_next_page(const CmdCtx& ctx, const Json&) { return view_step_page(ctx.tab, 1); }

}  // namespace zelto
