// Joining by code or link, publishing to a server, the report box: the dialogs of live collaboration.
#include "zelto/ui/live/dialogs.hpp"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <utility>

#include "dialogs/window.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab/management.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/store.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "live/online_dialogs.hpp"
#include "live/session.hpp"
#include "live/share_sections.hpp"
#include "zelto/ui/live/texts.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {


// Draws the live collaboration dialogs afresh each frame and turns their buttons into collab
// commands. Open dialogs live as optional values in the shared UI state: a drawing function takes
// its value out, draws with it, and puts it back if the dialog stays, so leaving it out closes the
// dialog. live_pass sets the order: Escape first, then the checks tied to the open session, then
// the windows. Answers about a server arrive later through a callback and are matched to the form
// by address.
bool dialogs_open(const UiState& ui) { return ui.live.join_dialog_text || ui.live.publish_form; }

void live_join_dialog(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    std::optional<std::string> text = std::exchange(ui.live.join_dialog_text, std::nullopt);
    if (!text) return;
    // Focus is asked for in one frame; asking again each frame would pull the user back from the
    // other fields.
    const bool focus = std::exchange(ui.live.join_dialog_focus, false);
    bool joined = false, cancelled = false;
    const bool open = dialog_window(ctx, t, DialogWindow{std::string(ui_tr_text("Join live session")), "Join live session"}, [&] {
        ui_wrapped_label(ui_tr_text("Type the join code you were given, or paste an invite link."), t.text)(ctx);
        // Set when the dialog was opened from a link, so the user sees which computer it leads to
        // before joining.
        if (ui.live.join_dialog_host)
            ui_wrapped_label(ui_tr_fmt("This link connects to {host}. Join only if you trust who sent it.",
                                       {{"host", live_outside_text(*ui.live.join_dialog_host, 120)}}),
                             t.danger)(ctx);
        live_name_row(wf, ctx, t);
        // A refused join gives no session id, so the dialog stays open with its error under the
        // field.
        joined = live_join_field(wf, ctx, *text, ui_id("live_join_link"), 240, focus).has_value();
        cancelled = ui_text_button(ctx, ui_tr_text("Cancel"), false, true).clicked;
        ui_wrapped_label(ui_tr_text("You'll get the shared file as a new tab and edit it together."), t.text_secondary)(ctx);
        if (!live_network_available(ui)) ui_wrapped_label(ui_tr_text("In the browser you can join sessions the desktop app hosts and files on a Zelto server. A page opened over https reaches other computers only through wss:// links (a server behind TLS)."), t.text_secondary)(ctx);
    });
    if (!joined && open && !cancelled) {
        ui.live.join_dialog_text = std::move(text);
        return;
    }
    // Forgotten on close, so the next dialog does not show a warning about an earlier link's host.
    ui.live.join_dialog_host.reset();
}

// F6: a key typed into a plain ws:// address to another computer travels readable by anyone on the way.
void publish_run(WindowFrame wf, PublishForm& form, const std::string& server, bool has_key, bool& keep) {
    UiState& ui = wf.app;
    auto r = shell_run_command(wf, "collab.publish",
                               Json{{"server", server}, {"name", std::string(utf8_trim_white_space(form.file_name))}});
    // On failure keep stays true, so the form remains with what was typed.
    if (!r) return;
    wf.win.live.publish_server_last = server;
    // Publishing without a key makes live_publish_result wait for an owner token on the new
    // session. With a key no such window is due, and one still waiting is dropped.
    if (has_key) ui.live.publish_result_session.reset();
    else ui.live.publish_result_session = live_open_session(ui, wf.window).id;
    // The form is closing, so an answer still on its way about the server has no more use.
    shell_cancel_pending(ui, "collab.serverInfo");
    keep = false;
}

