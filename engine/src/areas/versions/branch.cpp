// The branch area: branch records of a file, the tabs bound to them, and making, listing, opening and
// archiving branches. Review, update from main and merge compare through the collaborative store.
#include "branch.hpp"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "core/content_box.hpp"
#include "areas/files/file_tabs.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/codec/engine_state_codec.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/branches.hpp"
#include "core/command_modules.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_state.hpp"
#include "areas/versions/branch_routines.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto {

namespace {

// Used for refusals that come from the state of the file or its tabs; a wrong or missing argument
// goes through `cmd_error` instead.
CmdError unavailable(std::string_view cmd, std::string reason) {
    return CmdError::unavailable(std::string(cmd), std::move(reason));
}

// The pointer goes into `main.branches`, so it holds only until a record is added or removed
// there. Null when no record has the id.
BranchRecord* record_of(DocTab& main, std::string_view id) {
    for (BranchRecord& r : main.branches)
        if (r.id == id) return &r;
    return nullptr;
}

std::uint64_t unix_secs_now(const Engine& e) {
    // The clock is signed and the record's time is not: a clock at or below zero gives 0, where a
    // bare cast of -5 would give a time near the top of the 64-bit range.
    const std::int64_t secs = e.context().unix_clock();
    return secs > 0 ? static_cast<std::uint64_t>(secs) : 0;
}

// One past the largest client number that the base or any branch of the file uses; none when that
// would not fit.
std::optional<std::uint32_t> next_branch_client(const DocTab& tab, const Document& base) {
    // With a largest id of 7 in the base, a base client of 3 and branches on 8 and 9, `top` ends
    // at 9 and the new branch gets 10. Merged and archived records count too, so their numbers
    // aren't handed out again while the records are kept.
    std::uint32_t top = std::max(max_numeric_id(base), base.client);
    for (const BranchRecord& r : tab.branches) top = std::max(top, r.client);
    // Tested before adding, since one past the largest 32-bit value would wrap to 0.
    if (top == std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return top + 1;
}

}  // namespace

// The rows are built on the first call and live until the program ends, so the span may be kept.
// Each text tells callers the arguments and result keys of its handler, so a change to a handler's
// JSON needs the same change here.
std::span<const CommandSpec> branch_rows() {
    static const CommandSpec kRows[] = {
        {"branch.create", "Create branch",
         R"~({name?}  a copy of the file to work on separately, opened in a new tab; it remembers the file as it is now (its base) → {id, name, index (its tab)})~",
         cmd_branch_create, false, {}, 24010},
        {"branch.list", "List branches",
         R"~({}  the branches of the file shown (or of the file a branch tab belongs to), oldest first → [{id, name, time (Unix seconds), state: active|merged|archived, index? (its open tab)}])~",
         cmd_branch_list, false, {}, 24020},
        {"branch.open", "Open branch",
         R"~({id}  open the branch in a tab (or switch to its tab) → {index})~",
         cmd_branch_open, false, {}, 24030},
        {"branch.review", "Review branch",
         R"~({id? (default: the branch tab shown)}  what changed on the branch and on the main file since the branch was made or last updated from main, and where they conflict (the same property changed on both sides, or a layer deleted on one side and edited on the other) → {id, name, state, branch: {layers, document, truncated}, main: {…}, conflicts: [{key, id?, name, property, branch, main, deletedBy?}]})~",
         cmd_branch_review, false, {}, 24040},
        {"branch.updateFromMain", "Update from main",
         R"~({id?, resolutions? ({<conflict key>: "branch" | "main"})}  bring the main file's changes since the branch was made into the branch; refused while a conflict has no resolution. Not undoable (the branch tab's undo history starts over) → {updated, changes, conflicts})~",
         cmd_branch_update_from_main, false, {}, 24050},
        {"branch.merge", "Merge branch",
         R"~({id?, resolutions? ({<conflict key>: "branch" | "main"})}  merge the branch into the main file as one undo step, then archive it and show the main file; refused while a conflict has no resolution → {merged, changes, conflicts, index})~",
         cmd_branch_merge, false, {}, 24060},
        {"branch.archive", "Archive branch",
         R"~({id?}  set the branch aside without merging (it stays in the file and can still be opened) and close its tab)~",
         cmd_branch_archive, false, {}, 24070},
    };
    return kRows;
}

// A branch tab leads to its main tab through its link, any other tab stands for itself. The result
// is a position in `e.tabs()` that goes stale once tabs open or close, so callers that do either
// take the tab's id first.
std::expected<std::size_t, CmdError> file_branch_main_tab(const Engine& e, const DocTab* tab, std::string_view cmd) {
    if (!tab) return std::unexpected(CmdError::no_document());
    const TabId main = tab->branch ? tab->branch->file_tab : tab->id;
    for (std::size_t i = 0; i < e.tabs().size(); ++i)
        if (e.tabs()[i].id == main) return i;
    // When a plain tab isn't found, the tab itself is gone from the engine; when a branch tab gets
    // here, only its main file is closed, which deserves its own message.
    if (!tab->branch) return std::unexpected(CmdError::no_document());
    return std::unexpected(unavailable(cmd, "the branch's main file isn't open"));
}

// Turns a command's optional `id` into the position of the main tab and of the record in it. Both
// positions hold only while the tab list and the records stay as they are.
std::expected<BranchAt, CmdError> file_find_branch(const Engine& e, const DocTab* tab, std::string_view cmd,
                                                   const std::optional<std::string>& id) {
    // This call also refuses a null `tab`, which is why `tab->branch` can be read further down
    // without a check.
    auto main = file_branch_main_tab(e, tab, cmd);
    if (!main) return std::unexpected(main.error());
    std::string wanted;
    // A given id wins over the tab shown: on the tab of branch A, passing B's id finds B in the
    // same file. Without an id only a branch tab can answer, since a main tab may have many
    // branches.
    if (id) {
        wanted = *id;
    } else if (tab->branch) {
        wanted = tab->branch->branch;
    } else {
        return std::unexpected(cmd_error(cmd, "pass the branch `id`"));
    }
    const auto& records = e.tabs()[*main].branches;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].id == wanted) return BranchAt{*main, i};
    return std::unexpected(cmd_error_owned(cmd, fmt::format("no branch `{}`", wanted)));
}

