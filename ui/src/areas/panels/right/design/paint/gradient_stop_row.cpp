// The row of one gradient stop in the colour picker's gradient editor.
#include <imgui.h>

#include <cmath>

#include "widgets/common.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/design_tab.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

// The index counts from zero and the shown number from one, so index 0 reads "Stop 1".
std::string gradient_stop_label(std::uint64_t index, const Color& color) {
    return ui_tr_fmt("Stop {n}  {hex}", {{"n", index + 1}, {"hex", doc_color_hex6(color)}});
}

void gradient_stop_color_row(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::string_view key,
                             float chip_width, std::optional<ColorStop> stop, std::uint64_t index, UiColor text,
                             UiColor fill) {
    // The cursor is read before the row is allocated, because the variable button below is placed
    // from the row's unsnapped start.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const UiRect row = widget::alloc(208, 24);
    // Rounds to steps of 1/32: 10.02 becomes 321/32, which is 10.03125.
    const auto snap = [](float v) { return std::round(v * 32) / 32; };
    const UiRect r{snap(row.x0), snap(row.y0), snap(row.x1), snap(row.y1)};
    const float cy = (r.y0 + r.y1) / 2;
    // A bound stop shows its variable's chip instead of its own colour.
    if (var_bound_chip(wf, ctx, ids, key, VariableType::color, r)) return;
    widget::fill(r, fill, 5);
    if (stop) {
        // The stop's alpha moves from the colour to the paint's opacity, so alpha 0.4 becomes an
        // opaque colour in a paint of opacity 0.4.
        Paint paint = doc_solid_paint(Color{stop->color.r, stop->color.g, stop->color.b, 1});
        paint.opacity = stop->color.a;
        ui_paint_swatch(ctx, widget::square_at(r.x0 + 13, cy, 14), paint);
        widget::text_mid(r, r.x0 + 28, gradient_stop_label(index, stop->color), 11, text);
    }
    // The key and the node ids make up the button's id: key "k" with nodes 3 and 7 gives "k,3,7",
    // which keeps stops and selections apart.
    std::string id_text(key);
    for (NodeId id : ids) id_text += "," + std::to_string(id);
    // The button's right edge follows chip_width, not the 208 of the row. It is also drawn when
    // there is no stop to show.
    const UiRect button{at.x + chip_width - 24, at.y, at.x + chip_width, at.y + 24};
    const std::string name = ui_apply_variable_name(ui_tr_fmt("Stop {n}", {{"n", index + 1}}));
    if (ui_icon_button_at(ctx, ui_id("bind_button", id_text), button, Icon::Variable, name))
        var_picker_open(ctx, ids, key, VariableType::color, {button.x0, button.y1});
}

}  // namespace zelto::shell
