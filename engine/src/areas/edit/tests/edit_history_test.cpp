/*
 * Drives undo, redo, repeat and batch through the engine's command entry point and compares
 * outcomes as exact JSON or error text. Commands change the current tab, whose undo and redo
 * stacks hold document versions, so the tests compare document pointers as well as layer names.
 * Two records sit beside the stacks: the last command, which repeat reads, and the command log,
 * where repeat and batch appear under their own ids. Batches get the widest coverage: one step per
 * batch, full restoration after a failure, and a nesting depth counted per engine.
 */
#include <gtest/gtest.h>

#include "current_tab_tools.hpp"
#include "engine_test_support.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/catalogue.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

using test::add_rect;
using test::args_of;

// Both rectangles are added to the document before it is opened, so the tests start with empty
// undo and redo stacks. They share the default name "Rectangle", which is why later checks for
// that name mean that a rename was undone or never happened.
struct HistoryFixture : test::EngineFixture {
    NodeId r1 = 0, r2 = 0;
    void SetUp() override {
        Document doc = new_empty_document("Doc");
        r1 = add_rect(doc, 0, 0, 10, 10);
        r2 = add_rect(doc, 20, 0, 10, 10);
        open(std::move(doc));
        test::add_test_commands(e);
    }
    std::string name_of(NodeId id) { return node(id).name; }
    static Json rename(NodeId id, std::string name) { return args_of({{"id", id}, {"name", name}}); }
    static Json step(std::string command, Json params) {
        Json s = Json::object();
        s["command"] = std::move(command);
        s["params"] = std::move(params);
        return s;
    }
    // A null label leaves the `label` key out altogether, which is how the default label gets
    // tested. The value is passed on with whatever type it has, so a test can also send a number
    // or an array as the label.
    static Json batch(std::vector<Json> steps, Json label = nullptr) {
        Json a = Json::object();
        a["commands"] = Json(std::move(steps));
        if (!label.is_null()) a["label"] = std::move(label);
        return a;
    }
};

TEST_F(HistoryFixture, UndoAndRedoReportWhetherAStepWasTaken) {
    // Empty stacks are an ordinary answer, not an error: the command succeeds and reports false.
    EXPECT_EQ(outcome("edit.undo", Json::object()), R"({"undone":false})");
    EXPECT_EQ(outcome("edit.redo", Json::object()), R"({"redone":false})");
    ASSERT_TRUE(e.execute("test.rename", rename(r1, "A")));
    // The selection is moved to r2 after the rename of r1, so the later check can tell that undo
    // followed by redo ends with r2 selected and not with the renamed layer.
    engine_set_selection(e, {r2});
    const DocPtr after = tab().document;
    EXPECT_EQ(outcome("edit.undo", Json::object()), R"({"undone":true})");
    EXPECT_EQ(name_of(r1), "Rectangle");
    EXPECT_EQ(tab().redo.size(), 1u);
    EXPECT_EQ(outcome("edit.redo", Json::object()), R"({"redone":true})");
    EXPECT_EQ(name_of(r1), "A");
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{r2}));
    EXPECT_TRUE(tab().redo.empty());
    // Undo and redo record no step of their own and never become the repeated command.
    EXPECT_EQ(tab().undo.size(), 1u);
    EXPECT_EQ(e.last_command()->id, "test.rename");
    (void)after;

    // The preview blocks both commands before the stacks matter. The redo stack is empty here, yet
    // redo answers with the refusal and not with `"redone":false`.
    tab().version_preview = VersionPreview{};
    EXPECT_EQ(outcome("edit.undo", Json::object()),
              "command `edit.undo` is not available right now: you're viewing an earlier version: restore it or go "
              "back to the current version to edit");
    EXPECT_EQ(outcome("edit.redo", Json::object()),
              "command `edit.redo` is not available right now: you're viewing an earlier version: restore it or go "
              "back to the current version to edit");

    Engine none;
    EXPECT_EQ(cmd_error_fmt(none.execute("edit.undo", Json::object()).error()), "no open document");
    EXPECT_EQ(cmd_error_fmt(none.execute("edit.redo", Json::object()).error()), "no open document");
}

