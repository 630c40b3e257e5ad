// `branch.updateFromMain` and `branch.merge`: one side's changes since the branch's base replayed
// onto the other side's document under the caller's resolutions, refused while a conflict has none.
#include <map>
#include <string>

#include <fmt/format.h>

#include "branch.hpp"
#include "branch_store.hpp"
#include "core/edit_checks.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_state.hpp"
#include "core/post_edit.hpp"
#include "areas/text/text_proto_routines.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/undo.hpp"
#include "areas/versions/versions.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto {

namespace {

using Resolutions = std::map<std::string, MergeSide, std::less<>>;

// Only the exact lowercase words count: "Main", null or a number all end in the same error, which
// names the key at fault.
[[nodiscard]] std::expected<std::pair<std::string, MergeSide>, CmdError> branch_parse_resolution(
    std::string_view cmd, const std::string& key, const Json& value) {
    if (value.is_string()) {
        const auto& word = value.get_ref<const std::string&>();
        if (word == "branch") return std::pair{key, MergeSide::branch};
        if (word == "main") return std::pair{key, MergeSide::main};
    }
    return std::unexpected(
        cmd_error_owned(cmd, fmt::format("the resolution of `{}` is \"branch\" or \"main\"", key)));
}

// The members of `resolutions` in key order; the first bad one ends the reading.
[[nodiscard]] std::expected<Resolutions, CmdError> branch_collect_resolutions(std::string_view cmd, const Json& args) {
    Resolutions out;
    const Json* given = cmd_arg_value_opt(args, "resolutions");
    // No `resolutions`, or null, reads as an empty map. That is enough when the two sides have no
    // conflicts.
    if (!given || given->is_null()) return out;
    if (!given->is_object())
        return std::unexpected(cmd_error(cmd, "`resolutions` is an object: {<conflict key>: \"branch\" | \"main\"}"));
    for (const auto& [key, value] : given->items()) {
        auto parsed = branch_parse_resolution(cmd, key, value);
        if (!parsed) return std::unexpected(parsed.error());
        // Keys aren't checked against the real conflicts, which aren't known yet. One that matches
        // no conflict is never looked up and has no effect.
        out.insert(std::move(*parsed));
    }
    return out;
}

// Looks up by the same key text that the review and the refusal message give out, so callers can
// pass those keys back unchanged. None means the conflict is still open.
std::optional<MergeSide> branch_resolution_of(const Resolutions& resolutions, const MergeConflict& conflict) {
    auto it = resolutions.find(collab_conflict_key_text(conflict.key));
    if (it == resolutions.end()) return std::nullopt;
    return it->second;
}

// The tab shows `doc`: editing ends, the selection keeps what is still there, the page is kept when
// the document still has it.
void engine_tab_replace_document(DocTab& tab, DocPtr doc) {
    // The new document goes in first, so that the selection and page are checked against it and
    // not against the old one. A shown page 5 missing from pages 1 and 2 becomes page 1; a
    // document without pages leaves `tab.page` as it was.
    tab.document = std::move(doc);
    tab.text_edit.reset();
    tab.vector_edit.reset();
    engine_tab_sanitize(tab);
    const auto& pages = tab.document->pages;
    if (std::find(pages.begin(), pages.end(), tab.page) == pages.end() && !pages.empty()) tab.page = pages.front();
    ++tab.revision;
}

}  // namespace

// The three collaborative store functions that both commands and the review use. They are handed
// on as a parameter, so the routines below also run with another store.
const BranchStore& branch_store_built() {
    static const BranchStore kStore{collab_three_way_diff, collab_apply_merge, collab_apply_side_changes};
    return kStore;
}

