// Counting the solid colours under a node: keyed by their 8-bit RGBA, ordered by count, then by
// hexadecimal text, then by key.
#include "zelto/engine/styles/document_colors.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "zelto/base/saturate.hpp"

namespace zelto {
namespace {

std::uint8_t to_byte(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<std::uint8_t>(std::clamp(saturating_round<int>(std::clamp(v, 0.0, 1.0) * 255.0), 0, 255));
}

void count_paints(const std::vector<Paint>& paints, std::map<std::array<std::uint8_t, 4>, CountedColor>& counted) {
    for (const Paint& p : paints) {
        const auto* solid = std::get_if<SolidPaint>(&p.kind);
        if (!p.visible || !solid) continue;
        const Color& c = solid->color;
        double alpha = static_cast<double>(c.a) * static_cast<double>(p.opacity);
        alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0.0;
        const std::array<std::uint8_t, 4> key{to_byte(c.r), to_byte(c.g), to_byte(c.b),
                                              static_cast<std::uint8_t>(std::clamp(saturating_round<int>(alpha * 255.0), 0, 255))};
        auto [it, fresh] = counted.try_emplace(key);
        if (fresh) it->second = CountedColor{key, Color{c.r, c.g, c.b, static_cast<float>(alpha)}, 0};
        ++it->second.count;
    }
}

}  // namespace

std::vector<CountedColor> style_document_colors(const NodeMap& nodes, NodeId start) {
    std::map<std::array<std::uint8_t, 4>, CountedColor> counted;
    std::vector<NodeId> stack{start};
    std::uint64_t taken = 0;
    while (!stack.empty() && taken < kDocumentColorsWalkLimit) {
        const NodeId id = stack.back();
        stack.pop_back();
        ++taken;
        const Node* n = doc_nodes_get(nodes, id);
        if (!n) continue;
        stack.insert(stack.end(), n->children.begin(), n->children.end());
        count_paints(n->fills(), counted);
        count_paints(n->strokes(), counted);
    }
    std::vector<CountedColor> out;
    out.reserve(counted.size());
    for (auto& [key, c] : counted) out.push_back(c);
    // The hexadecimal text of the red, green and blue bytes orders like the bytes themselves
    // (upper-case digits sort before letters in both), so the key order settles equal counts.
    std::stable_sort(out.begin(), out.end(), [](const CountedColor& a, const CountedColor& b) { return a.count > b.count; });
    return out;
}

}  // namespace zelto