TEST_F(HistoryFixture, RepeatRunsTheLastEditAgain) {
    EXPECT_EQ(outcome("edit.repeat", Json::object()),
              "command `edit.repeat` is not available right now: nothing to repeat");
    // The name grows by one `+` per run, so its length counts how often the command ran. A rename
    // to a fixed name would look the same after one run or three.
    e.add_local_command({"test.append", "Append", "{id}", [](Engine& en, const Json& a) -> CmdResult {
                                    const NodeId id = a.at("id").get<NodeId>();
                                    Node* n = doc_node_mut_opt(doc_mut(*en.active_tab()), id);
                                    n->name += "+";
                                    return cmd_ok();
                                },
                                true});
    ASSERT_TRUE(e.execute("test.append", args_of({{"id", r1}})));
    ASSERT_TRUE(e.execute("test.read", Json::object()));  // not an edit: not what is repeated
    // A repeat runs the last command as it was: a layer named to it would be passed over.
    EXPECT_EQ(outcome("edit.repeat", args_of({{"id", r2}})), "invalid parameters for `edit.repeat`: unknown key `id`");
    // One direct run and two repeats give three `+` signs on r1. The second repeat still finds
    // `test.append`, because a repeat leaves the last command as it was; otherwise it would find
    // itself.
    EXPECT_EQ(outcome("edit.repeat", Json::object()), R"({"ok":true})");
    EXPECT_EQ(outcome("edit.repeat", Json::object()), R"({"ok":true})");
    EXPECT_EQ(name_of(r1), "Rectangle+++");
    EXPECT_EQ(name_of(r2), "Rectangle");
    // Labels come newest first. A repeated edit is recorded under the label of the repeat, and the
    // log names `edit.repeat` too, while the last command keeps the id and arguments of the
    // original edit.
    EXPECT_EQ(engine_undo_labels(e, 3),
              (std::vector<std::string>{"Repeat last command", "Repeat last command", "Append"}));
    EXPECT_EQ(e.last_command()->id, "test.append");
    EXPECT_EQ(engine_command_log(e).back().id, "edit.repeat");

    // The last command is stored as an id with arguments and looked up when the repeat runs, so an
    // id that no longer resolves shows up as an unknown command at that point.
    e.set_last_command(LogEntry{"no.such", Json::object()});
    EXPECT_EQ(outcome("edit.repeat", Json::object()), "unknown command `no.such`");
    // A stored `edit.repeat` counts as nothing to repeat, which keeps the command from running
    // itself.
    e.set_last_command(LogEntry{"edit.repeat", Json::object()});
    EXPECT_EQ(outcome("edit.repeat", Json::object()),
              "command `edit.repeat` is not available right now: nothing to repeat");

    // An edit that asks for a repeat while it is being repeated ends instead of recursing.
    e.add_local_command({"test.repeatInside", "Repeat inside", "{}",
                                [](Engine& en, const Json&) -> CmdResult { return en.execute("edit.repeat", Json::object()); },
                                true});
    // The first call is direct, so its inner repeat is allowed and runs `test.append` on r2,
    // giving one `+`. When it ends, `test.repeatInside` becomes the last command. The next
    // `edit.repeat` therefore runs it, its inner repeat is refused, and that error comes out as
    // the result of the outer call. r2 keeps its single `+`.
    e.set_last_command(LogEntry{"test.append", args_of({{"id", r2}})});
    EXPECT_EQ(outcome("test.repeatInside", Json::object()), R"({"ok":true})");
    EXPECT_EQ(name_of(r2), "Rectangle+");
    EXPECT_EQ(e.last_command()->id, "test.repeatInside");
    EXPECT_EQ(outcome("edit.repeat", Json::object()),
              "command `edit.repeat` is not available right now: a repeated command can't repeat again");
    EXPECT_EQ(name_of(r2), "Rectangle+");
    EXPECT_EQ(outcome("edit.repeat", Json::object()),
              "command `edit.repeat` is not available right now: a repeated command can't repeat again");
}

