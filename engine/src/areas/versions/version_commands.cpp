// The version commands: saving, listing, previewing, restoring, renaming, deleting and duplicating
// versions of the active tab, and its automatic checkpoints.
#include "version_handlers.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "areas/files/file_tabs.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/services.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "areas/versions/versions.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto {

namespace {

// The command's tab: version.rename runs without one and refuses here, after its arguments.
std::expected<DocTab*, CmdError> active(const CmdCtx& ctx) {
    if (!ctx.tab) return std::unexpected(CmdError::no_document());
    return ctx.tab;
}

// Serves both refusals of cmd_file_save_version, the count check up front and an empty result from
// version_add, so the two read the same.
CmdError history_full() {
    return CmdError::unavailable(
        "file.saveVersion",
        fmt::format("the version history is full ({} versions): delete old versions first", kVersionsMax));
}

// The argument's text trimmed of white space; none when it is absent or not a plain value.
std::optional<std::string> trimmed_arg(const Json& args, std::string_view key) {
    // Blank text gives an empty string, not none. Callers rely on the difference: a blank
    // description clears the old one in a rename, while an absent one leaves it alone.
    auto text = cmd_arg_str_opt(args, key);
    if (!text) return std::nullopt;
    return std::string(unicode_trim(*text));
}

// Entries come in list order, oldest first because version_add appends. Each `index` is the
// position version_resolve accepts, and it holds only until the list next changes. `previewing` is
// present on the previewed version alone, never written as false.
Json version_list_json(const DocTab& tab) {
    Json out = Json::array();
    for (std::size_t i = 0; i < tab.version_list.size(); ++i) {
        Json v = version_json(tab.version_list[i], i);
        if (tab.version_preview && tab.version_preview->id == tab.version_list[i].id) v["previewing"] = true;
        out.push_back(std::move(v));
    }
    return out;
}

// Finds a version again by its id after the list may have changed, when an index taken earlier can
// point at another entry or past the end.
std::optional<std::size_t> index_of(const std::vector<VersionEntry>& list, std::string_view id) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const VersionEntry& v) { return v.id == id; });
    if (it == list.end()) return std::nullopt;
    return static_cast<std::size_t>(it - list.begin());
}

bool has_page(const Document& doc, NodeId page) {
    return std::find(doc.pages.begin(), doc.pages.end(), page) != doc.pages.end();
}

}  // namespace

CmdResult cmd_file_save_version(const CmdCtx& ctx, const Json& args) {
    auto tab = active(ctx);
    if (!tab) return std::unexpected(tab.error());
    DocTab& t = **tab;
    if (t.version_list.size() >= kVersionsMax) return std::unexpected(history_full());
    std::string name = trimmed_arg(args, "name").value_or("");
    // The number is the count of all entries plus one, autosaves included: with 3 entries the name
    // is "Version 4". Names may repeat after deletions; the id is what tells versions apart.
    if (name.empty()) name = fmt::format("Version {}", t.version_list.size() + 1);
    const std::string description = trimmed_arg(args, "description").value_or("");
    auto added = version_add(t, name, description, false, version_clock_now(ctx.engine));
    if (!added) return std::unexpected(history_full());
    return std::move(*added);
}

CmdResult cmd_file_version_history(const CmdCtx& ctx, const Json&) {
    auto tab = active(ctx);
    if (!tab) return std::unexpected(tab.error());
    Json out = version_list_json(**tab);
    // This effect is the only difference from cmd_version_list, which returns the same list
    // without asking for the panel.
    engine_push_effect(ctx.engine, "panel.versionHistory", Json::object());
    return out;
}

CmdResult cmd_version_list(const CmdCtx& ctx, const Json&) {
    auto tab = active(ctx);
    if (!tab) return std::unexpected(tab.error());
    return version_list_json(**tab);
}

