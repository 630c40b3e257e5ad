// The Share popup's sections, chosen from the window's live session.
#include "live/share_sections.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/collab/management.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/live/dialogs.hpp"
#include "live/popups.hpp"
#include "live/session.hpp"
#include "zelto/ui/live/texts.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/repaint_ask.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "widgets/tip_beside.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

// Used by both the start section and the online-file section, so the join field has one width
// wherever it is drawn.
constexpr float kJoinRowWidth = 196;


// For deferred runs whose outcome shows in the session record, not in their answer.
void ignore_answer(WindowFrame, const Json&) {}


// The "Advanced" fold shared by the start and online-file sections.
bool advanced_row(WindowFrame wf, UiContext& ctx) {
    // The flag lives in the window's record, so a fold opened in one section is still open in the
    // other. It is returned after the click is applied, so the folded rows appear in the same
    // frame.
    bool& open = wf.win.live.share_advanced_open;
    if (ui_disclosure_button(ctx, ui_tr_text("Advanced"), open)) open = !open;
    return open;
}

// A missing key and a value that is not a string both give an empty string, so callers read a
// badly typed field as one the server left out. Text that is there passes through the outside-text
// filter with its length cap before it is shown.
std::string json_text(const Json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? live_outside_text(it->get<std::string>(), kLiveOutsideTextMax)
                                            : std::string();
}

// What the server says about itself: who runs it, how long it keeps files, that they are readable.
void share_server_info_block(UiState& ui, UiContext& ctx, const Tokens& t, const Json& answer) {
    const std::string op = json_text(answer, "operator"), terms = json_text(answer, "terms");
    if (!op.empty() || !terms.empty()) live_hosting_row(ui, ctx, op, t, terms);
    // The number is taken as a double, so both 30 and 30.0 are accepted, then turned into a whole
    // count for the plural text. Any other type drops the sentence without touching the rest of
    // the block.
    if (const auto it = answer.find("idleDays"); it != answer.end() && it->is_number()) {
        const std::uint64_t n = share_idle_days(it->get<double>());
        ui_wrapped_label(ui_tr_plural("Files nobody opens for {n} days are deleted.", n), t.text_secondary)(ctx);
    }
    ui_wrapped_label(ui_tr_text("Files aren't end-to-end encrypted: the server's operator can read them."), t.text_secondary)(ctx);
}


void share_stop_row(WindowFrame wf, UiContext& ctx, bool online) {
    UiState& ui = wf.app;
    // The stop runs deferred and the popup keeps drawing meanwhile. The waiting state disables the
    // button and also guards the click below, so a second stop is not queued while the first is
    // under way.
    const bool waiting = live_command_waiting(ui, "collab.stop");
    const UiResult stop = ui_text_button(ctx, ui_tr_text("Stop sharing"), false, !waiting);
    ui_hover_text_beside_window(stop, online ? ui_tr_text("Others lose access and keep their copy; the file stays on the server for you")
                               : ui_tr_text("Ends the session; everyone keeps their copy"));
    if (stop.clicked && !waiting) shell_run_command_then(wf, "collab.stop", Json::object(), ignore_answer);
}

// Counterpart of share_server_info_block for a running session: the same operator and terms row,
// but from the session's HostInfo and with this file's own expiry date instead of a general number
// of idle days.
void server_info_lines(UiState& ui, UiContext& ctx, const Tokens& t, const manage::HostInfo& info) {
    const std::string op = live_outside_text(info.operator_name, 120), terms = live_outside_text(info.terms, kLiveOutsideTextMax);
    if (!op.empty() || !terms.empty()) live_hosting_row(ui, ctx, op, t, terms);
    share_expiry_line(ctx, t.text_secondary, info.expires);
}

