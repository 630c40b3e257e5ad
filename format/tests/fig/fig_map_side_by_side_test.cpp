// A page's layers mapped side by side in pieces give the tree, side lists and warnings of the walk in
// turn: a message made to spread its paints, outlines, instances, flows and counted warnings over
// many pieces, the mapping fuzz target's seeds, an exported file of a few thousand layers, and the
// cases where a limit met or a layer listed twice sends the run back to the walk in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "fig_map_builders.hpp"
#include "mixed_layers.hpp"
#include "zelto/format/fig/fig_export.hpp"
#include "zelto/format/fig/fig_map_parts.hpp"
#include "zelto/format/fig/fig_read.hpp"
#include "zelto/format/fig/kiwi_decode.hpp"
#include "zelto/format/fig/schema_text.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace fig_side_by_side {

using namespace figtest;

struct BothWays {
    FigMappedJson in_turn, pieces;
    // The pieces' tree holds the unplaced nodes their joins skip: more nodes than the walk in turn.
    bool joined = false;
};

BothWays map_both_ways(const KiwiValue& message, FigLimits limits = {}) {
    limits.side_by_side_records = std::numeric_limits<std::uint64_t>::max();
    const FigMapped in_turn = map_fig_message_limited(message, "D", limits);
    limits.side_by_side_records = 0;
    const FigMapped pieces = map_fig_message_limited(message, "D", limits);
    return {fig_mapped_json(in_turn), fig_mapped_json(pieces), pieces.file.node_count() > in_turn.file.node_count()};
}

void expect_same(const BothWays& r, const std::string& what) {
    EXPECT_EQ(r.pieces.file, r.in_turn.file) << what;
    EXPECT_EQ(r.pieces.warnings, r.in_turn.warnings) << what;
}

// "M 0 0 L 10 0 Z", and a path cut off after its first move.
const std::vector<std::uint8_t> kPath{0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x00, 0x00, 0x20, 0x41, 0, 0, 0, 0, 0x00};
const std::vector<std::uint8_t> kDamagedPath{0x01, 0, 0, 0, 0};

KiwiValue solid(float r) { return obj({{"type", en("SOLID")}, {"color", obj({{"r", f(r)}, {"a", f(1)}})}}); }

// The kth top-level layer of a page, 1:local: one of eight kinds in turn, naming shared styles, blobs
// and a component, with flows and kinds that warn (counted) among them.
KiwiValue page_layer(std::uint64_t local, std::uint64_t page, int k, std::string position) {
    const float shade = static_cast<float>(k % 10) / 10.0f;
    switch (k % 8) {
        case 0:
            return node(local, "RECTANGLE", static_cast<std::int64_t>(page), std::move(position),
                        {{"name", s("box " + std::to_string(k))}, {"fillPaints", arr({solid(shade), solid(1)})},
                         {"effects", arr({obj({{"type", en("DROP_SHADOW")}, {"radius", f(4)}})})}});
        case 1:
            return node(local, "RECTANGLE", static_cast<std::int64_t>(page), std::move(position),
                        {{"styleIdForFill", obj({{"guid", guid(1, 900 + static_cast<std::uint64_t>(k / 8 % 2))}})},
                         {"prototypeStartingPoint", obj({{"name", s("flow " + std::to_string(k))}, {"position", s(std::to_string(99 - k % 7))}})}});
        case 2:
            return node(local, "VECTOR", static_cast<std::int64_t>(page), std::move(position),
                        {{"fillGeometry", arr({obj({{"commandsBlob", u(0)}})})}, {"strokePaints", arr({solid(shade)})}});
        case 3:
            return node(local, "VECTOR", static_cast<std::int64_t>(page), std::move(position),
                        {{"fillGeometry", arr({obj({{"commandsBlob", u(1)}}), obj({{"commandsBlob", u(0)}, {"windingRule", en("ODD")}})})}});
        case 4:
            return node(local, "TEXT", static_cast<std::int64_t>(page), std::move(position),
                        {{"textData", obj({{"characters", s("Hi " + std::to_string(k))},
                                           {"characterStyleIDs", arr({u(0), u(2), u(2)})},
                                           {"styleOverrideTable", arr({obj({{"styleID", u(2)}, {"fillPaints", arr({solid(shade)})}})})}})}});
        case 5:
            return node(local, "INSTANCE", static_cast<std::int64_t>(page), std::move(position),
                        {{"name", s("copy " + std::to_string(k))},
                         {"symbolData", obj({{"symbolID", guid(1, 10)},
                                             {"symbolOverrides", arr({obj({{"guidPath", obj({{"guids", arr({guid(1, 11)})}})},
                                                                            {"name", s("inner " + std::to_string(k))},
                                                                            {"fillPaints", arr({solid(shade)})}})})}})}});
        case 6:
            return node(local, k % 3 ? "STICKY" : "TABLE", static_cast<std::int64_t>(page), std::move(position),
                        {{"textData", obj({{"characters", s("note")}})}});
        default:
            return node(local, "FRAME", static_cast<std::int64_t>(page), std::move(position), {{"name", s("frame")}});
    }
}

