// The home view: sidebar, and the Recents page with its cards, tips and open files.
#include "zelto/ui/home/home.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tab_name.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/home/templates.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/live/online.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

constexpr UiColor kWhiteColor{255, 255, 255, 255};

// The label is the English source text: it is translated when drawn, while the untranslated form
// goes into the widget id, so the id does not change with the language.
struct SidebarRow {
    HomeSection section;
    Icon icon;
    std::string_view label;
};
constexpr SidebarRow kSidebar[] = {
    {HomeSection::Recents, Icon::Home, "Recents"},
    {HomeSection::Online, Icon::Online, "Online"},
    {HomeSection::Templates, Icon::Assets, "Templates"},
};

// Title and body are English keys translated at draw time; action is the id whose shortcut
// tips_card looks up.
struct Tip {
    std::string_view title, body, action;
};
// home_tips_layout computes the card's height from a literal 6, so a change in the number of tips
// has to be made there too.
constexpr std::array<Tip, 6> kTips{{
    {"Draw a frame", "Pick the Frame tool, then drag on the canvas or choose a device size", "tool.frame"},
    {"Add auto layout", "Select layers and they space themselves as their content changes", "layout.add"},
    {"Make a component", "Turn a layer into a component, reuse it, and change every copy at once", "component.create"},
    {"Prototype", "Link frames on the Prototype tab to sketch how the design flows", "view.prototype"},
    {"Share with a code", "Start sharing with the Share button, then pass on the code it gives", "collab.share"},
    {"Export", "Export frames and layers as PNG, JPG, SVG or PDF", "file.export"},
}};

// Left-centre anchored text in a family.
void card_frame(UiRect r, const UiResult& res, const Tokens& t) {
    fill(r, res.hovered ? t.hover_bg : t.panel_bg, 8);
    outline(r, t.border, 8, 1);
    // The focus ring lies 2 px outside the card, with a corner radius one larger, so the border
    // stays visible inside it.
    if (res.has_focus) painter()->AddRect(ImVec2(r.x0 - 2, r.y0 - 2), ImVec2(r.x1 + 2, r.y1 + 2), col(t.focus_ring), 9, 0, 2);
}

// Returns true in the frame the card is clicked and leaves the action to the caller. The id is
// built from the title, so cards on one page need different titles.
bool action_card(UiContext& ctx, const Tokens& t, UiRect r, Icon i, std::string_view title, std::string_view subtitle) {
    UiResult res = interact(ctx, child_id("home_card", 0, title), r, Sense{true, false, true});
    ui_a11y_button(ctx, res.id, r, title);
    // The 72 px are the 60 px text offset on the left plus 12 px of margin on the right; a 260 px
    // card leaves 188 px for text.
    const std::string t_shown = ui_elide(title, r.width() - 72, 12);
    const std::string s_shown = ui_elide(subtitle, r.width() - 72, 11);
    // The hover text is given only when one of the two strings was shortened, and then holds both
    // in full.
    if (t_shown != title || s_shown != subtitle) ui_hover_text(res, std::string(title) + "\n" + std::string(subtitle));
    card_frame(r, res, t);
    const float cy = (r.y0 + r.y1) / 2;
    const UiRect tile{r.x0 + 16, cy - 16, r.x0 + 48, cy + 16};
    fill(tile, kAccent, 6);
    icon(inset(tile, 8), i, kWhiteColor);
    family_text_lc(ctx, "semibold", r.x0 + 60, cy - 8, t_shown, 12, t.text);
    family_text_lc(ctx, "proportional", r.x0 + 60, cy + 9, s_shown, 11, t.text_secondary);
    return res.clicked;
}

// Takes a band of `h` across the page at the cursor; its rectangle.
UiRect band(float h) { return alloc(available_width(), h); }

// Moves the cursor down by 28 + 12 + 12 = 52 px in all, which holds because home_view sets the
// vertical item spacing to 0.
void heading(UiContext& ctx, std::string_view s, const Tokens& t) {
    (void)band(28);
    const UiRect r = band(12);
    family_text_lc(ctx, "semibold", r.x0, r.y0 + 6, s, 12, t.text_secondary);
    (void)band(12);
}

