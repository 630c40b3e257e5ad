// The layer clipboard: copying, and the copy and cut commands.
#include <cmath>

#include "edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/layer_clipboard.hpp"
#include "zelto/engine/tree_order.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Grows acc to the union of both rectangles: 0,0,10,10 widened by 5,-5,20,8 gives 0,-5,20,10. The
// first rectangle is taken whole, so an edge of acc may itself be NaN until a later rectangle
// supplies a number for it.
void widen(std::optional<Rect>& acc, const Rect& r) {
    if (!acc) {
        acc = r;
        return;
    }
    // A coordinate that is not a number never widens the box.
    if (!std::isnan(r.x0)) acc->x0 = std::isnan(acc->x0) ? r.x0 : std::min(acc->x0, r.x0);
    if (!std::isnan(r.y0)) acc->y0 = std::isnan(acc->y0) ? r.y0 : std::min(acc->y0, r.y0);
    if (!std::isnan(r.x1)) acc->x1 = std::isnan(acc->x1) ? r.x1 : std::max(acc->x1, r.x1);
    if (!std::isnan(r.y1)) acc->y1 = std::isnan(acc->y1) ? r.y1 : std::max(acc->y1, r.y1);
}

// Gathers the index entries behind the image paints of one layer. A key missing from the index is
// skipped, and emplace keeps one entry however many layers use the image.
void collect_images(const Document& doc, const Node& n, std::map<std::string, ImageEntry>& out) {
    for (const auto* list : {&n.fills(), &n.strokes()})
        for (const Paint& p : *list)
            if (const auto* img = std::get_if<ImagePaint>(&p.kind))
                if (auto it = doc.image_index->find(img->image); it != doc.image_index->end())
                    out.emplace(it->first, it->second);
}

}  // namespace

LayerClipboard& engine_clipboard(Engine& e) {
    // The thread check comes before the clipboard is created on first use, since that creation has
    // no lock. The result is a reference to the engine's own clipboard, so writing through it
    // changes what later pastes see.
    e.check_thread();
    if (!e.clipboard_) e.clipboard_ = std::make_shared<LayerClipboard>();
    return *e.clipboard_;
}

// Collects roots, images and bounds in locals and fills the clipboard at the end, so a call
// without a document leaves the earlier contents alone.
CmdStatus clipboard_copy(const CmdCtx& ctx, const std::vector<NodeId>& ids) {
    Engine& e = ctx.engine;
    // edit.copy runs without a document (an empty selection says so first).
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    const DocPtr source = tab->document;
    const Document& doc = *source;
    // Reducing to the topmost ids first keeps a layer chosen together with its ancestor from being
    // copied twice.
    const std::vector<NodeId> layers = cmd_ids_in_tree_order(doc, cmd_ids_topmost(doc, ids));

    std::vector<ClipboardRoot> roots;
    std::map<std::string, ImageEntry> images;
    std::optional<Rect> box;
    for (NodeId id : layers) {
        ClipboardRoot root{id, {}};
        for (NodeId sub : doc_subtree_ids(doc, id)) {
            const NodeRef* r = doc.nodes.find(sub);
            if (!r || !*r) continue;
            collect_images(doc, **r, images);
            // The first record of a root is cloned and given its world transform, which lets a
            // paste place it under any parent. The records below it keep their own transforms and
            // are shared, not cloned.
            if (root.nodes.empty()) {
                Node first = doc_node_clone(**r);
                first.transform = doc_node_world_transform(doc, id);
                root.nodes.emplace_back(std::move(first));
            } else {
                root.nodes.push_back(*r);
            }
        }
        // An empty root is never stored: clipboard_paste reads nodes.front() without a check.
        if (root.nodes.empty()) continue;
        if (auto b = doc_node_world_bounds(doc, id)) widen(box, *b);
        roots.push_back(std::move(root));
    }

    LayerClipboard& clip = engine_clipboard(e);
    // When no layer has bounds, the rectangle stored next is a filler, so readers must test
    // has_bounds first.
    clip.has_bounds = box.has_value();
    clip.bounds = box.value_or(Rect{});
    clip.roots = std::move(roots);
    clip.source_path = tab->file;
    clip.images = std::move(images);
    clip.source_tab = tab->id;
    clip.source_document = source;
    return {};
}

CmdResult cmd_edit_copy(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids("edit.copy", args);
    if (!targets) return std::unexpected(targets.error());
    if (auto r = clipboard_copy(ctx, *targets); !r) return std::unexpected(r.error());
    Json out = Json::object();
    // Counts copied roots, not requested ids: a frame and its own child count as one.
    out["copied"] = static_cast<std::uint64_t>(engine_clipboard(ctx.engine).roots.size());
    return out;
}

// The copy has to come first, while the layers still exist, and its failure stops the delete. The
// resolved ids are passed on explicitly so that both steps work on the same layers.
CmdResult cmd_edit_cut(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids("edit.cut", args);
    if (!targets) return std::unexpected(targets.error());
    if (auto r = clipboard_copy(ctx, *targets); !r) return std::unexpected(r.error());
    Json del = Json::object();
    del["ids"] = node_ids_json(*targets);
    return cmd_edit_delete(ctx, del);
}

}  // namespace zelto
