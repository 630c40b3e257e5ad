// The Inspect tab's Assets: what the selection hands over as files, one row per asset, and an
// "Export all" button; at most one export request a frame, a row's click winning over the button.
#include <imgui.h>

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "panels/right/inspect/rows.hpp"
#include "widgets/common.hpp"
#include "zelto/engine/inspect.hpp"
#include "actions/export.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/inspect/inspect.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/response.hpp"

namespace zelto::shell {

namespace {

// True when the row was clicked or activated from the keyboard.
bool asset_row(UiContext& ctx, const Tokens& t, const DevAsset& a) {
    const UiRect r = widget::alloc(ImGui::GetContentRegionAvail().x, 26);
    // The hit area is the whole row and its id comes from the asset's own id, so a row keeps its
    // identity when the list around it changes.
    const UiResult res = widget::interact(ctx, widget::child_id("inspect_asset", a.id), r, {true, false, true});
    const std::string tip = ui_tr_fmt("Export {name}", {{"name", a.name}});
    ui_hover_text_labelled(ctx, res, tip);
    const float cy = (r.y0 + r.y1) / 2;
    if (res.hovered) {
        widget::fill({r.x0 + 8, r.y0, r.x1 - 8, r.y1}, t.hover_bg, 5);
        widget::icon({r.x1 - 28, cy - 6, r.x1 - 16, cy + 6}, Icon::Export, t.icon);
    }
    const float ty = cy - widget::text_height(11) / 2;
    // The name gets a fixed column 76 points wide and is cut off at its edge, which lines the
    // export lists up under each other.
    widget::text_clipped({r.x0 + 16, r.y0, r.x0 + 92, r.y1}, r.x0 + 16, ty, a.name, 11, t.text);
    std::string exports;
    // Puts the separator before each entry but the first: "PNG" and "SVG" become "PNG, SVG", and
    // an asset without exports leaves the text empty.
    for (const std::string& e : a.exports) exports += (exports.empty() ? "" : ", ") + e;
    // Stops 32 points short of the right edge to leave room for the hover icon. The lower bound
    // keeps the clip box from turning inside out: in a row 100 points wide the right side would be
    // 68, left of the start at 96, so the box gets zero width instead.
    widget::text_clipped({r.x0 + 96, r.y0, std::max(r.x0 + 96, r.x1 - 32), r.y1}, r.x0 + 96, ty, exports, 11,
                         t.text_secondary);
    return res.clicked;
}

}  // namespace

void inspect_assets_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids) {
    const std::vector<DevAssetFound> found = dev_collect_assets(doc, ids);
    const Tokens t = widget::tokens(ctx);
    ui_divider(ctx);
    // With nothing to export the header comes without its button, and a hint tells how assets come
    // about.
    if (found.empty()) {
        (void)ui_section_header(ctx, ui_tr_text("Assets"), {}, false);
        inspect_rows::hint(ctx, ui_tr_text("No assets: no export settings, icons or images. Add export settings in the Design tab."),
                           t.text_secondary);
        return;
    }
    const std::array<std::pair<Icon, std::string_view>, 1> buttons{{{Icon::Export, ui_tr_text("Export all")}}};
    // Collects the click while the section is drawn; the export itself starts once the rows are
    // done and the id pushed for them is popped.
    std::optional<std::vector<NodeId>> request;
    if (ui_section_header(ctx, ui_tr_text("Assets"), buttons, false)) {
        request.emplace();
        for (const DevAssetFound& f : found) request->push_back(f.asset.id);
    }
    ImGui::PushID("inspect_assets");
    // Assigning replaces a request made by the header button, so a row's click exports that one
    // asset instead of the whole list.
    for (const DevAssetFound& f : found)
        if (asset_row(ctx, t, f.asset)) request = std::vector<NodeId>{f.asset.id};
    ImGui::PopID();
    if (request) ui_export_layers(wf, *request, true);
    ImGui::Dummy(ImVec2(1, 4));
}

}  // namespace zelto::shell
