// The plugins window's Browse tab and the install confirmation. Everything here goes through the
// directory commands; the list is drawn from the engine's last listing, never from a result.
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/panels/plugins/browse.hpp"

#include <imgui.h>

#include <algorithm>
#include <initializer_list>
#include <fmt/format.h>

#include "dialogs/window.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/plugin_directory_reads.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {
namespace {

// Draws the directory list and the install dialog anew each frame from the engine's listing and
// from `ui.pending`, which tells whether a fetch or an install is still waiting for its answer.
// Both parts share one PluginBrowseState: a row's Install or Update button stores the entry id in
// `confirm`, and show_plugin_install_confirm turns that id into a dialog and, once agreed to, an
// install command. Starting a new browse or closing the window cancels a waiting install and
// clears `confirm`.
constexpr std::string_view kList = "plugin.directory.list";
constexpr std::string_view kInstall = "plugin.directory.install";
constexpr float kTabWidth = 400, kConfirmWidth = 340;

// Matches on the command id alone, so two requests of the same command with different arguments
// count as one wait.
bool waits(const UiState& ui, std::string_view id) {
    return std::ranges::any_of(ui.pending, [&](const PendingAnswer& p) { return p.id == id; });
}

// ImGui adds ItemSpacing.y after the dummy, so the two together advance the cursor by h: with a
// spacing of 4, gap(10) makes a dummy 6 tall. When h is below the spacing the dummy has no height
// and the spacing alone remains.
void gap(float h) { ImGui::Dummy(ImVec2(0, std::max(0.0f, h - ImGui::GetStyle().ItemSpacing.y))); }

// The field shows what the user typed, else the server browsed last, else the one Preferences name.
std::string server_shown(const UiState& ui, const PluginBrowseState& b) {
    // An emptied field still counts as typed: `server` then holds an empty string, and the
    // fallbacks below don't bring an address back.
    if (b.server) return *b.server;
    if (auto last = plugin_dir_server_browsed_last(ui.engine)) return *last;
    return std::string(utf8_trim_white_space(engine_prefs(ui.engine).publish_server));
}

void server_row(WindowFrame wf, UiContext& ctx, bool fetching) {
    UiState& ui = wf.app;
    PluginBrowseState& b = plugin_browse_state(ctx);
    std::optional<std::string> browse;
    if (auto committed = ui_inline_edit_row_hint(ctx, ui_id("plugin_directory_server"), server_shown(ui, b), 310,
                                                 ui_tr_fmt("Server address (ws://host:{port}/)", {{"port", kServerDefaultPort}}))) {
        // Stored before the Browse button is drawn, so a click that also commits the field reads
        // the new text through server_shown in this same frame.
        b.server = *committed;
        // Enter browses; leaving the field only keeps what was typed.
        if (ui_enter_pressed(ctx)) browse = *committed;
    }
    ImGui::SameLine();
    if (fetching) {
        if (ui_text_button(ctx, ui_tr_text("Cancel"), false, true).clicked) shell_cancel_pending(ui, kList);
    } else if (ui_text_button(ctx, ui_tr_text("Browse"), true, true).clicked) {
        browse = server_shown(ui, b);
    }
    // Enter and the button both only fill `browse`, so a frame starts at most one fetch.
    if (browse) plugin_dir_browse(wf, ctx, *browse);
}

void entry_row(WindowFrame wf, UiContext& ctx, const Tokens& t, const DirectoryEntry& entry, bool installing) {
    UiState& ui = wf.app;
    // The button labels repeat from row to row; the entry id in the ID stack keeps their ImGui ids
    // apart.
    ImGui::PushID(entry.id.c_str());
    ImGui::BeginGroup();
    const UiRect name = widget::alloc(kPluginRowTextWidth, 16);
    widget::family_text(ctx, "semibold", {name.x0, name.y0}, entry.name, 12, t.text);
    ImGui::PushItemWidth(kPluginRowTextWidth);
    (void)ui_label_small(ctx, ui_plugin_entry_summary(entry), t.text_secondary);
    if (!entry.description.empty()) (void)ui_wrapped_label(entry.description, t.text)(ctx);
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    const std::optional<std::string> installed = plugin_installed_version(ui.engine, entry.id);
    // With 1.2.0 installed, a listed 1.3.0 gives "Update", while a listed 1.2.0 or an older one
    // gives "Remove". Not being installed gives "Install" whatever the version.
    const bool newer = installed && plugin_version_cmp(entry.version, *installed) == std::strong_ordering::greater;
    const std::string_view label = !installed ? ui_tr_text("Install") : newer ? ui_tr_text("Update") : ui_tr_text("Remove");
    // At the same place in the list's scroll area as in the window: 32 points in from the body's right edge.
    ImGui::SameLine(ImGui::GetWindowContentRegionMin().x + kTabWidth - 32 - widget::text_width(label, 11));
    // Covers both Install and Update. Such a click only asks for the confirmation, whereas Remove
    // runs its command at once.
    const bool offer = !installed || newer;
    if (ui_text_button(ctx, label, offer, !installing).clicked) {
        if (offer) plugin_browse_state(ctx).confirm = entry.id;
        else (void)shell_run_command(wf, "plugin.remove", Json{{"id", entry.id}});
    }
    ImGui::PopID();
}

// Finds the entry by id again on every call, so a listing that has been replaced gives null or the
// new entry instead of a stale pointer. Null also means that nothing awaits confirmation or that
// there is no listing. The result points into the engine's listing, so don't keep it across
// frames.
const DirectoryEntry* pending_entry(const UiState& ui, const PluginBrowseState& b) {
    const PluginDirListing* listing = plugin_dir_listing(ui.engine);
    if (!b.confirm || !listing) return nullptr;
    const auto it = std::ranges::find_if(listing->entries, [&](const DirectoryEntry& e) { return e.id == *b.confirm; });
    return it == listing->entries.end() ? nullptr : &*it;
}

}  // namespace