// Takes one rectangle from the page flow and places everything inside it by absolute offsets, so
// the contents do not move the cursor further.
void tips_card(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    (void)band(28);
    const HomeTipsLayout lay = home_tips_layout(available_width());
    const UiRect r = alloc(lay.width, lay.height);
    fill(r, t.field_bg, 8);
    family_text_lc(ctx, "semibold", r.x0 + 16, r.y0 + 24, ui_tr_text("Getting started"), 13, t.text);
    const UiRect close{r.x1 - 36, r.y0 + 12, r.x1 - 12, r.y0 + 36};
    if (ui_icon_button_at(ctx, child_id("tips_close"), close, Icon::Close,
                          ui_tr_text("Hide these tips (Getting started in the Help menu shows them again)"))) {
        (void)shell_run_command(wf, "help.gettingStarted", Json{{"show", false}});
        // Saved after the command, so that what the command changed in the preferences is
        // included. The rest of the card is still drawn in this frame, since recents_page checks
        // the dismissed flag before calling here.
        ui.host->save_prefs(ui.engine.prefs());
    }
    // The 32 px are the 16 px padding on both sides: at the full 784 px with three columns a cell
    // is about 250.7 px wide.
    const float cell = (lay.width - 32) / static_cast<float>(lay.columns);
    for (std::size_t i = 0; i < kTips.size(); ++i) {
        const Tip& tip = kTips[i];
        // Tips fill row by row. With three columns, the tip at index 4 lands in column 4 % 3 = 1
        // and row 4 / 3 = 1, so its top is 48 + 62 = 110 px below the card's top.
        const float left = r.x0 + 16 + static_cast<float>(static_cast<int>(i) % lay.columns) * cell;
        const float top = r.y0 + 48 + static_cast<float>(static_cast<int>(i) / lay.columns) * 62;
        painter()->AddCircleFilled(ImVec2(left + 10, top + 12), 10, col(t.panel_bg));
        const std::string n = std::to_string(i + 1);
        // Centres the number on the circle by stepping back half the text width and half the 10 px
        // font size.
        family_text(ctx, "semibold", {left + 10 - text_width(n, 10) / 2, top + 12 - 5}, n, 10, t.text_secondary);
        const std::string_view title = ui_tr_text(tip.title);
        family_text_lc(ctx, "semibold", left + 30, top + 12, title, 12, t.text);
        // An action without a shortcut shows just its title; otherwise the shortcut follows 8 px
        // after the measured title.
        if (auto sc = engine_action_shortcut(tip.action, true))
            family_text_lc(ctx, "proportional", left + 30 + text_width(title, 12) + 8, top + 12,
                    format_shortcut(*sc, ui_shortcut_style() == ShortcutStyle::word), 11, t.text_tertiary);
        // The end pointer is passed because a string_view need not be null-terminated. The wrap
        // width is the cell less the 30 px text offset and a 16 px gap, and it is kept at 1 or
        // more because ImGui takes 0 to mean no wrapping.
        painter()->AddText(ImGui::GetFont(), 11, ImVec2(left + 30, top + 24), col(t.text_secondary),
                           ui_tr_text(tip.body).data(), ui_tr_text(tip.body).data() + ui_tr_text(tip.body).size(),
                           std::max(1.0f, cell - 46));
    }
}

void open_files(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    if (ui.engine.tabs().empty()) return;
    heading(ctx, ui_tr_text("Open files"), t);
    // The click is only noted here and acted on after the loop, so the switch command does not run
    // while the loop still holds a reference into the tab list.
    std::optional<std::size_t> clicked;
    for (std::size_t i = 0; i < ui.engine.tabs().size(); ++i) {
        const DocTab& tab = ui.engine.tabs()[i];
        const UiRect row = alloc(std::min(available_width(), 640.0f), 36);
        // The id uses the tab's own id, not its index, so it stays with the tab when positions
        // shift.
        UiResult res = interact(ctx, child_id("open", tab.id), row, Sense{true, false, true});
        const std::string name = engine_tab_name(tab);
        ui_a11y_button(ctx, res.id, row, name);
        // A tab without a file passes an empty secondary text, which leaves nearly the whole row
        // to the name.
        home_file_row(ctx, row, res.hovered,
                      FileRowLook{Icon::Logo, kAccent, name, tab.file.value_or(std::string()), t.text, 11, t.text_secondary});
        if (res.has_focus) outline(row, t.focus_ring, 5, 2);
        if (res.clicked) clicked = i;
    }
    if (clicked) {
        (void)shell_run_command(wf, "doc.switch", Json{{"index", *clicked}});
        wf.win.home_view.home = false;
    }
}

