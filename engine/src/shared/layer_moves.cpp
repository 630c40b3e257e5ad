// The page-space move every arranging command, the canvas tools and node.set share, and the box
// that stands for several layers together.
#include <cmath>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "shared/layer_moves.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/tree_order.hpp"

namespace zelto {

const Affine& ParentWorlds::of(const Document& doc, NodeId parent) {
    auto [it, fresh] = known_.try_emplace(parent);
    if (fresh) it->second = doc_node_world_transform(doc, parent);
    return it->second;
}

std::optional<Rect> cmd_layer_box(const Document& doc, NodeId id, ParentWorlds& parents) {
    const Node* n = doc_node(doc, id);
    if (!n || doc_is_page(*n)) return n ? doc_node_world_bounds(doc, id) : std::nullopt;
    const Affine world = n->parent ? parents.of(doc, *n->parent) * n->transform : n->transform;
    return Rect{0, 0, n->width, n->height}.transformed(world);
}

CmdStatus cmd_node_move_by(Document& doc, NodeId id, double dx, double dy, std::string_view cmd,
                           std::string_view key, ParentWorlds* parents) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::unexpected(CmdError::no_such_node(id));
    if (auto ok = cmd_check_finite(cmd, key, {dx, dy}); !ok) return ok;
    // The ancestors below the page; the world transform of a page child's parent is the identity.
    const Affine p = !n->parent ? Affine{}
                     : parents  ? parents->of(doc, *n->parent)
                                : doc_node_world_transform(doc, *n->parent);
    const auto inv = p.inverse();
    if (!inv) return {};  // a collapsed or broken ancestor chain: nowhere on the page to move it to
    // P⁻¹·Tr·P·T keeps T's linear part and adds L⁻¹·(dx, dy) to its translation.
    const double e = n->transform.e() + inv->a() * dx + inv->c() * dy;
    const double f = n->transform.f() + inv->b() * dx + inv->d() * dy;
    if (auto ok = cmd_check_finite(cmd, key, {e, f}); !ok) return ok;
    Node* m = doc_node_mut_opt(doc, id);
    m->transform.m[4] = e;
    m->transform.m[5] = f;
    return {};
}

CmdStatus cmd_node_move_by_axes(Document& doc, NodeId id, double dx, double dy, std::string_view cmd,
                                std::string_view kx, std::string_view ky) {
    if (dx != 0 || dy == 0)
        if (auto ok = cmd_node_move_by(doc, id, dx, 0, cmd, kx); !ok) return ok;
    if (dy != 0)
        if (auto ok = cmd_node_move_by(doc, id, 0, dy, cmd, ky); !ok) return ok;
    return {};
}

std::optional<Rect> cmd_targets_box(const Document& doc, const std::vector<NodeId>& ids) {
    std::optional<Rect> acc;
    const auto take = [](double& into, double v, bool smaller) {
        if (!std::isnan(v) && (smaller ? v < into : v > into)) into = v;
    };
    for (NodeId id : ids) {
        const auto box = doc_node_world_bounds(doc, id);
        if (!box) continue;
        if (!acc) {
            acc = *box;
            continue;
        }
        take(acc->x0, box->x0, true);
        take(acc->y0, box->y0, true);
        take(acc->x1, box->x1, false);
        take(acc->y1, box->y1, false);
    }
    return acc;
}

std::expected<TopTargets, CmdError> cmd_top_targets_mut(std::string_view cmd, DocTab* tab, const Json& args) {
    auto targets = cmd_target_ids(cmd, tab, args);
    if (!targets) return std::unexpected(targets.error());
    if (!tab) return std::unexpected(CmdError::no_document());
    Document& doc = doc_mut(*tab);
    return TopTargets{doc, cmd_ids_topmost(doc, *targets)};
}

}  // namespace zelto
