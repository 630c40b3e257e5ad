// Outline geometry from path blobs.
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

namespace {

constexpr std::string_view kDamaged = "damaged vector geometry was skipped";
constexpr std::array<char, 5> kLetters{'Z', 'M', 'L', 'Q', 'C'};
constexpr std::array<int, 5> kFloats{0, 2, 2, 4, 6};

void append_float(std::string& out, float v) {
    std::array<char, 64> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed);
    out.append(buf.data(), r.ptr);
}

const FigPathText& cached_path(FigMapContext& ctx, std::uint64_t index) {
    auto it = ctx.path_cache.find(index);
    if (it == ctx.path_cache.end()) it = ctx.path_cache.emplace(index, fig_path_text(ctx.blobs[index])).first;
    return it->second;
}

void map_path_list(FigMapContext& ctx, FigOut node, FigLayerStack stack, std::string_view field) {
    const KiwiValue* list = fig_layer_field(stack, field);
    if (!list || !list->is(KiwiValue::Kind::Array)) return;
    FlatJson& t = ctx.tree;
    const FigOut paths = fig_new_array(t);
    for (const KiwiValue& e : list->items()) {
        if (!e.is(KiwiValue::Kind::Object)) continue;
        const auto index = fig_u64(e.find("commandsBlob"));
        if (!index || *index >= ctx.blobs.size()) continue;
        const FigPathText& path = cached_path(ctx, *index);
        if (path.damaged) {
            fig_warn(ctx, kDamaged);
            continue;
        }
        if (path.text.empty()) continue;
        if (!fig_spend_output(ctx, path.commands)) break;
        paths.push(fig_object(t, "path", path.text, "windingRule", fig_text(e.find("windingRule")) == "ODD" ? "EVENODD" : "NONZERO"));
    }
    if (!paths.empty()) node.put(field, paths);
}

}  // namespace

FigPathText fig_path_text(std::span<const std::uint8_t> blob) {
    FigPathText out;
    std::size_t at = 0;
    while (at < blob.size()) {
        if (++out.commands > kFigMaxPathCommands || blob[at] > 4) return {{}, 0, true};
        const std::uint8_t command = blob[at++];
        if (!out.text.empty()) out.text.push_back(' ');
        out.text.push_back(kLetters[command]);
        for (int i = 0; i < kFloats[command]; ++i) {
            if (blob.size() - at < 4) return {{}, 0, true};
            const std::uint32_t bits = std::uint32_t(blob[at]) | std::uint32_t(blob[at + 1]) << 8 |
                                       std::uint32_t(blob[at + 2]) << 16 | std::uint32_t(blob[at + 3]) << 24;
            float v;
            std::memcpy(&v, &bits, 4);
            if (!std::isfinite(v)) return {{}, 0, true};
            out.text.push_back(' ');
            append_float(out.text, v);
            at += 4;
        }
    }
    return out;
}

void fig_map_geometry(FigMapContext& ctx, FigOut node, FigLayerStack stack) {
    map_path_list(ctx, node, stack, "fillGeometry");
    map_path_list(ctx, node, stack, "strokeGeometry");
    if (node.text_of("type") == "VECTOR") {
        if (fig_map_vector_network(ctx, node, stack)) return;
        if (node.contains("fillGeometry") || node.contains("strokeGeometry")) return;
        if (fig_layer_text(stack, "type") == "CONNECTOR") return;
        fig_warn(ctx, "vectors without geometry are empty");
        return;
    }
    if (const auto count = fig_number(fig_layer_field(stack, "count"))) node.put("pointCount", *count);
    if (const auto inner = fig_number(fig_layer_field(stack, "starInnerScale"))) node.put("innerRadius", *inner);
}

}  // namespace zelto