// The removal question's buttons; true while the question stays. The owner token the file was
// published with goes along: this computer may keep no online-file record of it to take one from.
bool share_remove_confirm_buttons(WindowFrame wf, UiContext& ctx, const std::string& server, const std::string& file) {
    // The result is stored back into the window's confirm flag by the caller. Remove and Cancel
    // both give false, which ends the question; a frame without a click gives true, which asks it
    // again in the next one.
    UiState& ui = wf.app;
    if (ui_text_button(ctx, ui_tr_text("Remove"), true, true).clicked) {
        const zelto::LiveSession& s = live_open_session(ui, wf.window);
        Json params{{"server", server}, {"file", file}, {"action", "remove"}};
        if (s.published && s.published->owner) params["owner"] = *s.published->owner;
        // The answer comes later, so the callback works on the frame handed to it and captures
        // nothing from this one.
        shell_run_command_then(wf, "collab.manageFile", params,
                               [](WindowFrame asked, const Json&) { set_status(asked.app, std::string(ui_tr_text("Removed from the server"))); });
        return false;
    }
    ImGui::SameLine();
    return !ui_text_button(ctx, ui_tr_text("Cancel"), false, true).clicked;
}

}  // namespace

bool share_code_ran_out(const zelto::LiveShare& share) {
    // No clock is read here. A code that is absent while its expiry is still recorded counts as
    // run out; with neither recorded, the link had no code to begin with and the result is false.
    // The link looked at is the one for the current access, so an expired edit code says nothing
    // while view access is chosen.
    if (!share.links) return false;
    const zelto::SharedLink* l = share.view_access ? (share.links->view ? &*share.links->view : nullptr) : &share.links->edit;
    return l && !l->code && l->code_expires;
}

std::string_view share_reach_text(const zelto::LiveShare& share, bool has_code) {
    // The local case is tested first, so view_access changes the wording for online shares only.
    // For example, local false, view_access true and no code gives "Anyone with this link can look
    // at the file, not change it."
    if (has_code)
        return share.local         ? ui_tr_text("Anyone on your network with this code can edit the file, while this app stays open.")
               : share.view_access ? ui_tr_text("Anyone with this code can look at the file, not change it.")
                                   : ui_tr_text("Anyone with this code can edit the file.");
    // Without a code the popup hands out only the link.
    return share.local         ? ui_tr_text("Anyone on your network with this link can edit the file, while this app stays open.")
           : share.view_access ? ui_tr_text("Anyone with this link can look at the file, not change it.")
                               : ui_tr_text("Anyone with this link can edit the file.");
}

std::optional<std::string> share_code_of(const zelto::LiveShare& share) {
    if (!share.links) return std::nullopt;
    // View access with no view link gives no code; it does not fall back to the edit code, which
    // would hand out more rights than the popup says. The conditional makes a temporary, and
    // binding it to a const reference keeps it alive until the function returns.
    const std::optional<std::string>& code =
        share.view_access ? (share.links->view ? share.links->view->code : std::nullopt) : share.links->edit.code;
    if (!code) return std::nullopt;
    return collab_join_code_display(*code);
}

// Gives the server and file id, in that order, when this computer has grounds to ask for removal:
// either the owner token from publishing or an online-file record. An empty result makes the
// online-file section leave out its remove button.
std::optional<std::pair<std::string, std::string>> share_remove_target(const zelto::LiveSession& s,
                                                                       const zelto::LiveShare& share,
                                                                       const std::vector<zelto::OnlineFile>& online_files) {
    if (!s.published) return std::nullopt;
    std::pair<std::string, std::string> target{share.server, s.published->file};
    // With the owner token in the session no stored record is needed, so the list is not searched.
    if (s.published->owner) return target;
    // The id and the server must both match, since the same id on another server is a different
    // file. Servers are compared through live_same_server and not as plain strings.
    const bool known = std::any_of(online_files.begin(), online_files.end(), [&](const zelto::OnlineFile& f) {
        return f.file == target.second && live_same_server(f.server, target.first);
    });
    return known ? std::optional(std::move(target)) : std::nullopt;
}

void live_copy_to_clipboard(UiState& ui, std::string_view value, std::string_view copied) {
    if (ui.host) ui.host->set_clipboard_text(std::string(value));
    set_status(ui, std::string(copied));
}

