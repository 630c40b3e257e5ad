// Values of the wrong kind are refused as their commands refuse other wrong values, and leave the
// document as it was: each of these answered ok before and acted on a default (a name "0", the current
// page, the page as parent) or did nothing. A size given as a number's text is still read.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <vector>

#include "engine_test_support.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {
namespace {

using test::args_of;

struct RefusedValues : test::PageFixture {};

TEST_F(RefusedValues, ValuesOfTheWrongKindAreRefusedAndChangeNothing) {
    const NodeId r = rect(0, 0, 40, 20);
    const NodeId f = run("frame.create", args_of({{"x", 100}, {"width", 50}, {"height", 50}}))["id"].get<NodeId>();
    run("page.add");
    struct Case {
        const char* command;
        Json args;
        const char* refusal;  // after "invalid parameters for `command`: "
        const char* named = nullptr;  // the command the refusal names, when another
    };
    const auto on = [](NodeId id, Json more) {
        more["ids"] = Json::array({id});
        return more;
    };
    for (const Case& c : std::vector<Case>{
             {"node.set", on(r, {{"name", 0}}), "`name` must be a string"},
             {"node.set", on(r, {{"rotation", true}}), "`rotation` must be degrees"},
             {"node.set", on(r, {{"cornerSmoothing", "Banana"}}), "`cornerSmoothing` must be a number from 0 to 1"},
             {"node.set", on(r, {{"cornerSmoothing", true}}), "`cornerSmoothing` must be a number from 0 to 1"},
             {"node.set", on(r, {{"isMask", "Banana"}}), "`isMask` must be a boolean"},
             {"node.set", on(r, {{"dashes", "Banana"}}), "`dashes` must be a list of lengths"},
             {"node.set", on(r, {{"dashes", Json::array({4, "Banana"})}}), "`dashes` must be a list of lengths"},
             {"node.set", on(r, {{"constraints", "Banana"}}), "constraints: {horizontal?, vertical?}"},
             {"node.set", on(f, {{"reverseZ", "Banana"}}), "`reverseZ` must be a boolean"},
             {"comment.add", args_of({{"x", 1}, {"y", 1}, {"text", true}}), "`text` must be a string"},
             {"object.batchRename", on(r, {{"name", Json::array()}}), "`name` must be a string"},
             {"page.move", args_of({{"id", -1}, {"index", 0}}), "`id` must be a page id"},
             {"frame.create", args_of({{"parent", "Banana"}}), "`parent` must be a layer id", "node.create"},
             {"fill.move", on(r, {{"from", 0}, {"to", 5}}), "`to` is past the end: no fill 5 (the layer has 1)"},
             {"stroke.move", on(r, {{"from", 3}, {"to", 0}}), "`from` is past the end: no stroke 3 (the layer has 0)"},
             {"effect.move", on(r, {{"from", 1}, {"to", 0}}), "`from` is past the end: no effect 1 (the layer has 0)"},
             {"grid.move", on(f, {{"from", 0}, {"to", 2}}), "`from` is past the end: no layout grid 0 (the layer has 0)"},
             {"file.rename", args_of({{"name", " "}}), "`name` must not be empty"},
             {"file.saveAs", args_of({{"path", ""}}), "`path` must name a file"},
             {"file.saveAs", args_of({{"path", " "}}), "`path` must name a file"},
         }) {
        const DocPtr before = tab().document;
        const std::string name = tab().document->name;
        EXPECT_EQ(outcome(c.command, c.args),
                  fmt::format("invalid parameters for `{}`: {}", c.named ? c.named : c.command, c.refusal))
            << c.command << " " << c.args;
        EXPECT_EQ(tab().document, before) << c.command << " " << c.args;
        EXPECT_EQ(tab().document->name, name) << c.command;
    }
    // Kept lenient: a size as a number's text is read, as scripts rely on it.
    run("node.set", on(r, {{"height", "12"}}));
    EXPECT_EQ(node(r).height, 12);
}

// A batch with a step that opens or closes a document is refused before any step runs: the steps after
// it went on in the other document, and the batch left an undo step in each.
TEST_F(RefusedValues, ABatchWithAStepThatOpensADocumentIsRefusedWhole) {
    const std::size_t tabs = engine_tab_count(e);
    for (const char* step : {"file.open", "file.new", "file.close"}) {
        const DocPtr before = tab().document;
        const Json batch = args_of({{"commands", Json::array({Json{{"command", "node.create"}, {"params", {{"type", "rectangle"}}}},
                                                              Json{{"command", step}, {"params", {{"path", "other.zelto"}}}}})}});
        EXPECT_EQ(outcome("command.batch", batch),
                  fmt::format("invalid parameters for `command.batch`: step 1: `{}` opens or closes a document, which "
                              "one undo step of one document can't hold; run it on its own",
                              step));
        EXPECT_EQ(tab().document, before) << step;
        EXPECT_EQ(engine_tab_count(e), tabs) << step;
    }
}

}  // namespace
}  // namespace zelto
