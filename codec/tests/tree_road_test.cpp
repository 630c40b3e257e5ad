// Value trees read member by member without their buffered content: the same layers, networks and
// refusals as the content road gives for the same tree.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "zelto/codec/json_text.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/tree_read.hpp"
#include "zelto/codec/union_read.hpp"
#include "zelto/codec/usize_codec.hpp"
#include "zelto/codec/vector_codec.hpp"

namespace zelto {
namespace {

// Layers and networks held as Json trees are read by two roads, and the results must match. One
// road reads the tree directly; the other first turns it into content and reads that. The tests
// start from a valid tree, change or replace parts of it, and pass both results to
// expect_roads_agree, which compares values on success and errors on refusal. Many trees are read
// at several starting depths, carried in the ReadCtx, so that nesting refusals are compared too. A
// fixture text that doesn't parse fails the test and yields a null Json.
Json parse(const char* text) {
    auto v = codec_parse_json(text);
    EXPECT_TRUE(v) << v.error();
    return v ? *v : Json();
}

// `depth` arrays around a number.
Json nested(int depth) {
    // Built from the inside out: depth 0 is the bare number 1, and depth 2 is [[1]].
    Json inner = 1;
    for (int i = 0; i < depth; ++i) inner = Json::array({std::move(inner)});
    return inner;
}

// The base layer mixes number forms on purpose: 100.0 beside 50, an x that fits only an unsigned
// 64-bit integer, and a y of -(2^53 + 1), which no double holds exactly. Optional members are
// given in some elements, left out in others, and once null. The cases below change one member of
// a copy, so this tree itself must stay readable.
Json vector_layer() {
    return parse(R"({"id":5,"name":"V","type":"vector","width":100.0,"height":50,
        "network":{"vertices":[{"x":1,"y":-2,"radius":2.5},{"x":0.125,"y":3.0,"mirror":"angle","cap":null},
                               {"x":18446744073709551615,"y":-9007199254740993}],
                   "segments":[{"a":0,"b":1,"ta":[1.5,-0.25],"tb":[-1,2]},{"a":1,"b":2}],
                   "regions":[{"loops":[[0,1]],"winding":"evenOdd"}]}})");
}

// The old road: the whole tree as content, then the content reader.
CodecResult<Node> by_content(const Json& v, const ReadCtx& ctx) {
    // Both steps get the same context, so levels already taken count while the content is built as
    // well as while it is read. A refusal from either step is the result.
    auto c = codec_tree_content(v, ctx);
    if (!c) return std::unexpected(std::move(c.error()));
    return ValueCodec<Node>::read_content(*c, ctx);
}

// Agreement is all that is checked, so a case that both roads wrongly accept or refuse would need
// its own expectation. When only one road succeeds, the message shows the error of the other. The
// two value types may differ as long as they compare equal.
template <class A, class B>
void expect_roads_agree(const CodecResult<A>& got, const CodecResult<B>& want) {
    ASSERT_EQ(got.has_value(), want.has_value()) << (got ? want.error() : got.error());
    if (got)
        EXPECT_EQ(*got, *want);
    else
        EXPECT_EQ(got.error(), want.error());
}

TEST(TreeRoad, LayersReadAsTheirContentReads) {
    Json layer = vector_layer();
    auto plain = ValueCodec<Node>::read(layer, ReadCtx{});
    ASSERT_TRUE(plain) << plain.error();
    // The literal rounds to -9007199254740992, the nearest double with an even last bit, and the
    // integer in the tree must round the same way.
    EXPECT_EQ(plain->as<VectorKind>()->network.vertices.at(2).y, -9007199254740993.0);

    // Each case changes the vector layer above by one member.
    struct Case {
        const char* key;
        Json value;
    };
    // A discarded value marks a member to remove. Null couldn't mark it, being a value that a
    // member can really have.
    const Json erase = Json::value_t::discarded;
    // The list pairs near misses, such as six transform numbers against seven, a known type number
    // against 99, and 126 nested arrays against 127. Members that no kind lists are included
    // because their nesting still has to be treated alike on both roads.
    for (const auto& [key, value] : std::to_array<Case>({
             {"id", erase},
             {"width", erase},
             {"width", "wide"},
             {"opacity", 0.5},
             {"opacity", 1e39},  // past the 32-bit range: refused, never an infinity
             {"blend", "multiply"},
             {"blend", Json::object({{"multiply", Json::object()}})},
             {"transform", Json::array({1, 0, 0, 1, 5, -6})},
             {"transform", Json::array({1, 0, 0, 1, 5, 6, 7})},
             {"guides", Json::array({Json::object({{"vertical", true}, {"offset", 4}})})},
             {"type", 9},
             {"type", 99},
             {"type", "Vector"},
             {"type", erase},
             {"network", erase},
             {"network", Json::array({Json::array(), Json::array()})},
             {"network", parse(R"({"vertices":[[1,2]],"segments":[]})")},
             {"network", parse(R"({"vertices":[[1,2,3,null,null,null,7]],"segments":[]})")},
             {"network", parse(R"({"vertices":[{"x":1}],"segments":[]})")},
             {"network", parse(R"({"vertices":[],"segments":[{"a":-1,"b":0}]})")},
             {"network", parse(R"({"vertices":[],"segments":[{"a":0,"b":0,"ta":[1,2,3]}]})")},
             {"network", parse(R"({"vertices":[],"segments":[{"a":0,"b":0,"ta":[1,"x"]}]})")},
             {"network", parse(R"({"vertices":[],"segments":[{"a":0,"b":0,"tb":[true,2]}]})")},
             {"network", parse(R"({"vertices":[],"segments":[],"regions":[{"loops":[[0,1.5]]}]})")},
             {"network", parse(R"({"vertices":[],"segments":[],"regions":[{"loops":[[0],{}],"winding":1}]})")},
             {"network", parse(R"({"vertices":[{"x":1,"y":2,"mirror":{"angle":{}}}],"segments":[],"extra":[[[]]]})")},
             {"unlisted", parse(R"({"deep":[[[[{"a":1}]]]]})")},
             {"unlisted", nested(126)},
             {"unlisted", nested(127)},
         })) {
        // A fresh copy for each case keeps the changes from adding up.
        Json v = layer;
        if (value.is_discarded())
            v.erase(key);
        else
            v[key] = value;
        // Starting with 100 levels taken leaves less room for nesting, so a tree accepted from
        // level 0 may be refused here, and both roads have to refuse it with the same error.
        for (int taken : {0, 100}) {
            SCOPED_TRACE(testing::Message() << key << " = " << value.dump().substr(0, 60) << ", " << taken << " levels taken");
            const ReadCtx ctx{false, taken};
            expect_roads_agree(ValueCodec<Node>::read(v, ctx), by_content(v, ctx));
        }
    }
}

TEST(TreeRoad, OtherKindsAndOwnMembersReadAsTheirContentReads) {
    // The three layers differ in kind and in the optional members they set: guides on the page,
    // fills on the text, children and plugin data on the frame.
    Node page;
    page.id = 1;
    page.name = "Page";
    PageKind sheet;
    sheet.guides = {Guide{true, 10}, Guide{false, -2.5}};
    page.kind = KindBox<PageKind>(std::move(sheet));
    Node text;
    text.id = 2;
    text.name = "T";
    text.kind = KindBox<TextData>(TextData{});
    text.set_fills({Paint{}});
    Node frame;
    frame.id = 3;
    frame.name = "F";
    frame.children = {4, 5};
    frame.kind = FrameKind{};
    frame.set_plugin_data({{"k", "v"}});
    for (const Node& n : {page, text, frame}) {
        SCOPED_TRACE(n.name);
        Json v = ValueCodec<Node>::write(n);
        // The tree comes straight from the value writer, with no text between. Comparing with n as
        // well catches a loss that both roads share.
        auto got = ValueCodec<Node>::read(v, ReadCtx{});
        expect_roads_agree(got, by_content(v, ReadCtx{}));
        if (got) {
            EXPECT_EQ(*got, n);
        }
        v["characters"] = "abc";  // a member of the text kind, unlisted in the others
        expect_roads_agree(ValueCodec<Node>::read(v, ReadCtx{}), by_content(v, ReadCtx{}));
    }
    // Not an object: the record's refusal, whatever the road.
    for (const Json& v : {Json::array({1, "x"}), Json(3), Json(nullptr)})
        expect_roads_agree(ValueCodec<Node>::read(v, ReadCtx{}), by_content(v, ReadCtx{}));
}

TEST(TreeRoad, NetworksReadAsTheirContentReads) {
    // The tree road alone, refusals included: no second road stands behind it here.
    using Net = ValueCodec<VectorNetwork>;
    const Json layer = vector_layer();
    // Records appear both as objects and as arrays in member order. In the regions value [[[[0]]]]
    // the brackets are, from the outside, the list of regions, one region, its loops and one loop.
    for (const Json& v : {
             layer.at("network"),
             parse(R"({"vertices":[[1,2]],"segments":[[0,0]],"regions":[[[[0]]]]})"),
             parse(R"({"vertices":[[1,2,3,null,null,null,7]],"segments":[]})"),
             parse(R"({"vertices":[{"x":1,"y":"2"}],"segments":[]})"),
             parse(R"({"vertices":[{"x":1,"y":2,"cap":"none","join":{"miter":null}}],"segments":[]})"),
             parse(R"({"vertices":[{"x":1,"y":2,"cap":3}],"segments":[]})"),
             parse(R"({"vertices":[],"segments":[{"a":0}]})"),
             parse(R"({"vertices":[],"segments":[{"a":0,"b":-3}]})"),
             parse(R"({"vertices":[],"segments":[{"a":0,"b":1,"ta":{"x":1}}]})"),
             parse(R"({"vertices":[],"segments":[{"a":0,"b":1,"ta":[1,2,3]}]})"),
             parse(R"({"vertices":[],"segments":[{"a":0,"b":1,"ta":[1]}]})"),
             parse(R"({"vertices":[],"segments":[],"regions":[{"loops":"x"}]})"),
             parse(R"({"vertices":[],"segments":[],"regions":[{"loops":[["0"]]}]})"),
             parse(R"({"vertices":[],"segments":[],"regions":[{"loops":[[0]],"winding":{"evenOdd":{}}}]})"),
             parse(R"({"vertices":{},"segments":[]})"),
             parse(R"({"segments":[]})"),
             Json("network"),
             Json::array({Json::array(), Json::array(), Json::array(), 1}),
         }) {
        // The later starting depths lie close together, so the few levels inside a network are cut
        // off at different points, and each cut must give the same error on both roads.
        for (int taken : {0, 125, 127, 128}) {
            SCOPED_TRACE(testing::Message() << v.dump().substr(0, 80) << ", " << taken << " levels taken");
            const ReadCtx ctx{true, taken};
            // The content is built from a fresh context, so the levels taken count only in the two
            // reads being compared and the content is there for each of them.
            auto content = codec_tree_content(v, ReadCtx{});
            ASSERT_TRUE(content) << content.error();
            expect_roads_agree(codec_tree_read<Net>(v, ctx), codec_content_read<Net>(*content, ctx));
        }
    }
    // The largest unsigned 64-bit number has to pass through the content without becoming signed
    // or a double. The -1 below tries the other side, a number no unsigned type can hold.
    const Json big = Json(std::numeric_limits<std::uint64_t>::max());
    auto content = codec_tree_content(big, ReadCtx{});
    ASSERT_TRUE(content);
    expect_roads_agree(codec_tree_read<UsizeCodec>(big, ReadCtx{}), codec_content_read<UsizeCodec>(*content, ReadCtx{}));
    expect_roads_agree(codec_tree_read<UsizeCodec>(Json(-1), ReadCtx{}),
                codec_content_read<UsizeCodec>(content_from_json(Json(-1)), ReadCtx{}));
}

}  // namespace
}  // namespace zelto
