// Small steps that several command areas share: names of new layers, the fill test of `props`,
// the "auto" word, the publish lists and the fixed error texts.
#include <gtest/gtest.h>

#include <array>

#include "engine_test_support.hpp"
#include "zelto/document/variables.hpp"
#include "core/arg_words.hpp"
#include "core/cmd_messages.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/node_create.hpp"
#include "areas/components/library_routines.hpp"

namespace zelto {
namespace {

using namespace test;

// Creates a layer by command and reads the name from the stored node, so the tests see what the
// document holds and not what the reply says.
struct NewLayerNames : EngineFixture {
    std::string created_name(Json args) {
        Json r = run("node.create", args);
        return node(r.at("id").get<NodeId>()).name;
    }
};

TEST_F(NewLayerNames, TextLayersTakeTheirFirstLine) {
    struct Case {
        const char* text;
        const char* want;
    };
    const std::string long_line(70, 'a');
    // The name ends at the first line feed, and a carriage return right before it goes too. Blanks
    // are kept in a name that has other characters, but a first line of blanks alone gives the
    // default. Later lines are not searched for a better name: a leading line feed gives "Text"
    // although "Hello" follows.
    for (auto [text, want] : std::to_array<Case>({
             {"Hello world\r\nsecond", "Hello world"},
             {"  padded  \nx", "  padded  "},
             {"\nHello", "Text"},
             {"   \t", "Text"},
             {"\u3000\u00a0\nname", "Text"},  // Unicode blanks only
             {"a\rb", "a\rb"},                // a carriage return without a line feed stays
             {"", "Text"},
         }))
        EXPECT_EQ(created_name(args_of({{"type", "text"}, {"text", text}})), want) << text;
    EXPECT_EQ(created_name(args_of({{"type", "text"}, {"text", long_line}})), std::string(64, 'a'));
    // 63 letters and two accented ones make 65 characters in 67 bytes. The result keeps 64
    // characters, which are 65 bytes; a cut at 64 bytes would split the first accented letter in
    // half.
    EXPECT_EQ(created_name(args_of({{"type", "text"}, {"text", std::string(63, 'a') + "\u00e9\u00e9"}})),
              std::string(63, 'a') + "\u00e9")
        << "cut at 64 characters, not bytes";
}

TEST_F(NewLayerNames, NumberedTypesCountNumbersOfAnyLength) {
    // This is the largest unsigned 64-bit value, so adding one in that type would wrap to 0. The
    // name sits on a rectangle, which shows that the next number comes from layer names whatever
    // the type of the layer.
    ASSERT_TRUE(e.execute("node.create", args_of({{"type", "rect"}, {"name", "Frame 18446744073709551615"}})));
    EXPECT_EQ(created_name(args_of({{"type", "frame"}})), "Frame 18446744073709551616");
    ASSERT_TRUE(e.execute("node.create", args_of({{"type", "rect"}, {"name", "Frame 99999999999999999999"}})));
    EXPECT_EQ(created_name(args_of({{"type", "frame"}})), "Frame 100000000000000000000")
        << "a number past 64 bits is still a number";
    // Rectangles get the bare default name, with no number added.
    EXPECT_EQ(created_name(args_of({{"type", "rect"}})), "Rectangle");
    // Grouping numbers its groups with the same function.
    const NodeId a = run("node.create", args_of({{"type", "rect"}})).at("id").get<NodeId>();
    // Again a rectangle carries the name, and the next group has to be 5. The new group is found
    // through the selection, so the test also needs object.group to leave it selected.
    ASSERT_TRUE(e.execute("node.create", args_of({{"type", "rect"}, {"name", "Group 4"}})));
    Json g = run("object.group", args_of({{"ids", ids({a})}}));
    EXPECT_EQ(node(tab().selection.at(0)).name, "Group 5") << g.dump();
}

TEST(SharedHelpers, NameWithoutATabIsTheDefault) {
    // Without a tab there are no names to count, so even a frame, which is numbered elsewhere,
    // gets the default as given.
    EXPECT_EQ(cmd_new_layer_name(nullptr, FrameKind{}, "Frame"), "Frame");
    EXPECT_EQ(cmd_new_layer_name(nullptr, RectangleKind{}, "Rectangle"), "Rectangle");
}

TEST(SharedHelpers, PropsSetFillAndAuto) {
    // The presence of the key decides, not its value: null and an empty list count as setting the
    // fill. An array or a string that merely contains the word is not an object with that key.
    for (auto [text, want] : std::to_array<std::pair<const char*, bool>>({
             {R"({"fill": null})", true},
             {R"({"fills": []})", true},
             {R"({"fillStyle": "S:1"})", true},
             {R"({"stroke": "#fff"})", false},
             {R"(["fill"])", false},
             {R"("fill")", false},
         }))
        EXPECT_EQ(cmd_props_set_fill(json_parse(text)), want) << text;
    // Letter case is ignored, but the whole text must be the word: it is not trimmed, and a longer
    // word or an empty text fails.
    for (auto [text, want] : std::to_array<std::pair<const char*, bool>>(
             {{"auto", true}, {"AUTO", true}, {"Auto", true}, {" auto", false}, {"autos", false}, {"", false}}))
        EXPECT_EQ(cmd_is_auto(text), want) << text;
}

TEST(SharedHelpers, ErrorBuildersWording) {
    struct Case {
        CmdError error;
        const char* want;
    };
    // Whole messages are compared, backticks included. The shapes differ: most put the field in
    // backticks, the undecodable one gives its label bare before the decoder's message, and the
    // collection one has no command prefix at all.
    for (const auto& [error, want] : std::to_array<Case>({
             {cmd_error_nothing_to_export(), "command `file.export` is not available right now: nothing to export"},
             {cmd_error_no_preset("image.adjust", "warm"), "invalid parameters for `image.adjust`: no preset named `warm`"},
             {cmd_error_not_number("node.set", "x"), "invalid parameters for `node.set`: `x` must be a number"},
             {cmd_error_not_bool("node.set", "clip"), "invalid parameters for `node.set`: `clip` must be true or false"},
             {cmd_error_not_number_or_null("node.set", "minWidth"),
              "invalid parameters for `node.set`: `minWidth` must be a number or null"},
             {cmd_error_not_tracks("node.set", "gridRowTracks"),
              "invalid parameters for `node.set`: `gridRowTracks` must be an array of tracks"},
             {cmd_error_not_child_index("node.set", "gridColumn"),
              R"(invalid parameters for `node.set`: `gridColumn` must be a 0-based index, "auto" or null)"},
             {cmd_error_not_grid_align("node.set", "gridAlignH"),
              "invalid parameters for `node.set`: `gridAlignH`: min|center|max|auto"},
             {cmd_error_undecodable("node.set", "grids", "bad at line 1, column 2"),
              "invalid parameters for `node.set`: grids: bad at line 1, column 2"},
             {cmd_error_collection_not_imported(), "the collection didn't import"},
         }))
        EXPECT_EQ(cmd_error_fmt(error), want);
    EXPECT_EQ(cmd_setting_not_json_text("syntax error"), "a setting must be JSON: syntax error");
}

// The names clash on purpose: a component set and a component are both "Buttons", a style and a
// collection are both "Brand". One name can therefore pick several things, even of different
// kinds. The ids that may be picked stand in `candidates`, while their names come from the
// document.
struct PublishLists : ::testing::Test {
    Document doc = new_empty_document("Doc");
    NodeId set = 0, comp = 0, other = 0;
    LibPublishCandidates candidates;
    void SetUp() override {
        set = add_node(doc, ComponentSetKind{}, "Buttons", 0, 0, 10, 10);
        comp = add_node(doc, ComponentKind{}, "Icon", 0, 0, 10, 10);
        other = add_node(doc, ComponentKind{}, "Buttons", 20, 0, 10, 10);
        Style fill;
        fill.id = "S:1";
        fill.name = "Brand";
        fill.kind = StylePaint{};
        doc.styles.mut() = {fill};
        Collection col;
        col.id = "VC:1";
        col.name = "Brand";
        doc.variables.mut().collections = {col};
        candidates = {{set, comp, other}, {"S:1"}, {"VC:1"}};
    }
    std::expected<LibPublishSelection, CmdError> read(const char* args) {
        return lib_publish_selection(json_parse(args), "library.publish", "include", candidates, doc);
    }
};

TEST_F(PublishLists, IdsAndNamesInOrder) {
    // "Buttons" gives the set and the other component, in candidate order. The bare number gives
    // `comp`, and so does the text "x:" with that number after the colon. " S:1 " is trimmed
    // before the lookup. "Brand" adds the style and the collection a second time, so repeats are
    // kept and callers must expect them.
    auto r = read(fmt::format(R"({{"include": ["Buttons", {}, " S:1 ", "VC:1", "Brand", "x:{}"]}})", comp, comp).c_str());
    ASSERT_TRUE(r) << cmd_error_fmt(r.error());
    EXPECT_EQ(r->components, (std::vector<NodeId>{set, other, comp, comp}));
    EXPECT_EQ(r->styles, (std::vector<std::string>{"S:1", "S:1"}));
    EXPECT_EQ(r->collections, (std::vector<std::string>{"VC:1", "VC:1"}));
    // A missing list, a null one and arguments that are not an object all mean an empty selection,
    // not an error.
    for (const char* empty : {R"({})", R"({"include": null})", R"([])"}) {
        auto none = read(empty);
        ASSERT_TRUE(none) << empty;
        EXPECT_EQ(*none, LibPublishSelection{}) << empty;
    }
}

TEST_F(PublishLists, Refusals) {
    struct Case {
        const char* args;
        const char* want;
    };
    // Null is accepted as no list, but a text in its place is refused even if it names a
    // component. An unknown entry is quoted in the message as JSON writes it: a text with quotes,
    // a number or true without. One bad entry fails the whole call.
    for (auto [args, want] : std::to_array<Case>({
             {R"({"include": "Buttons"})",
              "invalid parameters for `library.publish`: `include` must be an array of component ids and style or "
              "variable collection ids or names"},
             {R"({"include": ["Nothing"]})",
              "invalid parameters for `library.publish`: \"Nothing\" is not a local component, component set, style or "
              "variable collection of this file"},
             {R"({"include": [999]})",
              "invalid parameters for `library.publish`: 999 is not a local component, component set, style or "
              "variable collection of this file"},
             {R"({"include": [true]})",
              "invalid parameters for `library.publish`: true is not a local component, component set, style or "
              "variable collection of this file"},
         })) {
        auto r = read(args);
        ASSERT_FALSE(r) << args;
        EXPECT_EQ(cmd_error_fmt(r.error()), want);
    }
}

}  // namespace
}  // namespace zelto
