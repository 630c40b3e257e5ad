// The property sections of the Inspect tab (and of the canvas's inspect hover panel): a title row and
// one copy row per property.
#include <imgui.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "widgets/common.hpp"
#include "widgets/tip_beside.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/inspect/inspect.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/widgets/response.hpp"

namespace zelto::shell {

namespace {

// The engine writes a layout's words in English ("Vertical, wrap", "start, center"): each part that is
// one of those words is shown in the interface's language; numbers and names stay as written.
std::string inspect_value_shown(std::string_view value) {
    std::string out;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = value.find(", ", from);
        const std::string part(value.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        const std::string key = part + "|inspect value";
        out += ui_tr(ui_current_language(), key) ? std::string(ui_tr_text(key)) : part;
        if (at == std::string_view::npos) return out;
        out += ", ";
        from = at + 2;
    }
}

}  // namespace

void inspect_property_row(UiState& ui, UiContext& ctx, const InspectRow& in) {
    const Tokens t = widget::tokens(ctx);
    const float w = ImGui::GetContentRegionAvail().x;
    const UiRect r = widget::alloc(w, 26);
    const UiResult res = widget::interact(ctx, widget::child_id("copy_value", 0, in.label), r, {true, false, true});
    const std::string shown = inspect_value_shown(in.value);
    ui_hover_text_labelled_beside(ctx, res, ui_tr_fmt("Copy {value}", {{"value", shown}}));
    if (res.hovered) widget::fill({r.x0 + 8, r.y0, r.x1 - 8, r.y1}, t.hover_bg, 5);
    const float cy = (r.y0 + r.y1) / 2;
    widget::text_mid(r, r.x0 + 16, ui_elide(ui_tr_text(in.label), 74, 11), 11, t.text_secondary);
    float value_end = r.x1 - 16;
    if (in.token) {
        // At most the row's right part: a longer name is shortened inside its chip, never drawn past it.
        const float tw = widget::text_width(*in.token, 10);
        const UiRect chip{std::max(r.x1 - 16 - tw - 12, r.x0 + 160), cy - 9, r.x1 - 16, cy + 9};
        widget::fill(chip, t.hover_bg, 4);
        widget::text_mid(chip, chip.x0 + 6, ui_elide(*in.token, chip.width() - 12, 10), 10, t.text_secondary);
        value_end = chip.x0 - 6;
    }
    float value_x = r.x0 + 96;
    if (in.color)
        if (auto c = doc_parse_color_hex(*in.color)) {
            ui_paint_swatch(ctx, {value_x, cy - 6, value_x + 12, cy + 6}, doc_solid_paint(*c));
            value_x += 18;
        }
    widget::text_clipped({value_x, r.y0, std::max(value_end, value_x + 10), r.y1}, value_x,
                         cy - widget::text_height(11) / 2, shown, 11, t.text);
    if (!res.clicked) return;
    if (ui.host) ui.host->set_clipboard_text(in.value);
    set_status(ui, ui_tr_fmt("Copied {value}", {{"value", shown}}));
}

void inspect_section_block(UiState& ui, UiContext& ctx, const InspectSection& section) {
    const Tokens t = widget::tokens(ctx);
    ui_divider(ctx);
    const UiRect r = widget::alloc(ImGui::GetContentRegionAvail().x, 32);
    (void)widget::interact(ctx, widget::child_id("inspect_title", 0, section.title), r, {});
    widget::family_text_lc(ctx, "semibold", r.x0 + 16, (r.y0 + r.y1) / 2, ui_tr_text(section.title), 11, t.text);
    ImGui::PushID(section.title.c_str());
    for (const InspectRow& row : section.rows) inspect_property_row(ui, ctx, row);
    ImGui::PopID();
    ImGui::Dummy(ImVec2(1, 4));
}

}  // namespace zelto::shell