// The owner token is handed out once, here: the window waits while the upload connects and is given up
// when the session goes or stops connecting without one.
void live_publish_result(UiState& ui, UiContext& ctx, const Tokens& t) {
    // Runs each frame as a small state machine on the remembered session id. While the session has
    // no owner token and is still connecting, nothing is drawn and the id is kept; once the token
    // is there the window shows until Done or its close button clears the id.
    if (!ui.live.publish_result_session) return;
    const auto& sessions = live_state_of(ui).sessions;
    const auto it = sessions.find(*ui.live.publish_result_session);
    if (it == sessions.end()) {
        ui.live.publish_result_session.reset();
        return;
    }
    const zelto::LiveSession& s = it->second;
    if (!s.published || !s.published->owner) {
        if (!std::holds_alternative<live_status::Connecting>(s.status)) ui.live.publish_result_session.reset();
        return;
    }
    const PublishedFile published = *s.published;  // a click below may change the record
    // A shared hold keeps the host details alive through the drawing, even if the session replaces
    // or loses them meanwhile.
    const std::shared_ptr<const manage::HostInfo> info = s.server_info;
    bool done = false;
    const bool open = dialog_window(ctx, t, DialogWindow{std::string(ui_tr_text("File published")), "File published", DialogAnchor::Centre, 400}, [&] {
        ui_wrapped_label(ui_tr_fmt("{name} is on the server.", {{"name", live_outside_text(published.name, 256)}}), t.text)(ctx);
        live_copy_row(ctx, ui_tr_text("Owner token"), *published.owner, ui_tr_text("Owner token copied"), ui);
        ui_wrapped_label(ui_tr_text("This computer remembers the owner token, so the file can be managed from the home screen's Online list. Copy it to manage the file from somewhere else: it is a password for this file and won't be shown again."), t.danger)(ctx);
        live_copy_row(ctx, ui_tr_text("Edit link"), published.edit, ui_tr_text("Edit link copied"), ui);
        live_copy_row(ctx, ui_tr_text("View link"), published.view, ui_tr_text("View link copied"), ui);
        share_expiry_line(ctx, t.text_secondary, published.expires);
        if (info) {
            const std::string op = live_outside_text(info->operator_name, 120), terms = live_outside_text(info->terms, kLiveOutsideTextMax);
            if (!op.empty() || !terms.empty()) live_hosting_row(ui, ctx, op, t, terms);
        }
        ui_wrapped_label(ui_tr_text("Files aren't end-to-end encrypted: the server's operator can read them."), t.text_secondary)(ctx);
        ImGui::Dummy(ImVec2(1, 4));
        done = ui_text_button(ctx, ui_tr_text("Done"), true, true).clicked;
    });
    if (!open || done) ui.live.publish_result_session.reset();
}