// The label in text names what is copied and is also used in the tooltip; value is what reaches
// the clipboard, and copied is the status line shown afterwards.
void live_copy_row(UiContext& ctx, std::string_view text, std::string_view value, std::string_view copied, UiState& ui) {
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    // The 64 units kept back hold the gap of 8 and the Copy button. The lower bound keeps the
    // width positive in a very narrow popup.
    const float w = std::max(1.0f, ImGui::GetContentRegionAvail().x - 64);
    ui_copy_row_text(ctx, w, text, t.text_secondary, value);
    ImGui::SameLine(0, 0);
    // Pads the drawn text out to w so that the buttons of stacked rows line up. With 264
    // available, w is 200; an item 120 wide moves the cursor by 80 + 8, so the button starts 208
    // from the row's start. An item wider than w gets just the gap of 8.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, w - ImGui::GetItemRectSize().x) + 8);
    const UiResult copy = ui_text_button(ctx, ui_tr_text("Copy"), false, true);
    // The label is put in lower case for use inside the sentence: "Invite link" becomes "Copy the
    // invite link". It is done per code point and for ASCII alone, so translated labels with other
    // letters are not broken up into bytes.
    ui_hover_text_beside_window(copy, ui_tr_fmt("Copy the {label}", {{"label", utf8_encode([&] {
                                                            std::u32string l = utf8_decode(text);
                                                            for (char32_t& c : l)
                                                                if (c < 0x80) c = static_cast<char32_t>(std::tolower(static_cast<int>(c)));
                                                            return l;
                                                        }())}}));
    if (copy.clicked) live_copy_to_clipboard(ui, value, copied);
}

void live_hosting_row(UiState& ui, UiContext& ctx, std::string_view operator_name, const Tokens& t, std::string_view terms) {
    // Narrows the horizontal spacing for this row and keeps the vertical one. The push must be
    // matched by the PopStyleVar at the end, so an early return added in between would unbalance
    // ImGui's style stack.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, ImGui::GetStyle().ItemSpacing.y));
    if (!operator_name.empty()) ui_label_small(ctx, ui_tr_fmt("Hosted by {operator}", {{"operator", operator_name}}), t.text_secondary);
    if (!terms.empty()) {
        // The dot separates two items, so it is drawn just when an operator stands before the
        // terms. With terms alone the button starts the row.
        if (!operator_name.empty()) {
            ImGui::SameLine();
            ui_label_small(ctx, "·", t.text_secondary);
            ImGui::SameLine();
        }
        const UiResult link = ui_text_button(ctx, ui_tr_text("Terms"), false, true);
        // Shows the address itself on hover, so the user can read where the button leads before
        // clicking it.
        ui_hover_text_beside_window(link, terms);
        // The host opens web addresses only: a server chooses this text.
        if (link.clicked && ui.host) ui.host->open_url(std::string(terms));
    }
    ImGui::PopStyleVar();
}

void share_expiry_line(UiContext& ctx, UiColor color, std::optional<std::uint64_t> expires) {
    if (!expires) return;
    ui_wrapped_label(ui_tr_fmt("The server deletes this file if nobody opens it before {date}.", {{"date", share_expiry_date(*expires)}}), color)(ctx);
}

void share_join_row(WindowFrame wf, UiContext& ctx, float width) {
    // The draft is moved out for the length of the call and put back after it. While
    // live_join_field runs, the window's own copy is in a moved-from state, and anything written
    // to it meanwhile is overwritten below.
    std::string draft = std::move(wf.win.live.join_code_draft);
    (void)live_join_field(wf, ctx, draft, ui_id("live_join_code"), width, false);
    wf.win.live.join_code_draft = std::move(draft);
}

