// Guides, grids, vector networks, flows and the recursive prototype values as the store reads them;
// a peer's value nested past the depth limit is refused in both settings, never a crash.
#include "store_reads.hpp"

#include "deep_values.hpp"

#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/expr_codec.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/node_field_codec.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/codec/vector_codec.hpp"

namespace zelto {
namespace {

using test::kBuffered;
using test::kDirect;
using test::store_cases;

// Reads guides, grids, vector networks, flows and prototype actions through store_cases, then
// turns to nesting depth. deep_action and deep_expr build nested JSON trees in memory, and these
// go to the action, block and expression codecs in both settings and, for actions, through
// node_field_read into a layer. Ten thousand levels must end in the recursion error, while twenty
// must still read.
TEST(StoreGeometry, GuidesGridsAndNetworks) {
    store_cases<Guide>({{R"({"vertical": false})", "missing field `offset`"}, {R"({"offset": 10})", "missing field `vertical`"}});
    store_cases<LayoutGrid>({
        {R"({"count": 2.0})", "invalid type: floating point `2.0`, expected u32"},
        {R"({"count": -1})", "invalid value: integer `-1`, expected u32"},
        {R"({"kind": "columns", "colour": 5})", R"(~{"kind": "columns"})"},
    });
    // An empty object and an empty array both give a grid at its defaults, as no member is
    // required. The literal values below are needed because a comparison with LayoutGrid{} alone
    // would still pass after a default had changed.
    for (const char* grid : {"{}", "[]"}) {
        for (unsigned how : {kDirect, kBuffered}) {
            auto g = test::store_read<LayoutGrid>(test::store_json(grid), how);
            ASSERT_TRUE(g) << g.error();
            EXPECT_EQ(*g, LayoutGrid{});
            EXPECT_EQ(g->kind, GridKind::grid);
            EXPECT_EQ(g->count, 5u);
            EXPECT_EQ(g->gutter, 20);
            EXPECT_EQ(g->color, (Color{1, 0, 0, 0.1f}));
            EXPECT_TRUE(g->visible);
        }
    }
    // Effects have no array form, unlike the vertices and segments below.
    store_cases<Effect>({{"[]", "invalid type: sequence, expected struct Effect"}});
    // A null cap counts as absent and is not written back, while the radius is written even at its
    // default of 0. The array form may leave the cap out.
    store_cases<Vertex>({
        {R"({"x": 1, "y": 2, "cap": null})", R"(={"x": 1.0, "y": 2.0, "radius": 0.0})"},
        {R"([1, 2, 3, "angle"])", R"(={"x": 1.0, "y": 2.0, "radius": 3.0, "mirror": "angle"})"},
    });
    // All four members are required, so a one-element array fails with the length it has. An array
    // that is too long is worded differently in each setting.
    store_cases<Segment>({
        {"[0]", "invalid length 1, expected struct Segment with 4 elements"},
        {"[0, 1, [0, 0], [0, 0], 5]", "invalid length 5, expected 4 elements in sequence", kBuffered},
        {"[0, 1, [0, 0], [0, 0], 5]", "invalid length 5, expected fewer elements in array", kDirect},
        {R"({"a": 0, "b": 1, "ta": [1]})", "invalid length 1, expected a tuple of size 2"},
        {R"({"a": -1, "b": 1, "ta": [0, 0], "tb": [0, 0]})", "invalid value: integer `-1`, expected usize"},
    });
    // Only the loops are required; the winding falls back to nonZero and is written out.
    store_cases<Region>({
        {"{}", "missing field `loops`"},
        {R"({"loops": [[0, 1, 2]]})", R"(={"loops": [[0, 1, 2]], "winding": "nonZero"})"},
    });
    // Regions may be left off the end of the array, but segments may not. The error still names
    // all 3 elements, although two are enough.
    store_cases<VectorNetwork>({
        {"[[], []]", R"(={"vertices": [], "segments": [], "regions": []})"},
        {"[[]]", "invalid length 1, expected struct VectorNetwork with 3 elements"},
        {R"({"vertices": []})", "missing field `segments`"},
    });
    // The start is a numeric id, so the text "12" is not converted; the description defaults to an
    // empty string.
    store_cases<Flow>({
        {R"({"name": "Main", "start": 12})", R"(={"name": "Main", "start": 12, "description": ""})"},
        {R"({"name": "Main", "start": "12"})", R"(invalid type: string "12", expected u64)"},
    });
}

TEST(StoreGeometry, RecursiveActions) {
    // Two conditionals deep, the innermost tag is index 7, which counts from navigate at 0 to
    // changeTo.
    const char* nested =
        R"({"type": "conditional", "blocks": [{"actions": [{"type": "conditional", "blocks": [{"actions": [{"type": 7, "dest": 2}]}]}]}]})";
    // A null offset is not treated as a missing one, and the navigate array has three elements
    // after its tag where the variant takes two.
    store_cases<Action>({
        // Inside a conditional block's actions every tag is buffered, so an index selects there too.
        {nested, R"(={"type": "conditional", "blocks": [{"actions": [{"type": "conditional", "blocks": [{"actions": [{"type": "changeTo", "dest": 2}]}]}]}]})"},
        {R"({"type": "conditional"})", "missing field `blocks`"},
        {R"({"type": "conditional", "blocks": {}})", "invalid type: map, expected a sequence"},
        {R"({"type": "conditional", "blocks": [{"actions": [{"type": 11}]}]})", "invalid value: integer `11`, expected variant index 0 <= i < 11"},
        {R"({"type": "scrollTo", "dest": 4, "offset": null})", "invalid type: null, expected an array of length 2"},
        {R"(["navigate", 7, true, 1])", "invalid length 3, expected 2 elements in sequence"},
    });
}

// 10,000 levels of conditional blocks, of operations and of actions inside a layer's interactions:
// each is refused at the depth limit from the value and from its buffered copy.
Json deep_action(int levels) {
    // The level count must not be negative, since the cast would turn it into a huge number.
    return test::nested_conditionals(json_parse(R"({"type": "back"})"), static_cast<std::size_t>(levels));
}

// Starts from a boolean literal and wraps it in one "not" per level. One level gives {"op": {"op":
// "not", "args": [literal]}}, so each adds two objects and an array to the JSON depth.
Json deep_expr(int levels) {
    Json v = Json::object();
    v["value"] = json_parse(R"({"type": "boolean", "value": true})");
    for (int i = 0; i < levels; ++i) {
        Json args = Json::array();
        // Moving avoids copying the whole tree built so far on each turn; v is not used again
        // until it is made a new object below.
        args.push_back(std::move(v));
        Json op = Json::object();
        op["op"] = "not";
        op["args"] = std::move(args);
        v = Json::object();
        v["op"] = std::move(op);
    }
    return v;
}

TEST(StoreGeometry, DeepNestingIsRefusedInEverySetting) {
    const Json action = deep_action(10000);
    const Json expr = deep_expr(10000);
    for (unsigned how : {kDirect, kBuffered}) {
        SCOPED_TRACE(how == kDirect ? "direct" : "buffered");
        EXPECT_EQ(test::store_read<Action>(action, how).error().text, "recursion limit exceeded");
        // Starts one step further in, at the first block, so the limit must also hold when reading
        // begins with the block's codec instead of the action's.
        EXPECT_EQ(test::store_read<ConditionalBlock>(action["blocks"][0], how).error().text, "recursion limit exceeded");
        EXPECT_EQ(test::store_read<Expr>(expr, how).error().text, "recursion limit exceeded");
    }
    // Wraps a deep action as the layer member expects it: a list with one interaction, whose own
    // list holds that action.
    Json interaction = Json::object();
    Json actions = Json::array();
    actions.push_back(deep_action(10000));
    interaction["actions"] = std::move(actions);
    Json interactions = Json::array();
    interactions.push_back(std::move(interaction));
    Node n;
    auto e = node_field_read(n, *node_field_named("interactions"), interactions);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text, "recursion limit exceeded");
    // The refused read must leave the new layer's list empty, with no partly read interaction in
    // it.
    EXPECT_TRUE(n.interactions().empty());
    // Just inside the limit a nested value reads.
    EXPECT_TRUE(test::store_read<Action>(deep_action(20), kDirect));
    EXPECT_TRUE(test::store_read<Expr>(deep_expr(20), kBuffered));
}

}  // namespace
}  // namespace zelto