// Creates the state on first use and returns the same object afterwards, which is how the tab, the
// dialog and the close handler see each other's changes.
PluginBrowseState& plugin_browse_state(UiContext& ctx) {
    return ctx.store().get_or_create<PluginBrowseState>(ui_id("plugin_browse"));
}

// Returns ascending indices into `entries`, so they hold only for the listing they were made from.
// The search is trimmed and lowercased, and must occur as one run inside a single field: " Grid "
// finds "Pixel grid", but a word from the name followed by one from the author finds nothing. A
// blank search passes every entry.
std::vector<std::size_t> plugin_dir_filter(const std::vector<DirectoryEntry>& entries, std::string_view search) {
    const std::string needle = text_lower(utf8_trim_white_space(search));
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const DirectoryEntry& e = entries[i];
        const bool pass = needle.empty() || std::ranges::any_of(std::initializer_list<std::string_view>{e.name, e.description, e.author, e.id},
                                                                 [&](std::string_view f) { return text_lower(f).find(needle) != std::string::npos; });
        if (pass) out.push_back(i);
    }
    return out;
}

std::string plugin_dir_size_text(std::uint64_t bytes) {
    if (bytes < 1024) return fmt::format("{} B", bytes);
    // Kilobytes round up, so 1025 bytes show as (1025 + 1023) / 1024 = 2 KB and a size is never
    // understated. Megabytes keep one decimal instead: 1572864 bytes show as 1.5 MB.
    if (bytes < 1'048'576) return fmt::format("{} KB", (bytes + 1023) / 1024);
    return fmt::format("{:.1f} MB", static_cast<double>(bytes) / 1'048'576.0);
}

// Version 1.2.0 with 2048 bytes, "write" access and no author gives "1.2.0 · 2 KB · can edit the
// document". The separator is added in front of a part, so leaving out the author leaves no double
// dot.
std::string ui_plugin_entry_summary(const DirectoryEntry& entry) {
    std::string out = entry.version;
    const auto part = [&](std::string_view text) {
        out += " \u00b7 ";
        out += text;
    };
    if (!entry.author.empty()) part(ui_tr_fmt("by {author}", {{"author", entry.author}}));
    part(plugin_dir_size_text(entry.bytes));
    part(entry.access == "write" ? ui_tr_text("can edit the document") : ui_tr_text("reads the document"));
    return out;
}

std::vector<std::string> plugin_permission_lines(const DirectoryEntry& entry) {
    std::vector<std::string> out;
    out.emplace_back(entry.access == "write" ? ui_tr_text("read and edit the document") : ui_tr_text("read the document"));
    std::string joined;
    for (const std::string& c : entry.commands) joined += (joined.empty() ? "" : ", ") + c;
    // An empty command list means no narrowing beyond the access level, so it needs its own
    // sentence rather than an empty "call only:".
    out.push_back(entry.commands.empty() ? std::string(ui_tr_text("call any command its access allows"))
                                         : ui_tr_fmt("call only: {commands}", {{"commands", joined}}));
    if (entry.widget) out.emplace_back(ui_tr_text("put a widget on the canvas"));
    return out;
}

