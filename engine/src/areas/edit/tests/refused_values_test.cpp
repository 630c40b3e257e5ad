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

// A key read past the shared readers, or a pair of keys of which one was passed over: each ran on a
// default or dropped what it was given, with ok. Each is refused naming its key; nothing changes.
TEST_F(RefusedValues, KeysThatRanOnADefaultOrWerePassedOverAreRefused) {
    const NodeId f = run("frame.create", args_of({{"x", 100}, {"width", 50}, {"height", 50}}))["id"].get<NodeId>();
    const NodeId g = run("frame.create", args_of({{"x", 300}, {"width", 50}, {"height", 50}}))["id"].get<NodeId>();
    const NodeId star = run("shape.star", args_of({{"x", 0}, {"y", 0}, {"width", 40}, {"height", 40}}))["id"].get<NodeId>();
    const Json back = Json::array({Json{{"type", "back"}}});
    struct Case {
        const char* command;
        Json args;
        const char* refusal;  // after "invalid parameters for `command`: "
    };
    for (const Case& c : std::vector<Case>{
             {"proto.interaction.add", args_of({{"id", f}, {"dest", g}, {"actions", back}}),
              "`dest` is the click that navigates there: give it alone, or the destination inside `action`/`actions`, "
              "not both"},
             {"proto.interaction.add",
              args_of({{"id", f}, {"dest", g}, {"action", Json{{"type", "navigate"}, {"dest", f}}}}),
              "`dest` is the click that navigates there: give it alone, or the destination inside `action`/`actions`, "
              "not both"},
             {"variable.createCollection", args_of({{"name", "C"}, {"modes", "X"}}), "`modes` must be a list of mode names"},
             {"variable.createCollection", args_of({{"name", "C"}, {"modes", Json::array({"X", 3, "Y"})}}),
              "`modes` must be a list of mode names: entry 1 is no text"},
             {"node.set", args_of({{"ids", {f}}, {"paddingVertical", "Banana"}}), "`paddingVertical` must be a number"},
             {"node.set", args_of({{"ids", {f}}, {"paddingHorizontal", Json::array({4})}}), "`paddingHorizontal` must be a number"},
             {"node.set", args_of({{"ids", {star}}, {"innerRadius", "none"}}), "`innerRadius` must be a number"},
             {"node.set", args_of({{"ids", {star}}, {"ratio", "none"}}), "`ratio` must be a number"},
             {"collab.spotlight", args_of({{"on", "maybe"}}), "`on` must be true or false"},
             {"collab.cursorChat", args_of({{"text", Json::array({"hi"})}}), "`text` must be a string (empty closes the chat)"},
         }) {
        const DocPtr before = tab().document;
        const std::size_t steps = tab().undo.size();
        EXPECT_EQ(outcome(c.command, c.args), fmt::format("invalid parameters for `{}`: {}", c.command, c.refusal))
            << c.command << " " << c.args;
        EXPECT_EQ(tab().document, before) << c.command << " " << c.args;
        EXPECT_EQ(tab().undo.size(), steps) << c.command << " " << c.args;
    }
    // The forms the help gives still run: a click that navigates, a list of mode names, a padding pair.
    run("proto.interaction.add", args_of({{"id", f}, {"dest", g}}));
    run("proto.interaction.add", args_of({{"id", f}, {"actions", back}}));
    EXPECT_EQ(node(f).interactions().size(), 2u);
    run("variable.createCollection", args_of({{"name", "C"}, {"modes", Json::array({"X", "Y"})}}));
    EXPECT_EQ(tab().document->variables->collections.back().modes.size(), 2u);
    run("node.set", args_of({{"ids", {f}}, {"paddingVertical", 6}}));
    EXPECT_EQ(node(f).layout()->padding[0], 6);
    EXPECT_EQ(node(f).layout()->padding[2], 6);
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
