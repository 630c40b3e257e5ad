// The Share popup's links of a published file: listed as its server has them, made with a role and a
// label, given a join code, revoked; every request goes to the file's own server.
#include <imgui.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <array>
#include <string>
#include <vector>

#include "live/session.hpp"
#include "live/share_sections.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/live/texts.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

// Listing, making, revoking and join codes all go through this one command, so a single waiting
// check covers them all.
constexpr std::string_view kManage = "collab.manageFile";

// The server's list, newest first, the link just made here before all (links made in the same second
// keep the server's order).
std::vector<ShareLinkRow> rows_of(const Json& answer, const std::string& made_id) {
    // Each row is paired with its sort key, so the rows themselves needn't carry a date.
    std::vector<std::pair<double, ShareLinkRow>> dated;
    // An answer without a proper list gives an empty vector. To the caller that is still an
    // answer, so the popup stops saying it is asking.
    const Json* links = answer.is_object() && answer.contains("links") ? &answer["links"] : nullptr;
    if (!links || !links->is_array()) return {};
    for (const Json& l : *links) {
        // The id is what a later revoke or code request names, so an entry without one is of no
        // use and is left out.
        if (!l.is_object() || !l.contains("id") || !l["id"].is_string()) continue;
        ShareLinkRow row;
        row.id = l["id"].get<std::string>();
        // Anything other than "view", a missing value included, is shown as a link that can edit.
        row.view = l.value("access", "") == "view";
        row.label = live_outside_text(l.value("label", ""), 64);
        const double created = l.contains("created") && l["created"].is_number() ? l["created"].get<double>() : 0;
        // Infinity beats any date. With links dated 5, 9 and 9 and the new one dated 7, the order
        // is the new one, both 9s as they came, then 5. Comparing row.id here works because the
        // row is moved out later, inside emplace_back.
        dated.emplace_back(row.id == made_id ? std::numeric_limits<double>::infinity() : created, std::move(row));
    }
    std::ranges::stable_sort(dated, [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<ShareLinkRow> rows;
    for (auto& [at, row] : dated) rows.push_back(std::move(row));
    return rows;
}

// Asks the server again on the next frame.
void relist(ShareLinksUi& s) {
    // Both are needed: share_links_block asks when there are no rows and it hasn't asked yet. The
    // made link and its id stay, so its row can lead the next list.
    s.rows.reset();
    s.asked = false;
}

// A request on the file's links: with the server's key typed here when the program holds no owner token.
Json share_manage_args(const ShareLinksUi& s, const zelto::PublishedFile& published, Json args) {
    if (s.key_given) args["server"] = share_server_with_key(published.server, s.server_key);
    return args;
}

}  // namespace

// Puts the key in place of the address's own query. White space around a pasted key is cut, so "
// abc " gives "?key=abc".
std::string share_server_with_key(std::string_view server, std::string_view key) {
    const std::string base = live_server_without_query(server);
    return base + "?key=" + std::string(utf8_trim_white_space(key));
}

bool share_links_need_key(const zelto::LiveSession& s, const std::vector<zelto::OnlineFile>& online_files) {
    // Links that can be managed already need no key, so that test comes first.
    if (!s.published || share_links_manageable(s, online_files)) return false;
    // Known here with no owner token: it went up with the server's key, which is never kept.
    return std::ranges::any_of(online_files, [&](const zelto::OnlineFile& f) {
        return f.file == s.published->file && f.owner.empty() && live_same_server(f.server, s.published->server);
    });
}

void share_key_block(WindowFrame wf, UiContext& ctx, const Tokens& t, const zelto::PublishedFile& published) {
    ShareLinksUi& s = wf.win.live.share_links;
    // The state belongs to one file. Another file starts empty, which also drops a key typed for
    // the previous one.
    if (s.file != published.file) {
        s = ShareLinksUi{};
        s.file = published.file;
    }
    // With the key accepted this block steps aside, and share_links_block adds the key to its
    // requests.
    if (s.key_given) return share_links_block(wf, ctx, t, published);
    ui_wrapped_label(ui_tr_text("This file went up with the server's key, which isn't kept: give it again to see and make its links."),
                     t.text_secondary)(ctx);
    (void)ui_secret_box(ctx, ui_id("share_server_key"), s.server_key, 220, ui_tr_text("Server key"));
    ImGui::SameLine();
    const bool typed = !utf8_trim_white_space(s.server_key).empty();
    const bool go = ui_text_button(ctx, ui_tr_text("Show links"), true, typed).clicked;
    // This warns without blocking: the button works on an unencrypted address too.
    if (!live_server_without_query(published.server).starts_with("wss://"))
        ui_wrapped_label(ui_tr_text("This address isn't encrypted: the server's key can be read on the way. Use wss:// to keep it secret."), t.danger)(ctx);
    if (go && typed) {
        s.key_given = true;
        relist(s);
    }
}

// True when the session's address carries a key, the published record holds an owner token, or the
// list of online files has a token for the same file on the same server.
bool share_links_manageable(const zelto::LiveSession& s, const std::vector<zelto::OnlineFile>& online_files) {
    if (!s.published) return false;
    if (live_address_has_key(s.server) || (s.published->owner && !s.published->owner->empty())) return true;
    return std::ranges::any_of(online_files, [&](const zelto::OnlineFile& f) {
        return f.file == s.published->file && !f.owner.empty() && live_same_server(f.server, s.published->server);
    });
}

void share_links_block(WindowFrame wf, UiContext& ctx, const Tokens& t, const zelto::PublishedFile& published) {
    UiState& ui = wf.app;
    ShareLinksUi& s = wf.win.live.share_links;
    // Done here as well, since this block can be reached without share_key_block.
    if (s.file != published.file) {
        s = ShareLinksUi{};
        s.file = published.file;
    }
    const std::string file = published.file;
    const bool waiting = live_command_waiting(ui, kManage);
    // asked is set before the request goes, so later frames don't send it again. A list that is
    // due waits while another request is under way.
    if (!s.rows && !s.asked && !waiting) {
        s.asked = true;
        shell_run_command_then(wf, kManage, share_manage_args(s, published, Json{{"file", file}, {"action", "links"}}), [file](WindowFrame asked, const Json& answer) {
            // The state is looked up again from the window, and the file compared, because the
            // popup may have turned to another file before the answer came.
            ShareLinksUi& now = asked.win.live.share_links;
            if (now.file == file) now.rows = rows_of(answer, now.made_id);
        });
    }
    ui_label_small(ctx, ui_tr_text("Links"), t.text);
    if (!s.rows) {
        ui_label_small(ctx, ui_tr_text("Asking the server…"), t.text_secondary);
    } else {
        const std::int64_t unix_now = ui_engine(ui).context().unix_clock();
        for (ShareLinkRow& row : *s.rows) {
            // An expired code admits nobody: it goes, and the link may be given a new one.
            if (row.code && row.code_expires) {
                if (static_cast<std::int64_t>(*row.code_expires) <= unix_now) {
                    row.code.reset();
                    row.code_expires.reset();
                } else {
                    // Wakes the window just after the code runs out: with 30 s left it asks for a
                    // frame in 30.05 s.
                    ui_repaint_after_secs(ui.repaint, static_cast<double>(static_cast<std::int64_t>(*row.code_expires) - unix_now) + 0.05);
                }
            }
            // The rows' buttons have the same texts, so the link's id keeps them apart for ImGui.
            ImGui::PushID(row.id.c_str());
            const std::string role(row.view ? ui_tr_text("Can view") : ui_tr_text("Can edit"));
            ui_label_small(ctx, (row.label.empty() ? std::string(ui_tr_text("No label")) : row.label) + " \u00b7 " + role,
                           t.text_secondary);
            if (row.code) {
                const std::string shown = collab_join_code_display(*row.code);
                ui_label_small(ctx, ui_tr_fmt("Code {code}", {{"code", shown}}), t.text);
                ImGui::SameLine();
                if (ui_text_button(ctx, ui_tr_text("Copy code"), false, true).clicked)
                    live_copy_to_clipboard(ui, shown, ui_tr_text("Join code copied"));
            } else if (ui_text_button(ctx, ui_tr_text("Join code"), false, !waiting).clicked && !waiting) {
                // Copied for the answer, which may come after the row it was asked for is gone.
                const std::string id = row.id;
                shell_run_command_then(wf, kManage, share_manage_args(s, published, Json{{"file", file}, {"action", "code"}, {"link", id}}),
                                       [file, id](WindowFrame asked, const Json& answer) {
                                           ShareLinksUi& now = asked.win.live.share_links;
                                           // A list dropped in the meantime has no row to put the
                                           // code in. The row is then found by id, as the list may
                                           // have been rebuilt in another order.
                                           if (now.file != file || !now.rows || !answer.contains("code")) return;
                                           for (ShareLinkRow& r : *now.rows)
                                               if (r.id == id) {
                                                   r.code = answer.value("code", "");
                                                   // Without a usable expiry the code is still shown,
                                                   // and the expiry check above passes it by.
                                                   if (answer.contains("expires") && answer["expires"].is_number_unsigned())
                                                       r.code_expires = answer["expires"].get<std::uint64_t>();
                                               }
                                       });
            }
            ImGui::SameLine();
            if (ui_text_button(ctx, ui_tr_text("Revoke"), false, !waiting).clicked && !waiting)
                shell_run_command_then(wf, kManage, share_manage_args(s, published, Json{{"file", file}, {"action", "revoke"}, {"link", row.id}}),
                                       [file](WindowFrame asked, const Json&) {
                                           ShareLinksUi& now = asked.win.live.share_links;
                                           // The server's list is fetched anew instead of taking
                                           // the row out here.
                                           if (now.file == file) relist(now);
                                       });
            ImGui::PopID();
        }
    }
    // A new link: its role and a label to tell it apart later.
    const std::array<std::string_view, 2> roles{ui_tr_text("Can edit"), ui_tr_text("Can view")};
    // The choice is an index into roles, and the request below reads 0 as edit, so the two orders
    // must match.
    if (auto chosen = ui_segmented_text(ctx, roles, s.access)) s.access = *chosen;
    (void)ui_text_box(ctx, ui_id("share_link_label"), s.label, 180, ui_tr_text("Label"));
    ImGui::SameLine();
    if (ui_text_button(ctx, ui_tr_text("Make link"), true, !waiting).clicked && !waiting) {
        const Json args = share_manage_args(s, published, Json{{"file", file}, {"action", "createLink"}, {"access", s.access == 0 ? "edit" : "view"},
                                                         {"label", std::string(live_outside_text(s.label, 64))}});
        shell_run_command_then(wf, kManage, args, [file](WindowFrame asked, const Json& answer) {
            ShareLinksUi& now = asked.win.live.share_links;
            if (now.file != file) return;
            now.made = answer.value("link", "");
            // The id puts the new link first when the list comes back, which is why it is stored
            // before the list is asked for again.
            now.made_id = answer.value("id", "");
            now.label.clear();
            relist(now);
        });
    }
    // Stays visible until another link is made or the popup turns to another file.
    if (!s.made.empty()) {
        live_copy_row(ctx, ui_tr_text("New link"), s.made, ui_tr_text("Link copied"), ui);
        ui_wrapped_label(ui_tr_text("The new link is shown once: copy it now."), t.text_secondary)(ctx);
    }
}

}  // namespace zelto::shell