// The file's tab id must match as well as the branch id, so an equal id under another open file
// isn't taken for this one.
std::optional<std::size_t> branch_find_open_tab(const Engine& e, std::uint64_t main_tab, std::string_view id) {
    for (std::size_t i = 0; i < e.tabs().size(); ++i)
        if (const auto& link = e.tabs()[i].branch; link && link->file_tab == main_tab && link->branch == id) return i;
    return std::nullopt;
}

std::expected<std::size_t, CmdError> branch_open_tab(Engine& e, std::uint64_t main_tab, std::string_view id) {
    // A branch that is already open is only shown. Returning here keeps a branch to one tab and
    // leaves the edits in that tab alone, as the stored head isn't copied again.
    if (auto open = branch_find_open_tab(e, main_tab, id)) {
        engine_show_tab(e, *open);
        return *open;
    }
    // `main` and `record` point into the engine's tab list, so everything read from or written to
    // them has to happen before the new tab is added at the end.
    DocTab* main = e.tab_by_id(main_tab);
    if (!main) return std::unexpected(CmdError::no_document());
    BranchRecord* record = record_of(*main, id);
    if (!record) return std::unexpected(cmd_error_owned("branch.open", fmt::format("no branch `{}`", id)));
    // The head is shared, so the id space is set on a copy. The client number is the one picked
    // when the branch was made, so reopening a branch doesn't use up another.
    Document copy = *record->head;
    doc_set_id_space(copy, record->client);
    // The branch shares its layers with the main file, so the main tab's measured page box (brought
    // up to date with the records that differ) fits the new tab without a pass over the page.
    DocTab tab = engine_tab_new_beside(std::move(copy), std::nullopt, main->content_box, *e.context().services());
    // The tab gets the branch's own versions, not those of the main file.
    tab.version_list = record->versions;
    tab.branch = BranchLink{main_tab, std::string(id)};
    // The record follows the tab from here on (branch_sync_heads compares by identity).
    record->head = tab.document;
    // Adding can move the tabs in memory; `main` and `record` aren't to be used after this.
    return file_tab_add_active(e, std::move(tab));
}

