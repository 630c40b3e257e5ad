// One row of a change list: the kind's dot and badge, and the layer's name indented by its depth.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "compare/draw.hpp"
#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/compare/compare.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto {

using namespace widget;

// Reserves a full-width strip, makes it interactive, then paints background, badge, dot and name
// over it, and returns the interaction result for the caller to act on. The badge is measured
// before the name, because its left edge limits how much of the name fits. Kind 1 is the removed
// case, shown with secondary text and a line through the name.
UiResult change_row(UiContext& ctx, const Tokens& t, UiId id, ChangeKindByte kind, std::string_view name,
                    std::uint64_t depth, std::uint64_t layers, bool selected, std::string_view tooltip) {
    const UiRect r = alloc(available_width(), kChangeRowHeight);
    const UiResult res = interact(ctx, id, r, Sense{true, false, true});
    ui_hover_text(res, tooltip);
    const std::string_view kind_label = compare_kind_label(kind);
    // Accessibility gets the whole name, not the elided text that is painted.
    const std::string label = std::string(kind_label) + " " + std::string(name);
    ui_a11y_option(ctx, res.id, r, label, selected);
    if (res.has_focus) ui_a11y_focus_label(ctx, label);
    const UiRect bg{r.x0 + 8, r.y0 + 1, r.x1 - 8, r.y1 - 1};
    if (selected) fill(bg, t.selected_bg, 5);
    else if (res.hovered) fill(bg, t.hover_bg, 5);
    const float m = (r.y0 + r.y1) / 2;
    const UiColor kc = compare_kind_color(t, kind);
    const float lw = dev_text_width(ctx, "semibold", kind_label, 9);
    // The badge is the label width plus 5 each side, ending 16 from the row's edge: a label 40
    // wide gives a badge of 50.
    const UiRect badge{r.x1 - 26 - lw, m - 8, r.x1 - 16, m + 8};
    fill(badge, scaled(kc, 0.15), 4);
    family_text_lc(ctx, "semibold", (badge.x0 + badge.x1) / 2 - lw / 2, m, kind_label, 9, kc);
    const float indent = change_row_indent(depth);
    painter()->AddCircleFilled(ImVec2(r.x0 + indent + 3, m), 3, col(kc));
    const std::string shown_name =
        layers > 1 ? ui_tr_fmt("{name} ({layers} layers)", {{"name", name}, {"layers", layers}}) : std::string(name);
    const float x = r.x0 + indent + 12;
    // The name stops 8 short of the badge, but the limit passed never drops below 20, even with a
    // deep indent.
    const std::string shown = ui_elide(ctx, shown_name, std::max(badge.x0 - x - 8, 20.0f), 11);
    const UiColor nc = kind == 1 ? t.text_secondary : t.text;
    family_text_lc(ctx, "proportional", x, m, shown, 11, nc);
    if (kind == 1) {
        // Measures the elided text, so the strike ends where the visible name does.
        const float w = dev_text_width(ctx, "proportional", shown, 11);
        painter()->AddLine(ImVec2(x, std::floor(m) + 0.5f), ImVec2(x + w, std::floor(m) + 0.5f), col(nc), 1);
    }
    return res;
}

}  // namespace zelto