// Two pages of `layers` top-level layers each; a frame's child under every eighth; the component they
// instance and two fill styles off the pages; blobs 0 (a path) and 1 (a damaged one).
KiwiValue spread_message(int layers, bool shuffled = false) {
    std::vector<KiwiValue> records{node(0, "DOCUMENT", kNoParent, ""), node(1, "CANVAS", 0, "a"), node(2, "CANVAS", 0, "b"),
                                   node(10, "SYMBOL", 1, "!", {{"name", s("Button")}, {"symbolDescription", s("Press")}}),
                                   node(11, "RECTANGLE", 10, "a", {{"name", s("bg")}, {"fillPaints", arr({solid(0.5f)})}})};
    for (std::uint64_t style = 900; style < 902; ++style)
        records.push_back(node(style, "RECTANGLE", kNoParent, "",
                               {{"styleType", en("FILL")}, {"name", s("Style " + std::to_string(style))}, {"fillPaints", arr({solid(0.25f)})}}));
    std::uint64_t local = 1000;
    for (std::uint64_t page = 1; page <= 2; ++page) {
        for (int k = 0; k < layers; ++k) {
            char position[16];
            std::snprintf(position, sizeof position, "%05d", shuffled ? (k * 37) % layers : k);
            const std::uint64_t id = local++;
            records.push_back(page_layer(id, page, k, position));
            if (k % 8 == 7) records.push_back(node(local++, "ELLIPSE", static_cast<std::int64_t>(id), "a", {{"fillPaints", arr({solid(0.75f)})}}));
        }
    }
    return message(std::move(records), {{"blobs", arr({obj({{"bytes", KiwiValue::bytes(kPath)}}), obj({{"bytes", KiwiValue::bytes(kDamagedPath)}})})}});
}

TEST(FigMapSideBySide, PiecesMergeAsTheWalkInTurn) {
    for (const bool shuffled : {false, true}) {
        const std::string what = shuffled ? "children listed out of order" : "children listed in order";
        const KiwiValue m = spread_message(320, shuffled);
        const BothWays r = map_both_ways(m);
        EXPECT_TRUE(r.joined) << what;
        expect_same(r, what);
        const Json& first = r.in_turn.file["document"]["children"][0];
        ASSERT_EQ(first["children"].size(), 321u) << what << ": the component and the 320 layers";
        EXPECT_EQ(first["flowStartingPoints"].size(), 40u) << what;
        EXPECT_EQ(r.in_turn.file["styles"].size(), 2u) << what;
        // Warnings every piece met a few times, counted over them all.
        EXPECT_NE(std::find(r.in_turn.warnings.begin(), r.in_turn.warnings.end(), "damaged vector geometry was skipped (×80)"),
                  r.in_turn.warnings.end()) << what << ": " << Json(r.in_turn.warnings).dump();
    }
}

// Where the walk in turn meets a limit, or a layer is listed twice, the pieces can't tell where it would
// have stopped or which listing comes first: the run maps in turn.
TEST(FigMapSideBySide, ALimitMetOrALayerListedTwiceMapsInTurn) {
    const KiwiValue m = spread_message(64);
    struct Case {
        const char* what;
        FigLimits limits;
        const char* warning;
    };
    // Each page maps some 90 layers: each limit is met on the second page, where the pieces spend more
    // than is left, or on the first.
    std::vector<Case> cases;
    for (const std::uint64_t n : {100, 50}) {
        FigLimits layers, visits, output;
        layers.layers = n;
        visits.visits = n;
        output.output = n / 2;
        cases.push_back({"the layer limit", layers, "the file has more than"});
        cases.push_back({"the visit limit", visits, "the file has more than"});
        cases.push_back({"the output budget", output, "the file is too large to import completely; the rest was skipped"});
    }
    for (const Case& c : cases) {
        const BothWays r = map_both_ways(m, c.limits);
        expect_same(r, c.what);
        EXPECT_TRUE(std::any_of(r.in_turn.warnings.begin(), r.in_turn.warnings.end(),
                                [&](const std::string& w) { return w.starts_with(c.warning); })) << c.what;
    }
    FigLimits fits;
    fits.layers = 1'000;
    const BothWays within = map_both_ways(m, fits);
    EXPECT_TRUE(within.joined);
    expect_same(within, "within every limit");
    // 1:1000 again under the second page, listed there before its first record.
    KiwiValue twice = spread_message(64);
    std::vector<KiwiValue> records(twice.find("nodeChanges")->items().begin(), twice.find("nodeChanges")->items().end());
    records.push_back(node(1000, "RECTANGLE", 2, "", {{"name", s("again")}}));
    const KiwiValue listed_twice = message(std::move(records), {{"blobs", KiwiValue(*twice.find("blobs"))}});
    const BothWays r = map_both_ways(listed_twice);
    EXPECT_FALSE(r.joined);
    expect_same(r, "a layer listed twice");
    EXPECT_NE(std::find(r.in_turn.warnings.begin(), r.in_turn.warnings.end(), "layers listed under more than one parent were imported once"),
              r.in_turn.warnings.end());
    // The id's last record stands for it, in its first place.
    const Json& first = r.in_turn.file["document"]["children"][0]["children"];
    EXPECT_EQ(first[1]["id"], "1:1000");
    EXPECT_EQ(first[1]["name"], "again");
}

