#include <gtest/gtest.h>

#include <new>
#include <utility>

#include <fmt/format.h>

#include "engine_test_support.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/execute.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/services.hpp"
#include "core/tests/current_tab_steps.hpp"
#include "zelto/engine/engine_build.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/engine_context_wiring.hpp"

namespace zelto {
namespace {

using test::add_rect;
using test::args_of;

struct ExecFixture : ::testing::Test {
    Engine e;
    NodeId r1 = 0, r2 = 0;
    void SetUp() override {
        Document doc = new_empty_document("Doc");
        r1 = add_rect(doc, 0, 0, 10, 10);
        r2 = add_rect(doc, 20, 0, 10, 10);
        e = engine_new_with_document(std::move(doc));
        test::add_test_commands(e);
    }
    DocTab& tab() { return e.tabs()[0]; }
    std::string name_of(NodeId id) { return doc_node(*tab().document, id)->name; }
    Json rename(NodeId id, const char* name) { return args_of({{"id", id}, {"name", name}}); }
};

TEST_F(ExecFixture, UnknownAndUnbuiltCommandsTouchNothing) {
    tab().text_preview_base = tab().document;
    auto r = e.execute("no.such", Json::object());
    EXPECT_EQ(cmd_error_fmt(r.error()), "unknown command `no.such`");
    EXPECT_TRUE(tab().text_preview_base);  // not even the text preview ended
    tab().text_preview_base = nullptr;

    // A caller's own command without a handler is refused, never reported as done.
    e.add_local_command({"test.unbuilt", "Not built", "{}", nullptr, false});
    auto m = e.execute("test.unbuilt", Json::object());
    ASSERT_FALSE(m);
    EXPECT_EQ(m.error().kind, CmdError::Kind::Unavailable);
    EXPECT_TRUE(engine_command_log(e).empty());
}

TEST_F(ExecFixture, EditCommitsUndoStepLogAndLastCommand) {
    const DocPtr before = tab().document;
    const auto rev = tab().revision;
    engine_set_selection(e, {r1});
    ASSERT_TRUE(e.execute("test.rename", rename(r1, "A")));
    EXPECT_EQ(name_of(r1), "A");
    EXPECT_NE(tab().document, before);
    ASSERT_EQ(tab().undo.size(), 1u);
    EXPECT_EQ(tab().undo[0].label, "Rename layer");
    EXPECT_EQ(tab().undo[0].document, before);
    EXPECT_EQ(tab().undo[0].selection, (std::vector<NodeId>{r1}));
    EXPECT_GT(tab().revision, rev);
    ASSERT_EQ(engine_command_log(e).size(), 1u);
    EXPECT_EQ(engine_command_log(e)[0].id, "test.rename");
    EXPECT_EQ(e.last_command()->id, "test.rename");
    EXPECT_TRUE(tab().document->changed.empty());  // the post-edit pass consumed the set
    // The log and the last command read the arguments as given, from one copy held by both.
    EXPECT_EQ(engine_command_log(e)[0].args, rename(r1, "A"));
    EXPECT_EQ(&*engine_command_log(e)[0].args, &*e.last_command()->args);
}

TEST_F(ExecFixture, ReadsAndUnflaggedEditsRecordNoStep) {
    ASSERT_TRUE(e.execute("test.rename", rename(r1, "A")));
    ASSERT_TRUE(e.execute("edit.repeat", Json::object()));  // never the last command itself
    EXPECT_EQ(e.last_command()->id, "test.rename");
    ASSERT_TRUE(engine_undo(e).value());
    ASSERT_EQ(tab().redo.size(), 1u);

    const DocPtr before = tab().document;
    const std::size_t depth = tab().undo.size();  // the rename's step (the repeat's was undone)
    ASSERT_TRUE(e.execute("test.read", Json::object()));
    EXPECT_EQ(tab().document, before);
    // Changes the document but is not an edit: committed, no undo step, redo kept.
    ASSERT_TRUE(e.execute("test.renameQuietly", rename(r2, "Q")));
    EXPECT_EQ(name_of(r2), "Q");
    EXPECT_EQ(tab().undo.size(), depth);
    EXPECT_EQ(tab().redo.size(), 1u);
    EXPECT_EQ(e.last_command()->id, "test.rename");
    EXPECT_EQ(engine_command_log(e).size(), 4u);
}

TEST_F(ExecFixture, FailuresPutTheTabBack) {
    engine_set_selection(e, {r1});
    const DocPtr before = tab().document;
    const auto rev = tab().revision;
    auto r = e.execute("test.renameThenFail", rename(r1, "X"));
    ASSERT_FALSE(r);
    EXPECT_EQ(cmd_error_fmt(r.error()), "went wrong");
    EXPECT_EQ(tab().document, before);
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{r1}));
    EXPECT_EQ(tab().revision, rev);
    EXPECT_TRUE(engine_command_log(e).empty());
    EXPECT_FALSE(e.last_command());

