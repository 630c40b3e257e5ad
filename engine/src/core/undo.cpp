/*
 * Keeps each tab's history as whole document versions and groups changes into single steps. A
 * finished change, gesture or batch hands the version from before it to engine_push_undo, and step
 * swaps versions between the undo and redo stacks. A gesture keeps a snapshot in the tab until it
 * ends or is cancelled, and a batch keeps one for every open tab so that a failure can be rolled
 * back. Tabs in a live session use none of the local stacks: their changes are sent out and their
 * undo is passed to the session.
 */
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/undo.hpp"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "edit_checks.hpp"
#include "core/batch_run.hpp"
#include "core/reply_text_kept.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "core/current_tab_guard.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tab_reads.hpp"

namespace zelto {

namespace {

// Does undo and redo alike. False means that there was nothing to step to, or that a session has
// no undo handler; errors are kept for a missing tab and a version preview.
[[nodiscard]] std::expected<bool, CmdError> step(Engine& e, DocTab* tab, bool undo) {
    if (!tab) return std::unexpected(CmdError::no_document());
    engine_end_text_preview(*tab);
    const bool live = live_tab_in_session(e.live_state(), tab->id);
    if (tab->version_preview)
        return std::unexpected(CmdError::unavailable(undo ? "edit.undo" : "edit.redo", kVersionPreviewReason));
    if (tab->gesture) {
        // In a session the unfinished gesture is thrown away; otherwise its changes stay.
        if (live) tab->document = tab->gesture->document;
        tab->gesture.reset();
    }
    // Comes before the empty-stack check, so an open text edit ends even when nothing is undone.
    tab->text_edit.reset();
    if (live) return e.live_state().undo_redo ? e.live_state().undo_redo(e, tab->id, undo) : false;

    // The two stacks are of different kinds (undo trims at its front); each step is one pop and
    // one push.
    auto pop = [](auto& stack) {
        UndoEntry entry = std::move(stack.back());
        stack.pop_back();
        return entry;
    };
    if (undo ? tab->undo.empty() : tab->redo.empty()) return false;
    UndoEntry entry = undo ? pop(tab->undo) : pop(tab->redo);
    // Keeps the label of the popped step, so a step has the same name whether it waits in undo or
    // in redo.
    UndoEntry current{entry.label, tab->selection, tab->document, tab->page};
    if (undo)
        tab->redo.push_back(std::move(current));
    else
        tab->undo.push_back(std::move(current));
    tab->document = std::move(entry.document);
    tab->selection = std::move(entry.selection);
    const auto& pages = tab->document->pages;
    // The recorded page may not exist in the restored version; the tab then stays on its present
    // page.
    if (std::find(pages.begin(), pages.end(), entry.page) != pages.end()) tab->page = entry.page;
    engine_tab_sanitize(*tab);
    ++tab->revision;
    return true;
}

}  // namespace

// Records a change that has already been made: before, selection and page describe the state to
// return to. Without a label nothing is recorded and redo is kept, but a session tab sends its
// changes either way.
void engine_push_undo(Engine& e, std::uint64_t tab_id, std::optional<std::string> label, DocPtr before,
                      std::vector<NodeId> selection, NodeId page) {
    if (live_tab_in_session(e.live_state(), tab_id)) {
        if (e.live_state().send_local_changes) e.live_state().send_local_changes(e, tab_id, label);
        return;
    }
    DocTab* tab = e.tab_by_id(tab_id);
    if (!tab || !label) return;
    tab->undo.push_back({std::move(*label), std::move(selection), std::move(before), page});
    // A limit of 0 counts as 1, so the newest step can always be undone. One entry is dropped per
    // push, which holds the size steady: at 1000 of 1000, the push makes 1001 and the oldest goes.
    const std::size_t limit = std::max<std::size_t>(tab->undo_limit, 1);
    if (tab->undo.size() > limit) tab->undo.pop_front();
    tab->redo.clear();
}

std::expected<bool, CmdError> engine_undo(Engine& e, DocTab& tab) { return step(e, &tab, true); }
std::expected<bool, CmdError> engine_redo(Engine& e, DocTab& tab) { return step(e, &tab, false); }

namespace {

// Opens the gesture on the tab (serial 0: without an owner), or finds one open already.
[[nodiscard]] CmdStatus gesture_open(Engine& e, DocTab& tab, std::string& name, std::uint64_t serial,
                                     std::string_view owner, bool& opened) {
    opened = false;
    engine_end_text_preview(tab);
    if (auto reason = live_edit_block_reason_for_tab(e.live_state(), tab.id))
        return std::unexpected(CmdError::unavailable(name, *reason));
    if (tab.version_preview) return std::unexpected(CmdError::unavailable(name, kVersionPreviewReason));
    if (tab.gesture) return {};  // nested begins share the outer gesture
    tab.gesture = GestureSnapshot{std::move(name), tab.selection, tab.document, serial, std::string(owner)};
    opened = true;
    return {};
}

// The caller must have checked that a gesture is open. No step is pushed, so the changes made
// during it are lost.
void gesture_cancel_on(DocTab& tab) {
    tab.document = std::move(tab.gesture->document);
    tab.selection = std::move(tab.gesture->selection);
    tab.gesture.reset();
    engine_tab_sanitize(tab);
    ++tab.revision;
}

void gesture_end_on(Engine& e, DocTab& tab) {
    // The snapshot is moved out before the reset, because its parts are still needed for the
    // comparison and the step.
    GestureSnapshot g = std::move(*tab.gesture);
    tab.gesture.reset();
    ++tab.revision;
    // The pointer check is quick and catches a gesture without changes; the comparison of contents
    // runs only for a different version.
    if (tab.document == g.document) return;
    if (engine_document_eq(*tab.document, *g.document)) {
        // Came back to where it began: leave no trace.
        tab.document = std::move(g.document);
        return;
    }
    engine_push_undo(e, tab.id, std::move(g.name), std::move(g.document), std::move(g.selection), tab.page);
}

// Finds the tab only while the gesture this token opened is still the open one. A token from a
// nested begin, a closed tab or a gesture since replaced gives null, so late calls can't touch
// another gesture.
DocTab* token_tab(Engine& e, const GestureToken& token) {
    DocTab* tab = e.tab_by_id(token.tab);
    if (!tab || !token.opened || !tab->gesture || tab->gesture->serial != token.serial) return nullptr;
    return tab;
}

}  // namespace

CmdStatus engine_gesture_begin(Engine& e, DocTab& tab, std::string name) {
    bool opened = false;
    return gesture_open(e, tab, name, 0, {}, opened);
}

void engine_gesture_cancel(DocTab& tab) {
    // Serial 0 marks a gesture without an owner. One opened with a token is left alone here and
    // has to be closed through that token.
    if (tab.gesture && tab.gesture->serial == 0) gesture_cancel_on(tab);
}

void engine_gesture_end(Engine& e, DocTab& tab) {
    if (tab.gesture && tab.gesture->serial == 0) gesture_end_on(e, tab);
}

std::expected<GestureToken, CmdError> engine_gesture_begin(Engine& e, DocTab& tab, std::string name,
                                                           std::string_view owner) {
    // Owned gestures count from 1, which leaves 0 for those without an owner. The tab's counter
    // moves on only when a gesture really opens, so refused and nested begins use up no number.
    const std::uint64_t serial = tab.gesture_serials + 1;
    bool opened = false;
    if (auto r = gesture_open(e, tab, name, serial, owner, opened); !r) return std::unexpected(r.error());
    // The outer gesture goes on, and this token can neither end nor cancel it.
    if (!opened) return GestureToken{tab.id, 0, false};
    tab.gesture_serials = serial;
    return GestureToken{tab.id, serial, true};
}

namespace {

// The named-tab forms: "no document" without the tab.
CmdStatus gesture_begin_on(Engine& e, DocTab* tab, std::string name) {
    if (!tab) return std::unexpected(CmdError::no_document());
    return engine_gesture_begin(e, *tab, std::move(name));
}

std::expected<GestureToken, CmdError> gesture_begin_owned_on(Engine& e, DocTab* tab, std::string name,
                                                     std::string_view owner) {
    if (!tab) return std::unexpected(CmdError::no_document());
    return engine_gesture_begin(e, *tab, std::move(name), owner);
}

// Reports success even when no gesture is open or the open one has an owner; only a missing tab is
// an error.
CmdStatus gesture_close_on(Engine& e, DocTab* tab, bool keep) {
    if (!tab) return std::unexpected(CmdError::no_document());
    if (keep)
        engine_gesture_end(e, *tab);
    else
        engine_gesture_cancel(*tab);
    return {};
}

}  // namespace

CmdStatus engine_gesture_begin(Engine& e, TabId tab, std::string name) {
    return gesture_begin_on(e, e.tab_by_id(tab), std::move(name));
}
CmdStatus engine_gesture_cancel(Engine& e, TabId tab) { return gesture_close_on(e, e.tab_by_id(tab), false); }
CmdStatus engine_gesture_end(Engine& e, TabId tab) { return gesture_close_on(e, e.tab_by_id(tab), true); }

std::expected<GestureToken, CmdError> engine_gesture_begin(Engine& e, TabId tab, std::string name,
                                                           std::string_view owner) {
    return gesture_begin_owned_on(e, e.tab_by_id(tab), std::move(name), owner);
}

CmdStatus engine_gesture_end(Engine& e, const GestureToken& token) {
    if (e.tabs().empty()) return std::unexpected(CmdError::no_document());
    // A token that no longer holds its gesture is not an error: the call does nothing and
    // succeeds.
    if (DocTab* tab = token_tab(e, token)) gesture_end_on(e, *tab);
    return {};
}

CmdStatus engine_gesture_cancel(Engine& e, const GestureToken& token) {
    if (e.tabs().empty()) return std::unexpected(CmdError::no_document());
    if (DocTab* tab = token_tab(e, token)) gesture_cancel_on(*tab);
    return {};
}

// Applies the same test as token_tab, for callers that have only a const engine.
bool engine_gesture_holds(const Engine& e, const GestureToken& token) {
    for (const DocTab& t : e.tabs())
        if (t.id == token.tab) return token.opened && t.gesture && t.gesture->serial == token.serial;
    return false;
}

// Closes an owned gesture on behalf of its owner, with upto as the last version that counts as
// part of it. A step is pushed only when upto differs from the snapshot. The tab's document is
// left as it is, so changes made after upto stay.
void engine_gesture_close_orphan(Engine& e, DocTab& tab, std::string_view owner, const DocPtr& upto) {
    if (!tab.gesture || tab.gesture->serial == 0 || tab.gesture->owner != owner) return;
    GestureSnapshot g = std::move(*tab.gesture);
    tab.gesture.reset();
    ++tab.revision;
    if (!upto || upto == g.document || engine_document_eq(*upto, *g.document)) return;
    engine_push_undo(e, tab.id, std::move(g.name), std::move(g.document), std::move(g.selection), tab.page);
}


namespace {

// For a session tab the counts come from the session's labels, since the local stacks get no
// entries while it is in one.
std::pair<std::size_t, std::size_t> undo_depths_of(const Engine& e, const DocTab* tab) {
    if (!tab) return {0, 0};
    if (live_tab_in_session(e.live_state(), tab->id)) {
        const LiveSession* s = live_session_shown_in(e.live_state(), tab->id);
        return {s->undo_labels.size(), s->redo_labels.size()};
    }
    return {tab->undo.size(), tab->redo.size()};
}

}  // namespace

std::pair<std::size_t, std::size_t> engine_undo_depths(const Engine& e, TabId tab) {
    return undo_depths_of(e, engine_tab_by_id(e, tab));
}

namespace {

// Gives at most n labels, newest first, by walking the list from its end.
std::vector<std::string> undo_labels_of(const Engine& e, const DocTab* tab, std::size_t n) {
    std::vector<std::string> out;
    if (!tab) return out;
    if (live_tab_in_session(e.live_state(), tab->id)) {
        const auto& labels = live_session_shown_in(e.live_state(), tab->id)->undo_labels;
        for (auto it = labels.rbegin(); it != labels.rend() && out.size() < n; ++it) out.push_back(*it);
        return out;
    }
    for (auto it = tab->undo.rbegin(); it != tab->undo.rend() && out.size() < n; ++it) out.push_back(it->label);
    return out;
}

}  // namespace

std::vector<std::string> engine_undo_labels(const Engine& e, TabId tab, std::size_t n) {
    return undo_labels_of(e, engine_tab_by_id(e, tab), n);
}

namespace {

// Batches may hold batches; a request nested deeper than this is refused instead of running the
// stack out. Each engine counts its own batches.
constexpr int kBatchDepthMax = 64;

// What a batch needs to undo its effect on one tab. The index is the tab's place when the batch
// began, and undo_len is where the steps pushed by the batch start.
struct BatchSnapshot {
    DocTab tab;  // the whole tab as it was: brought back when the batch fails after closing it
    std::size_t index = 0;
    std::size_t undo_len = 0;
    std::size_t undo_limit = 0;
    // Set once the tab is found closed, so that later steps don't check it again.
    bool closed_reported = false;
};

// While a preview is shown, t.document is not the real document, so the version kept by the
// preview is compared instead. The test is by pointer: an equal but separate version counts as
// unsaved.
bool tab_is_dirty(const DocTab& t) {
    const DocPtr& real = t.version_preview ? t.version_preview->document
                         : t.text_preview_base ? t.text_preview_base
                                               : t.document;
    return real != t.saved || t.unsaved_extra;
}

}  // namespace

// Runs the commands in order and stops at the first failure. On success each changed tab gets one
// step under the label; on failure the tabs and the log are put back and only the error is
// returned.
std::expected<std::vector<Json>, CmdError> engine_batch_run(Engine& e, TabId tab, const std::string& label,
                                                            const std::vector<BatchCommand>& commands) {
    std::vector<SharedText>* const texts = reply_text_steps_take(e);
    if (!e.tab_by_id(tab)) return std::unexpected(CmdError::no_document());
    // The depth counts the batches already running, so the 64th nested batch still runs and the
    // next one is refused.
    if (e.batch_depth_ >= kBatchDepthMax)
        return std::unexpected(CmdError::invalid_params(
            "command.batch", fmt::format("batches can be nested at most {} deep", kBatchDepthMax)));
    // Lowers the count again on every way out, including an exception from a step.
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
    } depth_guard(e.batch_depth_);
    std::vector<BatchSnapshot> snaps;
    snaps.reserve(e.tabs().size());
    for (std::size_t i = 0; i < e.tabs().size(); ++i) {
        const DocTab& t = e.tabs()[i];
        snaps.push_back({t, i, t.undo.size(), t.undo_limit, false});
    }
    // Steps may move the current tab; a batch that fails or throws puts back the one it began on.
    CurrentTabGuard current(e);
    const std::size_t log_before = engine_command_log(e).size();
    // Without this, a push on a full stack would drop an old entry from the front, and cutting the
    // stack back to undo_len could not bring it back. A batch inside another saves and restores
    // this raised limit, so the outer one stays protected.
    for (DocTab& t : e.tabs()) t.undo_limit = std::numeric_limits<std::size_t>::max();
    // The outermost batch names the documents its steps start from (batches inside it share them).
    const bool outermost = e.batch_bases_.empty();
    if (outermost)
        for (const BatchSnapshot& b : snaps) e.batch_bases_.emplace_back(b.tab.id, b.tab.document);
    struct BasesGuard {
        Engine& engine;
        bool owns;
        ~BasesGuard() {
            if (owns) engine.batch_bases_.clear();
        }
    } bases_guard{e, outermost};