namespace {

// The way of sharing last chosen, kept in the preferences: the popup opens on it in the next run too.
constexpr const char* kShareViewKey = "share";
constexpr const char* kShareScopeKey = "share_scope";

// A key that was not stored leaves the window's field as it is. A stored value other than "local"
// or "computer" reads as false, which means online and the whole network.
void share_choice_recall(UiState& ui, LiveWindowUi& w) {
    const auto& views = live_prefs_of(ui).home_views;
    if (const auto via = views.find(kShareViewKey); via != views.end()) w.share_via_local = via->second == "local";
    if (const auto scope = views.find(kShareScopeKey); scope != views.end())
        w.share_this_computer_only = scope->second == "computer";
}

// Writes both keys at once, whichever of them changed. A caller must therefore have recalled the
// stored pair first, or a stale field in this window replaces the other half of the choice.
void share_choice_keep(UiState& ui, const LiveWindowUi& w) {
    ui.engine.change_prefs([&](Prefs& p) {
        p.home_views[kShareViewKey] = w.share_via_local ? "local" : "online";
        p.home_views[kShareScopeKey] = w.share_this_computer_only ? "computer" : "network";
    });
}

}  // namespace

void share_choice_follow_join(WindowFrame wf, std::string_view typed) {
    // No value means the typed text does not tell which way it goes, and the stored choice is left
    // alone.
    const std::optional<bool> local = live_join_goes_local(typed);
    if (!local) return;
    LiveWindowUi& w = wf.win.live;
    share_choice_recall(wf.app, w);  // the scope kept stays as it was
    w.share_via_local = *local;
    share_choice_keep(wf.app, w);
}

void share_start_section(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    LiveWindowUi& w = wf.win.live;
    // Runs in each frame this section is drawn, so the preferences win over the window's fields. A
    // change made to either field further down has to be followed by share_choice_keep, or the
    // next frame sets it back.
    share_choice_recall(ui, w);
    live_name_row(wf, ctx, t);
    // Without network access there is nothing to start, so the section ends after the join row,
    // and the start button and Advanced fold are not drawn.
    if (!live_network_available(ui)) {
        ui_wrapped_label(ui_tr_text("Sharing a file needs the desktop app; here you can join one."), t.text_secondary)(ctx);
        ui_label_small(ctx, ui_tr_text("Join with a code"), t.text);
        share_join_row(wf, ctx, kJoinRowWidth);
        return;
    }
    // Trimmed, so a setting made of blanks counts as no server. It is held as a string of its own,
    // independent of the preferences record.
    const std::string server(utf8_trim_white_space(live_prefs_of(ui).publish_server));
    // With no server set, sharing is local whatever was stored. The stored choice is not rewritten
    // in that case, so an earlier "online" applies again once a server is set.
    bool local = true;
    if (server.empty()) {
        ui_wrapped_label(ui_tr_text("Sharing on the local network (online sharing is off: no server is set in Preferences)."), t.text_secondary)(ctx);
    } else {
        local = w.share_via_local;
        const std::array<std::string_view, 2> segments{ui_tr_text("Online"), ui_tr_text("Local network")};
        // Segment 1 is the local network. As local was read before the click, the rest of this
        // frame still draws the old choice and the new one shows from the next frame on.
        if (auto chosen = ui_segmented_text(ctx, segments, w.share_via_local ? 1 : 0)) {
            w.share_via_local = *chosen == 1;
            share_choice_keep(ui, w);
        }
    }
    if (!local) {
        ui_wrapped_label(ui_tr_fmt("People join from anywhere with a code. The file is kept on {server} while you share it.",
                                   {{"server", share_server_short(server)}}),
                         t.text_secondary)(ctx);
        // An answer counts only for the server now set; one fetched before the preference changed
        // is passed over. An entry for the right server that holds no answer also falls through,
        // to the waiting line or to the button that asks again.
        if (w.server_info_answer && w.server_info_answer->server == server && w.server_info_answer->answer) {
            const Json& answer = *w.server_info_answer->answer;
            if (live_server_is_open(answer))
                share_server_info_block(ui, ctx, t, answer);
            else
                ui_wrapped_label(ui_tr_text("This server takes files only with its key: see Advanced."), t.danger)(ctx);
        } else if (live_command_waiting(ui, "collab.serverInfo")) {
            ui_wrapped_label(ui_tr_text("Asking the server…"), t.text_secondary)(ctx);
        } else {
            const UiResult about = ui_text_button(ctx, ui_tr_text("About this server"), false, true);
            ui_hover_text_beside_window(about, ui_tr_text("Who runs it, its terms and how long it keeps files"));
            if (about.clicked) share_ask_server_info(wf, server);
        }
    } else {
        ui_wrapped_label(ui_tr_text("People on your network join with a code. Nothing goes through a server."), t.text_secondary)(ctx);
        // The local session has no TLS: whoever listens on the network can read the code and the file.
        ui_wrapped_label(ui_tr_text("The code and the file travel unencrypted on your network."), t.text_secondary)(ctx);
    }
    // The server ended this file of ours (its reason is the popup's status line): sharing again is a new copy.
    const zelto::LiveSession& s = live_open_session(ui, wf.window);
    if (std::holds_alternative<live_status::Failed>(s.status) && s.published)
        ui_wrapped_label(ui_tr_text("Start sharing puts a new copy of this file online; the server keeps the one it ended as it is."),
                         t.text_secondary)(ctx);
    // Uses the resolved local and not the stored field, so that with no server set a stored
    // "online" still starts a local session.
    if (ui_text_button(ctx, ui_tr_text("Start sharing"), true, true).clicked)
        (void)shell_run_command(wf, "collab.share", share_start_args(local, w.share_this_computer_only, w.share_port_text));
    ImGui::Separator();
    ui_label_small(ctx, ui_tr_text("Join with a code"), t.text);
    share_join_row(wf, ctx, kJoinRowWidth);
    if (!advanced_row(wf, ctx)) return;
    if (local) {
        if (ui_checkbox(ctx, w.share_this_computer_only, ui_tr_text("This computer only"))) {
            w.share_this_computer_only = !w.share_this_computer_only;
            share_choice_keep(ui, w);
        }
        live_port_row(ctx, t, w.share_port_text);
    } else {
        ui_wrapped_label(ui_tr_text("Another server, or one that needs its key. The usual server is set in Preferences."), t.text_secondary)(ctx);
        if (ui_text_button(ctx, ui_tr_text("Publish to another server…"), false, true).clicked) {
            share_open_publish_dialog(wf);
            ui_popup_close(ctx);
        }
    }
}

