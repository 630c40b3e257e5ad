// A large node map read on several threads gives what one reader gives: the same layers, the same
// error with its line and column, the same place in the text afterwards.
#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <string>
#include <utility>
#include <vector>

#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/node_map_pieces.hpp"

namespace zelto {
namespace {

// The reader's cuts shrunk sixteenfold, with the maps: the text is cut into as many pieces as a
// map of megabytes is by default.
constexpr NodeMapPieces kSmallPieces{std::size_t{1} << 16, std::size_t{1} << 14};

// The layers of a map, in the text's order; an id may come twice.
using Entries = std::vector<std::pair<NodeId, Node>>;

Node layer(NodeId id, std::string name, double size, NodeKind kind) {
    Node n;
    n.id = id;
    n.name = std::move(name) + ' ' + std::to_string(id);
    n.width = size;
    n.height = size;
    n.kind = std::move(kind);
    return n;
}

Node text_layer(NodeId id) {
    TextData d;
    d.characters = "Runs of styled text, number " + std::to_string(id);
    for (std::uint64_t r = 0; r < 4; ++r) {
        TextStyle st = d.style;
        st.font_size = 12 + static_cast<double>(r);
        d.runs.push_back(StyleRun{r * 4, r * 4 + 3, st});
    }
    Node n = layer(id, "Text", 200, KindBox<TextData>(std::move(d)));
    n.parent = 1;
    return n;
}

// Its props are a map keyed by digits whose values are objects, as the map's own entries are.
Node component_layer(NodeId id) {
    ComponentKind k;
    for (int p = 1; p <= 40; ++p) k.props[std::to_string(p)] = PropText{"default " + std::to_string(p)};
    return layer(id, "Component", 50, KindBox<ComponentKind>(std::move(k)));
}

// Every `component_every`-th layer a component (0: none); a few ids repeated late.
Entries layers(NodeId count, NodeId component_every, bool repeats) {
    Entries out;
    for (NodeId id = 1; id <= count; ++id)
        out.emplace_back(id, component_every && id % component_every == 0 ? component_layer(id) : text_layer(id));
    if (repeats)
        for (NodeId id = 5; id <= count; id += count / 7) {
            Node again = text_layer(id);
            again.name = "Again";
            out.emplace_back(id, std::move(again));
        }
    return out;
}

std::string map_text(const Entries& entries) {
    std::string t = "{";
    for (const auto& [id, n] : entries) {
        if (t.size() > 1) t += ',';
        t += '"' + std::to_string(id) + "\":" + json_text_node(n);
    }
    return t + '}';
}

// Blanks and line breaks between tokens (the layers' texts hold no `,"` or `":` of their own).
std::string spaced(std::string_view t) {
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == ',' && t[i + 1] == '"') {
            out += ",\n  ";
        } else if (t[i] == ':' && t[i - 1] == '"') {
            out += " :\t";
        } else {
            out += t[i];
        }
    }
    return out;
}

// The map as the member of a document, with members after it that hold the same key pattern.
std::string document(std::string_view map) {
    std::string t = "{\"name\":\"d\",\"nodes\":";
    t += map;
    t += ",\"tail\":{";
    for (int i = 1; i <= 1250; ++i) t += (i > 1 ? ",\"" : "\"") + std::to_string(i) + "\":{\"a\":[1,2]}";
    return t + "},\"next_id\":9}";
}

struct Read {
    CodecResult<NodeMap> map;
    std::size_t offset = 0;
    int depth = 0;
    std::string rest;  // the reader's read of what follows, to the end
};

// The keys of the members left in the object, then the end of the text; or the first error.
std::string rest_of(JsonReader& r, bool first) {
    std::string out;
    std::string_view key;
    for (;;) {
        auto more = r.next_key(first, key);
        if (!more) return more.error().text;
        if (!*more) break;
        out += std::string(key) + ';';
        if (auto e = r.colon(); !e) return e.error().text;
        if (auto e = r.skip(); !e) return e.error().text;
    }
    if (auto e = r.finish(); !e) return e.error().text;
    return out;
}

// Reads the `nodes` member of `doc` with the pool pinned to `threads`.
Read read_nodes(const std::string& doc, std::size_t threads) {
    tbb::global_control pin(tbb::global_control::max_allowed_parallelism, threads);
    JsonReader r(doc);
    bool first = true;
    std::string_view key;
    EXPECT_TRUE(r.begin_object());
    EXPECT_TRUE(r.next_key(first, key));
    EXPECT_TRUE(r.colon());
    EXPECT_TRUE(r.skip());
    EXPECT_TRUE(r.next_key(first, key));
    EXPECT_EQ(key, "nodes");
    EXPECT_TRUE(r.colon());
    Read out{json_de_node_map_f(r, kSmallPieces), r.offset(), r.depth_left(), {}};
    if (out.map) out.rest = rest_of(r, first);
    return out;
}

std::string map_out(const NodeMap& m) {
    std::string t;
    JsonSink s(t);
    json_text_node_map(s, m);
    return t;
}

