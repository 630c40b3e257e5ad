// A large node map read on several threads gives what one reader gives: the same layers, the same
// error with its line and column, the same place in the text afterwards; so does one whose pieces
// were read while its text still arrived.
#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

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

// `doc` arriving into a buffer `chunk` bytes at a time, the early read told of each step: what lies
// past the bytes told is junk, so a piece that read past them would not give the map.
struct Arriving {
    std::string buffer;
    NodeMapEarlyRead early{kSmallPieces};
    Arriving(const std::string& doc, std::size_t chunk, std::size_t stated, std::size_t drop_at = 0)
        : buffer(std::max(doc.size(), stated), '#') {
        for (std::size_t at = 0; at < doc.size();) {
            const std::size_t n = std::min(chunk, doc.size() - at);
            std::copy_n(doc.data() + at, n, buffer.data() + at);
            at += n;
            if (at == drop_at) early.drop();
            early.arrived(buffer.data(), at, stated, at == doc.size());
        }
        buffer.resize(doc.size());
    }
};

// read_nodes over the arrived text, its pieces taken from the early read.
Read read_nodes_early(const std::string& doc, std::size_t threads, std::size_t chunk, std::size_t stated,
                      std::size_t drop_at = 0) {
    tbb::global_control pin(tbb::global_control::max_allowed_parallelism, threads);
    Arriving a(doc, chunk, stated, drop_at);
    NodeMapEarlyUse use(a.early);
    Read out = read_nodes(a.buffer, threads);
    // The pieces are taken once: a second read of the text reads on its own, to the same end.
    const Read again = read_nodes(a.buffer, threads);
    EXPECT_EQ(again.map.has_value(), out.map.has_value());
    EXPECT_EQ(again.offset, out.offset);
    return out;
}

// A text whose map stands behind another member of its size: the early cuts fall in that member.
std::string map_second(std::string_view map) {
    std::string t = "{\"styles\":{";
    for (int i = 1; i <= 4000; ++i) t += (i > 1 ? ",\"" : "\"") + std::to_string(i) + "\":{\"a\":[1,2]}";
    t += "},\"nodes\":";
    t += map;
    return t + ",\"next_id\":9}";
}

// One layer whose text is larger than a chunk and than a piece, in the middle of the map.
std::string with_large_layer(NodeId count) {
    Entries e = layers(count, 0, false);
    TextData d;
    d.characters = std::string(300000, 'w');
    e[count / 2].second.kind = KindBox<TextData>(std::move(d));
    return map_text(e);
}

TEST(NodeMapParallelRead, PiecesReadWhileTheTextArrivesGiveTheWholeTextsRead) {
    const std::string base = spaced(map_text(layers(170, 3, false)));
    auto fault = [&](double at, std::string_view from, std::string_view to) {
        std::string map = base;
        const std::size_t layer = base.rfind(",\n  \"", base.find("{\"id\" :\t", static_cast<std::size_t>(at * static_cast<double>(base.size()))));
        map.replace(map.find(from, layer), from.size(), to);
        return document(map);
    };
    const std::string plain = document(map_text(layers(200, 0, false)));
    struct Case {
        const char* what;
        std::string doc;
        std::size_t chunk;
        // The size the early read is told the text will have (0: its own).
        std::size_t stated = 0;
        std::size_t drop_at = 0;
    };
    const std::vector<Case> cases{
        {"chunks far smaller than a piece", plain, 4093},
        {"chunks of about a piece", plain, 16411},
        {"the text told whole at once", plain, std::size_t{1} << 30},
        {"digit-keyed maps inside layers, spaced", document(spaced(map_text(layers(100, 1, false)))), 7919},
        {"repeated ids", document(map_text(layers(200, 5, true))), 9973},
        {"a layer larger than a chunk and a piece", document(with_large_layer(200)), 4093},
        {"the map behind a member of its size", map_second(map_text(layers(200, 2, false))), 6007},
        {"a stated size larger than the text", plain, 8191, plain.size() * 2},
        {"a stated size smaller than the text", plain, 8191, plain.size() / 3},
        {"the buffer dropped halfway", plain, 4096, 0, 4096 * 100},
        {"a wrong type late", fault(0.93, "\"width\" :\t200.0", "\"width\" :\t\"wide\""), 4093},
        {"a missing comma in the middle", fault(0.52, ",\n  \"height\"", " \"height\""), 4093},
        {"a stray bracket early", fault(0.07, "\"name\" :\t", "\"name\" :\t]"), 16411},
        {"a fault in a nested map", fault(0.66, ",\n  \"2\" :\t{", ",\n  \"2\" :\t{,"), 7919},
        {"the text ending inside the map", "{\"name\":\"d\",\"nodes\":" + base.substr(0, base.size() * 9 / 10), 4093},
    };
    for (const auto& c : cases) {
        const Read one = read_nodes(c.doc, 1);
        for (std::size_t threads : {2, 7}) {
            SCOPED_TRACE(fmt::format("{} on {}", c.what, threads));
            const Read early = read_nodes_early(c.doc, threads, c.chunk, c.stated ? c.stated : c.doc.size(), c.drop_at);
            ASSERT_EQ(early.map.has_value(), one.map.has_value());
            if (one.map) {
                EXPECT_EQ(map_out(*early.map), map_out(*one.map));
                EXPECT_EQ(early.rest, one.rest);
            } else {
                EXPECT_NE(one.map.error().text.find(" at line "), std::string::npos) << one.map.error();
                EXPECT_EQ(early.map.error(), one.map.error());
            }
            EXPECT_EQ(early.offset, one.offset);
            EXPECT_EQ(early.depth, one.depth);
        }
    }
}

}  // namespace
}  // namespace zelto
