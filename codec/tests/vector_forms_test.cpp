// The file forms of vector networks: golden text in declared order with the unset options left out,
// and the same values or refusals from text, buffered content and a tree.
#include "form_cases.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// ---- vector networks

VectorNetwork two_point_network() {
    // One vertex has no options and the other has all three, so a single golden text shows both
    // forms.
    VectorNetwork n;
    n.vertices = {Vertex{0, 0, 0, {}, {}, {}}, Vertex{10, 0, 2, HandleMirroring::none, StrokeCap::Round, StrokeJoin::Bevel}};
    n.segments = {Segment{0, 1, {1, 2}, {-1, 0}}};
    // The second loop is empty on purpose: it must come out as `[]` in its place and not be
    // dropped.
    n.regions = {Region{{{0}, {}}, WindingRule::evenOdd}};
    return n;
}

TEST(VectorForms, WrittenInOrderWithUnsetOptionsLeftOut) {
    EXPECT_EQ(text_of(VectorNetwork{}), R"({"vertices":[],"segments":[],"regions":[]})");
    round_trip(VectorNetwork{});
    // The options are independent: only `cap` is set, so `mirror` and `join` stay out, while a
    // zero radius is still written.
    Vertex v{1, 2, 0, {}, StrokeCap::Round, {}};
    EXPECT_EQ(text_of(v), R"({"x":1.0,"y":2.0,"radius":0.0,"cap":"round"})");
    // The tree sorts its keys, giving cap, radius, x, y. Declared order therefore holds only for
    // the text writer, and a text made by dumping the tree would not match the golden strings.
    EXPECT_EQ(ValueCodec<Vertex>::write(v).dump(), R"({"cap":"round","radius":0.0,"x":1.0,"y":2.0})");
    EXPECT_EQ(text_of(two_point_network()),
              R"({"vertices":[{"x":0.0,"y":0.0,"radius":0.0},{"x":10.0,"y":0.0,"radius":2.0,"mirror":"none",)"
              R"("cap":"round","join":"bevel"}],"segments":[{"a":0,"b":1,"ta":[1.0,2.0],"tb":[-1.0,0.0]}],)"
              R"("regions":[{"loops":[[0],[]],"winding":"evenOdd"}]})");
    round_trip(two_point_network());
}

TEST(VectorForms, Reads) {
    // Only `x` and `y` are required; the radius falls back to 0, and a null option counts as
    // unset. An array fills members in declared order, so [1,2,3] sets x, y and radius.
    read_cases<Vertex>({
        {R"({"x":1,"y":2})", Vertex{1, 2, 0, {}, {}, {}}},
        {"[1,2,3]", Vertex{1, 2, 3, {}, {}, {}}},
        {R"({"x":1,"y":2,"mirror":null,"cap":null,"join":null})", Vertex{1, 2, 0, {}, {}, {}}},
        {R"({"x":1,"y":2,"mirror":"none"})", Vertex{1, 2, 0, HandleMirroring::none, {}, {}}},
        {R"({"x":1})", std::nullopt, "missing field `y`"},
        {"[]", std::nullopt, "invalid length 0, expected struct Vertex with 6 elements"},
        {R"({"x":1,"y":2,"mirror":"Angle"})", std::nullopt,
         "unknown variant `Angle`, expected one of `none`, `angle`, `angleAndLength`"},
    });
    // Indices are unsigned integers: -1 is refused for its value, 1.5 already for its type.
    // Left-out tangents are zero, but one that is given needs both numbers.
    read_cases<Segment>({
        {R"({"a":0,"b":5})", Segment{0, 5, {}, {}}},
        {R"({"a":0,"b":-1})", std::nullopt, "invalid value: integer `-1`, expected usize"},
        {R"({"a":1.5,"b":0})", std::nullopt, "invalid type: floating point `1.5`, expected usize"},
        {R"({"b":0})", std::nullopt, "missing field `a`"},
        {"[0]", std::nullopt, "invalid length 1, expected struct Segment with 4 elements"},
        {R"({"a":0,"b":1,"ta":[1]})", std::nullopt, "invalid length 1, expected a tuple of size 2"},
    });
    // `loops` must be there but may be empty, and a missing `winding` means nonZero. Variant names
    // are matched by exact case, so `evenodd` fails.
    read_cases<Region>({
        {R"({"loops":[[0,1,2]]})", Region{{{0, 1, 2}}, WindingRule::nonZero}},
        {R"({"loops":[]})", Region{}},
        {R"({"loops":[[0]],"winding":"evenodd"})", std::nullopt,
         "unknown variant `evenodd`, expected `nonZero` or `evenOdd`"},
        {R"({"winding":"evenOdd"})", std::nullopt, "missing field `loops`"},
        {R"({"loops":[[-2]]})", std::nullopt, "invalid value: integer `-2`, expected usize"},
        {R"({"loops":[7]})", std::nullopt, "invalid type: integer `7`, expected a sequence"},
    });
    // The unknown `version` is skipped and `regions` may be left out. Two array elements are
    // therefore enough, while one fails for want of `segments`.
    read_cases<VectorNetwork>({
        {R"({"vertices":[],"segments":[],"version":3})", VectorNetwork{}},
        {"[[],[]]", VectorNetwork{}},
        {"{}", std::nullopt, "missing field `vertices`"},
        {R"({"vertices":[]})", std::nullopt, "missing field `segments`"},
        {"[[]]", std::nullopt, "invalid length 1, expected struct VectorNetwork with 3 elements"},
        {R"({"vertices":{},"segments":[]})", std::nullopt, "invalid type: map, expected a sequence"},
    });
    // Every required member is present in both texts, which leaves the repetition as the only
    // reason to refuse them.
    refuses_duplicate<Vertex>(R"({"x":1,"x":2,"y":0})", "duplicate field `x`");
    refuses_duplicate<VectorNetwork>(R"({"vertices":[],"segments":[],"vertices":[]})", "duplicate field `vertices`");
    // Inside a node kind the network is buffered: its enumerations take the buffered forms.
    auto winding = from_content<Region>(R"({"loops":[],"winding":{"evenOdd":{}}})");
    // The test must stop here on a refusal, since the next line reads through the result.
    ASSERT_TRUE(winding) << winding.error();
    EXPECT_EQ(winding->winding, WindingRule::evenOdd);
    EXPECT_EQ(from_content<Region>(R"({"loops":[],"winding":null})").error().text,
              "invalid type: null, expected string or map");
    // Too many elements are refused as well as too few: four for a record of three.
    EXPECT_EQ(from_content<VectorNetwork>("[[],[],[],[]]").error().text, "invalid length 4, expected 3 elements in sequence");
}

// Reading and writing don't compare indices with the list sizes, so code that uses a network it
// has read must check them itself.
TEST(VectorForms, IndicesPastTheListsAreKeptAsWritten) {
    VectorNetwork n = two_point_network();
    n.segments.push_back(Segment{1, 99, {}, {}});
    // All bits set is 2^64 - 1, or 18446744073709551615. It fits neither a signed 64-bit integer
    // nor a double exactly, so a detour through either would change it.
    n.segments.push_back(Segment{~std::uint64_t{0}, 0, {}, {}});
    n.regions.push_back(Region{{{0, 7, 2}}, WindingRule::nonZero});
    const std::string text = text_of(n);
    // Pins the digits themselves, which a round trip alone would not show.
    EXPECT_NE(text.find(R"({"a":18446744073709551615,"b":0,)"), std::string::npos);
    round_trip(n);
}

}  // namespace
}  // namespace zelto
