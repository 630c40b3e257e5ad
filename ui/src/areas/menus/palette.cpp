// The action palette: its rows, their ranking and its floating window.
#include "zelto/ui/menus/palette.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "zelto/document/unicode_text.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/catalogue.hpp"
#include "a11y/role.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/ui/actions/menu_actions.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/menus/model.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "widgets/orders.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto::shell {

namespace {

// Menu actions the palette offers besides the catalogue's commands.
constexpr std::array<std::string_view, 13> kMenuActions = {
    "file.open",      "file.save",     "file.saveAs",    "file.import",    "file.export",
    "file.exportSvg", "file.placeImage", "plugin.import", "edit.copyLink", "edit.copyAsCss",
    "edit.copyAsSvg", "edit.copyAsPng", "edit.copyAsText"};

struct Source {
    std::string_view action;
    std::string_view english;
};

bool palette_contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

}  // namespace

std::vector<PaletteRow> palette_results(std::string_view query) {
    const std::string q = doc_unicode_lower(query);
    const bool words = ui_shortcut_style() == ShortcutStyle::word;
    std::vector<PaletteRow> out;
    auto consider = [&](Source s) {
        const TrLabel label = ui_tr_cmd_label(false, s.action, s.english);
        if (!q.empty() && !palette_contains(doc_unicode_lower(label.view()), q) &&
            !palette_contains(doc_unicode_lower(s.english), q) && !palette_contains(doc_unicode_lower(s.action), q))
            return;
        auto shortcut = engine_action_shortcut(s.action, words);
        std::string shown(label.view());
        out.push_back({std::move(shown), s.action, shortcut ? format_shortcut(*shortcut, words) : std::string()});
    };
    for (const CommandSpec& c : engine_commands()) consider({c.id, c.title});
    for (const MenuRow& r : menu_model())
        if (std::ranges::find(kMenuActions, r.action) != kMenuActions.end()) consider({r.action, r.label});
    std::ranges::stable_sort(out, [&](const PaletteRow& a, const PaletteRow& b) {
        return palette_result_order(q, a.label, b.label);
    });
    auto dup = std::ranges::unique(out, [](const PaletteRow& a, const PaletteRow& b) { return a.action == b.action; });
    out.erase(dup.begin(), dup.end());
    return out;
}

std::size_t palette_highlight_step(std::size_t at, std::size_t rows, bool down, bool up) {
    if (rows == 0) return 0;
    at = std::min(at, rows - 1);
    if (down && !up) return (at + 1) % rows;
    if (up && !down) return (at + rows - 1) % rows;
    return at;
}

std::size_t palette_highlight(UiContext& ctx) { return ui_mem_get_index(ctx, ui_id("palette_highlight", ctx.current_window())).value_or(0); }

void palette_highlight_set(UiContext& ctx, std::size_t row) { ui_mem_set_index(ctx, ui_id("palette_highlight", ctx.current_window()), row); }

