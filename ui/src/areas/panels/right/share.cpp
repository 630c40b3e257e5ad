// The Share popup: which title, status line and section fit the active file's live session.
#include "panels/right/share.hpp"

#include <imgui.h>

#include "zelto/ui/actions/menu_actions.hpp"
#include "zelto/ui/panels/right/header.hpp"
#include "zelto/collab_net/wire/store_away.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_state.hpp"
#include "live/session.hpp"
#include "live/share_sections.hpp"
#include "zelto/ui/live/texts.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

bool session_up(LiveStatus s) {
    return s == LiveStatus::connecting || s == LiveStatus::live || s == LiveStatus::reconnecting;
}

// The share record counts only while the session is up.
const ShareRecord::Share* share_of(const ShareRecord& r) {
    // The pointer leads into `r`, so it must not outlive the record or a reset of its share. Null
    // covers both no share and one left over after the session ended.
    return r.share && session_up(r.status) ? &*r.share : nullptr;
}

// The people text is itself translated before it goes into the template, so zero others reads
// "Published · nobody else here yet".
std::string people_line(std::string_view templ, std::uint32_t others) {
    return ui_tr_fmt(templ, {{"people", live_people_text(others)}});
}

}  // namespace

std::string live_people_text(std::uint32_t others) {
    // Zero has a wording of its own, so the plural form is asked for from 1 upwards.
    if (others == 0) return std::string(ui_tr_text("nobody else here yet"));
    return ui_tr_plural("{n} people joined", others);
}

std::string live_status_text(const ShareRecord& r) {
    switch (r.status) {
        case LiveStatus::off: return std::string(ui_tr_text("Not in a live session"));
        case LiveStatus::connecting: return std::string(ui_tr_text("Joining…"));
        case LiveStatus::live:
            return std::string(r.host_quiet ? ui_tr_text("The host isn't responding") : ui_tr_text("Live"));
        case LiveStatus::reconnecting:
            return r.store_away
                       ? ui_tr_fmt("The server is up, but its storage is unavailable: reconnecting (attempt {attempt})…",
                                   {{"attempt", r.attempt}})
                       : ui_tr_fmt("Connection lost, reconnecting (attempt {attempt})…", {{"attempt", r.attempt}});
        case LiveStatus::failed: return r.reason;
    }
    // Reached only by a value outside the enum, since each named status returns above.
    return {};
}

// Works from the record alone and draws nothing. The line, its tone and the section are chosen
// separately, so a new state has to be placed in both the switch and the chain of conditions below
// it.
ShareView share_popup_view(const ShareRecord& r) {
    ShareView v;
    const ShareRecord::Share* share = share_of(r);
    const bool host = r.connection && r.connection->host;
    v.title = std::string(session_up(r.status) ? ui_tr_text("Live session") : ui_tr_text("Share this file"));
    // The status line.
    switch (r.status) {
        case LiveStatus::off: break;
        case LiveStatus::connecting:
            // A share wins over publishing: "Publishing…" appears only with no share and no
            // connection yet. A connection being made without either gets the plain "Joining…".
            if (share)
                v.line = std::string(ui_tr_text("Starting to share…"));
            else if (!r.connection && r.publishing)
                v.line = std::string(ui_tr_text("Publishing…"));
            else
                v.line = live_status_text(r);
            break;
        // The order of these branches matters. A quiet host hides every other live wording, then
        // come the share cases, and only without a share do hosting, publishing and joining count.
        // Success is set first, and the two branches that differ replace it.
        case LiveStatus::live:
            v.tone = ShareTone::success;
            if (r.host_quiet) {
                // Up as far as this app can tell, but nothing has come from the host for a while.
                v.line = live_status_text(r);
                v.tone = ShareTone::danger;
            } else if (share && !share->code && r.others == 0 && !r.links_out) {
                v.line = std::string(ui_tr_text("Not shared"));
                v.tone = ShareTone::secondary;
            } else if (share && !share->code) {
                // Nobody gets a code now, but others are in by links made before (the program restarted since).
                v.line = people_line(ui_tr_key("Published · {people}"), r.others);
            } else if (share) {
                v.line = people_line(share->online ? ui_tr_key("Sharing online · {people}") : ui_tr_key("Sharing on your network · {people}"),
                                     r.others);
            } else if (host) {
                v.line = people_line(ui_tr_key("Live · {people}"), r.others);
            } else if (r.published) {
                v.line = people_line(ui_tr_key("Published · {people}"), r.others);
            } else if (r.connection && !r.connection->file.empty()) {
                v.line = ui_tr_fmt("Joined {file}", {{"file", r.connection->file}});
            } else {
                v.line = std::string(ui_tr_text("Joined"));
            }
            break;
        case LiveStatus::reconnecting: v.line = live_status_text(r); break;
        case LiveStatus::failed:
            v.line = r.reason;  // never translated
            v.tone = ShareTone::danger;
            break;
    }
    // A failure without a reason would leave an empty line. Dropping it makes share_menu skip the
    // label altogether.
    if (v.line && v.line->empty()) v.line.reset();
    // The section.
    if (r.status == LiveStatus::off || r.status == LiveStatus::failed)
        v.section = ShareSection::start;
    else if (r.status == LiveStatus::live && share && !share->code)
        v.section = ShareSection::unshared;
    else if (share)
        v.section = ShareSection::share_codes;
    else if (r.status == LiveStatus::live && host)
        v.section = ShareSection::host;
    else
        v.section = ShareSection::joined;
    return v;
}

