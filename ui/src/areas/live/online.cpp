#include "zelto/ui/live/online.hpp"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <ctime>
#include <initializer_list>
#include <utility>
#include <string>

#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/base/json.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/live/dialogs.hpp"
#include "live/online_dialogs.hpp"
#include "live/session.hpp"
#include "zelto/ui/live/texts.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto::shell {

void live_online_refresh(WindowFrame wf) {
    UiState& ui = wf.app;
    if (live_prefs_of(ui).online_files.empty() || live_command_waiting(ui, "collab.files")) return;
    // The engine keeps what the servers answer on its records; the list shows them from there.
    shell_run_command_then(wf, "collab.files", Json{{"refresh", true}}, [](WindowFrame, const Json&) {});
}

namespace {

// Asks the servers again each time the section comes back into view, not while it stays in view.
void refresh_when_shown(WindowFrame wf, UiContext& ctx) {
    const UiId shown = ui_id("online_shown_frame");
    const auto frame = static_cast<double>(ImGui::GetFrameCount());
    const std::optional<double> last = ui_mem_get_f64(ctx, shown);
    ui_mem_set_f64(ctx, shown, frame);
    if (!last || *last + 1 < frame) live_online_refresh(wf);
}

void status_lines(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    if (live_command_waiting(ui, "collab.files")) {
        ui_label_small(ctx, ui_tr_text("Checking the server…"), t.text_secondary);
        return;
    }
    if (live_command_waiting(ui, "collab.manageFile")) {
        ui_label_small(ctx, ui_tr_text("Asking the server…"), t.text_secondary);
        return;
    }
    bool again = false;
    for (const auto& [server, reason] : live_state_of(ui).online_problems) {
        if (reason) {
            ui_label_small(ctx, ui_tr_fmt("Couldn't reach {server}: showing what this computer remembers.", {{"server", server}}),
                           t.danger);
            ImGui::SameLine();
            ImGui::PushID(server.c_str());
            again |= ui_text_button(ctx, ui_tr_text("Try again"), false, true).clicked;
            ImGui::PopID();
        } else {
            ui_label_small(ctx, ui_tr_fmt("{server} can't say what became of your files (it is older than this app).", {{"server", server}}),
                           t.text_secondary);
        }
    }
    if (again) live_online_refresh(wf);
}

// A time as its calendar day in UTC, year-month-day.
std::string day_of(std::uint64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(std::min<std::uint64_t>(seconds, 253402300799ULL));
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) return {};
    return fmt::format("{:04}-{:02}-{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// What an entry of a file's menu shows.
std::string_view entry_label(OnlineFileEntry entry) {
    switch (entry) {
        case OnlineFileEntry::clear: return ui_tr_text("Clear from this list");
        case OnlineFileEntry::open: return ui_tr_text("Open");
        case OnlineFileEntry::start_sharing: return ui_tr_text("Start sharing");
        case OnlineFileEntry::stop_sharing: return ui_tr_text("Stop sharing");
        case OnlineFileEntry::copy_code: return ui_tr_text("Copy code");
        case OnlineFileEntry::copy_link: return ui_tr_text("Copy link");
        case OnlineFileEntry::divider: return {};
        case OnlineFileEntry::rename: return ui_tr_text("Rename on the server…");
        case OnlineFileEntry::remove: return ui_tr_text("Remove from server…");
        case OnlineFileEntry::forget: return ui_tr_text("Forget on this computer");
    }
    return {};
}

void copy_text(UiState& ui, const std::string& text, std::string_view copied) {
    if (ui.host) ui.host->set_clipboard_text(text);
    set_status(ui, std::string(copied));
}

// The sharing change goes to the server; its message shows once the server said yes.
void manage_sharing(WindowFrame wf, const OnlineFile& f, const char* action, std::string_view done) {
    live_online_file_manage(wf, f.server, f.file, action, Json::object(),
                            [message = std::string(done)](WindowFrame asked, const Json&) { set_status(asked.app, message); });
}

void forget(WindowFrame wf, const OnlineFile& f) {
    std::string done = f.state == OnlineStatus::gone
                           ? ui_tr_fmt("{name} cleared from the list", {{"name", f.name}})
                           : ui_tr_fmt("{name} is forgotten on this computer; the file stays on {server}",
                                       {{"name", f.name}, {"server", live_server_display(f.server)}});
    shell_run_command_then(wf, "collab.forgetFile", Json{{"server", f.server}, {"file", f.file}},
                           [done = std::move(done)](WindowFrame asked, const Json&) { set_status(asked.app, done); });
}

// A file open in a tab already is shown; otherwise the section follows the new session's progress
// under its join box, as it does for a session the box started.
void open_file_by(WindowFrame wf, Json params) {
    shell_run_command_then(wf, "collab.openFile", std::move(params), [](WindowFrame asked, const Json& r) {
        WindowUi& w = asked.win;
        if (r.value("alreadyOpen", false) && r.contains("document") && !r["document"].is_null()) {
            w.home_view.home = false;
            return;
        }
        const auto session = r.find("session");
        if (session != r.end() && session->is_number_unsigned()) w.live.home_join_session = session->get<std::uint64_t>();
        else w.live.home_join_session.reset();
    });
}

void open_file(WindowFrame wf, const OnlineFile& f) { open_file_by(wf, Json{{"server", f.server}, {"file", f.file}}); }

// Runs the entry for a copy of the file's record: the list may change under the command.
void run_entry(WindowFrame wf, OnlineFileEntry entry, const OnlineFile& f) {
    UiState& ui = wf.app;
    switch (entry) {
        case OnlineFileEntry::clear:
        case OnlineFileEntry::forget: forget(wf, f); break;
        case OnlineFileEntry::open: open_file(wf, f); break;
        case OnlineFileEntry::start_sharing:
            manage_sharing(wf, f, "share", ui_tr_text("Shared: copy its code from the file's menu"));
            break;
        case OnlineFileEntry::stop_sharing:
            manage_sharing(wf, f, "unshare", ui_tr_text("Sharing stopped: the codes and links it gave out are revoked, and the file stays on the server"));
            break;
        case OnlineFileEntry::copy_code:
            if (f.shared && f.shared->edit.code)
                copy_text(ui, collab_join_code_display(*f.shared->edit.code), ui_tr_text("Join code copied"));
            break;
        case OnlineFileEntry::copy_link:
            if (f.shared) copy_text(ui, f.shared->edit.link, ui_tr_text("Invite link copied"));
            break;
        case OnlineFileEntry::rename: online_rename_dialog_open(ui, OnlineFileAsk{f.server, f.file, f.name}); break;
        case OnlineFileEntry::remove: online_remove_dialog_open(ui, OnlineFileAsk{f.server, f.file, f.name}); break;
        case OnlineFileEntry::divider: break;
    }
}

// How a row's icon shows: which, in its colour, and whether its name is greyed.
struct RowLook {
    Icon icon;
    bool lit = false;
    bool gone = false;
};

RowLook look_of(const OnlineFile& f, bool others_in) {
    const bool gone = f.state == OnlineStatus::gone;
    const bool shared = (f.shared.has_value() || others_in) && !gone;
    return {gone ? Icon::Close : shared ? Icon::LiveShared : Icon::LivePrivate, shared, gone};
}

// The row's look: its icon, the name on the left and the detail line on the right, cut to fit.
void paint_row(UiContext& ctx, const Tokens& t, UiRect r, RowLook look, std::string_view name,
               std::string_view detail, bool hovered) {
    using namespace widget;
    const bool gone = look.gone;
    if (hovered) fill(r, t.hover_bg, 5);
    const float cy = (r.y0 + r.y1) / 2;
    icon(square_at(r.x0 + 18, cy, 16), look.icon, look.lit ? t.success : t.icon_secondary);
    const float x = r.x0 + 36, room = std::max(0.0f, r.x1 - 8 - x);
    const std::string shown_detail = ui_elide(ctx, detail, room * 0.6f, 11);
    const float detail_w = text_width(shown_detail, 11);
    family_text_lc(ctx, "proportional", r.x1 - 8 - detail_w, cy, shown_detail, 11, t.text_secondary);
    family_text_lc(ctx, "proportional", x, cy, ui_elide(ctx, name, std::max(0.0f, room - detail_w - 12), 12), 12,
                   gone ? t.text_tertiary : t.text);
}

// A file's row, laid out and drawn: the row that opens it, with the dots button of its actions menu
// at its right end (`ids` names their ids, which keep the two lists apart). What the pointer did to each.
struct RowHits {
    UiResult open;
    UiResult more;
};

RowHits lay_row(UiContext& ctx, const Tokens& t, std::pair<const char*, const char*> ids, const std::string& server,
                const std::string& file, const std::string& name, const std::string& detail, RowLook look) {
    using namespace widget;
    const UiRect row = alloc(available_width(), 36);
    const float cy = (row.y0 + row.y1) / 2;
    const UiRect dots = square_at(row.x1 - 18, cy, 24);
    // The dots take the pointer before the row does.
    const std::string actions = ui_tr_fmt("Actions for {name}", {{"name", name}});
    const UiResult more = interact(ctx, ui_id_child(ui_id(ids.second, server), file), dots, Sense{true, false, true});
    const bool menu_open = ui_popup_is_open(ctx, more);
    ui_a11y_menu_button(ctx, more.id, dots, actions, menu_open);
    if (!menu_open) ui_hover_text(more, actions);
    const UiResult open = interact(ctx, ui_id_child(ui_id(ids.first, server), file), row, Sense{true, false, true});
    // Named whole, no shortcut: a name may hold the double space that would split one off.
    ui_a11y_button(ctx, open.id, row, name + ", " + detail, std::string_view{});
    paint_row(ctx, t, UiRect{row.x0, row.y0, dots.x0 - 4, row.y1}, look, name, detail, open.hovered || more.hovered);
    if (open.has_focus) outline(row, t.focus_ring, 5, 2);
    if (more.hovered || menu_open) fill(dots, t.pressed_bg, 5);
    icon(inset(dots, 5), Icon::Dots, t.icon);
    return {open, more};
}

// One file: a row that opens it, with the dots button of its actions menu at its right end.
void file_row(WindowFrame wf, UiContext& ctx, const Tokens& t, const OnlineFile& f, bool pending) {
    const bool gone = f.state == OnlineStatus::gone;
    // Others in the file now make it shared, as the publisher's Share says, whatever let them in.
    const bool others_in = live_online_others_in(live_state_of(wf.app), f.server, f.file);
    const auto [open, more] = lay_row(ctx, t, {"online_row", "online_more"}, f.server, f.file, live_outside_text(f.name, 256),
                                      online_file_detail(f, others_in), look_of(f, others_in));
    // A file the server no longer has does not open; its menu still clears it. The open may reorder
    // the list under this row, so it is the row's last step.
    if (open.clicked && !gone) return open_file(wf, OnlineFile(f));
    if (!ui_popup_below(ctx, more, 240)) return;
    std::optional<OnlineFileEntry> chosen;
    for (const OnlineFileEntry entry : live_online_file_menu(f, pending)) {
        if (entry == OnlineFileEntry::divider) {
            ui_divider(ctx);
            continue;
        }
        if (ui_menu_item(ctx, entry_label(entry), "")) chosen = entry;
    }
    ui_popup_end(ctx);
    if (!chosen) return;
    ui_popup_close(ctx);
    run_entry(wf, *chosen, OnlineFile(f));
}

// A file joined as a guest: a row that joins it again by the invite it was given, with the dots
// button of a menu that opens or forgets it.
void joined_row(WindowFrame wf, UiContext& ctx, const Tokens& t, const JoinedFile& f) {
    const std::string name = live_outside_text(f.name, 256);
    const auto [open, more] = lay_row(ctx, t, {"joined_row", "joined_more"}, f.server, f.file, name, joined_file_detail(f), RowLook{Icon::LiveShared, false, false});
    const Json which{{"server", f.server}, {"file", f.file}, {"joined", true}};
    if (open.clicked) return open_file_by(wf, which);
    if (!ui_popup_below(ctx, more, 240)) return;
    const bool opens = ui_menu_item(ctx, entry_label(OnlineFileEntry::open), "");
    ui_divider(ctx);
    const bool forgets = ui_menu_item(ctx, entry_label(OnlineFileEntry::forget), "");
    ui_popup_end(ctx);
    if (!opens && !forgets) return;
    ui_popup_close(ctx);
    if (opens) return open_file_by(wf, which);
    std::string done = ui_tr_fmt("{name} is forgotten on this computer; the file stays on {server}",
                                 {{"name", name}, {"server", live_server_display(f.server)}});
    shell_run_command_then(wf, "collab.forgetFile", which,
                           [done = std::move(done)](WindowFrame asked, const Json&) { set_status(asked.app, done); });
}

// One pass over the pattern, so a server name holding braces stays as written.
std::string fill_detail(std::string_view line, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    std::string out;
    for (std::size_t i = 0; i < line.size();) {
        const auto value = std::ranges::find_if(values, [&](const auto& v) { return line.substr(i).starts_with(v.first); });
        if (value != values.end()) {
            out += value->second;
            i += value->first.size();
        } else {
            out.push_back(line[i++]);
        }
    }
    return out;
}

}  // namespace

void live_online_file_manage(WindowFrame wf, const std::string& server, const std::string& file, std::string_view action,
                             const Json& extra, std::function<void(WindowFrame, const Json&)> done) {
    Json params{{"server", server}, {"file", file}, {"action", std::string(action)}};
    if (extra.is_object())
        for (auto it = extra.begin(); it != extra.end(); ++it) params[it.key()] = it.value();
    shell_run_command_then(wf, "collab.manageFile", params, std::move(done));
}

std::string online_file_detail(const OnlineFile& f, bool others_in) {
    const std::string server = live_server_display(f.server);
    if (f.state == OnlineStatus::gone)
        return ui_tr_fmt("{server} · No longer on the server", {{"server", server}});
    const std::string_view shared = f.shared || others_in ? ui_tr_text("Shared") : ui_tr_text("Not shared");
    const std::string date = day_of(f.opened);
    return fill_detail(ui_tr_text("{server} · {shared} · Opened {date}"), {{"{server}", server}, {"{shared}", shared}, {"{date}", date}});
}

std::string joined_file_detail(const JoinedFile& f) {
    const std::string server = live_server_display(f.server);
    const std::string date = day_of(f.opened);
    return fill_detail(ui_tr_text("{server} · Joined · Opened {date}"), {{"{server}", server}, {"{date}", date}});
}

std::vector<OnlineFileEntry> live_online_file_menu(const OnlineFile& f, bool manage_pending) {
    using E = OnlineFileEntry;
    if (f.state == OnlineStatus::gone) return {E::clear};
    std::vector<E> out{E::open};
    const bool shared = f.shared.has_value();
    // Sharing, renaming and removing are the owner's: a file published with the server's key has no token.
    const bool owned = !f.owner.empty();
    if (!manage_pending && owned) out.push_back(shared ? E::stop_sharing : E::start_sharing);
    if (shared && f.shared->edit.code) out.push_back(E::copy_code);
    if (shared) out.push_back(E::copy_link);
    out.push_back(E::divider);
    if (!manage_pending && owned) {
        out.push_back(E::rename);
        out.push_back(E::remove);
    }
    out.push_back(E::forget);
    return out;
}

void live_home_join_box(WindowFrame wf, UiContext& ctx, const Tokens& t, float width) {
    UiState& ui = wf.app;
    WindowUi& win = wf.win;
    LiveWindowUi& w = win.live;
    std::string draft = std::move(w.join_code_draft);
    if (auto joined = live_join_field(wf, ctx, draft, ui_id("live_home_join"), width, false)) w.home_join_session = *joined;
    w.join_code_draft = std::move(draft);
    if (!w.home_join_session) return;
    // A session gone is forgotten; one connected leaves the home view for its document.
    const auto& sessions = live_state_of(ui).sessions;
    const auto it = sessions.find(*w.home_join_session);
    if (it == sessions.end()) {
        w.home_join_session.reset();
        return;
    }
    if (std::holds_alternative<live_status::Live>(it->second.status)) {
        w.home_join_session.reset();
        win.home_view.home = false;
        return;
    }
    live_join_status_line(ui, ctx, t, it->first);
}

void live_online_section(WindowFrame wf, UiContext& ctx, UiRect content) {
    UiState& ui = wf.app;
    if (!ImGui::GetCurrentContext()) return;
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    refresh_when_shown(wf, ctx);
    const UiRect r{content.x0 + 40, content.y0 + 24, std::max(content.x0 + 40, content.x1 - 40),
                   std::max(content.y0 + 24, content.y1 - 24)};
    widget::family_text_lc(ctx, "semibold", r.x0, r.y0 + 12, ui_tr_text("Online files"), 18, t.text);
    // The body under the heading, at most 720 wide; only its list scrolls.
    const UiRect body{r.x0, r.y0 + 40, std::min(r.x1, r.x0 + 720), std::max(r.y0 + 40, r.y1)};
    ImGui::SetCursorScreenPos(ImVec2(body.x0, body.y0));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 6));
    const ImGuiWindowFlags still = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground;
    if (!ImGui::BeginChild("online_body", ImVec2(std::max(1.0f, body.width()), std::max(1.0f, body.height())), false, still)) {
        ImGui::EndChild();
        ImGui::PopStyleVar();
        return;
    }
    ui_wrapped_label(ui_tr_text("The files you shared or published online from this computer. They stay on their server until you remove them."),
                     t.text_secondary)(ctx);
    ImGui::Dummy(ImVec2(1, 6));
    ui_label_small(ctx, ui_tr_text("Join with a code"), t.text);
    live_name_row(wf, ctx, t);
    live_home_join_box(wf, ctx, t, 300);
    status_lines(wf, ctx, t);
    const auto& files = live_prefs_of(ui).online_files;
    const auto& joined = live_prefs_of(ui).joined_files;
    if (files.empty() && joined.empty()) {
        ImGui::Dummy(ImVec2(1, 8));
        ui_wrapped_label(ui_tr_text("Nothing online yet. Use Share on a file to put it online and it is listed here."),
                         t.text_secondary)(ctx);
    } else {
        ImGui::Dummy(ImVec2(1, 6));
        const bool pending = live_command_waiting(ui, "collab.manageFile");
        const float height = std::max(1.0f, body.y1 - ImGui::GetCursorScreenPos().y);
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 2));
        if (ImGui::BeginChild("online_rows", ImVec2(body.width(), height), false)) {
            // Only the rows in view are laid out: a long list costs no more per frame.
            ImGuiListClipper clipper;
            clipper.Begin(static_cast<int>(files.size()));
            while (clipper.Step())
                // A command run from a row can shorten the list under the loop.
                for (int i = clipper.DisplayStart; i < clipper.DisplayEnd && static_cast<std::size_t>(i) < files.size(); ++i) {
                    ImGui::PushID(i);
                    file_row(wf, ctx, t, files[static_cast<std::size_t>(i)], pending);
                    ImGui::PopID();
                }
            clipper.End();
            // The files joined as a guest, fewer than a screenful's worth of rows kept, under their own heading.
            if (!joined.empty()) {
                ImGui::Dummy(ImVec2(1, 8));
                ui_label_small(ctx, ui_tr_text("Files you joined"), t.text);
                for (std::size_t i = 0; i < joined.size(); ++i) {
                    ImGui::PushID(static_cast<int>(i) + 1'000'000);
                    // A copy: forgetting it shortens the list under the loop.
                    joined_row(wf, ctx, t, JoinedFile(joined[i]));
                    ImGui::PopID();
                }
            }
        }
        ImGui::EndChild();
        ImGui::PopStyleVar();
    }
    ImGui::EndChild();
    ImGui::PopStyleVar();
}

}  // namespace zelto::shell