namespace {

// Who is in the session with this user, by name, the whole list on hover.
void share_here_row(UiContext& ctx, const Tokens& t, const zelto::LiveSession& s) {
    // Each person once: their other tabs (and this user's own) add no one.
    std::vector<std::string> names;
    for (const auto& [id, peer] : s.peers) {
        if (zelto::live_peer_is_own(s, peer)) continue;
        std::string name = live_outside_text(peer.name, 64);
        // Nameless people are each added, since two of them can't be told to be the same person.
        // Peers named Ann, Ann, empty and empty give three entries: Ann and two without a name.
        if (name.empty() || std::ranges::find(names, name) == names.end()) names.push_back(std::move(name));
    }
    // The user's own name is passed apart from the others, and is empty while the session has no
    // participant record. The line is cut to the popup's width, while the tooltip gets the full
    // text.
    const std::string here = ui_tr_fmt("Here: {names}", {{"names", share_here_names(s.participant ? s.participant->name : "", names)}});
    const UiResult here_label = ui_label_small(ctx, ui_elide(ctx, here, std::max(1.0f, ImGui::GetContentRegionAvail().x), 11), t.text_secondary);
    ui_hover_text_beside_window(here_label, here);
}

// A session this app just started hosting gives out no code or link until its recovery copy is on the
// disk (the loop writes it before the next frame): a host killed once its link is out comes back as it.
bool share_link_unkept(UiState& ui, UiContext& ctx, const Tokens& t, const zelto::LiveSession& s) {
    if (!s.link_unkept) return false;
    ui_wrapped_label(ui_tr_text("Starting to share…"), t.text_secondary)(ctx);
    // The wait ends between frames and without any input, so another frame is asked for at once to
    // replace this line with the code.
    ui.repaint.now = true;
    return true;
}

}  // namespace

