// Exchange files built from bytes, read through the whole import, and the mapping's budgets on inputs made to
// multiply work: many variable records under a component instanced many times, and instances nested deep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "fig_map_builders.hpp"
#include "fig_test_schema.hpp"
#include "layers_by_name.hpp"
#include "zelto/curves/svg_path.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/format/fig/fig_map_parts.hpp"
#include "zelto/format/fig/fig_read.hpp"

namespace zelto {
namespace {

using namespace figtest;

KiwiValue moved(float x, float y) {
    return obj({{"m00", f(1)}, {"m01", f(0)}, {"m02", f(x)}, {"m10", f(0)}, {"m11", f(1)}, {"m12", f(y)}});
}
KiwiValue with_type(KiwiValue message) {
    message.entries().insert(message.entries().begin(), {"type", en("NODE_CHANGES")});
    return message;
}

TEST(FigImportBytes, ConnectorsFromBytesBecomeStraightVectorLayers) {
    struct Case {
        const char* what;
        KiwiValue start, end;
        double x, y, w, h;
        std::vector<std::pair<double, double>> points;
    };
    const auto free_end = [](float x, float y) { return obj({{"position", vec(x, y)}}); };
    const auto on_box = [](float rx, float ry) { return obj({{"endpointNodeID", guid(1, 30)}, {"relativePosition", vec(rx, ry)}}); };
    const Case cases[] = {
        {"free ends", free_end(10, 50), free_end(30, 20), 10, 20, 20, 30, {{0, 30}, {20, 0}}},
        // The box is 100 by 40 at (10, 20): its centre and its bottom-left corner.
        {"ends on a layer", on_box(0.5f, 0.5f), on_box(0, 1), 10, 40, 50, 20, {{50, 0}, {0, 20}}},
    };
    for (const Case& c : cases) {
        const KiwiValue message = with_type(one_page(
            {node(30, "RECTANGLE", 1, "a", {{"name", s("box")}, {"size", vec(100, 40)}, {"transform", moved(10, 20)}}),
             node(20, "CONNECTOR", 1, "b",
                  {{"name", s("link")}, {"connectorStart", c.start}, {"connectorEnd", c.end},
                   {"connectorStartCap", en("ARROW_LINES")}, {"connectorLineStyle", en("STRAIGHT")}})}));
        const auto bytes = fig_bytes::fig_file_of(message);
        ASSERT_TRUE(is_fig_file(bytes)) << c.what;
        auto imported = import_fig_file(bytes, "Links");
        ASSERT_TRUE(imported) << c.what << ": " << imported.error();
        EXPECT_EQ(imported->warnings, std::vector<std::string>{"connector layers import as vectors"}) << c.what;
        const auto layers = test_layers::layers_by_name(imported->document);
        const auto link = std::find_if(layers.begin(), layers.end(), [](const auto& l) { return l.first.second == "link"; });
        ASSERT_NE(link, layers.end()) << c.what;
        EXPECT_EQ(link->second.kind, "vector") << c.what;
        const Node& n = *link->second.node;
        EXPECT_DOUBLE_EQ(n.transform.m[4], c.x) << c.what;
        EXPECT_DOUBLE_EQ(n.transform.m[5], c.y) << c.what;
        EXPECT_DOUBLE_EQ(n.width, c.w) << c.what;
        EXPECT_DOUBLE_EQ(n.height, c.h) << c.what;
        const auto* kind = std::get_if<KindBox<VectorKind>>(&n.kind);
        ASSERT_NE(kind, nullptr) << c.what;
        const VectorKind* vector = &**kind;
        ASSERT_EQ(vector->network.vertices.size(), c.points.size()) << c.what;
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_DOUBLE_EQ(vector->network.vertices[i].x, c.points[i].first) << c.what << " point " << i;
            EXPECT_DOUBLE_EQ(vector->network.vertices[i].y, c.points[i].second) << c.what << " point " << i;
        }
        EXPECT_EQ(vector->network.segments.size(), 1u) << c.what;
    }
}

// A component holding many variable records and one rectangle, and that many instances of it on the page.
KiwiValue instanced_variables(std::uint64_t variables, std::uint64_t instances) {
    std::vector<KiwiValue> nodes{node(10, "SYMBOL", 1, "a"), node(11, "RECTANGLE", 10, "a")};
    nodes.reserve(variables + instances + 2);
    for (std::uint64_t i = 0; i < variables; ++i) nodes.push_back(node(100 + i, i % 1000 ? "VARIABLE" : "VARIABLE_SET", 10, "b"));
    for (std::uint64_t i = 0; i < instances; ++i) {
        nodes.push_back(node(1'000'000 + i, "INSTANCE", 1, "c", {{"symbolData", obj({{"symbolID", guid(1, 10)}})}}));
    }
    return one_page(std::move(nodes));
}

TEST(FigMapBudgets, VariableRecordsUnderAComponentInstancedManyTimesCostNoVisits) {
    FigLimits limits;
    limits.layers = 5'000;
    limits.visits = 10 * limits.layers;
    // 2,000 instances of two layers each fit; walking the variable records for each would take 200 million visits.
    const auto fits = map_fig_message_limited(instanced_variables(100'000, 2'000), "D", limits);
    EXPECT_TRUE(fits.warnings.empty()) << fits.warnings.front();
    // Past the layer limit the walk stops there, with the limit's text once.
    const auto over = map_fig_message_limited(instanced_variables(100'000, 6'000), "D", limits);
    EXPECT_EQ(over.warnings, std::vector<std::string>{"the file has more than 5000 layers; the rest were skipped"});
}

// Components 1:100 ... 1:100+depth-1, each but the first holding an instance of the one before, the first a
// rectangle; one instance of the last on the page carries `overrides` records, each renaming the rectangle
// through the whole chain.
KiwiValue nested_instances(std::uint64_t depth, std::uint64_t overrides) {
    std::vector<KiwiValue> nodes{node(100, "SYMBOL", 1, "a"), node(99, "RECTANGLE", 100, "a", {{"name", s("leaf")}})};
    std::vector<KiwiValue> path;
    for (std::uint64_t k = 1; k < depth; ++k) {
        nodes.push_back(node(100 + k, "SYMBOL", 1, "a"));
        nodes.push_back(node(10'000 + k, "INSTANCE", 100 + k, "a", {{"symbolData", obj({{"symbolID", guid(1, 100 + k - 1)}})}}));
    }
    for (std::uint64_t k = depth - 1; k >= 1; --k) path.push_back(guid(1, 10'000 + k));
    path.push_back(guid(1, 99));
    std::vector<KiwiValue> records;
    for (std::uint64_t i = 0; i < overrides; ++i) {
        records.push_back(obj({{"guidPath", obj({{"guids", arr(path)}})}, {"name", s("renamed " + std::to_string(i))}}));
    }
    nodes.push_back(node(50, "INSTANCE", 1, "b",
                         {{"symbolData", obj({{"symbolID", guid(1, 100 + depth - 1)}, {"symbolOverrides", arr(std::move(records))}})}}));
    return one_page(std::move(nodes));
}

TEST(FigMapBudgets, DeeplyNestedInstancesShareTheirParentsOverrides) {
    // Each record costs one unit of the output budget once; a nested instance that took its own copy of its
    // parent's records would spend them again at every level.
    constexpr std::uint64_t kDepth = 120;
    constexpr std::uint64_t kRecords = 400;
    FigLimits limits;
    limits.output = kRecords;
    const auto fits = map_fig_message_limited(nested_instances(kDepth, kRecords), "D", limits);
    EXPECT_TRUE(fits.warnings.empty()) << fits.warnings.front();
    limits.output = kRecords - 1;
    const auto over = map_fig_message_limited(nested_instances(kDepth, kRecords), "D", limits);
    EXPECT_EQ(over.warnings, std::vector<std::string>{"the file is too large to import completely; the rest was skipped"});
}

// Outline blobs open as the path text of the same commands opens (coordinates here are exact in 32
// bits: a blob's float is taken as it is, not as its shortest text): a subpath after a close starts
// at the closed one's start, and a path that doesn't start with a move is skipped with its warning.
TEST(FigImportBytes, OutlineBlobsOpenAsTheirPathTextWould) {
    const auto blob_of = [](std::initializer_list<std::pair<std::uint8_t, std::vector<float>>> list) {
        std::vector<std::uint8_t> b;
        for (const auto& [command, floats] : list) {
            b.push_back(command);
            for (const float v : floats) {
                std::uint32_t bits;
                std::memcpy(&bits, &v, 4);
                for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
            }
        }
        return b;
    };
    struct Case {
        std::vector<std::uint8_t> blob;
        const char* text;  // what the blob's commands read as; none when it is skipped
    };
    const Case cases[] = {
        {blob_of({{1, {0, 0}}, {2, {10.5f, 0}}, {4, {10, 2, 8, 6, 0.25f, 10}}, {0, {}}}), "M 0 0 L 10.5 0 C 10 2 8 6 0.25 10 Z"},
        {blob_of({{1, {0, 0}}, {2, {10, 0}}, {2, {10, 10}}, {0, {}}, {3, {0, 5, 0, 10}}, {0, {}}}),
         "M 0 0 L 10 0 L 10 10 Z Q 0 5 0 10 Z"},
        {blob_of({{2, {10, 0}}, {2, {10, 10}}}), nullptr},
    };
    for (const Case& c : cases) {
        const char* what = c.text ? c.text : "no move first";
        KiwiValue message = with_type(one_page({node(
            20, "VECTOR", 1, "a",
            {{"name", s("shape")}, {"size", vec(20, 20)}, {"fillGeometry", arr({obj({{"commandsBlob", u(0)}})})}})}));
        message.entries().push_back({"blobs", arr({obj({{"bytes", KiwiValue::bytes(c.blob)}})})});
        auto imported = import_fig_file(fig_bytes::fig_file_of(message), "Shapes");
        ASSERT_TRUE(imported) << what << ": " << imported.error();
        const auto layers = test_layers::layers_by_name(imported->document);
        const auto shape = std::find_if(layers.begin(), layers.end(), [](const auto& l) { return l.first.second == "shape"; });
        ASSERT_NE(shape, layers.end()) << what;
        if (!c.text) {
            EXPECT_EQ(imported->warnings, std::vector<std::string>{"invalid or oversized vector path data was skipped"});
            continue;
        }
        EXPECT_EQ(imported->warnings, std::vector<std::string>{}) << what;
        const auto* kind = std::get_if<KindBox<VectorKind>>(&shape->second.node->kind);
        ASSERT_NE(kind, nullptr) << what;
        auto text_path = parse_svg_path(c.text);
        ASSERT_TRUE(text_path) << what;
        EXPECT_EQ((*kind)->network, doc_network_from_path(*text_path)) << what;
    }
}

}  // namespace
}  // namespace zelto
