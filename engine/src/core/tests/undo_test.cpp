/*
 * Drives an engine holding one tab with one rectangle through its command, undo, gesture and batch
 * calls and checks what is left in the tab. Most checks compare DocPtr values and not contents,
 * because the unsaved state depends on getting the same version back, and an equal copy would not
 * do. The fixture's rename is the usual change: it runs as a command and so takes the full path
 * that records a step. Later cases put state straight into the tab or the live state, to reach the
 * branches for previews, sessions and missing pages.
 */
#include <gtest/gtest.h>

#include "current_tab_tools.hpp"
#include "engine_test_support.hpp"
#include "core/batch_run.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/catalogue.hpp"
#include "core/tests/current_tab_steps.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto {
namespace {

using test::add_rect;
using test::args_of;

// Builds the same start for each test: tab 0 with one layer, r1, whose name begins as "Rectangle".
// Several tests rely on that name, as renaming back to it has to give a document equal to the
// first one.
struct UndoFixture : ::testing::Test {
    Engine e;
    NodeId r1 = 0;
    void SetUp() override {
        Document doc = new_empty_document("Doc");
        r1 = add_rect(doc, 0, 0, 10, 10);
        e = engine_new_with_document(std::move(doc));
        test::add_test_commands(e);
    }
    // Looked up again on each call, so no test keeps a DocTab reference across a step that adds or
    // closes tabs.
    DocTab& tab() { return e.tabs()[0]; }
    // The id must exist in tab t, since the node found is used without a check. Ids belong to a
    // document, so the tab index matters as soon as there are two.
    std::string name_of(NodeId id, std::size_t t = 0) { return doc_node(*e.tabs()[t].document, id)->name; }
    [[nodiscard]] CmdResult rename(NodeId id, std::string name) {
        return e.execute("test.rename", args_of({{"id", id}, {"name", name}}));
    }
};

// Walks both stacks by hand. After the two renames undo holds the versions named "Rectangle" and
// "A"; each undo moves the shown version to redo and each redo moves it back.
TEST_F(UndoFixture, UndoRedoMoveBetweenWholeVersions) {
    ASSERT_TRUE(rename(r1, "A"));
    ASSERT_TRUE(rename(r1, "B"));
    EXPECT_EQ(engine_undo_labels(e, 5), (std::vector<std::string>{"Rename layer", "Rename layer"}));
    EXPECT_TRUE(engine_undo(e).value());
    EXPECT_EQ(name_of(r1), "A");
    // One step is still undoable (back to "Rectangle") and one is redoable (forward to "B").
    EXPECT_EQ(engine_undo_depths(e), (std::pair<std::size_t, std::size_t>{1, 1}));
    EXPECT_TRUE(engine_redo(e).value());
    EXPECT_EQ(name_of(r1), "B");
    EXPECT_TRUE(engine_undo(e).value());
    ASSERT_TRUE(rename(r1, "C"));  // a new change clears redo
    EXPECT_FALSE(engine_redo(e).value());
    // Undo now holds "Rectangle" and "A" again, the second pushed by the rename to "C", so two
    // undos reach the first name.
    EXPECT_TRUE(engine_undo(e).value());
    EXPECT_TRUE(engine_undo(e).value());
    EXPECT_EQ(name_of(r1), "Rectangle");
    // Nothing left: false, and only the text preview, gesture and text edit are dropped.
    tab().text_edit = TextEditState{};
    // The text edit must be gone even though undo returns false: it is reset before the stacks are
    // looked at.
    tab().text_edit->node = r1;
    EXPECT_FALSE(engine_undo(e).value());
    EXPECT_FALSE(tab().text_edit);

    // An engine without tabs reports an error, which differs from the plain false of an empty
    // stack.
    Engine none;
    EXPECT_EQ(engine_undo(none).error(), CmdError::no_document());
    EXPECT_EQ(engine_gesture_begin(none, "x").error(), CmdError::no_document());
}

// Commands that leave every record as it was push no step, so undo never seems to do nothing; the
// document stays the very version it was and the log still records each command.
TEST_F(UndoFixture, CommandsThatChangeNothingPushNoStep) {
    struct Case {
        const char* command;
        Json args;
    };
    // Aligning a single top-level layer has nothing to move it against, so these commands run and
    // succeed without writing a new value.
    const Json one = args_of({{"ids", Json::array({r1})}});
    for (const auto& [command, args] : std::to_array<Case>({
             {"object.releaseMask", one},
             {"align.left", one},
             {"align.bottom", one},
             {"node.set", args_of({{"id", r1}, {"opacity", 1}, {"name", "Rectangle"}})},
             {"test.rename", args_of({{"id", r1}, {"name", "Rectangle"}})},
         })) {
        const DocPtr before = tab().document;
        const auto depths = engine_undo_depths(e);
        const std::size_t logged = engine_command_log(e).size();
        ASSERT_TRUE(e.execute(command, args)) << command;
        EXPECT_EQ(engine_undo_depths(e), depths) << command;
        // Compares the pointers: a fresh version with equal contents would fail here and would
        // make the tab count as unsaved.
        EXPECT_EQ(tab().document, before) << command;
        // Asserted before back() is read, so that the entry looked at is known to be this
        // command's own.
        ASSERT_EQ(engine_command_log(e).size(), logged + 1) << command;
        EXPECT_EQ(engine_command_log(e).back().id, command);
    }
    // A real change is still one step, and a no-op after it keeps the redo of an undone one.
    ASSERT_TRUE(rename(r1, "A"));
    EXPECT_EQ(engine_undo_depths(e), (std::pair<std::size_t, std::size_t>{1, 0}));
    ASSERT_TRUE(engine_undo(e).value());
    // Pushing a step clears redo, so the step undone just before survives only if this command
    // pushes none.
    ASSERT_TRUE(e.execute("align.left", one));
    EXPECT_EQ(engine_undo_depths(e), (std::pair<std::size_t, std::size_t>{0, 1}));
    EXPECT_TRUE(engine_redo(e).value());
    EXPECT_EQ(name_of(r1), "A");
}

// test.addVariable {name}: adds a variable and writes no layer.
[[nodiscard]] CmdResult add_variable(Engine& e, const Json& args) {
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    Variable v;
    v.id = v.name = cmd_arg_str_opt(args, "name").value_or("v");
    doc_mut(*tab).variables.mut().variables.push_back(std::move(v));
    return cmd_ok();
}

// Checks that unsaved state follows the version: it goes away when undo or redo lands on the saved
// pointer and returns on any other version.
TEST_F(UndoFixture, StepsThroughHistoryComeBackToTheVeryVersions) {
    e.add_local_command({"test.addVariable", "Add variable", "{name?}", add_variable, true});
    auto dirty = [&] { return engine_status_json(e, tab().id)["dirty"].get<bool>(); };
    const DocPtr opened = tab().document;
    EXPECT_TRUE(opened->changed.empty());  // what was built before the tab opened is not pending
    EXPECT_FALSE(dirty());

    ASSERT_TRUE(rename(r1, "A"));
    const DocPtr a = tab().document;
    EXPECT_TRUE(dirty());
    ASSERT_TRUE(e.execute("edit.undo", Json::object()));
    EXPECT_EQ(tab().document, opened);
    EXPECT_FALSE(dirty());
    ASSERT_TRUE(e.execute("edit.redo", Json::object()));
    EXPECT_EQ(tab().document, a);
    EXPECT_TRUE(dirty());

    // Saved at A; steps that change variables only come back as well.
    engine_tab_mark_saved(tab());
    // From here undo holds one step from before the save. The variable and the rename to "B" make
    // it three, and two undos bring it back to one with two to redo.
    ASSERT_TRUE(e.execute("test.addVariable", args_of({{"name", "gap"}})));
    const DocPtr with_var = tab().document;
    ASSERT_TRUE(rename(r1, "B"));
    EXPECT_TRUE(dirty());
    for (const char* id : {"edit.undo", "edit.undo"}) ASSERT_TRUE(e.execute(id, Json::object())) << id;
    EXPECT_EQ(tab().document, a);
    EXPECT_FALSE(dirty());
    ASSERT_TRUE(e.execute("edit.redo", Json::object()));
    // This step touched no layer, so it shows that a change to variables alone is kept as a
    // version of its own.
    EXPECT_EQ(tab().document, with_var);
    EXPECT_EQ(tab().document->variables->variables.size(), 1u);
    ASSERT_TRUE(e.execute("edit.undo", Json::object()));
    EXPECT_FALSE(dirty());
    // One redo and one undo since the last count cancel out: the step to "A" remains, and the
    // variable and "B" wait in redo.
    EXPECT_EQ(engine_undo_depths(e), (std::pair<std::size_t, std::size_t>{1, 2}));

    // An ordinary edit after the undo is still a new version with its own step.
    ASSERT_TRUE(rename(r1, "C"));
    EXPECT_NE(tab().document, a);
    EXPECT_TRUE(dirty());
    // The two redo steps are dropped and the rename to "C" joins the step to "A".
    EXPECT_EQ(engine_undo_depths(e), (std::pair<std::size_t, std::size_t>{2, 0}));
}

// Makes 1001 changes against a limit of 1000. The last push drops the oldest entry, the one
// holding "Rectangle", so undoing everything stops at the version named "0".
TEST_F(UndoFixture, StackKeepsTheNewestThousand) {
    for (int i = 0; i <= 1000; ++i) ASSERT_TRUE(rename(r1, std::to_string(i)));
    EXPECT_EQ(tab().undo.size(), 1000u);
    // The call itself does the work; the loop ends at the first false, when the undo stack is
    // empty.
    while (engine_undo(e).value()) {
    }
    EXPECT_EQ(name_of(r1), "0");  // the first change can't be undone any more

    // The stack is empty after the loop, so "x" makes one entry and "y" pushes it out again.
    tab().undo_limit = 0;  // counts as 1
    ASSERT_TRUE(rename(r1, "x"));
    ASSERT_TRUE(rename(r1, "y"));
    EXPECT_EQ(tab().undo.size(), 1u);
}

// A step normally goes back to the page it was recorded on. When the restored document has no such
// page, the tab must stay on its present one.
TEST_F(UndoFixture, UndoKeepsPageWhenTheRestoredDocumentLacksIt) {
    ASSERT_TRUE(rename(r1, "A"));
    // Pretend the step was recorded on a page that the older version doesn't have.
    tab().undo.back().page = 12345;
    const NodeId page = tab().page;
    EXPECT_TRUE(engine_undo(e).value());
    EXPECT_EQ(tab().page, page);
}

// Both undo and opening a gesture are refused while an earlier version is shown. A refused gesture
// gives its own name as the failing command.
TEST_F(UndoFixture, UndoRefusedDuringVersionPreview) {
    tab().version_preview = VersionPreview{"v", "n", 0, {}, tab().document, tab().page};
    EXPECT_EQ(engine_undo(e).error().text,
              "you're viewing an earlier version: restore it or go back to the current version to edit");
    EXPECT_EQ(engine_gesture_begin(e, "Drag").error().command, "Drag");
}

// Covers the three ways a gesture finishes: ended with equal contents, cancelled, and ended with a
// real change.
TEST_F(UndoFixture, GestureThatComesBackLeavesNoTrace) {
    const DocPtr start = tab().document;
    ASSERT_TRUE(engine_gesture_begin(e, "Move"));
    ASSERT_TRUE(engine_gesture_begin(e, "Inner"));  // nested begins share the outer gesture
    EXPECT_EQ(tab().gesture->name, "Move");
    ASSERT_TRUE(rename(r1, "moved"));
    // The document is now a different version with the same contents as at the start; ending the
    // gesture must put the first pointer back and push nothing.
    ASSERT_TRUE(rename(r1, "Rectangle"));
    ASSERT_TRUE(engine_gesture_end(e));
    EXPECT_EQ(tab().document, start);
    EXPECT_TRUE(tab().undo.empty());

    ASSERT_TRUE(engine_gesture_begin(e, "Type"));
    ASSERT_TRUE(rename(r1, "typed"));
    // Cancel restores the snapshot although "typed" was a real change, and clears the gesture
    // itself.
    ASSERT_TRUE(engine_gesture_cancel(e));
    EXPECT_EQ(tab().document, start);
    EXPECT_FALSE(tab().gesture);

    ASSERT_TRUE(engine_gesture_begin(e, "Type"));
    ASSERT_TRUE(rename(r1, "t"));
    ASSERT_TRUE(rename(r1, "te"));
    ASSERT_TRUE(engine_gesture_end(e));
    // Both renames fold into one step that carries the gesture's name instead of "Rename layer"
    // and holds the version from before the gesture.
    ASSERT_EQ(tab().undo.size(), 1u);
    EXPECT_EQ(tab().undo[0].label, "Type");
    EXPECT_EQ(tab().undo[0].document, start);
}

// For a tab in a live session the local stacks stay unused: changes go to the send callback, and
// depths and labels come from the session's own lists.
TEST_F(UndoFixture, LiveSessionTabsSendChangesAndDelegateUndo) {
    LiveSession s;
    s.tab = tab().id;
    s.undo_labels = {"a", "b"};
    engine_live(e).sessions[1] = std::move(s);
    int sent = 0, undone = 0;
    engine_live(e).send_local_changes = [&](Engine&, std::uint64_t, const std::optional<std::string>&) { ++sent; };
    // The stub only counts and changes no document, so whatever happens to the tab's document
    // during undo is the work of the engine.
    engine_live(e).undo_redo = [&](Engine&, std::uint64_t, bool) {
        ++undone;
        return true;
    };
    ASSERT_TRUE(rename(r1, "A"));
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(tab().undo.empty());
    EXPECT_EQ(engine_undo_depths(e), (std::pair<std::size_t, std::size_t>{2, 0}));
    // With a limit of one only the newest label is given, which is the last of the list.
    EXPECT_EQ(engine_undo_labels(e, 1), (std::vector<std::string>{"b"}));
    // An unfinished gesture is thrown away before the session undoes.
    const DocPtr start = tab().document;
    ASSERT_TRUE(engine_gesture_begin(e, "Drag"));
    ASSERT_TRUE(rename(r1, "dragging"));
    EXPECT_TRUE(engine_undo(e).value());
    EXPECT_EQ(undone, 1);
    // The rename to "dragging" is gone because the gesture's snapshot was put back, not because a
    // step was undone.
    EXPECT_EQ(tab().document, start);
}

// The batch changes tab 0, opens a third tab and then fails on node 999. Each of these effects has
// to be taken back.
TEST_F(UndoFixture, FailedBatchLeavesEveryTabAsItWas) {
    engine_add_tab(e, engine_tab_new(new_empty_document("Second"), std::nullopt, *e.context().services()));
    ASSERT_TRUE(e.execute("test.read", Json::object()));
    const auto log_len = engine_command_log(e).size();
    const DocPtr d0 = e.tabs()[0].document, d1 = e.tabs()[1].document;
    auto r = engine_batch_run(e, tab().id, "Batch",
                              {{"test.rename", args_of({{"id", r1}, {"name", "A"}})},
                               {"test.open", args_of({{"name", "Fresh"}})},
                               {"test.rename", args_of({{"id", 999}, {"name", "B"}})}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), CmdError::no_such_node(999));
    // The tab opened as "Fresh" is dropped again.
    ASSERT_EQ(e.tabs().size(), 2u);
    EXPECT_EQ(e.tabs()[0].document, d0);
    EXPECT_EQ(e.tabs()[1].document, d1);
    EXPECT_EQ(engine_current_index(e), 0u);
    EXPECT_EQ(engine_command_log(e).size(), log_len);
    EXPECT_TRUE(e.tabs()[0].undo.empty());
    // The limit is raised while a batch runs, so a failing batch has to put it back as well.
    EXPECT_EQ(e.tabs()[0].undo_limit, 1000u);
}

// Two renames in the first tab and one in the second, joined by a switch of tab, must leave one
// step in each tab under the batch's label.
TEST_F(UndoFixture, SuccessfulBatchIsOneStepPerChangedTab) {
    Document second = new_empty_document("Second");
    NodeId s1 = add_rect(second, 0, 0, 1, 1);
    engine_add_tab(e, engine_tab_new(std::move(second), std::nullopt, *e.context().services()));
    auto r = engine_batch_run(e, tab().id, "Tidy",
                              {{"test.rename", args_of({{"id", r1}, {"name", "A"}})},
                               {"test.rename", args_of({{"id", r1}, {"name", "B"}})},
                               {"test.activate", args_of({{"index", 1}})},
                               {"test.rename", args_of({{"id", s1}, {"name", "S"}})},
                               {"test.read", Json::object()}});
    ASSERT_TRUE(r);
    // Each step gives one result, including those that change no document.
    EXPECT_EQ(r->size(), 5u);
    for (std::size_t t = 0; t < 2; ++t) {
        ASSERT_EQ(e.tabs()[t].undo.size(), 1u) << t;
        EXPECT_EQ(e.tabs()[t].undo[0].label, "Tidy");
        EXPECT_EQ(e.tabs()[t].undo_limit, 1000u);
    }
    EXPECT_EQ(name_of(r1, 0), "B");
    EXPECT_EQ(name_of(s1, 1), "S");
}

// Closing succeeds as a step but is then refused because the tab had unsaved changes, so the batch
// fails, the read isn't run and the tab comes back from its snapshot.
TEST_F(UndoFixture, BatchMayNotCloseAnUnsavedDocument) {
    ASSERT_TRUE(rename(r1, "unsaved work"));
    const DocPtr work = tab().document;
    auto r = engine_batch_run(e, tab().id, "Batch", {{"test.close", Json::object()}, {"test.read", Json::object()}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, CmdError::Kind::Unavailable);
    EXPECT_EQ(r.error().command, "test.close");
    ASSERT_EQ(e.tabs().size(), 1u);
    EXPECT_EQ(e.tabs()[0].document, work);
    // The step of the rename made before the batch returns with the tab.
    EXPECT_EQ(e.tabs()[0].undo.size(), 1u);

    // A saved document may be closed by a batch that succeeds...
    e.tabs()[0].saved = e.tabs()[0].document;
    ASSERT_TRUE(engine_batch_run(e, tab().id, "Batch", {{"test.close", Json::object()}}));
    EXPECT_TRUE(e.tabs().empty());
}

// Here the close is allowed, as the second document has no changes, and only the later step fails.
// The tab must return at its old place with its old id, and the first tab must be current again.
TEST_F(UndoFixture, ClosedSavedTabComesBackWhenTheBatchFailsLater) {
    engine_add_tab(e, engine_tab_new(new_empty_document("Second"), std::nullopt, *e.context().services()));
    const std::uint64_t second = e.tabs()[1].id;
    auto r = engine_batch_run(e, tab().id, "Batch",
                              {{"test.activate", args_of({{"index", 1}})},
                               {"test.close", Json::object()},
                               {"test.rename", args_of({{"id", 999}, {"name", "x"}})}});
    ASSERT_FALSE(r);
    ASSERT_EQ(e.tabs().size(), 2u);
    EXPECT_EQ(e.tabs()[1].id, second);
    EXPECT_EQ(engine_current_index(e), 0u);
}

}  // namespace
}  // namespace zelto
