#pragma once
// Which drag interaction of the layers under the pointer a drag in the player starts.
#include <cstddef>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

// Whether an interaction is an onDrag one whose transition fits the drag (dx, dy) in points.
bool proto_drag_fits(const Interaction& interaction, double dx, double dy);

template <class T>
struct DragCandidate {
    NodeId layer = 0;
    T data;
};

// The first fitting interaction over the candidates in order: (layer, its index in the layer's list,
// the candidate's data). Layers that no longer exist are skipped.
template <class T>
std::optional<std::tuple<NodeId, std::size_t, T>> proto_drag_trigger_match(std::span<const DragCandidate<T>> candidates,
                                                                            const Document& doc, double dx, double dy) {
    for (const auto& c : candidates) {
        const Node* node = doc_node(doc, c.layer);
        if (!node) continue;
        const auto& list = node->interactions();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (proto_drag_fits(list[i], dx, dy)) return std::tuple<NodeId, std::size_t, T>{c.layer, i, c.data};
    }
    return std::nullopt;
}

}  // namespace zelto
