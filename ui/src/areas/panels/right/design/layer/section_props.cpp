// The block of sections and top-level frames: section colour and contents, the developer status and
// its follow-up rows.
#include <imgui.h>

#include <algorithm>

#include "panels/right/design/list_rows.hpp"
#include "panels/right/design/rows.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/inspect/inspect.hpp"
#include "zelto/ui/panels/right/design/design_tab.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "panels/right/design/layer/section_dev.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {

SectionPropsRows section_props_rows(const Document& doc, std::span<const NodeId> ids) {
    SectionPropsRows out;
    if (ids.empty()) return out;
    out.all_sections = every_found(doc, ids, [](const Node& n) { return n.is<SectionKind>(); });
    out.shown = every_found(doc, ids, [&](const Node& n) { return dev_status_target(doc, n); });
    if (!out.shown) return out;
    out.change_row = std::any_of(ids.begin(), ids.end(), [&](NodeId id) {
        const Node* n = doc_node(doc, id);
        return n && n->dev_status == DevStatus::readyForDev && n->dev_changed;
    });
    if (!out.change_row) {
        out.last_change = section_shared_note(doc, ids);
        if (out.last_change && out.last_change->empty()) out.last_change.reset();
    }
    return out;
}

void ui_section_props(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids) {
    const SectionPropsRows rows = section_props_rows(doc, ids);
    if (!rows.shown) return;
    const float w = std::max((ImGui::GetContentRegionAvail().x - 72) / 2, 40.0f);
    if (rows.all_sections) {
        ui_prop_row(ctx, ui_tr_text("Section color"), std::nullopt);
        section_color_row(wf, ctx, doc, ids, w);
        section_hide_contents_row(wf, ctx, doc, ids, w);
    }
    ui_prop_row(ctx, ui_tr_text("Status"), std::nullopt);
    {
        list_rows::Band band;
        dev_status_selector(wf, ctx, doc, ids, std::max(1.0f, band.left()));
    }
    if (rows.change_row) section_resolve_row(wf, ctx, doc, ids, w);
    else if (rows.last_change) section_note_row(ctx, *rows.last_change, w);
    section_resize_row(wf, ctx, ids, w);
    rows::space(4);
    ui_divider(ctx);
}

}  // namespace zelto::shell