ShareRecord share_record_of(const zelto::LiveSession& s) {
    ShareRecord r;
    // The case numbers are positions in the session's status variant, so reordering its
    // alternatives means changing them here. If a number and the type read with std::get disagree,
    // std::get throws. Any other index leaves the status at off.
    switch (s.status.index()) {
        case 1: r.status = LiveStatus::connecting; break;
        case 2: r.status = LiveStatus::live; break;
        case 3:
            r.status = LiveStatus::reconnecting;
            r.attempt = std::get<live_status::Reconnecting>(s.status).attempt;
            r.store_away = wire_store_away(std::get<live_status::Reconnecting>(s.status).unavailable,
                                           std::get<live_status::Reconnecting>(s.status).reason);
            break;
        case 4:
            r.status = LiveStatus::failed;
            r.reason = live_outside_text(std::get<live_status::Failed>(s.status).reason, kLiveOutsideTextMax);
            break;
        default: break;
    }
    // The host flag is the opposite of the participant's guest flag. The file name is limited to
    // 256 because it is outside text, like the failure reason above.
    if (s.participant) r.connection = ShareRecord::Connection{!s.participant->guest, live_outside_text(s.participant->file_name, 256)};
    r.published = s.published.has_value();
    if (s.share) {
        ShareRecord::Share share;
        share.online = !s.share->local;
        // "Not shared" only for a file on a server that nobody else can reach now.
        if (s.share->links || s.share->local) share.code = share_code_of(*s.share).value_or(std::string());
        r.share = std::move(share);
    }
    // People, not their tabs: this user's other tab and a second tab of someone here are nobody new.
    r.others = static_cast<std::uint32_t>(zelto::live_other_people(s));
    r.publishing = s.publishing;
    r.host_quiet = s.host_quiet;
    return r;
}

void share_menu(WindowFrame wf, UiContext& ctx) {
    UiState& ui = wf.app;
    const Tokens tokens = ui_tokens(ctx).value_or(ui_tokens_light());
    // This push, the group and the wrap position below each need their matching call at the end,
    // so an early return in between would leave ImGui's stacks unbalanced.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 6));
    ImGui::BeginGroup();
    // The empty item is 300 wide and so keeps the group at least that wide, however short the
    // texts are.
    ImGui::Dummy(ImVec2(300, 4));
    ShareRecord record = share_record_of(live_open_session(ui, wf.window));
    // share_record_of leaves links_out false, as the list of links belongs to the window and not
    // to the session. It has to be filled in before the view is made, or a file with links still
    // out could read "Not shared".
    record.links_out = share_links_listed(wf.win, live_open_session(ui, wf.window));
    const ShareView v = share_popup_view(record);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 300);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The dummy reserves a row of 16 for the title, which is then placed at the position saved
    // just before. Reading the cursor after the dummy would put the title one row too low.
    ImGui::Dummy(ImVec2(300, 16));
    header_text_semibold(ctx, UiVec2{at.x, at.y + 1}, v.title, 12, tokens.text);
    if (v.line) {
        const UiColor c = v.tone == ShareTone::success  ? tokens.success
                          : v.tone == ShareTone::danger ? tokens.danger
                                                        : tokens.text_secondary;
        ui_wrapped_label(*v.line, c)(ctx);
    }
    // The section's labels wrap at the popup's width too.
    live_share_section(wf, ctx, tokens);
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    ImGui::Separator();
    if (ui_menu_item(ctx, ui_tr_text("Export…"), {})) {
        // The popup is asked to close before the export action runs, so the action starts with the
        // popup already on its way out.
        ui_popup_close(ctx);
        canvas_menu_action(wf, "file.export");
    }
    ImGui::PopStyleVar();
}

}  // namespace zelto::shell