void plugin_dir_install_done(UiState& ui, const Json& result, bool update) {
    // The type is checked before `get`, which throws on a value that isn't a string. A result
    // without a usable name still produces a status message.
    const std::string name = result.is_object() && result.contains("name") && result.at("name").is_string()
                                 ? result.at("name").get<std::string>()
                                 : std::string(ui_tr_text("the plugin"));
    set_status(ui, update ? ui_tr_fmt("Updated {name}", {{"name", name}}) : ui_tr_fmt("Installed {name}", {{"name", name}}));
}

void plugin_dir_browse(WindowFrame wf, UiContext& ctx, std::string_view server) {
    UiState& ui = wf.app;
    const std::string trimmed(utf8_trim_white_space(server));
    // Returns before touching anything, so a blank address leaves the open confirmation and a
    // running install as they were.
    if (trimmed.empty()) return;
    // The confirmation and the install belong to the listing this fetch is about to replace, so
    // both end before the request goes out.
    plugin_browse_state(ctx).confirm.reset();
    shell_cancel_pending(ui, kInstall);
    shell_run_command_then(wf, kList, Json{{"server", trimmed}}, [](WindowFrame, const Json&) {});
}

// Leaves the typed server and the search text in place, so they are there when the window opens
// again.
void plugin_dir_window_closed(UiState& ui, UiContext& ctx) {
    shell_cancel_pending(ui, kList);
    shell_cancel_pending(ui, kInstall);
    plugin_browse_state(ctx).confirm.reset();
}

void show_plugin_browse_tab(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    // Read before server_row, so a fetch started or cancelled by a click there changes the body
    // below from the next frame on.
    const bool fetching = waits(ui, kList);
    server_row(wf, ctx, fetching);
    gap(8);
    const PluginDirListing* listing = plugin_dir_listing(ui.engine);
    if (fetching) {
        (void)ui_label_small(ctx, ui_tr_text("Fetching from the server…"), t.text_secondary);
        return;
    }
    if (!listing) {
        (void)ui_wrapped_label(
            ui_tr_text("Enter the address of a zelto-server and press Browse to see the plugins it offers."),
            t.text_secondary)(ctx);
        return;
    }
    PluginBrowseState& b = plugin_browse_state(ctx);
    (void)ui_text_box(ctx, ui_id("plugin_directory_query"), b.search, kTabWidth, ui_tr_text("Search plugins"));
    gap(8);
    const std::vector<std::size_t> shown = plugin_dir_filter(listing->entries, b.search);
    if (shown.empty()) {
        (void)ui_wrapped_label(ui_tr_fmt("No plugins on {server}.", {{"server", listing->server}}), t.text_secondary)(ctx);
        return;
    }
    const bool installing = waits(ui, kInstall);
    // Cached heights hold for one font size only, so a change of size throws them away and the
    // rows are measured again.
    if (b.rows_font != ImGui::GetFontSize()) b.rows.clear();
    b.rows_font = ImGui::GetFontSize();
    // Slots are matched by position, so after a new search a slot may still hold another entry's
    // height. The id check in the loop catches that, and drawing the row corrects it.
    b.rows.resize(shown.size());
    float listed = 0;
    for (const PluginBrowseState::RowHeight& r : b.rows) listed += r.height;
    // The list scrolls inside the window, at most as tall as leaves the window on the screen.
    const float room = std::max(160.0f, ImGui::GetIO().DisplaySize.y - 320);
    // On a display 900 tall, room is 580: rows adding up to 240 give a list of 240, and rows
    // adding up to 1000 give 580 with scrolling. Before anything is measured the sum is 0 and the
    // full room is used. On very short displays room stays at 160.
    const float height = listed > 0 ? std::min(listed, room) : room;
    if (ImGui::BeginChild("plugin_directory_rows", ImVec2(kTabWidth, height))) {
        const float spacing = ImGui::GetStyle().ItemSpacing.y;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const DirectoryEntry& entry = listing->entries[shown[i]];
            PluginBrowseState::RowHeight& row = b.rows[i];
            // Taken before the gap, so the stored height includes the space above the row as well
            // as the spacing after it.
            const float top = ImGui::GetCursorPosY();
            // A row outside the clip area is replaced by a blank of its cached height, which keeps
            // the scroll range while skipping the text and version work. The id must match because
            // the slot may have belonged to another entry, and a row without a measured height is
            // drawn in full.
            if (row.id == entry.id && row.height > spacing && !ImGui::IsRectVisible(ImVec2(kTabWidth, row.height))) {
                // ImGui adds the spacing back after the dummy: a cached 60 with a spacing of 4
                // becomes 56 + 4, so the rows below don't shift.
                ImGui::Dummy(ImVec2(kTabWidth, row.height - spacing));
                continue;
            }
            if (i > 0) gap(10);
            entry_row(wf, ctx, t, entry, installing);
            row = {entry.id, ImGui::GetCursorPosY() - top};
        }
    }
    // ImGui requires EndChild even when BeginChild returned false, so it stays outside the if.
    ImGui::EndChild();
}

