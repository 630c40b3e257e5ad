// The dialog host: the window style, the fixed drawing order and the Escape rule.
#include <imgui.h>

#include <algorithm>
#include <vector>

#include "dialogs/window.hpp"
#include "host/window_fit.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/shell_host.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/theme/color.hpp"
#include "dialogs/shortcuts.hpp"
#include "keyboard/dialog_keys.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/ui/host/input.hpp"
#include "host/toolkit_windows.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/windows/windows.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/variables/window.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto::shell {

bool dialog_window(UiContext& ctx, const Tokens& t, const DialogWindow& d, const std::function<void()>& body) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImVec2 pos(display.x / 2, display.y / 2), pivot(0.5f, 0.5f);
    if (d.anchor == DialogAnchor::BottomCentre) {
        pos = ImVec2(display.x / 2, display.y - 16);
        pivot = ImVec2(0.5f, 1);
    } else if (d.anchor == DialogAnchor::TopLeft) {
        pos = ImVec2(260, 120);
        pivot = ImVec2(0, 0);
    }
    if (d.at) {
        pos = ImVec2(d.at->x, d.at->y);
        pivot = ImVec2(0, 0);
    }
    const std::string label = d.title + "###" + d.id;
    // A centred dialog is placed by its height when it first shows, then keeps its top while it stays
    // open: a row that comes or goes (a note under the language row) grows it downwards instead of
    // moving every control under the pointer. It moves up only as far as the screen's bottom needs.
    if (d.anchor == DialogAnchor::Centre && !d.at)
        if (const std::optional<float> top = ui_window_kept_top(label.c_str(), display.y)) {
            pos.y = *top;
            pivot.y = 0;
        }
    ImGui::SetNextWindowPos(pos, ImGuiCond_Always, pivot);
    ImGui::SetNextWindowContentSize(ImVec2(d.width, 0));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoMove;
    int vars = 0, colours = 0;
    if (!d.plain) {
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(20, 20));
        ImGui::PushStyleColor(ImGuiCol_WindowBg, ui_color_to_toolkit(t.panel_bg));
        vars = 1;
        colours = 1;
    }
    bool open = true;
    const bool visible = ImGui::Begin(label.c_str(), d.closable ? &open : nullptr, flags);
    ui_window_keep_top();
    // A dialog whose window has the keyboard (as one has when it appears) keeps the keys from the canvas.
    if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows)) dialog_keys_hold(ctx);
    ImGui::PopStyleColor(colours);
    ImGui::PopStyleVar(vars);
    // Screen readers meet a dialog by its title, holding every control drawn in it.
    ui_a11y_dialog_begin(ctx, ui_toolkit_window_id(), ui_toolkit_window_rect(), d.title);
    // The dialog's controls live on a layer of their own, above the panels: the keyboard cycles them
    // with Tab, and nothing behind the dialog draws its focus ring.
    ui_popup_layer_push(ctx);
    const UiLayer layer = ui_current_layer(ctx);
    a11y_dialog_drawn(ctx, layer, d.takes_focus ? A11yDialogFocus::on_open : A11yDialogFocus::entered);
    if (visible) body();
    ui_popup_layer_pop(ctx);
    ui_a11y_dialog_end(ctx);
    ctx.scratch().dialogs_drawn.push_back(ui_toolkit_window());
    ImGui::End();
    return open;
}

void dialog_field_focus_on_open(UiContext& ctx, UiId id) {
    if (ImGui::IsWindowAppearing()) ui_focus_request(ctx, id);
}

std::optional<DialogKind> dialog_escape_target(const WindowUi& w) {
    if (w.dialogs.color_profile_dialog != 2) return DialogKind::ColorProfile;
    if (w.dialogs.find_replace) return DialogKind::FindReplace;
    if (w.dialogs.batch_rename) return DialogKind::Rename;
    if (w.menus.menu_ask) return DialogKind::MenuAsk;
    if (w.dialogs.unsaved_prompt_open) return DialogKind::UnsavedPrompt;
    if (w.dialogs.left_out_open) return DialogKind::LeftOut;
    if (w.dialogs.export_open) return DialogKind::Export;
    if (w.dialogs.shortcuts_open) return DialogKind::Shortcuts;
    if (w.dialogs.preferences_open) return DialogKind::Preferences;
    if (w.dialogs.about_open) return DialogKind::About;
    if (w.plugins_window.plugins_open) return DialogKind::Plugins;
    return std::nullopt;
}

