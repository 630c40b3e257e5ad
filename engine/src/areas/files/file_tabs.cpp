// Tab housekeeping: opening a new tab, closing, switching, cycling and listing tabs, the home
// screen, renaming, duplicating and reverting the document, recent files and the colour profile.
#include "file_tabs.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "file.hpp"
#include "file_open.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/document/color_profile.hpp"
#include "zelto/document/color_profile_set.hpp"
#include "zelto/document/enum_names.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/services.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/engine/undo.hpp"

namespace zelto {

namespace {

// An index argument cut to a whole number: negatives at 0, huge values at the largest. Read before the
// command closes or forgets anything: a value that is no number is refused, not taken for none.
std::expected<std::optional<std::uint64_t>, CmdError> index_opt(std::string_view cmd, const Json& args) {
    auto n = cmd_arg_number_given(cmd, args, "index");
    if (!n) return std::unexpected(n.error());
    if (!*n) return std::optional<std::uint64_t>{};
    // For example -2 becomes 0 and names the first entry, and 1.9 becomes 1. The upper bound is
    // left to the caller, which knows its list.
    return std::optional<std::uint64_t>{saturating_cast<std::uint64_t>(std::max(**n, 0.0))};
}

// stat follows links, so a link whose target is gone counts as missing, as does a path stat can't
// reach. A folder counts as existing.
bool path_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The branches of a closed file go with it, when the build has branches.
void close_branch_tabs(Engine& e, std::uint64_t main_tab) {
    // The main tab is named by its id, not its index, so this also works once that tab is closed
    // or replaced.
    if (const auto close = e.context().services()->branch_close_tabs) close(e, main_tab, std::nullopt);
}

}  // namespace

// The shape {"index": n} serves both as a command's result and as what the "dialog.unsaved" effect
// carries.
Json file_index_result(std::size_t index) {
    Json out = Json::object();
    out["index"] = static_cast<std::uint64_t>(index);
    return out;
}

// Relies on engine_add_tab putting the new tab last: the index shown and returned is the last one
// after the add.
std::size_t file_tab_add_active(Engine& e, DocTab tab) {
    engine_add_tab(e, std::move(tab));
    engine_show_tab(e, e.tabs().size() - 1);
    return e.tabs().size() - 1;
}

// The tab gets no file path, so a later file.save without `path` asks where to save.
Json file_tab_open_new(Engine& e, Document doc) {
    return file_index_result(file_tab_add_active(e, engine_tab_new(std::move(doc), std::nullopt, *e.context().services())));
}

CmdResult cmd_file_close(const CmdCtx& ctx, const Json& args) {
    // ctx.tab points into the engine's own run of tabs, so its distance from the first is its
    // index.
    const std::size_t own =
        ctx.tab ? static_cast<std::size_t>(ctx.tab - ctx.engine.tabs().data()) : engine_current_index(ctx.engine);
    const auto given = index_opt("file.close", args);
    if (!given) return std::unexpected(given.error());
    const std::uint64_t index = given->value_or(own);
    // With no tabs open this refuses every index, the default one included, before anything is
    // looked up.
    if (index >= ctx.engine.tabs().size()) return std::unexpected(CmdError::invalid_params("file.close", "no such document"));
    const auto at = static_cast<std::size_t>(index);
    const DocTab& tab = ctx.engine.tabs()[at];
    // Read before the tab goes: a refusal after the close couldn't bring it back.
    const auto force_given = cmd_arg_bool_given("file.close", args, "force");
    if (!force_given) return std::unexpected(force_given.error());
    const bool force = force_given->value_or(false);
    // A branch's tab closes without the question, unsaved or not. For others the effect tells the
    // interface which tab to ask about, and the tab stays open.
    if (!tab.branch && engine_tab_unsaved(tab) && !force) {
        engine_push_effect(ctx.engine, "dialog.unsaved", file_index_result(at));
        return std::unexpected(
            CmdError::unavailable("file.close", "the document has unsaved changes (pass force: true to discard)"));
    }
    // Copied out now: `tab` refers into the list that the next call changes, and the branches are
    // found by this id.
    const std::uint64_t closed = tab.id;
    (void)engine_take_tab(ctx.engine, at);
    // Closing the last of three tabs while index 2 is current leaves two, so tab 1 is shown. With
    // none left, index 0 is passed.
    if (engine_current_index(ctx.engine) >= ctx.engine.tabs().size())
        engine_show_tab(ctx.engine, ctx.engine.tabs().empty() ? 0 : ctx.engine.tabs().size() - 1);
    // The open branches of the closed file go with it.
    close_branch_tabs(ctx.engine, closed);
    return cmd_ok();
}

CmdResult cmd_file_rename(const CmdCtx& ctx, const Json& args) {
    auto name = cmd_arg_str_opt(args, "name");
    if (!name) return std::unexpected(CmdError::invalid_params("file.rename", "`name` must be a string"));
    // A document named nothing shows as nothing in its tab and its file's name.
    if (unicode_trim(*name).empty()) return std::unexpected(CmdError::invalid_params("file.rename", "`name` must not be empty"));
    // The trim above is for the test alone: a name with spaces around it is stored with them.
    ctx.doc().name = std::move(*name);
    return cmd_ok();
}

// The new tab takes the document alone, without the file path, versions or branches. "Logo"
// becomes "Logo (Copy)", and a copy of that "Logo (Copy) (Copy)".
CmdResult cmd_file_duplicate(const CmdCtx& ctx, const Json&) {
    Document copy = *ctx.tab->document;
    copy.name = fmt::format("{} (Copy)", copy.name);
    return file_tab_open_new(ctx.engine, std::move(copy));
}

CmdResult cmd_file_revert(const CmdCtx& ctx, const Json&) {
    DocTab* tab = ctx.tab;
    if (!tab->file) return std::unexpected(CmdError::unavailable("file.revert", "the file was never saved"));
    const std::string path = *tab->file;
    // The file is read before the tab is touched, so a failed read leaves the open document as it
    // was.
    auto opened = file_open_path(path, std::nullopt);
    if (!opened) return std::unexpected(opened.error());
    // A new tab in the old one's place: new number, no selection, a fresh view.
    DocTab fresh = engine_tab_new(std::move(opened->document), path, *ctx.engine.context().services());
    fresh.version_list = std::move(opened->versions);
    fresh.branches = std::move(opened->branches);
    // The stamp belongs to this read. With the old one, the next save could refuse because of a
    // change that the revert has just taken in.
    fresh.disk = std::move(opened->disk);
    fresh.id = ctx.engine.new_tab_id();
    // Kept because the assignment below overwrites the id, and the open branches still name their
    // file by it.
    const std::uint64_t old = tab->id;
    // The unsaved design stays one undo step away, with the steps before it: a mistaken revert loses nothing.
    fresh.undo = std::move(tab->undo);
    fresh.undo_limit = tab->undo_limit;
    // Built while the tab still holds the old document, selection and page, which the assignment
    // then replaces.
    UndoEntry before{"Revert to saved", std::move(tab->selection), engine_tab_committed_document(*tab), tab->page};
    *tab = std::move(fresh);
    // Pushed after the swap, so it goes under the tab's new id and on top of the steps moved over.
    engine_push_undo(ctx.engine, tab->id, std::move(before.label), std::move(before.document),
                     std::move(before.selection), before.page);
    // These tabs point at the old id, which no tab has now.
    close_branch_tabs(ctx.engine, old);
    return cmd_ok();
}

// Applies `clear`, then `remove`, then opens a file if one is named, `path` winning over `index`.
// With neither, it returns the list as it then stands.
CmdResult cmd_file_open_recent(const CmdCtx& ctx, const Json& args) {
    const std::vector<std::string>& recent = ctx.engine.prefs().recent_files;
    const auto forget = [&](const std::string& gone) {
        ctx.engine.change_prefs([&](Prefs& p) { std::erase(p.recent_files, gone); });
    };
    // Every argument is read before the list changes.
    const auto given = index_opt("file.openRecent", args);
    if (!given) return std::unexpected(given.error());
    const auto clear = cmd_arg_bool_given("file.openRecent", args, "clear");
    if (!clear) return std::unexpected(clear.error());
    const auto remove = cmd_arg_text_given("file.openRecent", args, "remove");
    if (!remove) return std::unexpected(remove.error());
    const auto given_path = cmd_arg_text_given("file.openRecent", args, "path");
    if (!given_path) return std::unexpected(given_path.error());
    // `recent` refers to the engine's list and isn't a copy, so the index and the listing below
    // count what is left: removing "a" from a, b, c makes index 0 open "b".
    if (clear->value_or(false)) ctx.engine.change_prefs([](Prefs& p) { p.recent_files.clear(); });
    if (*remove) forget(**remove);
    std::optional<std::string> path = *given_path;
    if (!path)
        if (const auto& index = *given) {
            if (*index >= recent.size())
                return std::unexpected(CmdError::invalid_params("file.openRecent", "no such recent file"));
            // A copy of the entry, since forget may erase that very entry from the list.
            path = recent[static_cast<std::size_t>(*index)];
        }
    if (path) {
        if (!path_exists(*path)) {
            // A file that is gone leaves the list at the first try to open it, and the command
            // still fails.
            forget(*path);
            return std::unexpected(CmdError::invalid_params("file.openRecent", fmt::format("{} no longer exists", *path)));
        }
        Json open = Json::object();
        // The path goes on as the same text, because a read made ahead is matched by command and
        // path. No other argument is passed along.
        open["path"] = *path;
        return cmd_file_open(ctx, open);
    }
    Json files = Json::array();
    for (const std::string& p : recent) {
        std::string name = std::filesystem::path(p).filename().string();
        Json f = Json::object();
        f["path"] = p;
        // A path ending in a slash has an empty last component, so "/a/b/" is shown whole.
        f["name"] = name.empty() ? p : std::move(name);
        // Missing files stay in the listing, marked false; listing removes nothing.
        f["exists"] = path_exists(p);
        files.push_back(std::move(f));
    }
    Json out = Json::object();
    out["files"] = std::move(files);
    return out;
}

CmdResult cmd_file_color_profile(const CmdCtx& ctx, const Json& args) {
    auto result = [](ColorProfile profile, bool changed) {
        Json out = Json::object();
        out["profile"] = std::string(doc_enum_name(profile));
        out["changed"] = changed;
        return out;
    };
    auto given = cmd_arg_str_opt(args, "profile");
    // Without a profile the command changes nothing: it asks for the dialog and reports the
    // profile in force.
    if (!given) {
        engine_push_effect(ctx.engine, "dialog.colorProfile", Json::object());
        const DocTab* tab = ctx.tab;
        if (!tab) return std::unexpected(CmdError::no_document());
        return result(tab->document->color_profile, false);
    }
    auto profile = doc_parse_color_profile(*given);
    if (!profile) return std::unexpected(CmdError::invalid_params("file.colorProfile", "profile: srgb or displayP3"));
    const bool convert = cmd_arg_bool_opt(args, "convert").value_or(true);
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    const bool changed = tab->document->color_profile != *profile;
    // Setting the profile already in force doesn't reach doc_mut, so the document is left alone
    // and `changed` is false.
    if (changed) doc_set_color_profile(doc_mut(*tab), *profile, convert);
    return result(*profile, changed);
}

CmdResult cmd_doc_switch(const CmdCtx& ctx, const Json& args) {
    auto n = cmd_arg_number("doc.switch", args, "index");
    if (!n) return std::unexpected(n.error());
    // Clamped as in index_opt, but here the index is required: -1 switches to the first tab.
    const auto index = saturating_cast<std::uint64_t>(std::max(*n, 0.0));
    if (index >= ctx.engine.tabs().size()) return std::unexpected(CmdError::invalid_params("doc.switch", "no such document"));
    engine_show_tab(ctx.engine, static_cast<std::size_t>(index));
    return cmd_ok();
}

namespace {

// The tab `step` places after the command's tab (the last without one), made current.
CmdResult doc_step_tab(const CmdCtx& ctx, std::size_t step) {
    Engine& e = ctx.engine;
    // Comes first because both n - 1 and the remainder by n below need at least one tab.
    if (e.tabs().empty()) return std::unexpected(CmdError::no_document());
    const std::size_t n = e.tabs().size();
    const std::size_t from =
        ctx.tab ? static_cast<std::size_t>(ctx.tab - e.tabs().data()) : std::min(engine_current_index(e), n - 1);
    // The remainder wraps round the ends: with three tabs, one step from index 2 gives 3 % 3 = 0.
    engine_show_tab(e, (from + step) % n);
    return file_index_result((from + step) % n);
}

}  // namespace

CmdResult cmd_doc_next_tab(const CmdCtx& ctx, const Json&) { return doc_step_tab(ctx, 1); }

CmdResult cmd_doc_previous_tab(const CmdCtx& ctx, const Json&) {
    // Going back is n - 1 steps forward, as the step is unsigned: with three tabs, from index 0 it
    // gives 2. The 0 for no tabs avoids a wrap, and doc_step_tab then refuses.
    return doc_step_tab(ctx, ctx.engine.tabs().empty() ? 0 : ctx.engine.tabs().size() - 1);
}

CmdResult cmd_doc_list(const CmdCtx& ctx, const Json&) {
    Json list = Json::array();
    for (std::size_t i = 0; i < ctx.engine.tabs().size(); ++i) {
        const DocTab& t = ctx.engine.tabs()[i];
        Json row = Json::object();
        row["index"] = static_cast<std::uint64_t>(i);
        // The document's own name, which can differ from the name its tab shows.
        row["name"] = t.document->name;
        // Null for a document that has no file yet.
        row["path"] = t.file ? Json(*t.file) : Json(nullptr);
        row["dirty"] = engine_tab_unsaved(t);
        row["active"] = i == engine_current_index(ctx.engine);
        list.push_back(std::move(row));
    }
    return list;
}

CmdResult cmd_doc_home(const CmdCtx& ctx, const Json&) {
    // The engine's part is just this effect: the tabs and the current index stay as they are.
    engine_push_effect(ctx.engine, "home", Json::object());
    return cmd_ok();
}

}  // namespace zelto