TEST_F(HistoryFixture, BatchLeavesOneStepPerChangedTab) {
    // Holding the version from before the batch allows a pointer comparison below: the undo step
    // must keep this very version, not an equal copy or one taken between two steps.
    const DocPtr before = tab().document;
    auto r = e.execute("command.batch", batch({step("test.rename", rename(r1, "A")), step("test.rename", rename(r2, "B")),
                                               step("test.read", Json::object())},
                                              "Rename both"));
    ASSERT_TRUE(r) << cmd_error_fmt(r.error());
    // The result is an array with one entry per step, in step order. Index 0 is the plain success
    // value of a rename, and index 2 is what `test.read` returned. A read has an entry here
    // although it adds nothing to the history.
    ASSERT_EQ(r->size(), 3u);
    EXPECT_EQ((*r)[0], cmd_ok_value());
    EXPECT_EQ((*r)[2]["tabs"], 1u);
    ASSERT_EQ(tab().undo.size(), 1u);
    EXPECT_EQ(tab().undo.back().label, "Rename both");
    EXPECT_EQ(tab().undo.back().document, before);
    EXPECT_EQ(tab().undo_limit, 1000u);
    EXPECT_EQ(engine_command_log(e).back().id, "command.batch");
    // A single undo takes back both renames, since the one recorded step holds the document from
    // before the first of them.
    ASSERT_TRUE(e.execute("edit.undo", Json::object()));
    EXPECT_EQ(name_of(r1), "Rectangle");
    EXPECT_EQ(name_of(r2), "Rectangle");

    // Defaults and label forms; an empty batch records nothing.
    EXPECT_EQ(outcome("command.batch", batch({})), "[]");
    EXPECT_EQ(tab().undo.size(), 0u);
    // A label is a text: another value refuses the batch before a step runs.
    for (const Json& label : {Json(12), Json::array()}) {
        EXPECT_EQ(outcome("command.batch", batch({step("test.rename", rename(r1, "C"))}, label)),
                  "invalid parameters for `command.batch`: `label` must be a string");
        EXPECT_EQ(tab().undo.size(), 0u);
        EXPECT_EQ(name_of(r1), "Rectangle");
    }
    ASSERT_TRUE(e.execute("command.batch", batch({step("test.rename", rename(r1, "D"))})));
    EXPECT_EQ(tab().undo.back().label, "Batch");

    // A batch inside a batch collapses into the outer one's single step.
    const std::size_t depth = tab().undo.size();
    Json inner = batch({step("test.rename", rename(r1, "E")), step("test.rename", rename(r2, "F"))}, "inner");
    ASSERT_TRUE(e.execute("command.batch", batch({step("command.batch", inner), step("test.rename", rename(r1, "G"))}, "outer")));
    EXPECT_EQ(tab().undo.size(), depth + 1);
    EXPECT_EQ(tab().undo.back().label, "outer");
    EXPECT_EQ(name_of(r1), "G");
    EXPECT_EQ(name_of(r2), "F");
}

// A batch's steps edit one private copy of the document: none of them records a step of its own or
// keeps the version it found, so a step writes in place instead of copying what it changes (a page's
// children, grown by every creation). Nothing changed by the whole batch records nothing.
TEST_F(HistoryFixture, BatchStepsEditOnePrivateCopy) {
    // The probe reads the tab from inside a running batch, which can't be observed from outside.
    // It returns the number of undo steps and the number of shared owners of the current document.
    e.add_local_command({"test.probe", "Probe", "{}",
                                [](Engine& en, const Json&) -> CmdResult {
                                    const DocTab& t = *en.active_tab();
                                    Json out = Json::object();
                                    out["undo"] = Json(static_cast<std::uint64_t>(t.undo.size()));
                                    out["holders"] = Json(static_cast<std::int64_t>(t.document.use_count()));
                                    return out;
                                },
                                true});
    const DocPtr before = tab().document;
    auto r = e.execute("command.batch", batch({step("test.rename", rename(r1, "A")), step("test.probe", Json::object()),
                                               step("test.rename", rename(r2, "B")), step("test.probe", Json::object()),
                                               step("node.create", args_of({{"type", "rect"}})),
                                               step("test.probe", Json::object())}));
    ASSERT_TRUE(r) << cmd_error_fmt(r.error());
    // Indexes 1, 3 and 5 are the probes, one after each edit. One holder means that the tab alone
    // owns the working copy; a second owner would force the next write to copy. The pointer held
    // in `before` doesn't count here, because it refers to the earlier version.
    for (std::size_t i : {1u, 3u, 5u}) {
        EXPECT_EQ((*r)[i]["undo"], 0u) << i;
        EXPECT_EQ((*r)[i]["holders"], 1) << i;
    }
    ASSERT_EQ(tab().undo.size(), 1u);
    EXPECT_EQ(tab().undo.back().document, before);
    EXPECT_EQ(name_of(r1), "A");
    EXPECT_EQ(name_of(r2), "B");

    // Renaming there and back again in one batch changes nothing: no step, the same version.
    const DocPtr now = tab().document;
    // r1 is already named A, so A to Z to A ends where it began. The pointer check is stricter
    // than comparing contents: the tab must hold the same version object again. The undo that
    // follows goes straight to `before`, which shows that no extra step lies between.
    ASSERT_TRUE(e.execute("command.batch", batch({step("test.rename", rename(r1, "Z")), step("test.rename", rename(r1, "A"))})));
    EXPECT_EQ(tab().undo.size(), 1u);
    EXPECT_EQ(tab().document, now);
    ASSERT_TRUE(e.execute("edit.undo", Json::object()));
    EXPECT_EQ(tab().document, before);
}

