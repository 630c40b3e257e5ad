// A layer one member at a time, as the collaborative store keeps it: every member's value is
// written (never left out), reads back into a record held for writing, and a failed read leaves
// the record as it was.
#include <gtest/gtest.h>

#include <string>

#include "layer_gen.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/node_field_codec.hpp"
#include "zelto/codec/node_kind_codec.hpp"

namespace zelto {
namespace {

// Covers reading and writing a layer one member at a time. field_of turns a key into a NodeField,
// node_field_write gives that member's JSON, and node_field_read puts a JSON value into a Node and
// returns either an error or nothing. The first test fixes the set of keys, the next ones pin the
// values written for a plain rectangle, the read errors and the unchanged layer after a failure,
// and the last one checks this path against the whole-layer codec. The two checking helpers report
// bad input as a test failure and then hand back a default, so the calling test runs on.
Json checked_json(std::string_view text) {
    auto v = codec_parse_json(text);
    EXPECT_TRUE(v) << text;
    return v ? *v : Json();
}

// An unknown key fails the test here, but the caller goes on with a default NodeField, so a later
// mismatch under the same key is a follow-on failure.
NodeField field_of(std::string_view key) {
    auto f = node_field_named(key);
    EXPECT_TRUE(f) << key;
    return f.value_or(NodeField{});
}

// Sets only the id, name, kind and size. The test of written values relies on everything else
// being at the Node's defaults, so setting another member here changes what that test must expect.
Node rectangle() {
    Node n;
    n.id = 7;
    n.name = "R";
    n.kind = RectangleKind{};
    n.width = 10;
    n.height = 20;
    return n;
}

TEST(StoreFields, StoreKeysNameTheTableMembersByPosition) {
    EXPECT_FALSE(node_field_of(NodeProp::position));
    EXPECT_FALSE(node_field_of(NodeProp::kind));
    std::size_t members = 0;
    // The cast below needs NodeProp's values to run from 0 to count - 1 without gaps.
    for (std::size_t p = 0; p < EnumNames<NodeProp>::count; ++p) {
        const auto prop = static_cast<NodeProp>(p);
        auto f = node_field_of(prop);
        // Properties without a single table member, such as position and kind, are passed over
        // here; the total after the loop catches one that loses its member by mistake.
        if (!f) continue;
        ++members;
        // The table's key, the store's name in snake case.
        const auto key = node_field_key(*f);
        // Looking the key up again must give the same field, so two members sharing one key would
        // fail for at least one of them.
        EXPECT_EQ(node_field_named(key), f) << key;
        std::string camel;
        // An underscore is dropped and the letter after it raised: in "child_layout" the 'l'
        // becomes 'l' - 'a' + 'A' = 'L', giving "childLayout". The increment inside the body skips
        // the letter already used, and the sum works only for a lower-case letter.
        for (std::size_t i = 0; i < key.size(); ++i)
            camel += key[i] == '_' ? static_cast<char>(key[++i] - 'a' + 'A') : key[i];
        EXPECT_EQ(camel, change_node_prop_name(prop));
    }
    // Adding or removing a table member means changing this number.
    EXPECT_EQ(members, 42u);
    for (auto key : {"child_layout", "is_mask", "constrain_proportions", "scroll_position", "dev_resources", "id", "children"})
        EXPECT_TRUE(node_field_named(key)) << key;
    // Lookup is exact: the camel-case name, another letter case and the empty key all find
    // nothing.
    for (auto key : {"childLayout", "type", "position", "kind", "Width", ""}) EXPECT_FALSE(node_field_named(key)) << key;
}

TEST(StoreFields, EveryMemberIsWrittenAlsoWhereTheLayerLeavesItOut) {
    struct Case {
        const char* key;
        const char* value;
    };
    // One unchanged layer serves each row, so a row shows what the member holds when nothing has
    // set it, apart from the width and name.
    const Node n = rectangle();
    for (auto [key, value] : std::to_array<Case>({
             {"parent", "null"},
             {"children", "[]"},
             {"visible", "true"},
             {"locked", "false"},
             {"opacity", "1.0"},
             {"blend", R"("passThrough")"},
             {"transform", "[1.0,0.0,0.0,1.0,0.0,0.0]"},
             {"fills", "[]"},
             {"strokes", "[]"},
             {"effects", "[]"},
             {"layout", "null"},
             {"clip", "false"},
             {"mask_type", R"("alpha")"},
             {"grids", "[]"},
             {"guides", "[]"},
             {"exports", "[]"},
             {"interactions", "[]"},
             {"overflow", R"("none")"},
             {"scroll_position", R"("scrolls")"},
             {"styles", R"({"effect":null,"fill":null,"grid":null,"stroke":null,"text":null})"},
             {"bound", "{}"},
             {"var_modes", "{}"},
             {"bool_op", "null"},
             {"source", "null"},
             {"dev_status", R"("none")"},
             {"dev_note", R"("")"},
             {"overrides", "[]"},
             {"prop_refs", "{}"},
             {"plugin_data", "{}"},
             {"annotations", "[]"},
             {"code_links", "[]"},
             {"dev_resources", "[]"},
             {"width", "10.0"},
             {"name", R"("R")"},
         })) {
        // A member with nothing in it still gives a value: null for an absent parent or layout, an
        // empty list or map for collections, and the name of the current choice for enums.
        const Json got = node_field_write(n, field_of(key));
        EXPECT_TRUE(json_strict_eq(got, checked_json(value))) << key << ": " << got.dump();
    }
    // The record members are whole objects at their defaults.
    for (auto key : {"stroke", "corners", "constraints", "child_layout"}) {
        // Only the shape is checked, so a changed default inside one of these objects does not
        // fail here.
        const Json got = node_field_write(n, field_of(key));
        EXPECT_TRUE(got.is_object() && !got.empty()) << key << ": " << got.dump();
    }
}

TEST(StoreFields, ValuesReadIntoTheMemberOrFailLeavingTheLayerAsItWas) {
    struct Case {
        const char* key;
        const char* value;
        const char* error;  // empty: reads
    };
    // The parent 4294967297 is 2^32 + 1, which an id cut to 32 bits would turn into 1. Rows that
    // fail inside a list, such as the children's -2 after a good 3, show that no part of the list
    // is kept.
    for (auto [key, value, error] : std::to_array<Case>({
             {"opacity", "0.5", ""},
             {"opacity", "1e39", "invalid value: floating point `1000000000000000000000000000000000000000.0`, expected f32"},
             {"opacity", "-1e39", "invalid value: floating point `-1000000000000000000000000000000000000000.0`, expected f32"},
             {"opacity", R"("1")", R"(invalid type: string "1", expected f32)"},
             {"width", "3", ""},
             {"width", "null", "invalid type: null, expected f64"},
             {"transform", "[1,0,0,1,5,6]", ""},
             {"transform", "[1,0,0,1,5]", "invalid length 5, expected an array of length 6"},
             {"transform", "[1,0,0,1,5,6,7]", "invalid length 7, expected fewer elements in array"},
             {"transform", "{}", "invalid type: map, expected an array of length 6"},
             {"parent", "4294967297", ""},
             {"parent", "null", ""},
             {"source", "-1", "invalid value: integer `-1`, expected u64"},
             {"source", "1.5", "invalid type: floating point `1.5`, expected u64"},
             {"children", "[3, 2]", ""},
             {"children", "[3, -2]", "invalid value: integer `-2`, expected u64"},
             {"visible", "null", "invalid type: null, expected a boolean"},
             {"is_mask", "1", "invalid type: integer `1`, expected a boolean"},
             {"blend", R"({"multiply": null})", ""},
             {"blend", "3", "invalid type: integer `3`, expected string or map"},
             {"mask_type", R"("Alpha")", "unknown variant `Alpha`, expected one of `alpha`, `vector`, `luminance`"},
             {"bound", R"({"fills": "V:1"})", ""},
             {"bound", R"({"fills": 1})", "invalid type: integer `1`, expected a string"},
             {"var_modes", "[]", "invalid type: sequence, expected a map"},
             {"overrides", R"(["b", "a", "b"])", ""},
             {"overrides", R"(["b", 1])", "invalid type: integer `1`, expected a string"},
             {"layout", "null", ""},
             {"bool_op", R"("exclude")", ""},
             {"fills", R"({"type": "solid"})", "invalid type: map, expected a sequence"},
             {"fills", R"([{"type": "solid", "color": [0, 0, 0], "opacity": 1e39}])",
              "invalid value: floating point `1000000000000000000000000000000000000000.0`, expected f32"},
             {"styles", R"({"fill": "S:1"})", ""},
             {"dev_note", "7", "invalid type: integer `7`, expected a string"},
         })) {
        SCOPED_TRACE(std::string(key) + " " + value);
        Node n = rectangle();
        // Opacity and fills are moved off their defaults so that a failed read which reset or half
        // replaced them would differ from the copy taken below. The fills row with 1e39, for
        // instance, must leave this red paint in place.
        n.opacity = 0.25f;
        n.set_fills({doc_solid_paint(Color{1, 0, 0, 1})});
        const Node before = n;
        const auto f = field_of(key);
        auto e = node_field_read(n, f, checked_json(value));
        // Tests the first character, so an empty error text means that the read must succeed.
        if (*error) {
            ASSERT_TRUE(e);
            EXPECT_EQ(e->text, error);
            // Compares the whole layer, so a failed read may not disturb any other member either.
            EXPECT_EQ(n, before);
            continue;
        }
        ASSERT_FALSE(e) << *e;
        // What was read writes back as the value's own form.
        Node again = before;
        // The written form goes into a fresh copy of the starting layer, not into n, so anything
        // lost in writing shows up as a difference between the two layers.
        ASSERT_FALSE(node_field_read(again, f, node_field_write(n, f)));
        EXPECT_EQ(again, n);
    }
}

TEST(StoreFields, ReadValuesLandInTheirMembers) {
    Node n = rectangle();
    // The list is held as a set in byte order: the second "b" disappears, and "B" (0x42) comes
    // before "a" (0x61), so four entries are written back as three.
    ASSERT_FALSE(node_field_read(n, field_of("overrides"), checked_json(R"(["b", "a", "B", "b"])")));
    EXPECT_TRUE(json_strict_eq(node_field_write(n, field_of("overrides")), checked_json(R"(["B", "a", "b"])")));
    ASSERT_FALSE(node_field_read(n, field_of("parent"), checked_json("4294967297")));
    EXPECT_EQ(n.parent, NodeId{4294967297});
    ASSERT_FALSE(node_field_read(n, field_of("layout"), checked_json(R"({"mode": "vertical"})")));
    ASSERT_TRUE(n.layout());
    EXPECT_EQ(n.layout()->mode, LayoutMode::vertical);
    // Null takes the layout away again, undoing the vertical one read just before.
    ASSERT_FALSE(node_field_read(n, field_of("layout"), checked_json("null")));
    EXPECT_FALSE(n.layout());
    ASSERT_FALSE(node_field_read(n, field_of("opacity"), checked_json("0.1")));
    // The member is a 32-bit float, so 0.1 becomes the nearest float and is written as that
    // float's exact value at double precision.
    EXPECT_EQ(node_field_write(n, field_of("opacity")).dump(), "0.10000000149011612");
}

// A layer in its whole form and member by member give the same values; every member of a
// generated layer of any kind survives being written and read alone.
TEST(StoreFields, GeneratedLayersRoundTripMemberByMember) {
    // The fixed seed makes the generator start from the same state on each run, so that a failing
    // layer can be met again.
    test::LayerGen gen(20261220);
    for (NodeId id = 1; id <= 300; ++id) {
        const Node n = gen.node(id);
        const Json whole = ValueCodec<Node>::write(n);
        SCOPED_TRACE(whole.dump());
        Node back;
        // The kind has no member in the field table, so it is carried over by its own codec;
        // without this step the loop below could not rebuild a layer of another kind.
        auto kind = ValueCodec<NodeKind>::read(ValueCodec<NodeKind>::write(n.kind), kStoreRead);
        ASSERT_TRUE(kind) << kind.error();
        back.kind = std::move(*kind);
        for (std::size_t i = 0; i < node_field_count(); ++i) {
            const NodeField f{static_cast<std::uint8_t>(i)};
            const auto key = std::string(node_field_key(f));
            // The single-member form has a value for each field, while the whole form may leave a
            // key out, so the two are compared only where the whole form has it.
            const Json v = node_field_write(n, f);
            // A page's `guides` key in the whole form holds its kind's guides.
            if (whole.contains(key) && !(key == "guides" && n.is<PageKind>())) {
                EXPECT_TRUE(json_strict_eq(v, whole[key])) << key << ": " << v.dump();
            }
            // Reading into the separate layer builds it up field by field, and a value that n
            // alone could supply would be missing from it.
            auto e = node_field_read(back, f, v);
            ASSERT_FALSE(e) << key << ": " << *e;
            EXPECT_TRUE(json_strict_eq(node_field_write(back, f), v)) << key;
        }
        // The kind and the table's members together must make up the entire layer; a difference in
        // anything outside them shows here.
        EXPECT_EQ(back, n);
    }
}

}  // namespace
}  // namespace zelto
