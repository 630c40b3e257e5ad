// Outline geometry from path blobs.
#include <array>
#include <cmath>
#include <cstring>

#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

namespace {

// Decodes path blobs into Bezier paths and gives layers their fill and stroke outlines.
// map_path_list reads one list of blob references, takes each path from the cache in the context,
// charges it to the output budget and stores the finished list in ctx.geometries, with its index
// recorded for the node. fig_map_geometry runs this for both lists first, since its handling of
// vectors then looks at which outlines the node received.
constexpr std::string_view kDamaged = "damaged vector geometry was skipped";
// Floats that follow each command byte: none for close, two for move and line, four for a
// quadratic and six for a cubic. A cubic thus takes 25 bytes with its command.
constexpr std::array<int, 5> kFloats{0, 2, 2, 4, 6};

// The index must already be checked against the blob count. Damaged results are cached too, so a
// bad blob isn't decoded again each time a layer refers to it.
const FigPath& cached_path(FigMapContext& ctx, std::uint64_t index) {
    auto it = ctx.path_cache.find(index);
    if (it == ctx.path_cache.end()) it = ctx.path_cache.emplace(index, fig_path_decode(ctx.index().blobs[index])).first;
    return it->second;
}

void map_path_list(FigMapContext& ctx, FigOut node, FigLayerStack stack, std::string_view field) {
    const KiwiValue* list = fig_layer_field(stack, field);
    if (!list || !list->is(KiwiValue::Kind::Array)) return;
    MappedGeometry paths;
    for (const KiwiValue& e : list->items()) {
        if (!e.is(KiwiValue::Kind::Object)) continue;
        const auto index = fig_u64(e.find("commandsBlob"));
        if (!index || *index >= ctx.index().blobs.size()) continue;
        const FigPath& path = cached_path(ctx, *index);
        if (path.damaged) {
            fig_warn(ctx, kDamaged);
            continue;
        }
        if (path.path->empty()) continue;
        // Charged per use, even for a cached path: two layers sharing a path of 100 commands spend
        // 200. Leaving the loop rather than the function keeps the paths gathered so far.
        if (!fig_spend_output(ctx, path.commands)) break;
        paths.push_back({path.path, fig_text(e.find("windingRule")) == "ODD" ? WindingRule::evenOdd : WindingRule::nonZero});
    }
    if (paths.empty()) return;
    ctx.geometries.push_back(std::move(paths));
    fig_put_place(node, ctx.places.geometries, field, ctx.geometries.size() - 1);
}

}  // namespace

// One error discards the whole path, including commands already read. An empty blob is not damaged
// and gives an empty path with no commands.
FigPath fig_path_decode(std::span<const std::uint8_t> blob) {
    const auto damaged = [] { return FigPath{std::make_shared<const BezPath>(), 0, true}; };
    BezPath out;
    std::uint64_t commands = 0;
    Point start{};
    bool closed = false;
    std::size_t at = 0;
    while (at < blob.size()) {
        // The byte is checked before it indexes kFloats, which has entries for 0 to 4.
        if (++commands > kFigMaxPathCommands || blob[at] > 4) return damaged();
        const std::uint8_t command = blob[at++];
        std::array<double, 6> v{};
        for (int i = 0; i < kFloats[command]; ++i) {
            if (blob.size() - at < 4) return damaged();
            // Assembled lowest byte first, so the result doesn't depend on the host's byte order:
            // 00 00 80 3F gives 0x3F800000, which is 1.0.
            const std::uint32_t bits = std::uint32_t(blob[at]) | std::uint32_t(blob[at + 1]) << 8 |
                                       std::uint32_t(blob[at + 2]) << 16 | std::uint32_t(blob[at + 3]) << 24;
            float f;
            std::memcpy(&f, &bits, 4);
            if (!std::isfinite(f)) return damaged();
            v[static_cast<std::size_t>(i)] = f;
            at += 4;
        }
        // After a close, a drawing command starts from the closed subpath's start.
        if (closed && command >= 2) out.move_to(start);
        closed = false;
        switch (command) {
            case 0:
                out.close_path();
                closed = true;
                break;
            case 1:
                start = {v[0], v[1]};
                out.move_to(start);
                break;
            case 2: out.line_to({v[0], v[1]}); break;
            case 3: out.quad_to({v[0], v[1]}, {v[2], v[3]}); break;
            default: out.cubic_to({v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}); break;
        }
    }
    return {std::make_shared<const BezPath>(std::move(out)), commands, false};
}

void fig_map_geometry(FigMapContext& ctx, FigOut node, FigLayerStack stack) {
    map_path_list(ctx, node, stack, "fillGeometry");
    map_path_list(ctx, node, stack, "strokeGeometry");
    if (node.text_of("type") == "VECTOR") {
        if (fig_map_vector_network(ctx, node, stack)) return;
        if (node.contains("fillGeometry") || node.contains("strokeGeometry")) return;
        // Connectors without a path draw no warning here, as fig_map_connector handles them
        // itself.
        if (fig_layer_text(stack, "type") == "CONNECTOR") return;
        fig_warn(ctx, "vectors without geometry are empty");
        return;
    }
    if (const auto count = fig_number(fig_layer_field(stack, "count"))) node.put("pointCount", *count);
    if (const auto inner = fig_number(fig_layer_field(stack, "starInnerScale"))) node.put("innerRadius", *inner);
}

}  // namespace zelto
