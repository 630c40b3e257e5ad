// Layers read from text that repeat a paint list, a stroke, an effect list or their place in a layout share one record of it,
// read once: the values are those of a read of each layer alone, a text refused or too deep for the
// reader is read again for its error, a write to one layer's list leaves the others', and nothing is
// kept past the read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/paint.hpp"

namespace zelto {
namespace {

// A rectangle in `colour`, stroked, dashed, blurred and placed apart from its frame's layout, as the
// writer writes it.
std::string layer_text(NodeId id, Color colour) {
    Node n;
    n.id = id;
    n.name = "L";
    n.kind = RectangleKind{};
    n.width = 10;
    n.height = 20;
    n.set_fills({doc_solid_paint(colour)});
    n.set_strokes({doc_solid_paint(Color{0, 0, 0, 1})});
    n.stroke_mut().dashes = {10, 5};
    n.set_effects({Effect{LayerBlur{}, true}});
    n.child_layout_mut().absolute = true;
    return json_text_node(n);
}

// A rectangle whose fills are given as their text.
std::string fills_text(const std::string& fills) {
    return R"({"id":1,"name":"L","type":"rectangle","width":10,"height":20,"fills":)" + fills + "}";
}

CodecResult<Node> read_layer(const std::string& text, const ReadCtx& ctx) {
    JsonReader r(text);
    return codec_text_read<ValueCodec<Node>>(r, ctx);
}

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
// Its text differs from red's only past the bytes a kept text is first found by.
const Color kFaintRed{1, 0, 0, 0.5f};
const Color kColours[] = {kRed, kBlue, kFaintRed};

TEST(SharedMembersRead, RepeatedTextsShareOneRecordDistinctOnesTheirOwn) {
    std::string map = "{";
    for (NodeId id = 2; id < 11; ++id)
        map += (id > 2 ? "," : "") + ("\"" + std::to_string(id) + "\":") + layer_text(id, kColours[(id - 2) % 3]);
    map += "}";
    JsonReader r(map);
    auto nodes = json_de_node_map_f(r);
    ASSERT_TRUE(nodes) << nodes.error();
    const Node& red = *doc_nodes_get(*nodes, 2);
    const Node& blue = *doc_nodes_get(*nodes, 3);
    const Node& faint = *doc_nodes_get(*nodes, 4);
    for (NodeId id = 2; id < 11; ++id) {
        SCOPED_TRACE(id);
        const Node& n = *doc_nodes_get(*nodes, id);
        // Each as a read of the layer alone makes it.
        auto alone = read_layer(layer_text(id, kColours[(id - 2) % 3]), ReadCtx{});
        ASSERT_TRUE(alone) << alone.error();
        EXPECT_EQ(n, *alone);
        const Node& same = *doc_nodes_get(*nodes, 2 + (id - 2) % 3);
        EXPECT_EQ(&n.fills(), &same.fills());
        EXPECT_EQ(&n.strokes(), &red.strokes());
        EXPECT_EQ(&n.stroke(), &red.stroke());
        EXPECT_EQ(&n.effects(), &red.effects());
        EXPECT_EQ(&n.child_layout(), &red.child_layout());
    }
    for (const Node* other : {&blue, &faint}) {
        EXPECT_NE(&red.fills(), &other->fills());
        EXPECT_NE(red.fills(), other->fills());
    }
    EXPECT_EQ(faint.fills()[0], doc_solid_paint(kFaintRed));
    ASSERT_EQ(red.fills().size(), 1u);
    EXPECT_EQ(red.fills()[0], doc_solid_paint(kRed));
    EXPECT_EQ(blue.fills()[0], doc_solid_paint(kBlue));
    EXPECT_EQ(red.stroke().dashes, (std::vector<double>{10, 5}));
    EXPECT_EQ(red.effects().size(), 1u);
}

TEST(SharedMembersRead, ATextRefusedOrTooDeepIsReadAgain) {
    // A list refused is refused each time, in its words, under either reader's settings.
    const std::pair<std::string, std::string> refused[] = {
        {R"([{"type":"solid"}])", "missing field `color`"},
        {R"([{"type":"solid","color":[1,0,0],"opacity":1e39}])", "expected f32"},
    };
    for (const auto& [fills, words] : refused)
        for (const ReadCtx& ctx : {ReadCtx{}, kStoreRead, ReadCtx{}})
            for (int round = 0; round < 2; ++round) {
                SCOPED_TRACE(fills);
                auto e = read_layer(fills_text(fills), ctx);
                ASSERT_FALSE(e);
                EXPECT_NE(e.error().text.find(words), std::string::npos) << e.error();
            }
    // Beside layers whose lists are kept, in one map read.
    for (const auto& [fills, words] : refused) {
        SCOPED_TRACE(fills);
        std::string bad = fills_text(fills);
        bad.replace(bad.find("\"id\":1"), 6, "\"id\":3");
        const std::string map = "{\"1\":" + layer_text(1, kRed) + ",\"2\":" + layer_text(2, kRed) + ",\"3\":" + bad + "}";
        JsonReader r(map);
        auto e = json_de_node_map_f(r);
        ASSERT_FALSE(e);
        EXPECT_NE(e.error().text.find(words), std::string::npos) << e.error();
    }
    // Too deep for the reader left: refused as the read refuses it, not taken from what a shallower read kept.
    const std::string red = layer_text(1, kRed);
    ASSERT_TRUE(read_layer(red, ReadCtx{}));
    JsonReader shallow(red, 3);
    EXPECT_FALSE(codec_text_read<ValueCodec<Node>>(shallow, ReadCtx{}));
}

TEST(SharedMembersRead, AWriteToOneLayersListLeavesTheOthersAndNothingOutlivesItsRead) {
    const auto read_map = [](NodeId from) {
        std::string map = "{";
        for (NodeId id = from; id < from + 3; ++id)
            map += (id > from ? "," : "") + ("\"" + std::to_string(id) + "\":") + layer_text(id, kRed);
        map += "}";
        JsonReader r(map);
        return json_de_node_map_f(r);
    };
    auto first = read_map(2);
    ASSERT_TRUE(first) << first.error();
    Node a = *doc_nodes_get(*first, 2);
    const Node& b = *doc_nodes_get(*first, 3);
    ASSERT_EQ(&a.fills(), &b.fills());
    a.fills_mut()[0] = doc_solid_paint(kBlue);
    EXPECT_EQ(b.fills()[0], doc_solid_paint(kRed));
    EXPECT_EQ(a.fills()[0], doc_solid_paint(kBlue));
    // The next read keeps nothing of the last one's: its records are its own, of the same values.
    auto second = read_map(10);
    ASSERT_TRUE(second) << second.error();
    const Node& c = *doc_nodes_get(*second, 10);
    EXPECT_NE(&c.fills(), &b.fills());
    EXPECT_EQ(c.fills(), b.fills());
    // One layer read alone keeps nothing either.
    auto alone = read_layer(layer_text(1, kRed), ReadCtx{});
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->fills(), b.fills());
}

}  // namespace
}  // namespace zelto