// Replaces the tab's design with a copy of a version's. Every step that can refuse (live edit
// block, resolving, reading the snapshot) comes before the checkpoint, so a failed restore leaves
// both the list and the design as they were.
CmdResult cmd_version_restore(const CmdCtx& ctx, const Json& args) {
    auto tab = active(ctx);
    if (!tab) return std::unexpected(tab.error());
    DocTab& t = **tab;
    if (auto blocked = live_edit_block_reason_for_tab(ctx.engine.live_state(), t.id))
        return std::unexpected(CmdError::unavailable("version.restore", *blocked));
    auto index = version_resolve("version.restore", t.version_list, args);
    if (!index) return std::unexpected(index.error());
    // The id is copied because the checkpoint can erase one entry and append another, which moves
    // positions and invalidates references. Restoring index 5 while index 2 is pruned leaves the
    // version at index 4. If the version itself is pruned, the result stays null.
    const std::string id = t.version_list[*index].id;
    // The pointer held here keeps the design available even if its list entry goes away in the
    // checkpoint.
    auto version_doc = version_snapshot_document(t.version_list[*index]);
    if (!version_doc) return std::unexpected(version_doc.error());

    // Must run before `t.document` is replaced, as it stores the design the restore is about to
    // displace. It adds nothing on a branch tab, for a design already versioned, or when the
    // history is full of named versions.
    version_checkpoint(t, version_clock_now(ctx.engine));
    // The checkpoint may have pruned the very version being restored: the restore goes on.
    Json result = nullptr;
    if (auto now = index_of(t.version_list, id)) result = version_json(t.version_list[*now], *now);

    // The file's name, its published library and its comments stay; the comments follow the
    // restored layers.
    const Document& current = *t.document;
    // A full copy, since the snapshot is shared with the version entry: the changes below must not
    // reach the stored version.
    Document restored = **version_doc;
    restored.name = current.name;
    restored.published_library = current.published_library;
    restored.comments = current.comments;
    // The service is optional; without it the comments stay as copied. It needs both the restored
    // and the current document, so it runs after the comments are copied and before `t.document`
    // is assigned, when `current` may stop being valid.
    if (ctx.engine.context().services()->proto_comments_follow_layers)
        ctx.engine.context().services()->proto_comments_follow_layers(restored, current, nullptr);
    restored.changed.clear();

    // The tab stays on its page if the restored design has it. Otherwise it takes the page stored
    // with the version, then the first page. For example, a tab on page 7 restoring pages 2 and 3
    // with current page 3 moves to 3. A design without pages leaves `t.page` unchanged.
    if (!has_page(restored, t.page)) {
        if (restored.current_page && has_page(restored, *restored.current_page))
            t.page = *restored.current_page;
        else if (!restored.pages.empty())
            t.page = restored.pages.front();
    }
    t.document = doc_share(std::move(restored));
    // Counts the restored design as versioned, so an autosave straight after the restore finds the
    // same pointer and adds no duplicate.
    t.last_version_doc = t.document;
    // The selection and any open text or vector edit belong to the replaced design and may name
    // layers the restored one lacks.
    t.selection.clear();
    t.text_edit.reset();
    t.vector_edit.reset();
    return result;
}

CmdResult cmd_version_rename(const CmdCtx& ctx, const Json& args) {
    auto name = trimmed_arg(args, "name");
    if (!name) return std::unexpected(cmd_error("version.rename", "`name` must be a string"));
    if (name->empty()) return std::unexpected(cmd_error("version.rename", "`name` can't be empty"));
    auto tab = active(ctx);
    if (!tab) return std::unexpected(tab.error());
    DocTab& t = **tab;
    auto index = version_resolve("version.rename", t.version_list, args);
    if (!index) return std::unexpected(index.error());
    // Set after the last refusal, so a failed rename doesn't mark the tab. The flag is needed
    // because the change is in the version list and not in the design.
    t.unsaved_extra = true;
    VersionEntry& v = t.version_list[*index];
    v.name = utf8_prefix(*name, kVersionNameChars);
    // Naming an autosave turns it into a kept version: it no longer counts towards the 20
    // autosaves and pruning passes it over. With 20 autosaves, renaming one leaves 19, so the next
    // autosave has room under that limit.
    v.automatic = false;
    if (auto description = trimmed_arg(args, "description"))
        v.description = utf8_prefix(*description, kVersionDescriptionChars);
    // The preview's banner names the version it shows.
    if (t.version_preview && t.version_preview->id == v.id) t.version_preview->name = v.name;
    return version_json(v, *index);
}