void share_code_section(WindowFrame wf, UiContext& ctx, const Tokens& t, const zelto::LiveShare& share) {
    UiState& ui = wf.app;
    const zelto::LiveSession& s = live_open_session(ui, wf.window);
    const bool online = !share.local;
    // While the session is active but not yet live, stopping is all that is offered: no code or
    // link is shown before it is up.
    if (!live_is_live(s.status)) {
        share_stop_row(wf, ctx, online);
        return;
    }
    if (share_link_unkept(ui, ctx, t, s)) {
        share_stop_row(wf, ctx, online);
        return;
    }
    const std::optional<std::string> code = share_code_of(share);
    std::string link;
    // Follows the same access choice as share_code_of, so the code and link shown together grant
    // the same rights. View access without a view link leaves it empty.
    if (share.links) link = share.view_access ? (share.links->view ? share.links->view->link : std::string()) : share.links->edit.link;
    if (code) {
        ui_live_join_code(ctx, *code, online, t.text);
        if (ui_text_button(ctx, ui_tr_text("Copy code"), true, true).clicked)
            live_copy_to_clipboard(ui, *code, ui_tr_text("Join code copied"));
        ImGui::SameLine();
        const UiResult copy_link = ui_text_button(ctx, ui_tr_text("Copy link"), false, true);
        ui_hover_text_beside_window(copy_link, ui_tr_text("An invite link that opens Zelto and joins"));
        if (copy_link.clicked) live_copy_to_clipboard(ui, link, ui_tr_text("Invite link copied"));
    } else if (share_code_ran_out(share)) {
        ui_wrapped_label(ui_tr_text("The join code has expired and admits nobody new: share the link instead."), t.text_secondary)(ctx);
        live_copy_row(ctx, ui_tr_text("Invite link"), link, ui_tr_text("Invite link copied"), ui);
    } else {
        ui_wrapped_label(ui_tr_text("No join code here (the server is older than join codes, or this address can't be put in one): share the link instead."), t.text_secondary)(ctx);
        live_copy_row(ctx, ui_tr_text("Invite link"), link, ui_tr_text("Invite link copied"), ui);
    }
    // The access switch needs a view link to switch to, so a share that has only an edit link does
    // not draw it.
    if (share.links && share.links->view) {
        const std::array<std::string_view, 2> segments{ui_tr_text("Can edit"), ui_tr_text("Can view")};
        const std::size_t selected = share.view_access ? 1 : 0;
        // Clicking the segment already selected runs nothing. The control is drawn from the share
        // record, so it moves once the command has changed that record, not at the click.
        if (auto chosen = ui_segmented_text(ctx, segments, selected); chosen && *chosen != selected)
            shell_run_command_then(wf, "collab.share", Json{{"access", *chosen == 1 ? "view" : "edit"}}, ignore_answer);
    }
    ui_wrapped_label(share_reach_text(share, code.has_value()), t.text_secondary)(ctx);
    share_here_row(ctx, t, s);
    if (s.server_info) server_info_lines(ui, ctx, t, *s.server_info);
    share_stop_row(wf, ctx, online);
}

bool share_links_listed(const WindowUi& w, const zelto::LiveSession& s) {
    const ShareLinksUi& links = w.live.share_links;
    // The listed rows are kept per window and may belong to a file looked at before, so the file
    // id is compared first. Rows not yet fetched and an empty list both count as none listed.
    return s.published && links.file == s.published->file && links.rows && !links.rows->empty();
}