// Shows the publish form and decides after drawing what to do: ask the server, publish, or close.
// The clicks inside the window just set flags, so commands run once the window is finished.
void live_publish_dialog(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    live_publish_result(ui, ctx, t);
    std::optional<PublishForm> form = std::exchange(ui.live.publish_form, std::nullopt);
    if (!form) return;
    // Read before the field is drawn, so an address edited in this frame takes effect in the next
    // one.
    const std::string server(utf8_trim_white_space(form->server));
    const bool has_key = live_address_has_key(server);
    const bool opened = std::exchange(ui.live.publish_dialog_opened, false);
    // An answer counts only for the address it was asked about. After an edit from one server to
    // another, the old answer is ignored and the form again treats the server as unknown.
    const Json* answer = form->answer && form->answer->server == server && form->answer->answer ? form->answer->answer.get() : nullptr;
    const bool asking = live_command_waiting(ui, "collab.serverInfo");
    const bool open_server = answer && live_server_is_open(*answer);
    // A form that opens with an address already filled in asks at once, since the user may never
    // leave the field. An address with a key needs no asking.
    bool ask = opened && !server.empty() && !has_key && !answer;
    bool publish = false, cancel = false;
    const bool window_open = dialog_window(ctx, t, DialogWindow{std::string(ui_tr_text("Publish to server")), "Publish to server", DialogAnchor::Centre, 380}, [&] {
        ui_wrapped_label(ui_tr_text("Uploads this file to a Zelto server and keeps this tab in sync with it. You get a link to edit and a link to view."), t.text)(ctx);
        ui_label_small(ctx, ui_tr_text("Server address"), t.text_secondary);
        const UiId server_id = ui_id("live_publish_server");
        if (opened) ui_focus_request(ctx, server_id);
        const UiResult field = ui_secret_box(ctx, server_id, form->server, 380, fmt::format("wss://server/ or ws://server:{}/?key=…", kServerDefaultPort));
        // Asking waits until the field loses focus, so half-typed addresses are not contacted; a
        // question already under way is not repeated.
        if (field.lost_focus && !server.empty() && !has_key && !answer && !asking) ask = true;
        // Enter follows the same rule as the button: there must be a key, or an answer saying the
        // server is open.
        if (ui_text_box_entered(ctx, field) && (has_key || open_server)) publish = true;
        if (has_key) ui_wrapped_label(ui_tr_text("Publishing with the server's key."), t.text_secondary)(ctx);
        else if (asking) ui_wrapped_label(ui_tr_text("Asking the server…"), t.text_secondary)(ctx);
        else if (!answer) ui_wrapped_label(ui_tr_text("Give the address of a server open to the public, or a server's address with its key (`zelto-server key` prints it)."), t.text_secondary)(ctx);
        else if (open_server) ui_wrapped_label(ui_tr_text("This server is open to the public: no key needed."), t.success)(ctx);
        else ui_wrapped_label(ui_tr_text("This server needs its key: add ?key=… to the address (`zelto-server key` prints it on the server's machine)."), t.danger)(ctx);
        ui_label_small(ctx, ui_tr_text("File name"), t.text_secondary);
        const UiResult name = ui_text_box(ctx, ui_id("live_publish_name"), form->file_name, 380, {});
        if (ui_text_box_entered(ctx, name) && (has_key || open_server)) publish = true;
        ImGui::Dummy(ImVec2(1, 4));
        if (form->confirm_plain) {
            ui_wrapped_label(ui_tr_text("This address isn't encrypted: the server's key can be read on the way. Use wss:// to keep it secret."), t.danger)(ctx);
            // This click alone sets confirmed_plain. Pressing Enter in a field asks to publish
            // too, but leaves the confirmation unset.
            if (ui_text_button(ctx, ui_tr_text("Publish anyway"), true, true).clicked) {
                form->confirmed_plain = true;
                publish = true;
            }
        } else if (ui_text_button(ctx, ui_tr_text("Publish"), true, has_key || open_server).clicked && (has_key || open_server)) {
            publish = true;
        }
        ImGui::SameLine();
        if (ui_text_button(ctx, ui_tr_text("Cancel"), false, true).clicked) cancel = true;
    });
    if (ask) share_ask_server_info(wf, server);
    // Closing or cancelling wins over a publish request from the same frame.
    bool keep = window_open && !cancel;
    if (publish && keep) {
        // The first attempt at an address that needs confirmation sends nothing: it marks the form
        // and notes the address. The next frame shows the warning with Publish anyway, and that
        // click comes back here with confirmed_plain set.
        if (live_publish_needs_confirmation(server, form->confirmed_plain)) {
            form->confirm_plain = true;
            form->confirm_for = server;
        } else {
            publish_run(wf, *form, server, has_key, keep);
        }
    }
    // Comes after the asking above, so a question sent in the same frame as Cancel is withdrawn as
    // well.
    if (!keep) shell_cancel_pending(ui, "collab.serverInfo");
    // A changed address asks again before a key goes out in the clear.
    if (form->confirm_plain && server != form->confirm_for) form->confirm_plain = form->confirmed_plain = false;
    // publish_run clears keep on success, so a published form is not put back.
    if (keep) ui.live.publish_form = std::move(form);
}

}  // namespace

