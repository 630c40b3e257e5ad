// Resize to fit, move to another page and the file's thumbnail mark.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "object.hpp"
#include "zelto/base/json.hpp"
#include "zelto/curves/shapes.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "areas/edit/structure.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/tree_order.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// The plugin data key that marks the thumbnail layer.
constexpr std::string_view kThumbnailKey = "zelto.thumbnail";
// Floor for a fitted side, so contents with no extent, such as a flat line of height 0, give a
// side of 0.01 instead of 0.
constexpr double kMinFitSide = 0.01;

// Groups and other kinds are not fitted here, nor is a container without children.
bool fits_to_contents(const Node& n) {
    return !n.children.empty() && (n.is<FrameKind>() || n.is<SectionKind>() || n.is<ComponentKind>() ||
                                   n.is<ComponentSetKind>());
}

// One NaN or infinite corner would spread through the union into the container's transform and
// size.
bool finite_box(const Rect& r) {
    return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}

// The union of the visible children's boxes in the container's own coordinates; none when no child
// has a usable box.
std::optional<Rect> visible_children_box(const Document& doc, const Node& container) {
    std::optional<Rect> out;
    for (NodeId c : container.children) {
        const Node* child = doc_node(doc, c);
        // Hidden children don't count for the box, though fit_container still shifts them with the
        // others.
        if (!child || !child->visible) continue;
        // The child's own box starts at 0,0 and is carried into the container by its transform; a
        // rotated child counts with the upright box around it.
        const Rect b = geom_affine_rect_bbox(child->transform, Rect{0, 0, child->width, child->height});
        if (!finite_box(b)) continue;
        // The first box is taken as it is. Starting from a zero rectangle would always draw the
        // container's origin into the union.
        if (!out) {
            out = b;
            continue;
        }
        out->x0 = std::min(out->x0, b.x0);
        out->y0 = std::min(out->y0, b.y0);
        out->x1 = std::max(out->x1, b.x1);
        out->y1 = std::max(out->y1, b.y1);
    }
    return out;
}

// Fits one container; whether it was changed.
[[nodiscard]] std::expected<bool, CmdError> fit_container(Document& doc, NodeId id) {
    // An unknown id or a layer that can't be fitted is no error, just no change.
    const Node* n = doc_node(doc, id);
    if (!n || !fits_to_contents(*n)) return false;
    if (n->layout()) {
        // The layout pass after the command sizes a hugging frame to its contents.
        Node* w = doc_node_mut_opt(doc, id);
        w->child_layout_mut().sizing_h = Sizing::hug;
        w->child_layout_mut().sizing_v = Sizing::hug;
        return true;
    }
    const std::optional<Rect> box = visible_children_box(doc, *n);
    if (!box) return false;
    const Affine& t = n->transform;
    // The box's top left corner, taken through the container's transform, becomes its new origin.
    // For an unrotated container at (100, 50) and a box from (10, 20) to (60, 80) that is (110,
    // 70), with a size of 50 × 60.
    const double e = t.e() + t.a() * box->x0 + t.c() * box->y0;
    const double f = t.f() + t.b() * box->x0 + t.d() * box->y0;
    // Finite inputs can still overflow in the sums and products above, so the results are checked
    // before anything is written.
    if (auto ok = cmd_check_finite("object.resizeToFit", "ids", {e, f, box->x1 - box->x0, box->y1 - box->y0}); !ok)
        return std::unexpected(ok.error());
    const std::vector<NodeId> children = n->children;
    Node* w = doc_node_mut_opt(doc, id);
    // Only the translation changes; rotation, scale and skew stay.
    w->transform = Affine{{t.a(), t.b(), t.c(), t.d(), e, f}};
    w->width = std::max(box->x1 - box->x0, kMinFitSide);
    w->height = std::max(box->y1 - box->y0, kMinFitSide);
    // All children are moved back by the box's corner, hidden ones included, which cancels the
    // container's own move. In the example a child at (10, 20) goes to (0, 0) and still stands at
    // (110, 70) in the container's parent.
    for (NodeId c : children) {
        Node* child = doc_node_mut_opt(doc, c);
        if (!child) continue;
        const Affine& ct = child->transform;
        child->transform = Affine{{ct.a(), ct.b(), ct.c(), ct.d(), ct.e() - box->x0, ct.f() - box->y0}};
    }
    return true;
}

}  // namespace

CmdResult cmd_object_resize_to_fit(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids("object.resizeToFit", args);
    if (!targets) return std::unexpected(targets.error());
    Document& doc = ctx.doc();
    Json out = Json::object();
    out["ids"] = Json::array();
    for (NodeId id : *targets) {
        // Each fit reads the document as the earlier ones left it. Targets that did not change are
        // passed over and don't appear in `ids`.
        auto changed = fit_container(doc, id);
        if (!changed) return std::unexpected(changed.error());
        if (*changed) out["ids"].push_back(id);
    }
    return out;
}

CmdResult cmd_object_move_to_page(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "object.moveToPage";
    auto targets = ctx.target_ids(kCmd, args);
    if (!targets) return std::unexpected(targets.error());
    auto page = cmd_arg_node_id(kCmd, args, "page");
    if (!page) return std::unexpected(page.error());
    // The destination must exist, be a page and not be a divider; all of this is settled before
    // the document is opened for writing.
    const Node* p = doc_node(*ctx.tab->document, *page);
    if (!p || !doc_is_page(*p)) return std::unexpected(cmd_error(kCmd, fmt::format("{} is not a page", *page)));
    if (doc_page_is_divider(*ctx.tab->document, *page)) return std::unexpected(cmd_error(kCmd, "a divider holds no layers"));
    // A target inside another target travels with it, so only the topmost ones are moved, and in
    // tree order, so their order doesn't depend on how the ids were given.
    const std::vector<NodeId> moving =
        cmd_ids_in_tree_order(*ctx.tab->document, cmd_ids_topmost(*ctx.tab->document, *targets));
    Document& doc = ctx.doc();
    for (NodeId id : moving)
        if (auto r = doc_move_node(doc, id, *page); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    // The moved layers now belong to the destination page, so the selection is emptied.
    engine_set_selection(*ctx.tab, {});
    return cmd_ok();
}

CmdResult cmd_object_set_thumbnail(const CmdCtx& ctx, const Json& args) {
    // Several targets are accepted, but only the first gets the mark.
    const std::vector<NodeId> targets = cmd_arg_target_ids(ctx.tab, args);
    if (targets.empty()) return std::unexpected(cmd_error("object.setThumbnail", "select a frame"));
    const Document& before = *ctx.tab->document;
    std::vector<NodeId> marked;
    // Searches the nodes of the whole document, so an earlier mark on another page is found too.
    // The ids are collected first because erasing changes the very records being walked.
    for (const auto& [id, n] : before.nodes)
        if (n->plugin_data().contains(std::string(kThumbnailKey))) marked.push_back(id);
    Document& doc = ctx.doc();
    for (NodeId id : marked) doc_node_mut_opt(doc, id)->plugin_data_mut().erase(std::string(kThumbnailKey));
    Node* thumb = doc_node_mut_opt(doc, targets.front());
    if (!thumb) return std::unexpected(CmdError::no_such_node(targets.front()));
    // The search above looks only for the key, so it is the key's presence, not this text, that
    // counts there.
    thumb->plugin_data_mut()[std::string(kThumbnailKey)] = "true";
    return cmd_ok();
}

}  // namespace zelto
