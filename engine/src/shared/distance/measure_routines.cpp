/*
 * Turns a list of child ids into id and box pairs, kept in list order, by running each child's own
 * rectangle through its transform.
 */
#include "shared/distance/measure_routines.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <system_error>
#include <variant>

#include "zelto/codec/json_write.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/routines/comment_frame.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {

std::vector<std::pair<NodeId, Rect>> engine_measure_child_boxes(const std::vector<NodeId>& children,
                                                                const Document& doc) {
    std::vector<std::pair<NodeId, Rect>> out;
    std::size_t eligible = 0;
    for (NodeId id : children) {
        if (eligible >= kMeasureChildLimit) break;
        const Node* n = doc_node(doc, id);
        if (!n || !n->visible || n->child_layout().absolute || n->is<SliceKind>()) continue;
        // Counted before the box is checked, so the limit bounds the eligible children looked at
        // and not the pairs returned: if 2 of the first 512 have an infinite box, 510 pairs come
        // back.
        ++eligible;
        Rect box = Rect{0, 0, n->width, n->height}.transformed(n->transform);
        if (!std::isfinite(box.x0) || !std::isfinite(box.y0) || !std::isfinite(box.x1) || !std::isfinite(box.y1))
            continue;
        out.emplace_back(id, box);
    }
    return out;
}

}  // namespace zelto