CmdResult cmd_version_delete(const CmdCtx& ctx, const Json& args) {
    auto tab = active(ctx);
    if (!tab) return std::unexpected(tab.error());
    DocTab& t = **tab;
    auto index = version_resolve("version.delete", t.version_list, args);
    if (!index) return std::unexpected(index.error());
    t.unsaved_extra = true;
    // Copied before the erase, after which the same position holds the next version or nothing.
    const std::string id = t.version_list[*index].id;
    // Later versions move down by one: deleting index 2 turns index 3 into index 2. A caller
    // deleting several should use ids or list again.
    t.version_list.erase(t.version_list.begin() + static_cast<std::ptrdiff_t>(*index));
    // A preview can't outlast its version; previews of other versions go on.
    if (t.version_preview && t.version_preview->id == id) engine_tab_exit_preview(t);
    return cmd_ok();
}

CmdResult cmd_version_preview(const CmdCtx& ctx, const Json& args) {
    auto tab = active(ctx);
    if (!tab) return std::unexpected(tab.error());
    DocTab& t = **tab;
    auto index = version_resolve("version.preview", t.version_list, args);
    if (!index) return std::unexpected(index.error());
    const VersionEntry& v = t.version_list[*index];
    // Built before the snapshot is read, but returned only if the read succeeds. A version that
    // can't be read leaves the tab's present view as it was.
    Json out = version_json(v, *index);
    auto doc = version_snapshot_document(v);
    if (!doc) return std::unexpected(doc.error());
    engine_tab_begin_preview(t, v.id, v.name, v.time, std::move(*doc));
    return out;
}

// Having nothing to save is a normal answer, `saved` false, and not an error; only a missing tab
// makes this command fail.
CmdResult cmd_version_autosave(const CmdCtx& ctx, const Json&) {
    auto tab = active(ctx);
    if (!tab) return std::unexpected(tab.error());
    DocTab& t = **tab;
    Json out = Json::object();
    out["saved"] = false;
    // Skips while a version is previewed, when nothing is unsaved, or when the design equals the
    // one last versioned. The comparison comes last because it may have to compare whole
    // documents, and it can use `t.document` directly as a preview is already ruled out.
    if (t.version_preview || !engine_tab_unsaved(t) || version_design_is_versioned(t, t.document)) return out;
    auto added = version_add(t, "Autosave", "", true, version_clock_now(ctx.engine));
    // The history is full and holds no autosave to prune, so the answer stays at `saved` false.
    if (!added) return out;
    out["saved"] = true;
    out["version"] = std::move(*added);
    return out;
}

// Leaving when no preview is open isn't refused; `ended` carries what the exit call reports.
CmdResult cmd_version_exit_preview(const CmdCtx& ctx, const Json&) {
    auto tab = active(ctx);
    if (!tab) return std::unexpected(tab.error());
    Json out = Json::object();
    out["ended"] = engine_tab_exit_preview(**tab);
    return out;
}

CmdResult cmd_version_duplicate(const CmdCtx& ctx, const Json& args) {
    auto tab = active(ctx);
    if (!tab) return std::unexpected(tab.error());
    const DocTab& t = **tab;
    auto index = version_resolve("version.duplicate", t.version_list, args);
    if (!index) return std::unexpected(index.error());
    const VersionEntry& v = t.version_list[*index];
    auto doc = version_snapshot_document(v);
    if (!doc) return std::unexpected(doc.error());
    Document copy = **doc;
    // The file's name comes from the committed design, so a preview in progress doesn't affect it.
    // A file "Home" and a version "Draft" give "Home (Draft)".
    copy.name = fmt::format("{} ({})", engine_tab_committed_document(t)->name, v.name);
    copy.changed.clear();
    // The new tab goes after the others: `t` and `v` are not used past this point.
    return file_tab_open_new(ctx.engine, std::move(copy));
}

}  // namespace zelto