TEST(NodeMapParallelRead, GivesTheOneByOneMapAndPlaceOnEveryPoolSize) {
    struct Case {
        const char* what;
        std::string map;
    };
    const std::vector<Case> cases{
        {"text layers", map_text(layers(200, 0, false))},
        {"blanks between tokens", spaced(map_text(layers(200, 0, false)))},
        {"digit-keyed maps inside layers", map_text(layers(140, 2, false))},
        {"digit-keyed maps in every layer, spaced", spaced(map_text(layers(100, 1, false)))},
        {"repeated ids", map_text(layers(200, 5, true))},
    };
    EXPECT_EQ(NodeMapPieces{}.parallel_from, std::size_t{1} << 20);
    EXPECT_EQ(NodeMapPieces{}.piece_bytes, std::size_t{1} << 18);
    for (const auto& c : cases) {
        ASSERT_GT(c.map.size(), 3 * kSmallPieces.parallel_from) << c.what;
        const std::string doc = document(c.map);
        const Read one = read_nodes(doc, 1);
        ASSERT_TRUE(one.map) << c.what << ": " << one.map.error();
        EXPECT_EQ(one.rest, "tail;next_id;") << c.what;
        EXPECT_EQ(one.offset, doc.find(",\"tail\"")) << c.what;
        const std::string one_out = map_out(*one.map);
        for (std::size_t threads : {2, 7}) {
            const Read many = read_nodes(doc, threads);
            ASSERT_TRUE(many.map) << c.what << " on " << threads << ": " << many.map.error();
            EXPECT_EQ(many.map->size(), one.map->size()) << c.what;
            EXPECT_EQ(map_out(*many.map), one_out) << c.what << " on " << threads;
            EXPECT_EQ(many.offset, one.offset) << c.what;
            EXPECT_EQ(many.depth, one.depth) << c.what;
            EXPECT_EQ(many.rest, one.rest) << c.what;
        }
    }
    // The later of two entries under one id stays, as one reader keeps it.
    const Read dup = read_nodes(document(map_text(layers(200, 5, true))), 7);
    ASSERT_TRUE(dup.map);
    EXPECT_EQ(doc_nodes_get(*dup.map, 5)->name, "Again");
}

TEST(NodeMapParallelRead, FaultAnywhereGivesTheOneByOneError) {
    const std::string base = spaced(map_text(layers(170, 3, false)));
    // The layer whose text holds `at` of the map's text, for a fault placed in it.
    auto layer_at = [&](double at) {
        return base.rfind(",\n  \"", base.find("{\"id\" :\t", static_cast<std::size_t>(at * static_cast<double>(base.size()))));
    };
    struct Case {
        const char* what;
        double at;
        std::string_view from;
        std::string_view to;
    };
    const std::vector<Case> cases{
        {"a wrong type late", 0.93, "\"width\" :\t200.0", "\"width\" :\t\"wide\""},
        {"a missing comma late", 0.81, ",\n  \"height\"", " \"height\""},
        {"a bad key in the middle", 0.52, ",\n  \"", ",\n  \"x"},
        {"a stray bracket early", 0.07, "\"name\" :\t", "\"name\" :\t]"},
        {"a fault in a nested map", 0.66, ",\n  \"2\" :\t{", ",\n  \"2\" :\t{,"},
    };
    for (const auto& c : cases) {
        std::string map = base;
        const std::size_t at = map.find(c.from, layer_at(c.at));
        ASSERT_NE(at, std::string::npos) << c.what;
        map.replace(at, c.from.size(), c.to);
        const std::string doc = document(map);
        const Read one = read_nodes(doc, 1);
        ASSERT_FALSE(one.map) << c.what;
        EXPECT_NE(one.map.error().text.find(" at line "), std::string::npos) << one.map.error();
        for (std::size_t threads : {2, 7}) {
            const Read many = read_nodes(doc, threads);
            ASSERT_FALSE(many.map) << c.what;
            EXPECT_EQ(many.map.error(), one.map.error()) << c.what << " on " << threads;
            EXPECT_EQ(many.offset, one.offset) << c.what;
        }
    }
    // A value nested near the limit and one past it, late in the map: the same outcome on each road
    // (the first is read on a pool thread's stack).
    for (std::size_t depth : {120, 200}) {
        std::string map = base;
        map.insert(map.find("\"name\" :\t", layer_at(0.9)), "\"deep\" :\t" + std::string(depth, '[') + std::string(depth, ']') + ',');
        const std::string doc = document(map);
        const Read one = read_nodes(doc, 1);
        const Read many = read_nodes(doc, 7);
        ASSERT_EQ(one.map.has_value(), many.map.has_value()) << depth;
        if (one.map) {
            EXPECT_EQ(map_out(*many.map), map_out(*one.map));
        } else {
            EXPECT_EQ(many.map.error(), one.map.error());
        }
        EXPECT_EQ(many.offset, one.offset);
        if (depth == 200) {
            ASSERT_FALSE(one.map);
            EXPECT_NE(one.map.error().text.find("recursion limit"), std::string::npos) << one.map.error();
        }
    }

    // The text ends inside the map, far into its last piece.
    const std::string cut = "{\"name\":\"d\",\"nodes\":" + base.substr(0, base.size() * 9 / 10);
    const Read one = read_nodes(cut, 1);
    ASSERT_FALSE(one.map);
    const Read many = read_nodes(cut, 7);
    ASSERT_FALSE(many.map);
    EXPECT_EQ(many.map.error(), one.map.error());
}

}  // namespace
}  // namespace zelto