// Without an `id` every branch tab of the file closes; with one, only that branch's tab. The main
// tab never matches through its own id, as only tabs with a branch link are looked at.
void branch_close_tabs(Engine& e, std::uint64_t main_tab, std::optional<std::string_view> id) {
    // The shown tab is remembered by id because dropping tabs shifts positions: with main, A and B
    // open and B shown at 2, closing A leaves B at 1.
    const std::optional<std::uint64_t> noted = engine_current_tab_id(e);
    e.drop_tabs_if([&](const DocTab& t) {
        return t.branch && t.branch->file_tab == main_tab && (!id || t.branch->branch == *id);
    });
    if (noted)
        for (std::size_t i = 0; i < e.tabs().size(); ++i)
            if (e.tabs()[i].id == *noted) engine_show_tab(e, i);
    // If the shown tab was itself dropped, the current position may lie past the end; the last tab
    // is shown then, or position 0 when no tab is left.
    if (engine_current_index(e) >= e.tabs().size()) engine_show_tab(e, e.tabs().empty() ? 0 : e.tabs().size() - 1);
}

// Rows follow the order of the records. New records go on the end, which is what makes the list
// oldest first. Merged and archived branches are listed as well.
Json branch_list_json(const Engine& e, const DocTab& main) {
    Json out = Json::array();
    for (const BranchRecord& r : main.branches) {
        Json row = Json::object();
        row["id"] = r.id;
        row["name"] = r.name;
        row["time"] = r.time;
        row["state"] = std::string(doc_enum_name(r.state));
        // The key is left out, not set to null, when the branch has no open tab.
        if (auto open = branch_find_open_tab(e, main.id, r.id)) row["index"] = static_cast<std::uint64_t>(*open);
        out.push_back(std::move(row));
    }
    return out;
}

// Collects the three documents that review, update and merge compare. Positions out of range give
// none, so callers may index with them once this has succeeded.
std::optional<BranchReviewDocs> file_branch_review_docs(const Engine& e, std::size_t main_tab, std::size_t record) {
    if (main_tab >= e.tabs().size()) return std::nullopt;
    const DocTab& main = e.tabs()[main_tab];
    if (record >= main.branches.size()) return std::nullopt;
    const BranchRecord& r = main.branches[record];
    // The stored head is only the starting choice: an open branch tab's committed document takes
    // its place. The main file is read the same way, so a previewed version isn't compared by
    // mistake.
    DocPtr head = r.head;
    if (auto open = branch_find_open_tab(e, main.id, r.id)) head = engine_tab_committed_document(e.tabs()[*open]);
    return BranchReviewDocs{r.base, std::move(head), engine_tab_committed_document(main)};
}

