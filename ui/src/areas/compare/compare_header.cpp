// The header of a compare window and the kind colours and labels its rows share.
#include <imgui.h>

#include <array>

#include "compare/draw.hpp"
#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/compare/compare.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto {

using namespace widget;

// Maps a change kind to its colour and label, and draws the bar with the title, view switch and
// close button. Kind 0 is added, 1 is removed and any other value counts as changed; the colour
// and label functions must agree on this, since change_row combines both in one badge. The bar
// keeps no state: clicks write straight into the caller's mode and open.
UiColor compare_kind_color(const Tokens& t, ChangeKindByte kind) {
    if (kind == 0) return t.success;
    if (kind == 1) return t.danger;
    return UiColor{0xD9, 0x7A, 0x06, 255};
}

std::string_view compare_kind_label(ChangeKindByte kind) {
    return kind == 0 ? ui_tr_text("Added") : kind == 1 ? ui_tr_text("Removed") : ui_tr_text("Changed");
}

void compare_mode_view(UiContext& ctx, const Tokens& t, std::string_view title, std::string_view subtitle,
                       std::uint8_t& mode, bool& open) {
    const UiRect r = alloc(available_width(), 48);
    const float m = (r.y0 + r.y1) / 2;
    family_text_lc(ctx, "semibold", r.x0 + 16, m, title, 13, t.text);
    // The subtitle has no fixed column; it starts 12 after the measured end of the title.
    const float title_end = r.x0 + 16 + dev_text_width(ctx, "semibold", title, 13);
    family_text_lc(ctx, "proportional", title_end + 12, m, ui_elide(subtitle, 320, 12), 12, t.text_secondary);
    // The switch, right to left: "Overlay" ends 48 before the right edge, "Side by side" 4 to its left.
    const std::array<std::string_view, 2> labels{ui_tr_text("Side by side"), ui_tr_text("Overlay")};
    float right = r.x1 - 48;
    for (int i = 1; i >= 0; --i) {
        const std::string_view label = labels[static_cast<std::size_t>(i)];
        // The 20 is 10 of padding on each side. With the bar ending at 800 and a label 40 wide,
        // "Overlay" spans 692 to 752 and the next segment ends at 688.
        const float w = text_width(label, 11) + 20;
        const UiRect seg{right - w, m - 12, right, m + 12};
        right = seg.x0 - 4;
        // The index doubles as the mode value: 0 is side by side, 1 is overlay, so the order of
        // labels matters.
        const bool on = mode == i;
        const UiResult s = interact(ctx, ui_id("compare_mode", label), seg, Sense{true, false, true});
        ui_a11y_tab(ctx, s.id, seg, label, on);
        if (s.has_focus) ui_a11y_focus_label(ctx, label);
        if (on) {
            fill(seg, t.field_bg, 5);
            outline(seg, t.border, 5, 1);
        } else if (s.hovered) {
            fill(seg, t.hover_bg, 5);
        }
        text_centred(seg, label, 11, on ? t.text : t.text_secondary);
        // Written after this segment is painted, so its own highlight follows on the next call.
        if (s.clicked) mode = static_cast<std::uint8_t>(i);
    }
    // A click only clears open; nothing here sets it to true.
    if (ui_icon_button_at(ctx, ui_id("compare_close"), UiRect{r.x1 - 36, m - 12, r.x1 - 12, m + 12}, Icon::Close,
                          ui_tr_text("Close")))
        open = false;
    painter()->AddLine(ImVec2(r.x0, r.y1 - 0.5f), ImVec2(r.x1, r.y1 - 0.5f), col(t.border), 1);
}

}  // namespace zelto