// Layers an earlier page's pieces produced, met again by a later page's pieces, are skipped there as
// the walk in turn skips them, and the pieces still join: without a document record every canvas is a
// page, and the second lies under a frame of the first, so the first maps its layers too.
TEST(FigMapSideBySide, LayersAnEarlierPageProducedAreSkippedInPieces) {
    const KiwiValue spread = spread_message(64);
    // The document, the first page, the second: the second now under the first page's frame 1:1007.
    std::vector<KiwiValue> records(spread.find("nodeChanges")->items().begin() + 1, spread.find("nodeChanges")->items().end());
    records[1] = node(2, "CANVAS", 1007, "b");
    const KiwiValue nested = message(std::move(records), {{"blobs", KiwiValue(*spread.find("blobs"))}});
    const BothWays r = map_both_ways(nested);
    EXPECT_TRUE(r.joined);
    expect_same(r, "a page under a layer of an earlier page");
    EXPECT_TRUE(std::any_of(r.in_turn.warnings.begin(), r.in_turn.warnings.end(), [](const std::string& w) {
        return w.starts_with("layers listed under more than one parent were imported once");
    })) << Json(r.in_turn.warnings).dump();
}

// The mapping fuzz target's seeds, read as it reads them, with its limits.
TEST(FigMapSideBySide, TheFuzzSeedsMapAsInTurn) {
    const auto schema = compile_schema_text(fig_export_schema_text());
    ASSERT_TRUE(schema);
    const auto root = kiwi_find_definition(*schema, "Message");
    ASSERT_TRUE(root);
    const auto dir = std::filesystem::path(ZELTO_SOURCE_DIR) / "format/fuzz/corpus/fig_map";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(data.empty()) << entry.path();
        const std::size_t blob = std::min<std::size_t>(data[0], data.size() - 1);
        KiwiReader reader(*schema, std::span<const std::uint8_t>(data.data() + 1 + blob, data.size() - 1 - blob),
                          KiwiLimits{100'000, 500'000});
        auto value = decode_kiwi_message(reader, *root, 0);
        ASSERT_TRUE(value) << entry.path();
        std::vector<std::uint8_t> blob_bytes(data.begin() + 1, data.begin() + 1 + static_cast<std::ptrdiff_t>(blob));
        std::vector<KiwiEntry> entries{{"blobs", arr({obj({{"bytes", KiwiValue::bytes(std::move(blob_bytes))}})})}};
        entries.insert(entries.end(), value->entries().begin(), value->entries().end());
        FigLimits limits;
        limits.depth = 16;
        limits.layers = 2'000;
        limits.visits = 20'000;
        limits.output = 200'000;
        expect_same(map_both_ways(KiwiValue::object(std::move(entries)), limits), entry.path().filename().string());
        ++seeds;
    }
    EXPECT_GE(seeds, 4);
}

// A file exported from a document of 3,000 mixed layers, read back: by default its page is mapped in
// pieces, and maps as in turn.
TEST(FigMapSideBySide, AnExportedFileMapsAsInTurn) {
    const auto exported = export_fig_file(bench::mixed_document(3000), std::nullopt);
    ASSERT_TRUE(exported) << exported.error().text;
    const auto file = fig_read_file(exported->bytes);
    ASSERT_TRUE(file) << file.error();
    ASSERT_GE(file->message.root.find("nodeChanges")->items().size(), FigLimits{}.side_by_side_records / 2);
    const BothWays r = map_both_ways(file->message.root);
    EXPECT_TRUE(r.joined);
    expect_same(r, "the exported file");
    EXPECT_EQ(r.in_turn.file["document"]["children"][0]["children"].size(), 3000u);
}

}  // namespace fig_side_by_side
}  // namespace zelto