// All refusals come before the first change. After that the record is stored, its tab is opened,
// and the record is taken out again if opening fails.
CmdResult cmd_branch_create(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "branch.create";
    DocTab* tab = ctx.tab;
    // Records live on the main tab and `file_branch_main_tab` follows just one link, so a branch
    // made from a branch would not be found by the other commands.
    if (tab->branch) return std::unexpected(unavailable(kCmd, "this tab is a branch: make branches from the main file"));
    if (live_tab_in_session(ctx.engine.live_state(), tab->id))
        return std::unexpected(unavailable(kCmd, std::string(kBranchLiveReason)));
    // Records in any state count towards the limit; archiving or merging a branch doesn't make
    // room for another.
    if (tab->branches.size() >= kBranchMaxRecords)
        return std::unexpected(
            unavailable(kCmd, fmt::format("the file has the most branches it can keep ({})", kBranchMaxRecords)));

    // A missing name and one of nothing but spaces both get the default: with two records in the
    // file it is "Branch 3". Names may repeat, as branches are told apart by id.
    std::string name(unicode_trim(cmd_arg_str_opt(args, "name").value_or(std::string())));
    if (name.empty()) name = fmt::format("Branch {}", tab->branches.size() + 1);
    name = utf8_prefix(name, kBranchNameMaxChars);

    // The base is the tab's real design (not a version it previews), shared as it is.
    const DocPtr base = engine_tab_committed_document(*tab);
    const auto client = next_branch_client(*tab, *base);
    if (!client) return std::unexpected(unavailable(kCmd, "no id space left for a new branch"));
    // A copy, because the base is shared with the main tab and must stay as it is while the head
    // gets its own name, id space and change marks.
    Document head = *base;
    head.name = name;
    doc_set_id_space(head, *client);
    head.changed.clear();

    BranchRecord record;
    record.id = branch_new_id(*tab);
    record.name = name;
    record.base = base;
    record.head = doc_share(std::move(head));
    record.time = unix_secs_now(ctx.engine);
    record.client = *client;
    record.state = BranchState::active;
    // The ids are copied out here because the record is moved into the list below and `tab` may no
    // longer be valid once a tab has been added.
    const std::string id = record.id;
    const std::uint64_t main_tab = tab->id;
    // Kept so that a failed opening can put the flag back: a file without unsaved changes must not
    // look changed because of a branch that was never made.
    const bool was_changed = tab->unsaved_extra;
    tab->unsaved_extra = true;
    // Must come before `branch_open_tab`, which looks the record up by its id in this list.
    tab->branches.push_back(std::move(record));

    auto index = branch_open_tab(ctx.engine, main_tab, id);
    if (!index) {
        // The main tab is fetched again by id. The new record is the last in the list, so
        // `pop_back` removes that one.
        if (DocTab* main = ctx.engine.tab_by_id(main_tab)) {
            main->branches.pop_back();
            main->unsaved_extra = was_changed;
        }
        return std::unexpected(index.error());
    }
    Json out = Json::object();
    out["id"] = id;
    out["name"] = name;
    out["index"] = static_cast<std::uint64_t>(*index);
    return out;
}

CmdResult cmd_branch_list(const CmdCtx& ctx, const Json&) {
    auto main = file_branch_main_tab(ctx.engine, ctx.tab, "branch.list");
    if (!main) return std::unexpected(main.error());
    return branch_list_json(ctx.engine, ctx.engine.tabs()[*main]);
}

// The state isn't checked, so merged and archived branches open too. On a branch tab without an
// `id`, the command ends up showing that same tab.
CmdResult cmd_branch_open(const CmdCtx& ctx, const Json& args) {
    auto at = file_find_branch(ctx.engine, ctx.tab, "branch.open", cmd_arg_str_opt(args, "id"));
    if (!at) return std::unexpected(at.error());
    // Positions become ids before opening, since `branch_open_tab` finds both the main tab and the
    // record by id.
    const std::uint64_t main_tab = ctx.engine.tabs()[at->tab].id;
    const std::string id = ctx.engine.tabs()[at->tab].branches[at->record].id;
    auto index = branch_open_tab(ctx.engine, main_tab, id);
    if (!index) return std::unexpected(index.error());
    return file_index_result(*index);
}

CmdResult cmd_branch_archive(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "branch.archive";
    auto at = file_find_branch(ctx.engine, ctx.tab, kCmd, cmd_arg_str_opt(args, "id"));
    if (!at) return std::unexpected(at.error());
    DocTab& main = ctx.engine.tabs()[at->tab];
    BranchRecord& record = main.branches[at->record];
    // Only an active branch can be set aside, so a second archive is refused and a merged branch
    // keeps its merged state.
    if (record.state != BranchState::active)
        return std::unexpected(unavailable(kCmd, "the branch was already merged or archived"));
    main.unsaved_extra = true;
    record.state = BranchState::archived;
    // `main` and `record` refer into the tab list that `branch_close_tabs` shrinks, so both ids
    // are copied out and the references aren't used afterwards.
    const std::uint64_t main_tab = main.id;
    const std::string id = record.id;
    branch_close_tabs(ctx.engine, main_tab, id);
    Json out = Json::object();
    out["archived"] = true;
    return out;
}

}  // namespace zelto