void share_online_file_section(WindowFrame wf, UiContext& ctx, const Tokens& t, const zelto::LiveShare& share) {
    UiState& ui = wf.app;
    const zelto::LiveSession& s = live_open_session(ui, wf.window);
    const auto& online_files = live_prefs_of(ui).online_files;
    // Others may be in by links made before (in an earlier run of the program, say), and the links
    // listed below let in whoever has one: never "only you" then.
    if (zelto::live_other_people(s) == 0 && share_links_listed(wf.win, s)) {
        ui_wrapped_label(ui_tr_fmt("This file is on {server}; whoever has one of its links below can open it.",
                                   {{"server", live_server_display(share.server)}}),
                         t.text_secondary)(ctx);
    } else if (zelto::live_other_people(s) == 0) {
        ui_wrapped_label(ui_tr_fmt("This file is on {server}, open only to you. Share it to let others in with a new code.",
                                   {{"server", live_server_display(share.server)}}),
                         t.text_secondary)(ctx);
    } else {
        ui_wrapped_label(ui_tr_fmt("This file is on {server}; others are in it by links made before.",
                                   {{"server", live_server_display(share.server)}}),
                         t.text_secondary)(ctx);
        share_here_row(ctx, t, s);
    }
    if (s.server_info) server_info_lines(ui, ctx, t, *s.server_info);
    // One of three is drawn: the key block when this computer can't make new links on its own, a
    // waiting line while a share command runs, or else the start button. The waiting line takes
    // the button's place, so it can't be clicked twice.
    if (s.published && share_links_need_key(s, online_files)) {
        // Sharing anew needs the owner token or the key as well: the key's links block makes new links.
        share_key_block(wf, ctx, t, *s.published);
    } else if (live_command_waiting(ui, "collab.share")) {
        ui_wrapped_label(ui_tr_text("Starting to share…"), t.text_secondary)(ctx);
    } else if (ui_text_button(ctx, ui_tr_text("Start sharing"), true, true).clicked) {
        shell_run_command_then(wf, "collab.share", Json{{"via", "online"}}, ignore_answer);
    }
    if (s.published && live_is_live(s.status) && share_links_manageable(s, online_files))
        share_links_block(wf, ctx, t, *s.published);
    ImGui::Separator();
    ui_label_small(ctx, ui_tr_text("Join with a code"), t.text);
    share_join_row(wf, ctx, kJoinRowWidth);
    if (!advanced_row(wf, ctx)) return;
    const UiResult leave = ui_text_button(ctx, ui_tr_text("Leave session"), false, true);
    ui_hover_text_beside_window(leave, ui_tr_text("Your copy stays open; the file stays on the server"));
    if (leave.clicked) {
        (void)shell_run_command(wf, "collab.leave", Json::object());
        return;  // the record read above is gone
    }
    const auto target = share_remove_target(s, share, live_prefs_of(ui).online_files);
    if (!target) return;
    bool& confirm = wf.win.live.share_remove_confirm;
    // Cleared first and set again further down only if the question is to stay. A click on "Remove
    // from server…" sets it in one frame, the next frame draws the question in place of that
    // button, and it stays until Remove or Cancel is clicked.
    const bool was = std::exchange(confirm, false);
    if (!was) {
        if (ui_text_button(ctx, ui_tr_text("Remove from server…"), false, true).clicked) confirm = true;
        return;
    }
    ui_wrapped_label(ui_tr_text("Remove this file from the server? It can't be shared or opened from there again. Your copy stays open here."), t.danger)(ctx);
    confirm = share_remove_confirm_buttons(wf, ctx, target->first, target->second);
}

void live_hosted_section(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    const zelto::LiveSession& s = live_open_session(ui, wf.window);
    // Nothing is drawn until the participant record exists, as the link and the URL are both read
    // from it; they are also held back while the recovery copy is unwritten.
    if (!s.participant || share_link_unkept(ui, ctx, t, s)) return;
    live_copy_row(ctx, ui_tr_text("Invite link"), s.participant->link, ui_tr_text("Invite link copied"), ui);
    live_copy_row(ctx, ui_tr_text("WebSocket URL"), s.participant->url, ui_tr_text("WebSocket URL copied"), ui);
    ui_wrapped_label(ui_tr_text("The link carries the session's secret: share it only with people you invite."), t.text_secondary)(ctx);
    ui_wrapped_label(ui_tr_text("Undo takes back only your own changes; what others changed since stays."), t.text_secondary)(ctx);
    // Stopping tells the guests first; the window keeps drawing while that goes out.
    if (ui_text_button(ctx, ui_tr_text("Stop session"), false, true).clicked)
        shell_run_command_then(wf, "collab.stop", Json::object(), ignore_answer);
}

