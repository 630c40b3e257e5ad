/*
 * Draws two modal questions about one online file, its removal and its renaming, and sends the
 * confirmed answer to the server. Each dialog is open exactly while its optional in `ui.live`
 * holds a file; the open functions fill it and the per-frame show function draws from it. A draw
 * takes the file out of that slot and puts it back only if the dialog stays open, so confirming,
 * cancelling and closing all end with an empty slot. Confirmed requests go through
 * `live_online_file_manage`, which runs the command and reports back by callback.
 */
#include "zelto/ui/host/context.hpp"
#include "live/online_dialogs.hpp"

#include <imgui.h>

#include <string>
#include <utility>

#include "dialogs/window.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/live/online.hpp"
#include "zelto/ui/live/texts.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

constexpr float kBodyWidth = 380;

void remove_dialog(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    // Taking the file out first makes closing the default: every path below that does not store it
    // again ends the dialog.
    std::optional<OnlineFileAsk> ask = std::exchange(ui.live.online_remove, std::nullopt);
    if (!ask) return;
    bool confirm = false, cancel = false;
    const DialogWindow frame{std::string(ui_tr_text("Remove from server")), "Remove online file", DialogAnchor::Centre, kBodyWidth};
    const bool open = dialog_window(ctx, t, frame, [&] {
        ui_wrapped_label(ui_tr_fmt("Remove {name} from {server}?",
                                   {{"name", live_outside_text(ask->name, 256)}, {"server", live_server_display(ask->server)}}),
                         t.text)(ctx);
        ui_wrapped_label(ui_tr_text("The file is deleted from the server: nobody can open or join it from there again, and this can't be undone. Copies that are open stay with whoever has them."), t.danger)(ctx);
        ImGui::Dummy(ImVec2(1, 4));
        confirm = ui_text_button(ctx, ui_tr_text("Remove"), true, true).clicked;
        ImGui::SameLine();
        cancel = ui_text_button(ctx, ui_tr_text("Cancel"), false, true).clicked;
    });
    // Tested before `open`, so a confirmed removal leaves the slot empty and the dialog is gone
    // before the server answers.
    if (confirm) {
        // The name as the list showed it when the dialog opened; the engine adds the owner token it keeps.
        std::string done = ui_tr_fmt("{name} was removed from the server", {{"name", ask->name}});
        live_online_file_manage(wf, ask->server, ask->file, "remove", Json::object(),
                                [done = std::move(done)](WindowFrame asked, const Json&) { set_status(asked.app, done); });
        return;
    }
    if (open && !cancel) ui.live.online_remove = std::move(ask);
}

void rename_dialog(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    std::optional<OnlineFileAsk> ask = std::exchange(ui.live.online_rename, std::nullopt);
    if (!ask) return;
    // Read and cleared in one step, so the box asks for the keyboard once per opening; asking
    // every frame would pull focus back from the buttons.
    const bool focus = std::exchange(ui.live.online_rename_focus, false);
    bool confirm = false, cancel = false;
    const DialogWindow frame{std::string(ui_tr_text("Rename on the server")), "Rename online file", DialogAnchor::Centre, kBodyWidth};
    const bool open = dialog_window(ctx, t, frame, [&] {
        ui_wrapped_label(ui_tr_text("The name in your online files and on the server. The document inside keeps its own name."), t.text_secondary)(ctx);
        const UiId box_id = ui_id("online_rename");
        if (focus) ui_focus_request(ctx, box_id);
        // The box tells a screen reader its hint, "File name", as its label.
        const UiResult box = ui_text_box(ctx, box_id, ask->name, kBodyWidth, ui_tr_text("File name"));
        // Enter in the box confirms, whether the box lets go of the keyboard this frame or the next.
        if (ui_text_box_entered(ctx, box)) confirm = true;
        ImGui::Dummy(ImVec2(1, 4));
        const bool named = !utf8_trim_white_space(ask->name).empty();
        // `|=` keeps a confirm that Enter already set in this frame, which a plain assignment
        // would lose.
        confirm |= ui_text_button(ctx, ui_tr_text("Rename"), true, named).clicked && named;
        ImGui::SameLine();
        cancel = ui_text_button(ctx, ui_tr_text("Cancel"), false, true).clicked;
    });
    const std::string name(utf8_trim_white_space(ask->name));
    // Enter sets `confirm` without looking at the name, so blankness is tested again here: three
    // spaces trim to an empty string and nothing is sent.
    if (confirm && !name.empty()) {
        // `name` is merged into the command's parameters beside `server`, `file` and `action`; an
        // extra key spelled like one of those would overwrite it.
        live_online_file_manage(wf, ask->server, ask->file, "rename", Json{{"name", name}}, [](WindowFrame, const Json&) {});
        return;
    }
    // Enter on a blank name keeps the dialog with what was typed.
    if (open && !cancel) ui.live.online_rename = std::move(ask);
}

}  // namespace

void online_dialogs_escape(UiState& ui, UiContext& ctx) {
    // Leaves before touching the input, so with no dialog open the Escape press remains for other
    // handlers.
    if (!ui.live.online_remove && !ui.live.online_rename) return;
    if (!ui_consume_escape(ctx, ctx.current_window())) return;
    ui.live.online_remove.reset();
    ui.live.online_rename.reset();
}

void online_dialogs_show(WindowFrame wf, UiContext& ctx) {
    UiState& ui = wf.app;
    // Runs ahead of the drawing, so a dialog closed by Escape is not drawn again in this frame,
    // and ahead of the ImGui check, so it works without an ImGui context.
    online_dialogs_escape(ui, ctx);
    if (!ImGui::GetCurrentContext()) return;
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    remove_dialog(wf, ctx, t);
    rename_dialog(wf, ctx, t);
}

void online_remove_dialog_open(UiState& ui, OnlineFileAsk file) { ui.live.online_remove = std::move(file); }

void online_rename_dialog_open(UiState& ui, OnlineFileAsk file) {
    ui.live.online_rename = std::move(file);
    ui.live.online_rename_focus = true;
}

}  // namespace zelto::shell