    auto p = e.execute("test.renameThenPanic", rename(r1, "X"));
    ASSERT_FALSE(p);
    EXPECT_EQ(cmd_error_fmt(p.error()),
              "internal error in `test.renameThenPanic`: broken invariant (the document was left as it was "
              "before; please report this bug)");
    EXPECT_EQ(tab().document, before);
    EXPECT_EQ(name_of(r1), "Rectangle");
}

// A batch given as a value the caller keeps and then drops, or hands over: the log holds the batch's
// arguments as given (a value handed over is held itself, not copied) and the last command its last
// step's, both read after the caller's value is gone; a batch that fails midway leaves the document and
// the log as they were.
TEST_F(ExecFixture, BatchArgumentsOutliveTheCallersValue) {
    const auto step = [](const char* command, Json params) {
        return Json{{"command", command}, {"params", std::move(params)}};
    };
    struct Case {
        const char* name;
        Json commands;
        bool ok;
        const char* r1_after;
    };
    const Case cases[] = {
        {"two renames", Json::array({step("test.rename", rename(r1, "A")), step("test.rename", rename(r1, "B"))}), true,
         "B"},
        {"a rename, then one that fails",
         Json::array({step("test.rename", rename(r1, "C")), step("test.renameThenFail", rename(r2, "D"))}), false, "B"},
        {"a step without params", Json::array({step("test.rename", rename(r2, "E")), Json{{"command", "test.read"}}}),
         true, "B"},
    };
    for (const bool handed : {false, true}) {
        SCOPED_TRACE(handed ? "handed over" : "kept");
        if (handed) SetUp();  // the same cases again, from the same start
        for (const Case& c : cases) {
            const std::size_t logged = engine_command_log(e).size();
            const DocPtr before = tab().document;
            const Json* given_steps = nullptr;
            {
                Json batch = args_of({{"label", c.name}, {"commands", c.commands}});
                given_steps = &batch["commands"];
                const bool ok = handed ? engine_execute(e, "command.batch", std::move(batch)).has_value()
                                       : e.execute("command.batch", std::as_const(batch)).has_value();
                EXPECT_EQ(ok, c.ok) << c.name;
            }
            EXPECT_EQ(name_of(r1), c.r1_after) << c.name;
            if (!c.ok) {
                EXPECT_EQ(tab().document, before) << c.name;
                EXPECT_EQ(engine_command_log(e).size(), logged) << c.name;
                continue;
            }
            ASSERT_EQ(engine_command_log(e).size(), logged + c.commands.size() + 1) << c.name;
            const LogEntry& logged_batch = engine_command_log(e).back();
            EXPECT_EQ(logged_batch.id, "command.batch") << c.name;
            EXPECT_EQ(*logged_batch.args, args_of({{"label", c.name}, {"commands", c.commands}})) << c.name;
            // Moving a value moves its members with it: the steps are where the caller's value had them.
            EXPECT_EQ(&logged_batch.args->at("commands") == given_steps, handed) << c.name;
            ASSERT_TRUE(e.last_command()) << c.name;
            EXPECT_EQ(e.last_command()->id, "test.rename") << c.name;
            const Json& renamed = c.commands[c.commands[1].contains("params") ? 1 : 0]["params"];
            EXPECT_EQ(*e.last_command()->args, renamed) << c.name;
            ASSERT_TRUE(tab().undo.size() >= 1) << c.name;
            EXPECT_EQ(tab().undo.back().label, c.name) << c.name;
        }
    }
}

TEST_F(ExecFixture, GuardTurnsAnyExceptionIntoInternal) {
    auto r = engine_command_guard("x.y", []() -> CmdResult { throw std::runtime_error(""); });
    EXPECT_EQ(r.error(), CmdError::internal("x.y", "panic"));
    auto ok = engine_command_guard("x.y", []() -> CmdResult { return cmd_ok(); });
    EXPECT_TRUE(ok);
}