std::string live_refusal_sentence(const CmdError& e) {
    // These two kinds show their own text without the general error wording. A text "no such code"
    // comes out as "No such code": 'n' is 110, less 97, plus 65, gives 78, 'N'. A first character
    // outside a to z stays as it is.
    std::string text = e.kind == CmdError::Kind::InvalidParams || e.kind == CmdError::Kind::Unavailable
                           ? e.text
                           : cmd_error_fmt(e);
    // A sentence starts with a capital letter.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

void live_name_row(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    ui_label_small(ctx, ui_tr_text("Your name"), t.text);
    ImGui::SameLine();
    // The command runs when the row hands back an edited name; its result is not looked at here.
    if (auto name = ui_inline_edit_row_hint(ctx, ui_id("live_name"), live_prefs_of(ui).user_name, 160, ui_tr_text("Your name")))
        (void)shell_run_command(wf, "pref.userName", Json{{"name", *name}});
}

// Draws the code field, the Join button and, for codes that need one, a server box, then joins
// when asked. The return value is the session id; nothing comes back when nobody submitted, the
// join was refused, or the reply has no usable id. Text is edited in place and belongs to the
// caller.
std::optional<std::uint64_t> live_join_field(WindowFrame wf, UiContext& ctx, std::string& text, UiId id, float width,
                                             bool focus) {
    UiState& ui = wf.app;
    if (focus) ui_focus_request(ctx, id);
    const UiResult field = ui_text_box(ctx, id, text, width, ui_tr_text("Code or invite link"));
    if (field.has_focus) ui_a11y_focus_label(ctx, ui_tr_text("Join code or invite link"));
    // Taken after the field is drawn, so a code pasted in this frame already counts for the button
    // and for Enter.
    const std::string code(utf8_trim_white_space(text));
    // A server's code alone is asked at a server: the preferences' one unless another is typed here.
    const bool needs_server = live_join_needs_server(code);
    std::optional<std::string>& server_draft = wf.win.live.join_server_draft;
    // The draft belongs to the window and lasts across frames. Without one the box shows the
    // preference, and it follows later changes to that preference until something is typed.
    std::string server = server_draft.value_or(live_prefs_of(ui).publish_server);
    ImGui::SameLine();
    const bool clicked =
        ui_text_button(ctx, ui_tr_text("Join"), true, !code.empty() && (!needs_server || !utf8_trim_white_space(server).empty()))
            .clicked;
    bool enter = ui_text_box_entered(ctx, field);
    if (needs_server) {
        const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
        ui_label_small(ctx, ui_tr_text("The server to ask for the code"), t.text_secondary);
        const std::string before = server;
        // The box's id is derived from the field's own, so two join fields shown together do not
        // share a server box.
        const UiResult box = ui_text_box(ctx, ui_id("live_join_server", id), server, width,
                                         ui_tr_fmt("Server address (ws://host:{port}/)", {{"port", kServerDefaultPort}}));
        if (box.has_focus) ui_a11y_focus_label(ctx, ui_tr_text("The server to ask for the code"));
        // Stored on a real change, so just showing the preference does not freeze it as a draft.
        if (server != before) server_draft = server;
        enter = enter || ui_text_box_entered(ctx, box);
    }
    const std::string asked(utf8_trim_white_space(server));
    // The reason stays under the field until what was typed changes.
    if (ui.live.join_error && ui.live.join_error_text != text) ui.live.join_error.reset();
    if (ui.live.join_error) ui_wrapped_label(*ui.live.join_error, ui_tokens(ctx).value_or(ui_tokens_light()).danger)(ctx);
    // Enter gets past the disabled state of the button, so the empty code and empty server are
    // checked again here.
    if (code.empty() || !(clicked || enter) || (needs_server && asked.empty())) return std::nullopt;
    Json args{{"code", code}};
    if (needs_server) args["server"] = asked;
    auto r = live_execute(ui, wf.window, "collab.join", args);
    if (!r) {
        ui.live.join_error = live_refusal_sentence(r.error());
        // Kept untrimmed, as typed, because it is compared with the raw field text to tell when
        // the error is out of date.
        ui.live.join_error_text = text;
        return std::nullopt;
    }
    ui.live.join_error.reset();
    share_choice_follow_join(wf, code);
    if (!r->is_object()) return std::nullopt;
    const auto it = r->find("session");
    // A negative number is refused before the unsigned conversion, where -1 would turn into
    // 18446744073709551615 and look like a session id.
    if (it == r->end() || !it->is_number_integer() || it->get<std::int64_t>() < 0) return std::nullopt;
    return it->get<std::uint64_t>();
}

void live_join_at_start(UiState& ui, std::string_view link) {
    const std::string trimmed(utf8_trim_white_space(link));
    live_join_dialog_open(ui, trimmed);
    // With a host named in the link, live_join_dialog shows its warning; with none, no warning is
    // drawn.
    if (std::string host = live_link_host(trimmed); !host.empty()) ui.live.join_dialog_host = std::move(host);
}

// Says how a join is going, for Connecting and Failed; a session in another state, or no longer in
// the list, draws nothing.
void live_join_status_line(UiState& ui, UiContext& ctx, const Tokens& t, std::uint64_t session) {
    const auto it = live_state_of(ui).sessions.find(session);
    if (it == live_state_of(ui).sessions.end()) return;
    if (std::holds_alternative<live_status::Connecting>(it->second.status))
        ui_label_small(ctx, ui_tr_text("Joining…"), t.text_secondary);
    else if (const auto* f = std::get_if<live_status::Failed>(&it->second.status))
        // Wrapped, never cut: the reason is the one thing that says what to do next.
        ui_wrapped_label(live_outside_text(f->reason, kLiveOutsideTextMax), t.danger)(ctx);
}

// Closes both input dialogs on one Escape. The key is consumed just when one of them is open, so
// otherwise it stays available to other handlers. The window with the owner token is not counted
// here, so this Escape does not throw away a token that is shown once.
void live_dialogs_escape(UiState& ui, UiContext& ctx) {
    if (!dialogs_open(ui)) return;
    if (!ui_consume_escape(ctx, ctx.current_window())) return;
    ui.live.join_dialog_text.reset();
    ui.live.join_dialog_host.reset();
    ui.live.publish_form.reset();
}

void live_port_row(UiContext& ctx, const Tokens& t, std::string& port_text) {
    ui_label_small(ctx, ui_tr_text("Port"), t.text);
    ImGui::SameLine();
    // The text is put in canonical form when the row hands back an edit, not while it is merely
    // drawn.
    if (auto edited = ui_inline_edit_row(ctx, ui_id("live_port"), port_text, 70, ui_tr_text("Port")))
        port_text = live_port_canonical(*edited);
}

void share_open_publish_dialog(WindowFrame wf) {
    UiState& ui = wf.app;
    // A form that cannot be opened leaves a status message, so the click does not seem to do
    // nothing.
    if (!live_publish_form_open(wf))
        set_status(ui, std::string(ui_tr_text("Publishing to a server needs the desktop app; in the browser you can join a server's files")));
}

// Asks a server about itself and files the answer in two places: on the window, and in the publish
// form if that is still open. The address is captured by value because the caller's string may be
// gone when the answer comes.
void share_ask_server_info(WindowFrame wf, const std::string& server) {
    shell_run_command_then(wf, "collab.serverInfo", Json{{"server", server}}, [server](WindowFrame asked, const Json& answer) {
        // One copy of the answer is shared by both holders, which also keeps it alive when either
        // lets go.
        auto held = std::make_shared<const Json>(answer);
        asked.win.live.server_info_answer = LiveServerAnswer{server, held};
        // The form may have been edited since the question. An answer for server a is not put into
        // a form that now says server b.
        if (asked.app.live.publish_form && std::string(utf8_trim_white_space(asked.app.live.publish_form->server)) == server)
            asked.app.live.publish_form->answer = LiveServerAnswer{server, held};
    });
}

void live_report_box(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    // No reason means the box is closed and a button is drawn; an empty string means it is open
    // with nothing typed. As with the dialogs, the text must be put back at the end to keep the
    // box open.
    std::optional<std::string> reason = std::exchange(ui.live.report_reason, std::nullopt);
    if (!reason) {
        const UiResult open = ui_text_button(ctx, ui_tr_text("Report this file…"), false, true);
        ui_hover_text(open, ui_tr_text("Tell the server's operator what is wrong with it"));
        if (open.clicked) {
            ui.live.report_reason = std::string();
            // The field does not exist yet in this frame, so the focus request waits for the next
            // one.
            ui.live.report_focus = true;
        }
        return;
    }
    ui_wrapped_label(ui_tr_text("What is wrong with this file? The server's operator gets your report."), t.text)(ctx);
    const UiId id = ui_id("live_report_reason");
    if (std::exchange(ui.live.report_focus, false)) ui_focus_request(ctx, id);
    const UiResult field = ui_text_box(ctx, id, *reason, std::max(1.0f, ImGui::GetContentRegionAvail().x), ui_tr_text("Spam, stolen work, abuse…"));
    // Cut by characters and not bytes, so a multi-byte character at the limit is not split. The
    // cut goes into the field's own text, so the user sees what will be sent.
    if (utf8_count(*reason) > kLiveOutsideTextMax) *reason = utf8_prefix(*reason, kLiveOutsideTextMax);
    if (field.has_focus) ui_a11y_focus_label(ctx, ui_tr_text("Report"));
    bool keep = true;
    // Control characters become spaces: the reason goes into the operator's log.
    std::string cleaned(utf8_trim_white_space(*reason));
    // A line break, 0x0A, becomes a space. The unsigned cast protects UTF-8: byte 0xC3 is 195, but
    // as a signed char it would be -61, fall below 0x20 and be blanked.
    for (char& c : cleaned)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    const bool send_clicked = ui_text_button(ctx, ui_tr_text("Send report"), true, !cleaned.empty()).clicked;
    const bool enter = ui_text_box_entered(ctx, field);
    // The command is tried last and just for a non-empty report. If it fails, keep stays true and
    // the typed reason is not lost.
    if (!cleaned.empty() && (send_clicked || enter) && shell_run_command(wf, "collab.report", Json{{"reason", cleaned}}))
        keep = false;
    ImGui::SameLine();
    if (ui_text_button(ctx, ui_tr_text("Cancel"), false, true).clicked) keep = false;
    if (keep) ui.live.report_reason = std::move(reason);
}

// Runs the live collaboration part of one frame for a window. Escape is handled before drawing, so
// a dialog it closes is not drawn once more in the same frame.
void live_pass(WindowFrame wf, UiContext& ctx) {
    UiState& ui = wf.app;
    live_dialogs_escape(ui, ctx);
    online_dialogs_escape(ui, ctx);
    live_show_notice(ui);
    // The report box belongs to the session it was opened for.
    const auto session = live_open_session_id(ui, wf.window);
    // Moving to another session, or to none, drops a half-written report, so it cannot be sent
    // about the wrong file.
    if (session != ui.live.report_session) ui.live.report_reason.reset();
    ui.live.report_session = session;
    // Without an ImGui context nothing can be drawn, yet the state changes above have already
    // taken place.
    if (!ImGui::GetCurrentContext()) return;
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    std::vector<ImGuiWindow*>& drawn = ctx.scratch().dialogs_drawn;
    // Emptied before the dialogs so that windows from an earlier pass are not raised, and again
    // after they are brought to the front, so no window pointers stay behind in the scratch list.
    drawn.clear();
    live_join_dialog(wf, ctx, t);
    live_publish_dialog(wf, ctx, t);
    online_dialogs_show(wf, ctx);
    ui_toolkit_windows_to_front(drawn);
    drawn.clear();
}

}  // namespace zelto::shell