    std::vector<TabId> snap_ids;
    for (const BatchSnapshot& b : snaps) snap_ids.push_back(b.tab.id);
    const std::vector<std::uint64_t> held = e.hold_live_sending(snap_ids);

    std::vector<Json> results;
    std::optional<CmdError> failure;
    TabId on = tab;
    for (const BatchCommand& c : commands) {
        // Read ahead of the step, because the step may change the current tab and
        // engine_tab_after_step is given the earlier one.
        const std::optional<TabId> before = engine_current_tab_id(e);
        std::optional<ReplyTextScope> as_text;
        if (texts) as_text.emplace(e, c.command, *c.params);
        // Its tab closed and none current: the step runs as it does without a tab.
        auto r = e.tab_by_id(on) ? engine_execute_held(e, on, c.command, c.params)
                                 : engine_execute_held(e, c.command, c.params);
        if (texts && r) texts->push_back(as_text->handed());
        on = engine_tab_after_step(e, on, before);
        if (!r) {
            failure = std::move(r.error());
            break;
        }
        results.push_back(std::move(*r));
        // A batch that may still fail can't bring back an unsaved document whose tab it closed:
        // closing one is refused.
        for (BatchSnapshot& b : snaps) {
            if (b.closed_reported || e.tab_by_id(b.tab.id)) continue;
            b.closed_reported = true;
            // The close has already happened at this point; setting the failure leads to the
            // rollback, which opens the tab again from its snapshot.
            if (tab_is_dirty(b.tab) && !failure)
                failure = CmdError::unavailable(
                    c.command, "a batch can't close a document with unsaved changes: save or close it on its own");
        }
        if (failure) break;
    }

