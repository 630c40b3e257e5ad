#include "areas/vector/paint_area.hpp"

#include <algorithm>

#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_faces.hpp"
#include "zelto/engine/vector/edit_args.hpp"
#include "zelto/engine/vector/point_ops.hpp"

namespace zelto {

namespace {

// The face operation's modes and answers: 0 unfill(ed), 1 fill(ed), 2 toggle or no area.
constexpr int kFill = 1, kToggle = 2, kNoArea = 2;

}  // namespace

std::expected<bool, CmdError> vec_paint_area(Document& doc, NodeId layer, std::span<const Point> local) {
    auto net = vec_network_mut(doc, layer);
    if (!net) return std::unexpected(net.error());
    const int mode = doc_network_paint_drag(**net, local, kToggle);
    const bool hit = mode != kNoArea;
    // A paint changes regions only: the points and segments, and so the box fitted to them, stand.
    if (!hit) return std::unexpected(cmd_error("vector.edit.paint", "click inside a closed area"));
    const bool filled = mode == kFill;
    Node* n = doc_node_mut_opt(doc, layer);
    if (filled && n && std::ranges::none_of(n->fills(), [](const Paint& p) { return p.visible; })) {
        constexpr float kGrey = 0xD9 / 255.0F;
        n->set_fills({doc_solid_paint(Color{kGrey, kGrey, kGrey, 1})});
    }
    return filled;
}

}  // namespace zelto