void recents_page(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    // Title.
    const UiRect title = band(24);
    family_text_lc(ctx, "semibold", title.x0, title.y0 + 12, ui_tr_text("Recents"), 18, t.text);
    (void)band(24);
    // Action cards.
    const UiRect cards = band(72);
    // Both cards share one 72 px band at fixed offsets, 0 to 260 and 280 to 540. Their clicks are
    // kept in flags so that both are drawn before either one acts.
    const bool new_file = action_card(ctx, t, {cards.x0, cards.y0, cards.x0 + 260, cards.y1}, Icon::Plus,
                                      ui_tr_text("New design file"), ui_tr_text("Start from a blank canvas"));
    const bool open = action_card(ctx, t, {cards.x0 + 280, cards.y0, cards.x0 + 540, cards.y1}, Icon::Page,
                                  ui_tr_text("Open file"), ui_tr_text("Open .zelto, .svg or images"));
    if (new_file) {
        (void)shell_run_command(wf, "file.new", Json::object());
        wf.win.home_view.home = false;
    }
    // Unlike a new file, opening the dialog does not leave the home view here.
    if (open) shell_open_dialog(wf);
    heading(ctx, ui_tr_text("Join with a code"), t);
    live_home_join_box(wf, ctx, t, 260);
    // Tips.
    if (!ui.engine.prefs().getting_started_dismissed) tips_card(wf, ctx, t);
    // Open files.
    open_files(wf, ctx, t);
    // Recent files, or a way to the templates.
    if (!ui.engine.prefs().recent_files.empty()) {
        // With any recent file the page ends here; the template suggestions are for an empty list.
        recent_files_view(wf, ctx);
        return;
    }
    heading(ctx, ui_tr_text("Start from a template"), t);
    std::vector<const TemplateEntry*> first;
    // first(4) requires at least four starter templates. The grid gets pointers to the table's own
    // entries, not copies.
    for (const TemplateEntry& e : std::span(STARTER_TEMPLATES).first(4)) first.push_back(&e);
    template_card_grid(wf, ctx, first);
    (void)band(12);
    // Takes effect in the next frame, because home_view has already chosen this page for the
    // current one.
    if (ui_text_button(ctx, ui_tr_text("See all templates"), false, true).clicked)
        wf.win.home_view.section = HomeSection::Templates;
}

}  // namespace

// A missing entry or any value other than "list" means the grid. The key "recents" is the one
// recents_view_mode_set writes.
HomeViewMode home_view_mode(const Prefs& prefs) {
    const auto it = prefs.home_views.find("recents");
    return it != prefs.home_views.end() && it->second == "list" ? HomeViewMode::List : HomeViewMode::Grid;
}

// Three columns from 720 px of width, else one. 800 px available gives width 784, three columns
// and height 2 * 62 + 60 = 184; 700 px gives one column and height 6 * 62 + 60 = 432.
HomeTipsLayout home_tips_layout(float available) {
    HomeTipsLayout l;
    l.width = std::min(available, 784.0f);
    l.columns = l.width >= 720 ? 3 : 1;
    l.height = static_cast<float>(6 / l.columns) * 62 + 60;
    return l;
}

// The secondary text is measured and placed first, because the name gets what it leaves. In a 640
// px row, a secondary text 100 px wide starts at 532, and the name may take 532 - 44 = 488 px.
void home_file_row(UiContext& ctx, UiRect r, bool hovered, const FileRowLook& look) {
    const float c = (r.y0 + r.y1) / 2;
    if (hovered) fill(r, widget::tokens(ctx).hover_bg, 5);
    // Without an icon the name still starts at 32 px, so rows with and without one line up.
    if (look.icon) icon({r.x0 + 8, c - 8, r.x0 + 24, c + 8}, *look.icon, look.icon_color);
    // Both texts stay inside the row: the secondary one takes at most half of it, the name the rest.
    const float inner = std::max(0.0f, r.width() - 40);
    const std::string secondary = ui_elide(look.secondary, inner / 2, look.secondary_size);
    const float sw = text_width(secondary, look.secondary_size);
    const float sx = r.x1 - 8 - sw;
    text({sx, c - look.secondary_size / 2}, secondary, look.secondary_size, look.secondary_color);
    // The 44 px are the name's 32 px start and a 12 px gap before the secondary text; the lower
    // bound of 0 covers very narrow rows.
    const std::string main = ui_elide(look.main, std::max(0.0f, sx - r.x0 - 44), 12);
    text({r.x0 + 32, c - 6}, main, 12, look.main_color);
}