    // Released before the steps are recorded, as engine_push_undo is what sends a session tab's
    // changes under the batch's label.
    e.release_live_sending(held);

    if (!failure) {
        for (const BatchSnapshot& b : snaps) {
            DocTab* t = e.tab_by_id(b.tab.id);
            if (!t) continue;
            // The limit goes back before the batch's own step is pushed, so that push trims as
            // usual. The entries of the single steps are cut off first: with 3 entries before and
            // 5 after, 2 go and the batch adds 1.
            t->undo_limit = b.undo_limit;
            if (t->undo.size() > b.undo_len) t->undo.resize(b.undo_len);
        }
        for (const BatchSnapshot& b : snaps) {
            DocTab* t = e.tab_by_id(b.tab.id);
            // A tab with an open gesture gets no step here: the changes belong to the gesture,
            // which records them from its own snapshot when it ends.
            if (!t || t->document == b.tab.document || t->gesture) continue;
            // Steps that together changed nothing record nothing; the version the batch began
            // with comes back when nothing else differs.
            if (engine_document_eq(*t->document, *b.tab.document)) {
                // Contents can be equal while next_id has moved on, as when a layer is added and
                // deleted again. The newer version is then kept, so the counter doesn't go back.
                if (t->document->next_id == b.tab.document->next_id && t->document->client == b.tab.document->client)
                    t->document = b.tab.document;
                continue;
            }
            engine_push_undo(e, b.tab.id, label, b.tab.document, b.tab.selection, b.tab.page);
        }
        // Accepts the current tab the steps ended on; without it the guard would return to the one
        // from before the batch.
        current.keep_moves();
        return results;
    }

    // Roll back: drop tabs the batch opened, bring back every tab it found, as it was.
    e.drop_tabs_if([&](const DocTab& t) {
        return std::none_of(snaps.begin(), snaps.end(), [&](const BatchSnapshot& b) { return b.tab.id == t.id; });
    });
    // Goes in the old tab order, so each tab before a missing one is already in place. If A and B
    // of A, B, C were closed, A goes in at 0 and B at 1, ahead of C.
    for (const BatchSnapshot& b : snaps) {
        DocTab* t = e.tab_by_id(b.tab.id);
        if (!t) {
            engine_insert_tab(e, std::min(b.index, e.tabs().size()), b.tab);
            continue;
        }
        t->document = b.tab.document;
        t->selection = b.tab.selection;
        t->page = b.tab.page;
        if (t->undo.size() > b.undo_len) t->undo.resize(b.undo_len);
        t->undo_limit = b.undo_limit;
    }
    // Cuts the log back to its length from before the first step, so a failed batch leaves no
    // entries of its steps.
    engine_command_log_trim(e, log_before);
    return std::unexpected(std::move(*failure));
}

}  // namespace zelto