void dialog_close(WindowUi& w, DialogKind kind) {
    switch (kind) {
        case DialogKind::ColorProfile: w.dialogs.color_profile_dialog = 2; break;
        case DialogKind::FindReplace: w.dialogs.find_replace.reset(); break;
        case DialogKind::Rename: w.dialogs.batch_rename.reset(); break;
        case DialogKind::MenuAsk: w.menus.menu_ask.reset(); break;
        case DialogKind::UnsavedPrompt: w.dialogs.unsaved_prompt_open = false; break;
        case DialogKind::LeftOut: w.dialogs.left_out_open = false; break;
        case DialogKind::Export: w.dialogs.export_open = false; break;
        case DialogKind::Shortcuts: w.dialogs.shortcuts_open = false; break;
        case DialogKind::Preferences: w.dialogs.preferences_open = false; break;
        case DialogKind::About: w.dialogs.about_open = false; break;
        case DialogKind::Plugins: w.plugins_window.plugins_open = false; break;
    }
}

bool dialogs_close_top_on_escape(WindowFrame wf, UiContext& ctx) {
    const auto target = dialog_escape_target(wf.win);
    if (!target) return false;
    if (!ui_consume_escape(ctx, ctx.current_window())) return false;
    dialog_close(wf.win, *target);
    return true;
}

bool dialog_terms_shown(WindowFrame wf) { return !engine_prefs(ui_engine(wf.app)).eula_accepted || wf.win.dialogs.eula_open; }

bool prefs_language_selected(std::string_view stored, std::string_view choice) { return ascii_iequal(stored, choice); }

void show_dialogs(WindowFrame wf, UiContext& ctx) {
    UiState& ui = wf.app;
    WindowUi& w = wf.win;
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    // The export and colour profile dialogs work on the open document: without one they close.
    if (const DocTab* tab = wf.tab(); !tab || !tab->document) {
        w.dialogs.export_open = false;
        w.dialogs.color_profile_dialog = 2;
    }
    // A link or the help page that no browser took: said where it is, so it can be opened by hand.
    if (ui.host)
        if (auto url = ui.host->take_open_failure())
            set_status(ui, ui_tr_fmt("No web browser opened {url}", {{"url", *url}}));
    std::vector<ImGuiWindow*>& drawn = ctx.scratch().dialogs_drawn;
    drawn.clear();
    if (dialog_terms_shown(wf)) terms_dialog_show(wf, ctx, t);
    if (w.dialogs.about_open) about_window_show(wf, ctx, t);
    if (w.dialogs.preferences_open) prefs_dialog_show(wf, ctx, t);
    shortcuts_window_show(wf, ctx);
    if (w.dialogs.find_replace) find_replace_show(wf, ctx, t);
    if (w.dialogs.batch_rename) rename_dialog_show(wf, ctx, t);
    if (w.menus.menu_ask) menu_ask_show(wf, ctx, t);
    if (w.dialogs.export_open) export_dialog_show(wf, ctx, t);
    if (w.dialogs.left_out_open) left_out_dialog_show(wf, ctx, t);
    if (w.dialogs.color_profile_dialog != 2) color_profile_show(wf, ctx, t);
    // The windows pass's own question comes last, over the others.
    shell_unsaved_prompt(wf, ctx);
    show_variables_window(wf, ctx);
    // Above the panels and the panel edges (which come forward every frame), keeping the dialogs'
    // own order among themselves; the toasts, drawn later, still come over them.
    ui_toolkit_windows_to_front(drawn);
    drawn.clear();
}

}  // namespace zelto::shell