// Running out of memory fails the one request, in a handler or in the post-edit pass after it, and
// leaves the document, history and the engine as they were; the next request works.
TEST_F(ExecFixture, AllocationFailureFailsTheCommandNotTheProcess) {
    e.add_local_command({"test.exhaust", "Exhaust", "{}",
                                [](Engine& en, const Json&) -> CmdResult {
                                    Document& d = doc_mut(*en.active_tab());
                                    if (Node* n = doc_node_mut_opt(d, d.pages.front())) n->name = "half";
                                    throw std::bad_alloc();
                                },
                                true});
    const DocPtr before = tab().document;
    const std::uint64_t rev = tab().revision;
    const std::string want =
        "internal error in `{}`: out of memory (the document was left as it was before; please report this bug)";

    auto r = e.execute("test.exhaust", Json::object());
    ASSERT_FALSE(r);
    EXPECT_EQ(cmd_error_fmt(r.error()), fmt::format(fmt::runtime(want), "test.exhaust"));
    EXPECT_EQ(tab().document, before);

    // A stage of the pass that can't allocate: this engine's services only.
    engine_context(e).services()->style_sync_text_layers = [](Document&, const std::vector<NodeId>&) { throw std::bad_alloc(); };
    auto p = e.execute("test.rename", rename(r1, "X"));
    ASSERT_FALSE(p);
    EXPECT_EQ(cmd_error_fmt(p.error()), fmt::format(fmt::runtime(want), "test.rename"));
    EXPECT_EQ(tab().document, before);
    EXPECT_EQ(name_of(r1), "Rectangle");
    EXPECT_EQ(tab().revision, rev);
    EXPECT_TRUE(tab().undo.empty());
    EXPECT_FALSE(e.last_command());

    // Another engine never saw that service.
    Document other_doc = new_empty_document("Other");
    const NodeId o = add_rect(other_doc, 0, 0, 10, 10);
    Engine other = engine_new_with_document(std::move(other_doc));
    test::add_test_commands(other);
    EXPECT_TRUE(other.execute("test.rename", rename(o, "Renamed")));

    *engine_context(e).services() = engine_build_services();
    ASSERT_TRUE(e.execute("test.rename", rename(r1, "X")));
    EXPECT_EQ(name_of(r1), "X");
    EXPECT_EQ(tab().undo.size(), 1u);
}

TEST_F(ExecFixture, FailedCommandInsideGestureLosesOnlyItsOwnChange) {
    ASSERT_TRUE(engine_gesture_begin(e, "Drag"));
    ASSERT_TRUE(e.execute("test.rename", rename(r1, "step1")));
    const DocPtr mid = tab().document;
    EXPECT_TRUE(tab().undo.empty());  // the gesture records one step when it ends
    ASSERT_FALSE(e.execute("test.renameThenFail", rename(r2, "bad")));
    EXPECT_EQ(tab().document, mid);
    EXPECT_EQ(name_of(r2), "Rectangle");
    EXPECT_EQ(name_of(r1), "step1");
    ASSERT_TRUE(engine_gesture_end(e));
    ASSERT_EQ(tab().undo.size(), 1u);
    EXPECT_EQ(tab().undo[0].label, "Drag");
}

TEST_F(ExecFixture, ViewOnlySessionRefusesChangesButNotReads) {
    LiveSession s;
    s.tab = tab().id;
    s.view_only = true;
    engine_live(e).sessions[7] = std::move(s);
    const DocPtr before = tab().document;
    auto r = e.execute("test.rename", rename(r1, "A"));
    ASSERT_FALSE(r);
    EXPECT_EQ(cmd_error_fmt(r.error()),
              "command `test.rename` is not available right now: View only: the link you joined with lets you "
              "see this file, not change it");
    EXPECT_EQ(tab().document, before);
    // An edit command that leaves the document untouched is never refused.
    ASSERT_TRUE(e.execute("test.readMutating", Json::object()));
    EXPECT_EQ(e.last_command()->id, "test.readMutating");
    EXPECT_EQ(engine_command_log(e).size(), 1u);
    EXPECT_TRUE(tab().undo.empty());
}

