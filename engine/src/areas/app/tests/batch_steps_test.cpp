// Steps a batch refuses before any runs: an undo or redo inside the batch's own undo step, and a move to
// another document, whose steps after it would edit that one.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine_test_support.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/undo.hpp"

namespace zelto {
namespace {

using test::args_of;

struct BatchSteps : test::PageFixture {
    static Json step(const char* command, Json params = Json::object()) {
        return Json{{"command", command}, {"params", std::move(params)}};
    }
    Json move_by(NodeId id, double dx) { return args_of({{"ids", ids({id})}, {"dx", dx}, {"dy", 0}}); }
};

// After "move R by 100", a batch holding an undo or a redo is refused whole: the move stays the one
// step, and undoing it puts R back where it began.
TEST_F(BatchSteps, AnUndoOrRedoInABatchIsRefusedAndTheHistoryHolds) {
    const NodeId r = rect(0, 0, 10, 10);
    run("transform.move", move_by(r, 100));
    ASSERT_EQ(box(r).x0, 100);
    const std::size_t depth = tab().undo.size();
    struct Case {
        std::vector<Json> steps;
        std::size_t refused_at;
        const char* command;
    };
    const std::vector<Case> cases{
        {{step("edit.undo")}, 0, "edit.undo"},
        {{step("edit.undo"), step("edit.undo")}, 0, "edit.undo"},
        {{step("transform.move", move_by(r, 5)), step("edit.undo")}, 1, "edit.undo"},
        {{step("edit.undo"), step("transform.move", move_by(r, 5))}, 0, "edit.undo"},
        {{step("edit.redo")}, 0, "edit.redo"},
        {{step("command.batch", args_of({{"commands", Json::array({step("edit.undo")})}}))}, 0, "edit.undo"},
    };
    for (const Case& c : cases) {
        const Json batch = args_of({{"commands", Json(c.steps)}});
        const DocPtr before = tab().document;
        const std::string refusal = fmt::format(
            "step {}: `{}` walks the undo history, which a batch's one undo step can't hold; run it on its own",
            c.refused_at, c.command);
        EXPECT_NE(err("command.batch", batch).find(refusal), std::string::npos) << batch << ": " << err("command.batch", batch);
        EXPECT_EQ(tab().document, before) << batch;
        EXPECT_EQ(tab().undo.size(), depth) << batch;
    }
    // Undoing everything ends at the start, with nothing left to undo; redoing everything ends at the move.
    while (!tab().undo.empty()) run("edit.undo");
    EXPECT_EQ(box(r).x0, 0);
    while (!tab().redo.empty()) run("edit.redo");
    EXPECT_EQ(box(r).x0, 100);
}

// A batch that switches documents is refused before its first step: it edited both documents.
TEST_F(BatchSteps, ABatchThatMovesToAnotherDocumentIsRefusedWhole) {
    run("file.new");
    ASSERT_EQ(engine_tab_count(e), 2U);
    run("doc.switch", args_of({{"index", 0}}));
    const DocPtr first = tab(0).document;
    const DocPtr second = tab(1).document;
    const Json create = step("node.create", args_of({{"type", "rectangle"}, {"width", 10}, {"height", 10}}));
    for (const Json& move : {step("doc.switch", args_of({{"index", 1}})), step("doc.nextTab"), step("doc.previousTab")}) {
        const Json batch = args_of({{"commands", Json::array({create, move, create})}});
        EXPECT_EQ(err("command.batch", batch),
                  fmt::format("invalid parameters for `command.batch`: step 1: `{}` moves to another document, and the "
                              "steps after it would edit that one; run it on its own",
                              move["command"].get<std::string>()))
            << batch;
        EXPECT_EQ(tab(0).document, first) << batch;
        EXPECT_EQ(tab(1).document, second) << batch;
        EXPECT_TRUE(tab(0).undo.empty() && tab(1).undo.empty()) << batch;
    }
}

}  // namespace
}  // namespace zelto