TEST_F(HistoryFixture, MalformedBatchesRunNothing) {
    struct Case {
        Json args;
        std::string want;
    };
    const Json ok_step = step("test.rename", rename(r1, "X"));
    Json no_command = Json::object();
    no_command["params"] = Json::object();
    // Step numbers in the messages start at 0. Where a valid rename precedes the bad step, r1 must
    // still be called "Rectangle", so the whole list is checked before the first step runs. With
    // `{ok_step, {}}` the error names step 1 and the rename at step 0 has not taken place.
    for (const auto& [args, want] : std::vector<Case>{
             {Json::object(), "invalid parameters for `command.batch`: `commands` must be an array"},
             {Json::array(), "invalid parameters for `command.batch`: `commands` must be an array"},
             {args_of({{"commands", Json::object()}}), "invalid parameters for `command.batch`: `commands` must be an array"},
             {batch({no_command}), "invalid parameters for `command.batch`: step 0 has no `command`"},
             {batch({ok_step, Json::object()}), "invalid parameters for `command.batch`: step 1 has no `command`"},
             {batch({ok_step, step("", Json::object()), 5}), "invalid parameters for `command.batch`: step 2 has no `command`"},
             {batch({ok_step, args_of({{"command", 3}})}), "invalid parameters for `command.batch`: step 1 has no `command`"},
         }) {
        EXPECT_EQ(outcome("command.batch", args), want) << args.dump();
        EXPECT_EQ(name_of(r1), "Rectangle");
    }
    Engine none;
    EXPECT_EQ(cmd_error_fmt(none.execute("command.batch", batch({})).error()), "no open document");
}

TEST_F(HistoryFixture, FailedBatchPutsEveryTabBack) {
    // This rename leaves one undo step before the batch, so the checks below can tell a restored
    // history from an emptied one.
    ASSERT_TRUE(e.execute("test.rename", rename(r1, "Before")));
    const DocPtr before = tab().document;
    const std::size_t log = engine_command_log(e).size();
    // Two steps succeed before the third fails, and one of them opens a second tab. Restoring has
    // to cover more than the document: the extra tab goes away, index 0 is current again, and the
    // log keeps no entry for the steps that had succeeded.
    auto r = e.execute("command.batch", batch({step("test.rename", rename(r1, "A")), step("test.open", Json::object()),
                                               step("no.such", Json::object())}));
    ASSERT_FALSE(r);
    EXPECT_EQ(cmd_error_fmt(r.error()), "unknown command `no.such`");
    ASSERT_EQ(e.tabs().size(), 1u);
    EXPECT_EQ(engine_current_index(e), 0u);
    EXPECT_EQ(tab().document, before);
    EXPECT_EQ(tab().undo.size(), 1u);
    EXPECT_EQ(tab().undo_limit, 1000u);
    EXPECT_EQ(engine_command_log(e).size(), log);

    // A step may not close a document with unsaved changes: the batch fails and the tab is back.
    r = e.execute("command.batch", batch({step("test.rename", rename(r2, "B")), step("test.close", Json::object())}));
    ASSERT_FALSE(r);
    EXPECT_EQ(cmd_error_fmt(r.error()),
              "command `test.close` is not available right now: a batch can't close a document with unsaved changes: "
              "save or close it on its own");
    ASSERT_EQ(e.tabs().size(), 1u);
    EXPECT_EQ(tab().document, before);
    EXPECT_EQ(name_of(r2), "Rectangle");

    // The redo history that a failing step emptied is back too.
    ASSERT_TRUE(e.execute("edit.undo", Json::object()));
    ASSERT_EQ(tab().redo.size(), 1u);
    r = e.execute("command.batch", batch({step("test.rename", rename(r2, "C")), step("no.such", Json::object())}));
    ASSERT_FALSE(r);
    ASSERT_EQ(tab().redo.size(), 1u);
    EXPECT_EQ(outcome("edit.redo", Json::object()), R"({"redone":true})");
    EXPECT_EQ(name_of(r1), "Before");
}