void home_view(WindowFrame wf, UiContext& ctx, UiRect r) {
    const Tokens t = widget::tokens(ctx);
    WindowUi& w = wf.win;
    fill(r, t.panel_bg, 0);
    painter()->AddLine(ImVec2(r.x0 + 240.5f, r.y0), ImVec2(r.x0 + 240.5f, r.y1), col(t.border), 1);
    // The logo opens the main menu, as the rail's button does beside a document.
    const UiRect menu{r.x0 + 8, r.y0 + 14, r.x0 + 100, r.y0 + 46};
    UiResult m = interact(ctx, child_id("home_menu"), menu, Sense{true, false, true});
    ui_hover_text_labelled(ctx, m, ui_tr_text("Main menu"));
    // The button stays highlighted while the menu is open, even when the pointer has left it.
    if (m.hovered || w.menus.main_menu_open) fill(menu, t.hover_bg, 6);
    if (m.has_focus) outline(menu, t.focus_ring, 6, 2);
    if (m.clicked) w.menus.main_menu_open = !w.menus.main_menu_open;
    icon({r.x0 + 16, r.y0 + 20, r.x0 + 36, r.y0 + 40}, Icon::Logo, kAccent);
    family_text_lc(ctx, "semibold", r.x0 + 44, r.y0 + 30, "Zelto", 14, t.text);
    float y = r.y0 + 68;
    for (const SidebarRow& row : kSidebar) {
        const UiRect rr{r.x0 + 8, y, r.x0 + 232, y + 32};
        y += 34;
        UiResult res = interact(ctx, child_id("home_section", 0, row.label), rr, Sense{true, false, true});
        const std::string_view label = ui_tr_text(row.label);
        // Read before the click below is handled, so a newly clicked row gets its highlight in the
        // next frame, though its section is already drawn in this one.
        const bool selected = w.home_view.section == row.section;
        ui_a11y_tab(ctx, res.id, rr, label, selected);
        if (selected)
            fill(rr, t.selected_bg, 5);
        else if (res.hovered)
            fill(rr, t.hover_bg, 5);
        if (res.has_focus) outline(rr, t.focus_ring, 5, 2);
        icon({rr.x0 + 10, (rr.y0 + rr.y1) / 2 - 8, rr.x0 + 26, (rr.y0 + rr.y1) / 2 + 8}, row.icon, t.icon);
        family_text_lc(ctx, "proportional", rr.x0 + 36, (rr.y0 + rr.y1) / 2, label, 12, t.text);
        if (res.clicked) w.home_view.section = row.section;
    }
    const UiRect content{r.x0 + 240, r.y0, r.x1, r.y1};
    // This section gets the bare rectangle and returns before the style pushes below, so there is
    // nothing to pop on this path.
    if (w.home_view.section == HomeSection::Online) {
        live_online_section(wf, ctx, content);
        return;
    }
    ImGui::SetCursorScreenPos(ImVec2(content.x0, content.y0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(40, 24));
    // Zero vertical spacing makes stacked bands add up to exactly their heights, which the page's
    // layout counts on.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(20, 0));
    // A child without a border ignores WindowPadding unless the flag asks for it. The height is
    // kept at 1 or more because ImGui reads 0 as "use the remaining space".
    if (ImGui::BeginChild("home", ImVec2(content.width(), std::max(1.0f, content.height())), false,
                          ImGuiWindowFlags_AlwaysUseWindowPadding)) {
        if (w.home_view.section == HomeSection::Templates) {
            templates_gallery(wf, ctx);
        } else {
            recents_page(wf, ctx, t);
        }
        (void)band(24);
    }
    // EndChild is due whatever BeginChild returned, and the pop count must match the two pushes
    // above.
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
}

}  // namespace zelto::shell