void show_plugin_install_confirm(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    PluginBrowseState& b = plugin_browse_state(ctx);
    if (!b.confirm) return;
    const DirectoryEntry* entry = pending_entry(ui, b);
    // The listing no longer holds the entry, so the request is dropped rather than left to
    // reappear with a later listing.
    if (!entry) {
        b.confirm.reset();
        return;
    }
    // The dereference relies on pending_entry, which returns an entry only when a listing exists.
    const PluginDirListing& listing = *plugin_dir_listing(ui.engine);
    const std::optional<std::string> version = plugin_installed_version(ui.engine, entry->id);
    const bool installing = waits(ui, kInstall);
    // The install it started has ended: done when the listed version is in, else it stays open.
    if (b.install_started && !installing) {
        // Cleared whichever way the install ended, so one attempt is judged once. With 1.3.0
        // listed, finding 1.3.0 installed closes the dialog, while finding 1.2.0 or nothing leaves
        // it open for another try.
        b.install_started = false;
        if (version == entry->version) {
            b.confirm.reset();
            return;
        }
    }
    const bool installed = version.has_value();
    // The buttons only set these flags inside the dialog's callback. The work waits until
    // dialog_window has returned, so `b.confirm` and the entry stay put while the contents are
    // drawn.
    bool install = false, cancel = false;
    DialogWindow d{std::string(installed ? ui_tr_text("Update plugin") : ui_tr_text("Install plugin")), "plugin_install_confirm"};
    d.width = kConfirmWidth;
    const bool open = dialog_window(ctx, t, d, [&] {
        const UiRect title = widget::alloc(kConfirmWidth, 18);
        widget::family_text(ctx, "semibold", {title.x0, title.y0}, fmt::format("{} {}", entry->name, entry->version), 13, t.text);
        (void)ui_label_small(ctx, ui_tr_fmt("From {server}", {{"server", listing.server}}), t.text_secondary);
        gap(10);
        const UiRect asks = widget::alloc(kConfirmWidth, 15);
        widget::family_text(ctx, "semibold", {asks.x0, asks.y0}, ui_tr_text("It asks permission to:"), 11, t.text);
        for (const std::string& line : plugin_permission_lines(*entry)) {
            const UiRect r = widget::alloc(kConfirmWidth, 15);
            widget::text({r.x0, r.y0}, "\u2022  " + line, 11, t.text);
        }
        gap(8);
        (void)ui_wrapped_label(
            ui_tr_text("Plugins run in Zelto's sandbox, without files, network or clock. Install only plugins you trust."),
            t.text_secondary)(ctx);
        gap(4);
        // Only the first 16 characters are shown; the command below gets the whole digest. The
        // length check leaves the prefix blank for a shorter string.
        const std::string sha = entry->sha256.size() >= 16 ? entry->sha256.substr(0, 16) : std::string();
        (void)ui_label_small(ctx, ui_tr_fmt("SHA-256: {sha}…", {{"sha", sha}}), t.text_secondary);
        gap(12);
        if (installing) (void)ui_label_small(ctx, ui_tr_text("Installing…"), t.text_secondary);
        else install = ui_text_button(ctx, installed ? ui_tr_text("Update") : ui_tr_text("Install"), true, true).clicked;
        ImGui::SameLine();
        cancel = ui_text_button(ctx, ui_tr_text("Cancel"), false, true).clicked;
    });
    if (!open || cancel) {
        // Closing the dialog and pressing Cancel are treated alike, and both also drop an install
        // still waiting for its answer.
        shell_cancel_pending(ui, kInstall);
        b.confirm.reset();
        return;
    }
    if (!install) return;
    // Sends the version, digest and server of the entry on display, so the request names what the
    // user was shown and not merely a plugin id.
    const Json args{{"id", entry->id}, {"version", entry->version}, {"sha256", entry->sha256},
                    {"server", listing.server}, {"confirm", true}};
    // Set before the command starts: a later frame recognises the end of the install by this flag
    // being set while nothing is pending.
    b.install_started = true;
    shell_run_command_then(wf, kInstall, args,
                           [installed](WindowFrame asked, const Json& result) { plugin_dir_install_done(asked.app, result, installed); });
}

}  // namespace zelto::shell