// The nesting count belongs to the engine: a batch running in one engine leaves another engine's
// whole allowance free, and a batch that runs another engine's batch adds nothing to its own.
TEST_F(HistoryFixture, EachEngineCountsItsOwnBatches) {
    // The command's lambda has no capture and reaches the second engine and its batch through
    // these statics. The pointer outlives the local engine it refers to, so it is cleared at the
    // end of the test.
    static Engine* other = nullptr;
    Document doc = new_empty_document("Other");
    const NodeId o1 = add_rect(doc, 0, 0, 10, 10);
    Engine second = engine_new_with_document(std::move(doc));
    test::add_test_commands(second);
    other = &second;
    static Json deep;
    deep = batch({step("test.rename", rename(o1, "deep"))});
    // This gives 63 nested batches in the second engine, and the loop below gives 41 in the first.
    // Each is within the limit of 64, but a count shared by both would reach 104 and refuse the
    // call.
    for (int i = 0; i < 62; ++i) deep = batch({step("command.batch", deep)});
    e.add_local_command({"test.otherBatch", "Other batch", "{}",
                                [](Engine&, const Json&) -> CmdResult { return other->execute("command.batch", deep); },
                                true});
    Json outer = batch({step("test.otherBatch", Json::object())});
    for (int i = 0; i < 40; ++i) outer = batch({step("command.batch", outer)});
    auto r = e.execute("command.batch", outer);
    EXPECT_TRUE(r) << (r ? "" : cmd_error_fmt(r.error()));
    EXPECT_EQ(doc_node(*second.active_tab()->document, o1)->name, "deep");
    // Both counts must return to zero once the batches end. A leftover count would use up part of
    // the allowance of later batches.
    EXPECT_EQ(e.batch_depth(), 0);
    EXPECT_EQ(second.batch_depth(), 0);
    EXPECT_FALSE(e.in_batch() || second.in_batch());
    other = nullptr;
}

TEST_F(HistoryFixture, DeeplyNestedBatchesAreRefused) {
    Json args = batch({step("test.rename", rename(r1, "deep"))});
    // 200 wrappers around the first batch make 201 levels, far over the limit. The rename sits in
    // the innermost one, so it is never reached, and the refusal passes up through the enclosing
    // batches without leaving an undo step.
    for (int i = 0; i < 200; ++i) args = batch({step("command.batch", args)});
    auto r = e.execute("command.batch", args);
    ASSERT_FALSE(r);
    EXPECT_EQ(cmd_error_fmt(r.error()), "invalid parameters for `command.batch`: batches can be nested at most 64 deep");
    EXPECT_EQ(name_of(r1), "Rectangle");
    EXPECT_TRUE(tab().undo.empty());
    // Within the limit nesting works, and the depth count is back to zero afterwards.
    Json ok = batch({step("test.rename", rename(r1, "ok"))});
    // This makes 11 levels, run after a refused batch on the same engine. However deep the rename
    // lies, the history gets one step.
    for (int i = 0; i < 10; ++i) ok = batch({step("command.batch", ok)});
    ASSERT_TRUE(e.execute("command.batch", ok));
    EXPECT_EQ(name_of(r1), "ok");
    EXPECT_EQ(tab().undo.size(), 1u);
}

}  // namespace
}  // namespace zelto
