// The node map's export value built by the pool's workers against the one built on one thread and
// the one read back from the text: the same value for any pool size, keys in text order, the
// reader's own error where a layer can't be read back.
#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "sink_values.hpp"
#include "zelto/codec/fig_value.hpp"
#include "zelto/codec/node_codec.hpp"

#include "mixed_layers.hpp"

namespace zelto {
namespace {

using test::alternately_nested;
using test::sink_text;

CodecResult<Json> on_one_thread(const NodeMap& map) {
    return codec_fig_tree([&](JsonSink& s) { json_text_node_map(s, map); });
}

CodecResult<Json> by_text(const NodeMap& map) {
    return codec_fig_tree_by_text([&](JsonSink& s) { json_text_node_map(s, map); });
}

// What the pool's value must equal: the one-thread and the by-text value with their sink texts,
// made once for every pool size tried.
struct Want {
    CodecResult<Json> value;
    std::string text;
};

std::vector<Want> wants_of(const NodeMap& map) {
    std::vector<Want> out;
    for (auto& v : {on_one_thread(map), by_text(map)}) out.push_back({v, v ? sink_text(*v) : std::string()});
    return out;
}

// Whether the pool built the value.
bool expect_same(const NodeMap& map, const std::vector<Want>& wants, const std::string& what) {
    SCOPED_TRACE(what);
    auto got = json_fig_node_map(map);
    const std::string got_text = got ? sink_text(*got) : std::string();
    for (const auto& [want, want_text] : wants) {
        EXPECT_EQ(got.has_value(), want.has_value());
        if (got.has_value() != want.has_value()) continue;
        if (!want) {
            EXPECT_EQ(got.error(), want.error());
            continue;
        }
        EXPECT_TRUE(*got == *want);
        EXPECT_TRUE(json_strict_eq(*got, *want));
        EXPECT_EQ(got_text, want_text);
    }
    return got.has_value();
}

bool expect_same(const NodeMap& map, const std::string& what) { return expect_same(map, wants_of(map), what); }

// The benchmark's mixed layers, with names past ASCII, negative zeros and frames among them.
Node mixed_layer(NodeId id) {
    Node n = bench::mixed_layer(id, id % 5);
    if (id % 3 == 0) n.name += " é名";
    if (id % 7 == 0) n.height = -0.0;
    if (id % 11 == 0) {
        n.kind = FrameKind{};
        n.children = {id + 1, id + 2};
    }
    return n;
}

NodeMap map_of(const std::vector<NodeId>& ids) {
    NodeMap map;
    for (NodeId id : ids) doc_nodes_insert(map, id, NodeRef::make(mixed_layer(id)));
    return map;
}

TEST(FigValueParallel, SameValueForEveryPoolSize) {
    std::mt19937_64 rng(23);
    std::vector<NodeId> ids;
    for (int i = 0; i < 3000; ++i) ids.push_back(rng() % 50000 + 1);
    // Ids past eight digits share their first eight bytes.
    for (NodeId id : {100000000ull, 10000000ull, 100000009ull, 1000000000ull, 18446744073709551615ull}) ids.push_back(id);
    const NodeMap big = map_of(ids);
    const NodeMap few = map_of({3, 1, 2});
    const auto big_wants = wants_of(big);
    const auto few_wants = wants_of(few);
    const auto empty_wants = wants_of(NodeMap{});
    for (int threads : {1, 2, 7}) {
        tbb::global_control pool(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(threads));
        const std::string with = std::to_string(threads) + " threads";
        expect_same(big, big_wants, "3005 layers, " + with);
        expect_same(few, few_wants, "3 layers, " + with);
        expect_same(NodeMap{}, empty_wants, "empty map, " + with);
    }
}

TEST(FigValueParallel, MapKeysInTextOrder) {
    auto v = json_fig_node_map(map_of({2, 10, 100, 1, 19, 9, 100000000, 10000000, 100000009, 1000000000}));
    ASSERT_TRUE(v);
    std::vector<std::string> keys;
    for (const auto& [k, layer] : v->items()) {
        keys.push_back(k);
        EXPECT_EQ(layer.at("id"), Json(std::stoull(k)));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "10", "100", "10000000", "100000000", "1000000000", "100000009", "19", "2", "9"}));

    auto empty = json_fig_node_map(NodeMap{});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->is_object());
    EXPECT_TRUE(empty->empty());
}

// A layer the text reader would refuse, among many: the whole export fails with the reader's error,
// as on one thread. Nesting counts the map's own level, so the limit falls where it did.
TEST(FigValueParallel, RefusedLayerGivesTheReadersError) {
    tbb::global_control pool(tbb::global_control::max_allowed_parallelism, 4);
    std::vector<NodeId> ids;
    for (NodeId id = 1; id <= 500; ++id) ids.push_back(id);
    const NodeMap plain = map_of(ids);
    NodeMap map = plain;
    Node bad = mixed_layer(250);
    bad.name = "cut \xc3";
    doc_nodes_insert(map, 250, NodeRef::make(std::move(bad)));
    EXPECT_FALSE(json_fig_node_map(map));
    expect_same(map, "name not UTF-8");

    int built = 0, refused = 0;
    for (int levels = 118; levels <= 128; ++levels) {
        NodeMap deep = plain;
        InstanceKind inst{2, {}};
        inst.props["deep"] = DocValue(alternately_nested(levels));
        Node n = mixed_layer(300);
        n.kind = KindBox<InstanceKind>(std::move(inst));
        doc_nodes_insert(deep, 300, NodeRef::make(std::move(n)));
        (expect_same(deep, "nested " + std::to_string(levels)) ? built : refused) += 1;
    }
    // The range crosses the limit.
    EXPECT_GT(built, 0);
    EXPECT_GT(refused, 0);
}

// Handed back whole: objects, arrays and plain values alike leave nothing behind (the leak check
// of the sanitizer build sees every block) and the caller's value is empty.
TEST(FigValueParallel, DroppedValuesAreFreedWhole) {
    tbb::global_control pool(tbb::global_control::max_allowed_parallelism, 4);
    std::vector<NodeId> ids;
    for (NodeId id = 1; id <= 2000; ++id) ids.push_back(id);
    auto map_value = json_fig_node_map(map_of(ids));
    ASSERT_TRUE(map_value);
    Json list = Json::array();
    for (int i = 0; i < 1000; ++i) list.push_back(Json::object({{"k", std::string(40, 'x')}, {"n", alternately_nested(3)}}));
    for (Json* v : {&*map_value, &list}) {
        codec_fig_tree_drop(std::move(*v));
        EXPECT_TRUE(v->is_null());
    }
    Json text = std::string(100, 'y');
    codec_fig_tree_drop(std::move(text));
    codec_fig_tree_drop(Json());
}

}  // namespace
}  // namespace zelto
