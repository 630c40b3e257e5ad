// The left rail: the main menu button and the tabs that choose what the left panel shows.
#include <imgui.h>

#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/panels/layers/layers.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/versions.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/variables/window.hpp"
#include "zelto/ui/versions/versions.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// The label is kept in English: it is the key for the translation and also part of the widget's
// id, so the id stays the same when the language changes.
struct RailTab {
    std::string_view label;
    Icon icon;
    std::optional<LeftTab> mode;  // none: the variables window
};

constexpr RailTab kTabs[] = {
    {"File", Icon::Page, LeftTab::File},
    {"Assets", Icon::Assets, LeftTab::Assets},
    {"Variables", Icon::Styles, std::nullopt},
};

}  // namespace

// Everything hangs at fixed offsets below `r.y0`: the button from 8 to 40, the line at 52.5 and
// the tabs from 64 in steps of 60, so at 64, 124 and 184. Each tab's click area is 48 high, which
// leaves a gap of 12 to the next.
void show_left_rail(WindowFrame f, UiContext& ctx, UiRect r) {
    WindowUi& w = f.win;
    const Tokens t = widget::tokens(ctx);
    const float cx = (r.x0 + r.x1) / 2;
    // Main menu button.
    const UiRect menu{cx - 18, r.y0 + 8, cx + 18, r.y0 + 40};
    UiResult m = interact(ctx, child_id("rail_menu"), menu, Sense{true, false, true});
    ui_hover_text_labelled(ctx, m, ui_tr_text("Main menu"));
    if (m.hovered || w.menus.main_menu_open) fill(menu, t.hover_bg, 6);
    icon(square_at(cx, (menu.y0 + menu.y1) / 2, 18), Icon::Logo, t.icon);
    // Toggled before the anchor is stored below, so the popup has its place in the very frame the
    // menu opens.
    if (m.clicked) w.menus.main_menu_open = !w.menus.main_menu_open;
    // The menu's code opens its popup at the button.
    if (w.menus.main_menu_open) ui_mem_set_f64_pair(ctx, ui_id("main_menu", "anchor"), {menu.x0, menu.y1});
    // Separator.
    painter()->AddLine(ImVec2(r.x0 + 18, r.y0 + 52.5f), ImVec2(r.x1 - 18, r.y0 + 52.5f), col(t.border), 1);
    // Tabs.
    float y = r.y0 + 64;
    for (const RailTab& tab : kTabs) {
        const std::string_view label = ui_tr_text(tab.label);
        const UiRect area{r.x0, y, r.x1, y + 48};
        // A tab counts as selected only while its panel can really be seen. The variables entry
        // has no mode and so is never selected.
        const bool selected = tab.mode && *tab.mode == w.layers->tab && !w.layers->collapsed && !w.versions->version_history_open;
        UiResult res = interact(ctx, child_id("rail", 0, tab.label), area, Sense{true, false, true});
        ui_a11y_tab(ctx, res.id, area, label, selected);
        const UiRect pill{cx - 18, y, cx + 18, y + 28};
        if (selected)
            fill(pill, t.selected_bg, 6);
        else if (res.hovered)
            fill(pill, t.hover_bg, 6);
        icon(square_at(cx, y + 14, 16), tab.icon, selected ? t.link : t.icon);
        const float tw = text_width(label, 10);
        text({cx - tw / 2, y + 38 - 5}, label, 10, t.text);
        if (res.clicked) {
            if (!tab.mode) {
                variables_window_open(f);
            } else {
                // A click on the tab already showing folds the panel away. While the panel is
                // folded or the version history is open `selected` is false, so the same click
                // brings the tab back instead.
                if (selected) {
                    w.layers->collapsed = true;
                } else {
                    w.layers->tab = *tab.mode;
                    w.layers->collapsed = false;
                }
                // Leaving the history drops its forms but not a running preview.
                if (w.versions->version_history_open) version_history_leave(f);
            }
        }
        y += 60;
    }
}

}  // namespace zelto::shell
