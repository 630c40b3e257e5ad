// The block of sections and top-level frames: section colour and contents, the developer status and
// its follow-up rows.
#include <imgui.h>

#include <algorithm>

#include "panels/right/list_rows.hpp"
#include "panels/right/rows.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/inspect/inspect.hpp"
#include "zelto/ui/panels/right/design_tab.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/standins/design.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {

// The test for the status row comes first: with no ids, or a selection that fails it, the function
// returns early and the follow-up rows are never looked up.
SectionPropsRows section_props_rows(const Document& doc, std::span<const NodeId> ids) {
    SectionPropsRows out;
    if (ids.empty()) return out;
    out.all_sections = every_found(doc, ids, [](const Node& n) { return n.is<SectionKind>(); });
    out.shown = every_found(doc, ids, [&](const Node& n) { return dev_status_target(doc, n); });
    if (!out.shown) return out;
    // One layer is enough, but the same layer must be both ready for development and marked as
    // changed. Ids the document does not have are passed over.
    out.change_row = std::any_of(ids.begin(), ids.end(), [&](NodeId id) {
        const Node* n = doc_node(doc, id);
        return n && n->dev_status == DevStatus::readyForDev && n->dev_changed;
    });
    // The two follow-up rows exclude each other, so the note is asked for only without a change
    // row. An empty note counts as none and draws no row.
    if (!out.change_row) {
        out.last_change = ui_dev_last_change_note_stand_in(doc, ids);
        if (out.last_change && out.last_change->empty()) out.last_change.reset();
    }
    return out;
}

void ui_section_props(UiState& ui, UiContext& ctx, const Document& doc, std::span<const NodeId> ids) {
    const SectionPropsRows rows = section_props_rows(doc, ids);
    if (!rows.shown) return;
    // The colour and contents rows need sections throughout; another selection that passes the
    // status test starts at "Status".
    if (rows.all_sections) {
        ui_prop_row(ctx, ui_tr_text("Section color"), std::nullopt);
        dev_row_stand_in(ui, ctx, ui_tr_key("Section colors"), 32);
        dev_row_stand_in(ui, ctx, ui_tr_key("Hide contents"), 28);
    }
    ui_prop_row(ctx, ui_tr_text("Status"), std::nullopt);
    {
        list_rows::Band band;
        // The selector takes the width the band has left, held at 1 or more so that a narrow panel
        // never yields zero or a negative width.
        dev_status_selector(ui, ctx, doc, ids, std::max(1.0f, band.left()));
    }
    if (rows.change_row) {
        dev_row_stand_in(ui, ctx, ui_tr_key("Why it changed"), 32);
    } else if (rows.last_change) {
        const std::string text = ui_tr_fmt("Last change: {note}", {{"note", *rows.last_change}});
        rows::space(3);  // a 24-high row around the 18-high label
        ui_prop_row(ctx, text, std::nullopt);
        rows::space(3);
    }
    dev_row_stand_in(ui, ctx, ui_tr_key("Resize to fit"), 32);
    rows::space(4);
    ui_divider(ctx);
}

}  // namespace zelto::shell