// Both directions share the checks, the comparison and the merge, and part only when the result is
// stored. No tab or record is written before the main tab leaves its preview, so each refusal up
// to there leaves the file as it was.
CmdResult branch_update_or_merge(const CmdCtx& ctx, const Json& args, BranchDirection direction,
                                 const BranchStore& store) {
    Engine& e = ctx.engine;
    const bool merge = direction == BranchDirection::merge;
    const std::string_view cmd = merge ? "branch.merge" : "branch.updateFromMain";
    auto at = file_find_branch(e, ctx.tab, cmd, cmd_arg_str_opt(args, "id"));
    if (!at) return std::unexpected(at.error());
    // The id is kept because the main tab is looked up again after the merge is computed, and once
    // more after tabs have closed.
    const std::uint64_t main_id = e.tabs()[at->tab].id;
    const std::size_t record_index = at->record;
    {
        const BranchRecord& record = e.tabs()[at->tab].branches[record_index];
        if (record.state != BranchState::active)
            return std::unexpected(CmdError::unavailable(std::string(cmd), "the branch was merged or archived"));
    }
    // The main tab is tested even when the command runs from a branch tab.
    if (live_tab_in_session(e.live_state(), main_id))
        return std::unexpected(CmdError::unavailable(std::string(cmd), std::string(kBranchLiveReason)));
    auto resolutions = branch_collect_resolutions(cmd, args);
    if (!resolutions) return std::unexpected(resolutions.error());

    // The comparison reads the main tab's real design, so a version it previews stays shown until
    // the merge is certain to go ahead.
    auto docs = file_branch_review_docs(e, at->tab, record_index);
    if (!docs) return std::unexpected(CmdError::no_document());
    auto diff = store.three_way_diff(*docs->base, *docs->head, *docs->main);
    if (!diff) return std::unexpected(branch_error_message(collab_error_text(diff.error())));

    // All open conflicts are gathered, not just the first: with conflicts A, B and C and a
    // resolution for B, the message lists A and C.
    std::vector<std::string> unresolved;
    for (const MergeConflict& c : diff->conflicts)
        if (!branch_resolution_of(*resolutions, c)) unresolved.push_back(collab_conflict_key_text(c.key));
    if (!unresolved.empty())
        return std::unexpected(CmdError::unavailable(
            std::string(cmd), fmt::format("resolve every conflict first (\"branch\" or \"main\" in `resolutions`): {}",
                                          fmt::join(unresolved, ", "))));

    // A merge puts the branch's changes onto the main document; an update puts the main file's
    // changes onto the branch head. The target is always the side that doesn't supply the changes.
    const DocPtr& target = merge ? docs->main : docs->head;
    const MergeSide incoming = merge ? MergeSide::branch : MergeSide::main;
    const Resolutions& chosen = *resolutions;
    auto merged = store.apply_merge(*diff, *target, incoming,
                                    [&](const MergeConflict& c) { return branch_resolution_of(chosen, c); });
    if (!merged) return std::unexpected(branch_merge_error(collab_error_text(merged.error())));
    Document doc = std::move(merged->doc);
    // The layers the merge touched are marked before the document is reconciled against the target
    // it was built from.
    for (NodeId id : merged->changed) doc_mark_changed(doc, id);
    engine_doc_reconcile(doc, *target, e.context());
    // The checks the executor runs on every edit of a tab, run on the merge before anything is kept,
    // so a merge they would refuse changes nothing.
    if (auto refusal = engine_check_document_edit(*e.context().services(), cmd, *target, doc))
        return std::unexpected(CmdError::unavailable(std::string(cmd), *refusal));
    const DocPtr result_doc = doc_share(std::move(doc));

    // Counts the incoming side's full list from the comparison. With five branch changes, two of
    // them in conflicts settled for "main", a merge still reports 5.
    const std::size_t changes = (merge ? diff->branch_changes : diff->main_changes).size();
    Json out = Json::object();
    out["changes"] = static_cast<std::uint64_t>(changes);
    out["conflicts"] = static_cast<std::uint64_t>(diff->conflicts.size());

    DocTab* main = e.tab_by_id(main_id);
    if (!main) return std::unexpected(CmdError::no_document());
    engine_tab_exit_preview(*main);
    BranchRecord& record = main->branches[record_index];
    const std::string branch_id = record.id;

    if (!merge) {
        // With no open tab for the branch, only the record below takes the result.
        if (auto open = branch_find_open_tab(e, main_id, branch_id)) {
            DocTab& tab = e.tabs()[*open];
            // Previews end before the swap, so that the result replaces the tab's real document.
            engine_end_text_preview(tab);
            engine_tab_exit_preview(tab);
            engine_tab_replace_document(tab, result_doc);
            // Older undo steps lead to documents without the main file's changes, while the base
            // below already counts them as brought in. Undoing to one would make the next
            // comparison see those changes as taken back by the branch.
            tab.undo.clear();
            tab.redo.clear();
        }
        main->unsaved_extra = true;
        // The base moves up to the main document that was just compared, so the next review or
        // update counts main changes from here on. The head is the very document the open tab
        // holds, which keeps the two identical by pointer.
        record.base = docs->main;
        record.head = result_doc;
        out["updated"] = true;
        return out;
    }

    // Taken before the document is replaced, because that may drop selected layers and change the
    // page. The undo step needs both as they were.
    const std::vector<NodeId> selection = main->selection;
    const NodeId page = main->page;
    // Runs while the tab still holds the design from before the merge.
    version_checkpoint(*main, version_clock_now(e));
    engine_tab_replace_document(*main, result_doc);
    // A full history only goes without this version.
    (void)version_add(*main, fmt::format("Merged \u201c{}\u201d", record.name), "", false, version_clock_now(e));
    main->unsaved_extra = true;
    record.state = BranchState::merged;
    // The step holds the whole main document from before the merge, so one undo takes back every
    // merged change at once.
    engine_push_undo(e, main_id, std::string("Merge branch"), docs->main, selection, page);
    // Closing tabs can move the main tab, so from here only the copied ids are used, not `main` or
    // `record`.
    branch_close_tabs(e, main_id, branch_id);
    // The main tab's position may have shifted, so it is found by id. It is shown even if the
    // merge ran from the branch tab, and `index` is read after that.
    for (std::size_t i = 0; i < e.tabs().size(); ++i)
        if (e.tabs()[i].id == main_id) engine_show_tab(e, i);
    out["merged"] = true;
    out["index"] = static_cast<std::uint64_t>(engine_current_index(e));
    return out;
}

CmdResult cmd_branch_update_from_main(const CmdCtx& ctx, const Json& args) {
    return branch_update_or_merge(ctx, args, BranchDirection::update_from_main, branch_store_built());
}

CmdResult cmd_branch_merge(const CmdCtx& ctx, const Json& args) {
    return branch_update_or_merge(ctx, args, BranchDirection::merge, branch_store_built());
}

}  // namespace zelto