// Also the fallback for an active session that no other section claims, such as one still
// connecting. Participant, published and server info may each be absent, so each is tested before
// use, and the leave button is drawn in every case.
void live_joined_section(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    const zelto::LiveSession& s = live_open_session(ui, wf.window);
    const bool view = s.participant && s.participant->view_only;
    if (s.participant) {
        ui_label_small(ctx, s.participant->address + " · " + std::string(view ? ui_tr_text("View only") : ui_tr_text("Can edit")),
                       t.text_secondary);
        if (!s.participant->pages.empty()) {
            std::string pages;
            // Lists the first eight pages at most, so a large file can't fill the popup. Twelve
            // pages give eight names joined by seven commas. The names come from outside and are
            // filtered and capped one by one.
            for (std::size_t i = 0; i < s.participant->pages.size() && i < 8; ++i) {
                if (i) pages += ", ";
                pages += live_outside_text(s.participant->pages[i].first, 256);
            }
            ui_wrapped_label(ui_tr_fmt("Pages: {pages}", {{"pages", pages}}), t.text_secondary)(ctx);
        }
    }
    if (s.published) {
        // A link revoked since is no longer offered.
        if (!s.published->edit.empty())
            live_copy_row(ctx, ui_tr_text("Edit link"), s.published->edit, ui_tr_text("Edit link copied"), ui);
        if (!s.published->view.empty())
            live_copy_row(ctx, ui_tr_text("View link"), s.published->view, ui_tr_text("View link copied"), ui);
        ui_wrapped_label(ui_tr_text("Anyone with the edit link can change the file; the view link only lets people look. The links carry their secrets: share them like passwords."), t.text_secondary)(ctx);
        if (live_is_live(s.status) && share_links_manageable(s, live_prefs_of(ui).online_files)) share_links_block(wf, ctx, t, *s.published);
    }
    // Noted before the leave button, because the command may change the session. After it, the
    // status is read anew and the report box is drawn just for a session that is still live.
    const bool has_info = s.server_info != nullptr;
    if (has_info) server_info_lines(ui, ctx, t, *s.server_info);
    ui_wrapped_label(view ? ui_tr_text("View only: you see every change as it happens but can't edit. Leave to keep a copy you can edit.")
                          : ui_tr_text("Undo takes back only your own changes; what others changed since stays."),
                     t.text_secondary)(ctx);
    const UiResult leave = ui_text_button(ctx, ui_tr_text("Leave session"), false, true);
    ui_hover_text_beside_window(leave, ui_tr_text("Your copy of the file stays open"));
    if (leave.clicked) (void)shell_run_command(wf, "collab.leave", Json::object());
    if (!has_info || !live_is_live(live_open_session(ui, wf.window).status)) return;
    live_report_box(wf, ctx, t);
}

void live_share_section(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    const zelto::LiveSession& s = live_open_session(ui, wf.window);
    // Chooses one section per frame, and the order of the tests matters: not active gives the
    // start section, a share record comes next, then a live session this user hosts without one,
    // and the rest is treated as joined.
    const bool up = live_status_active(s.status);
    if (!up) {
        share_start_section(wf, ctx, t);
    } else if (s.share) {
        const zelto::LiveShare share = *s.share;  // a click below may change the record
        // Live and online without links means the file is on the server but this session has no
        // new code or link to give out. While it is still connecting, missing links prove nothing
        // yet, so the code section takes it and shows just its stop button.
        if (live_is_live(s.status) && !share.links && !share.local)
            share_online_file_section(wf, ctx, t, share);
        else
            share_code_section(wf, ctx, t, share);
    } else if (live_is_live(s.status) && s.participant && !s.participant->guest) {
        live_hosted_section(wf, ctx, t);
    } else {
        live_joined_section(wf, ctx, t);
    }
}

}  // namespace zelto::shell