void show_palette(WindowFrame wf, UiContext& ctx) {
    auto& query = wf.win.menus.palette_query;
    const UiId shown_key = ui_id("palette_shown", ctx.current_window());
    if (!query) {
        ui_mem_set_bool(ctx, shown_key, false);
        return;
    }
    // The key that opened the palette (Enter on the main menu's Actions row) is not its first choice.
    const bool fresh = !ui_mem_get_bool(ctx, shown_key).value_or(false);
    ui_mem_set_bool(ctx, shown_key, true);
    // The palette takes the keyboard from the control behind it, which would otherwise start an edit of
    // its own with the typing (a field just committed with Enter keeps it), and hands it back on Escape.
    const UiId back_key = ui_id("palette_focus_back", ctx.current_window());
    if (fresh) {
        ui_mem_set_index(ctx, back_key, ui_focused_widget(ctx));
        ui_focus_clear(ctx);
    }
    if (ui_consume_escape(ctx, ctx.current_window())) {
        query.reset();
        palette_highlight_set(ctx, 0);
        if (const UiId back = ui_mem_get_index(ctx, back_key).value_or(0)) ui_focus_request(ctx, back);
        return;
    }
    const Tokens tokens = ui_tokens(ctx).value_or(ui_tokens_light());
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f - kPaletteWidth * 0.5f, 120));
    ImGui::SetNextWindowSize(ImVec2(kPaletteWidth, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ui_color_to_toolkit(tokens.panel_bg));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 13);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10, 10));
    ImGui::Begin("palette", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();

    // The search field keeps the keyboard, except while a row is pressed: taking it back then would
    // end the press before its release, and a click would never run the row.
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(500);
    std::array<char, 256> buf{};
    const std::size_t n = std::min(query->size(), buf.size() - 1);
    std::copy_n(query->data(), n, buf.data());
    const std::string before = *query;
    const bool entered = ImGui::InputTextWithHint("##palette_search", std::string(ui_tr_text("Search actions, layers and tools")).c_str(),
                                                  buf.data(), buf.size(), ImGuiInputTextFlags_EnterReturnsTrue);
    // The field reports a repeat of a held Enter too: only a new press runs a row, or holding the Enter
    // that opened the palette would run its first row. The field's own frame is asked, not the window's
    // events, which can hold an Enter typed just after text a frame before the field sees it.
    const bool new_enter = entered && (ui_toolkit_key_fresh(ctx.imgui(), ImGuiKey_Enter) ||
                                       ui_toolkit_key_fresh(ctx.imgui(), ImGuiKey_KeyPadEnter));
    *query = std::string(buf.data());
    // Readers follow the query field, which keeps the keyboard, and the row it highlights.
    const UiId field = ui_toolkit_item_id();
    ui_a11y_text_input(ctx, field, UiRect{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y, ImGui::GetItemRectMax().x,
                                          ImGui::GetItemRectMax().y},
                       ui_tr_text("Search actions, layers and tools"), *query);
    ui_a11y_focus_override(ctx, field);
    ImGui::Dummy(ImVec2(0, 4));

    const std::vector<PaletteRow> rows = palette_results(*query);
    const std::size_t shown = std::min(rows.size(), kPaletteMaxRows);
    const std::uint32_t window = ctx.current_window();
    const bool down = ui_consume_arrow_down(ctx, window) && !fresh, up = ui_consume_arrow_up(ctx, window) && !fresh;
    // The window's Enter is the field's: taken so that nothing drawn after acts on it.
    (void)ui_consume_enter(ctx, window);
    const bool enter = new_enter && !fresh;
    const std::size_t highlight = palette_highlight_step(*query == before ? palette_highlight(ctx) : 0, shown, down, up);
    palette_highlight_set(ctx, highlight);
    std::optional<std::string> chosen;
    if (enter && highlight < shown) chosen = std::string(rows[highlight].action);
    // A query that finds nothing says so, in place of a list with no rows (an empty child takes all the room).
    if (shown == 0) {
        if (!query->empty()) {
            const std::string_view none = ui_tr_text("No matching actions");
            const ImVec2 at = ImGui::GetCursorScreenPos();
            ImGui::Dummy(ImVec2(500, 30));
            ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), 12, ImVec2(at.x + 10, at.y + 9),
                                                ui_color_to_toolkit(tokens.text_secondary), none.data(),
                                                none.data() + none.size());
            ui_a11y_node(ctx, ui_id("palette_none"), UiRect{at.x, at.y, at.x + 500, at.y + 30}, A11yRole::Status, none);
        }
        ImGui::End();
        return;
    }
    ImGui::BeginChild("palette_results", ImVec2(500, std::min(360.0f, 30.0f * static_cast<float>(shown))));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < shown; ++i) {
        const PaletteRow& row = rows[i];
        // Each row is its action's, so the highlighted row readers follow changes with the results.
        ImGui::PushID(row.action.data(), row.action.data() + row.action.size());
        UiMenuRowItem item;
        item.key = "row";
        item.height = 30;
        item.label = row.label;
        item.shortcut = row.shortcut;
        const UiMenuRow hit = ui_menu_row(ctx, item);
        ImGui::PopID();
        // The results are a list to readers, the highlighted row its chosen one.
        ui_a11y_option(ctx, hit.id, hit.rect, row.label, i == highlight);
        if (i == highlight) ui_a11y_active_descendant(ctx, field, hit.id);
        const ImVec2 p(hit.rect.x0, hit.rect.y0);
        const float w = hit.rect.x1 - hit.rect.x0;
        const bool hovered = hit.lit;
        if (hit.clicked && !chosen) chosen = std::string(row.action);
        // The keyboard's row scrolls into view.
        if (i == highlight && (down || up)) ImGui::SetScrollHereY();
        const ImVec2 q1(p.x + w, p.y + 30);
        if (hovered)
            draw->AddRectFilled(p, q1, ui_color_to_toolkit(tokens.accent), 5);
        else if (i == highlight)
            draw->AddRectFilled(p, q1, ui_color_to_toolkit(tokens.hover_bg), 5);
        const std::uint32_t label_col = hovered ? 0xFFFFFFFFu : ui_color_to_toolkit(tokens.text);
        const std::uint32_t key_col = hovered ? 0xFFFFFFFFu : ui_color_to_toolkit(tokens.text_secondary);
        draw->AddText(ImGui::GetFont(), 12, ImVec2(p.x + 10, p.y + 9), label_col, row.label.c_str());
        if (!row.shortcut.empty()) {
            const float sw = ui_text_width(row.shortcut, 11);
            draw->AddText(ImGui::GetFont(), 11, ImVec2(q1.x - 10 - sw, p.y + 9.5f), key_col, row.shortcut.c_str());
        }
    }
    ImGui::EndChild();
    ImGui::End();
    if (chosen) {
        query.reset();
        palette_highlight_set(ctx, 0);
        canvas_menu_action(wf, *chosen);
    }
}

}  // namespace zelto::shell