TEST_F(ExecFixture, VersionPreviewGatesEditsButNotPreviews) {
    Document old = new_empty_document("old");
    engine_tab_begin_preview(tab(), "v1", "First", 1, doc_share(std::move(old)));
    auto r = e.execute("test.rename", rename(1, "x"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text,
              "you're viewing an earlier version: restore it or go back to the current version to edit");
    EXPECT_TRUE(e.execute("test.preview", rename(1, "other")));
}

// The version test.revert brings back, as a file read would give it.
DocPtr g_file_version;

[[nodiscard]] CmdResult revert_to_file(Engine& e, const Json&) {
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    tab->document = tab->saved = g_file_version;
    return cmd_ok();
}

TEST_F(ExecFixture, RevertedTabReadsAsSaved) {
    e.add_local_command({"test.revert", "Revert", "{}", revert_to_file, false});
    Document file = doc_document_clone(*tab().document);
    Variable v;
    v.id = "v";
    file.variables.mut().variables.push_back(v);  // differs from the open version: the pass runs
    file.changed.clear();
    g_file_version = doc_share(std::move(file));
    ASSERT_TRUE(e.execute("test.rename", rename(r1, "edited")));
    ASSERT_TRUE(e.execute("test.revert", Json::object()));
    EXPECT_EQ(tab().document, g_file_version);
    EXPECT_FALSE(engine_status_json(e, tab().id)["dirty"].get<bool>());
    EXPECT_EQ(name_of(r1), "Rectangle");
    g_file_version.reset();
}

TEST_F(ExecFixture, CommandsEndTextPreviewFirst) {
    const DocPtr base = tab().document;
    doc_node_mut_opt(doc_mut(tab()), r1)->name = "preview";  // as a text preview would
    tab().document = DocPtr(tab().document);
    tab().text_preview_base = base;
    ASSERT_TRUE(e.execute("test.rename", rename(r2, "B")));
    EXPECT_FALSE(tab().text_preview_base);
    EXPECT_EQ(name_of(r1), "Rectangle");
    EXPECT_EQ(name_of(r2), "B");
}

// The executor's special cases come from the row's policy, whatever the id.
TEST_F(ExecFixture, RowPolicyDecidesPreviewsSessionsAndRepeat) {
    e.add_local_command({"test.previewText", "Preview text", "{id, name}", test::test_rename, false,
                                {.runs_during_text_preview = true}});
    e.add_local_command({"test.save", "Save", "{}", test::test_read, false, {.leaves_version_preview = true}});
    e.add_local_command({"test.forkingRead", "Forking read", "{}", test::test_read, false,
                                {.refused_in_live_session = true, .live_session_reason = "not while live"}});
    e.add_local_command({"test.again", "Again", "{}", test::test_read, true, {.repeats_last_command = true}});

    // A text-preview command keeps the preview and leaves no trace in the log or the undo stack.
    tab().text_preview_base = tab().document;
    ASSERT_TRUE(e.execute("test.previewText", rename(r1, "typed")));
    EXPECT_TRUE(tab().text_preview_base);
    EXPECT_TRUE(engine_command_log(e).empty());
    EXPECT_TRUE(tab().undo.empty());
    tab().text_preview_base = nullptr;

    // A command flagged to leave the version preview runs on the current version.
    engine_tab_begin_preview(tab(), "v1", "First", 1, doc_share(new_empty_document("old")));
    ASSERT_TRUE(e.execute("test.save", Json::object()));
    EXPECT_FALSE(tab().version_preview);

    // Refused while a live session is shown in the tab, with the row's reason.
    LiveSession s;
    s.tab = tab().id;
    engine_live(e).sessions[3] = std::move(s);
    auto r = e.execute("test.forkingRead", Json::object());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "not while live");
    engine_live(e).sessions.clear();

    // A command that repeats another never becomes the last command.
    ASSERT_TRUE(e.execute("test.rename", rename(r1, "A")));
    ASSERT_TRUE(e.execute("test.again", Json::object()));
    EXPECT_EQ(e.last_command()->id, "test.rename");
}

TEST_F(ExecFixture, CommandLogDropsTheOldestThousandAtFiveThousand) {
    for (int i = 0; i < 5000; ++i) ASSERT_TRUE(e.execute("test.read", args_of({{"n", i}})));
    ASSERT_EQ(engine_command_log(e).size(), 5000u);
    ASSERT_TRUE(e.execute("test.read", args_of({{"n", 5000}})));
    ASSERT_EQ(engine_command_log(e).size(), 4001u);
    EXPECT_EQ(engine_command_log(e).front().args->at("n"), 1000);
    EXPECT_EQ(engine_command_log(e).back().args->at("n"), 5000);
}

}  // namespace
}  // namespace zelto
