// The layer clipboard: pasting, and the three paste commands.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <fmt/format.h>

#include "edit.hpp"
#include "shared/edit_targets.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/action_depth.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/layer_clipboard.hpp"
#include "shared/props/pattern_guard.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/services.hpp"

namespace zelto {

namespace {

using IdMap = std::map<NodeId, NodeId>;

// Erases the actions whose destination satisfies outside; the visitor's result is the erase
// verdict. A conditional action is itself kept, even when its blocks end up empty, and its nested
// lists are filtered by recursion.
template <class F>
void drop_actions(std::vector<Action>& actions, const F& outside, std::uint32_t depth) {
    std::erase_if(actions, [&](Action& a) {
        return std::visit(
            [&](auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, ActionNavigate> || std::is_same_v<T, ActionScrollTo> ||
                              std::is_same_v<T, ActionOpenOverlay> || std::is_same_v<T, ActionSwapOverlay> ||
                              std::is_same_v<T, ActionChangeTo>) {
                    return outside(v.dest);
                } else if constexpr (std::is_same_v<T, ActionConditional>) {
                    // Bounds the recursion: at a depth where this is false, the blocks are left as
                    // they are.
                    if (doc_action_blocks_entered(depth))
                        for (ConditionalBlock& b : v.blocks) drop_actions(b.actions, outside, depth + 1);
                    return false;
                } else {
                    return false;
                }
            },
            a.v);
    });
}

bool has_outside_refs(const Node& n, const IdMap& map);

// A layer from another document may point at layers that did not come along: those ids mean
// nothing here (or, worse, another layer), so the reference goes with them.
NodeRef without_outside_refs(const NodeRef& rec, const IdMap& map) {
    // A record with nothing to drop is returned as it is, still shared. Otherwise the edits go
    // into a clone, because the clipboard holds the record for later pastes.
    if (!has_outside_refs(*rec, map)) return rec;
    auto outside = [&](NodeId id) { return !map.contains(id); };
    Node n = doc_node_clone(*rec);
    if (!n.interactions().empty()) {
        for (Interaction& in : n.interactions_mut()) drop_actions(in.actions, outside, 0);
        // An interaction whose last action was dropped would do nothing, so it goes too.
        std::erase_if(n.interactions_mut(), [](const Interaction& in) { return in.actions.empty(); });
    }
    // Paint lists are unshared only when they hold a pattern to drop.
    auto outside_pattern = [&](const Paint& p) {
        const auto* pat = std::get_if<PatternPaint>(&p.kind);
        return pat && outside(pat->source);
    };
    if (std::ranges::any_of(n.fills(), outside_pattern)) std::erase_if(n.fills_mut(), outside_pattern);
    if (std::ranges::any_of(n.strokes(), outside_pattern)) std::erase_if(n.strokes_mut(), outside_pattern);
    return NodeRef(std::move(n));
}

bool has_outside_refs(const Node& n, const IdMap& map) {
    for (const auto* list : {&n.fills(), &n.strokes()})
        for (const Paint& p : *list)
            if (const auto* pat = std::get_if<PatternPaint>(&p.kind); pat && !map.contains(pat->source)) return true;
    // Interactions are rare: any present are looked at through a copy.
    return !n.interactions().empty();
}

}  // namespace

// Inserts the clipboard's roots under parent and returns the new root ids in clipboard order. A
// position is where the top-left of the joint bounds should land, in page coordinates; all roots
// shift by the same amount, so their spacing is kept. With no position, or no bounds, they keep
// the world place they were copied from.
std::expected<std::vector<NodeId>, CmdError> clipboard_paste(const CmdCtx& ctx, NodeId parent, std::optional<Point> position) {
    Engine& e = ctx.engine;
    // A copy, not a reference, so the roots looped over below stay fixed for the whole call.
    const LayerClipboard clip = engine_clipboard(e);
    if (clip.roots.empty()) return std::unexpected(CmdError::unavailable("edit.paste", "the clipboard is empty"));
    DocTab* tab = ctx.tab;
    const bool crosses = clip.source_document && tab->id != clip.source_tab;

    Document& doc = doc_mut(*tab);
    bool need_images = false;
    for (const auto& [key, entry] : clip.images)
        if (!doc.image_index->contains(key)) need_images = true;
    // The index is opened for writing only when an image is missing; emplace then leaves the
    // entries already there untouched.
    if (need_images) {
        auto& index = doc.image_index.mut();
        for (const auto& [key, entry] : clip.images) index.emplace(key, entry);
    }

    std::optional<NodeId> page;
    {
        NodeId cur = parent;
        // Climbs from parent to the page that holds it. The step limit ends the walk even if
        // parent links form a loop; page stays empty when none is found.
        for (std::size_t steps = 0; steps < kPageOfLimit; ++steps) {
            const Node* n = doc_node(doc, cur);
            if (!n) break;
            if (doc_is_page(*n)) {
                page = cur;
                break;
            }
            if (!n->parent) break;
            cur = *n->parent;
        }
    }
    double dx = 0, dy = 0;
    if (position && clip.has_bounds) {
        dx = position->x - clip.bounds.x0;
        dy = position->y - clip.bounds.y0;
    }

    // Every record's new id first: in another document, references between the pasted roots
    // follow the copies, and those leading elsewhere are dropped.
    std::vector<IdMap> maps;
    // Holds the ids of all roots, while maps has one map per root. A paste into the same tab uses
    // a root's own map, so ids belonging to the other roots are not in it; a paste across tabs
    // uses this one.
    IdMap whole;
    maps.reserve(clip.roots.size());
    for (const ClipboardRoot& root : clip.roots) {
        IdMap m;
        for (const NodeRef& r : root.nodes) {
            auto fresh = doc_alloc_node_id(doc);
            // No layer has been inserted yet at this point, so running out of ids leaves no
            // partial paste behind.
            if (!fresh) return std::unexpected(cmd_error_from_doc(fresh.error()));
            m[r->id] = *fresh;
            whole[r->id] = *fresh;
        }
        maps.push_back(std::move(m));
    }

    std::vector<NodeId> out;
    for (std::size_t i = 0; i < clip.roots.size(); ++i) {
        const ClipboardRoot& root = clip.roots[i];
        NodeId target = parent;
        // A section may sit only in a page or another section, so one pasted into a frame goes to
        // the frame's page instead. With no page found the given parent stays.
        if (root.nodes.front()->is<SectionKind>())
            if (page && !doc_is_section_or_page(doc, parent)) target = *page;
        const Node* tp = doc_node(doc, target);
        if (!tp) return std::unexpected(CmdError::no_such_node(target));
        // The copied root transform is in world space, so the parent's world transform has to be
        // undone; for a page that is the identity. A parent scaled to zero has no inverse and the
        // paste is refused.
        const Affine w = doc_is_page(*tp) ? Affine{} : doc_node_world_transform(doc, target);
        auto inv = doc_affine_inverse(w);
        if (!inv) return std::unexpected(CmdError::message(fmt::format("the transform of {} can't be inverted", target)));

        std::vector<NodeRef> records;
        records.reserve(root.nodes.size());
        for (const NodeRef& r : root.nodes) records.push_back(crosses ? without_outside_refs(r, whole) : r);
        // Cloned again because this record may still be the clipboard's own, and its world
        // transform must survive for the next paste.
        Node first = doc_node_clone(*records.front());
        // Read from right to left: copied world place, shift, then into the parent's space. A root
        // copied at x 100 with dx 30, under an unscaled parent at x 50, gets local x 80.
        first.transform = *inv * Affine::translate(dx, dy) * first.transform;
        // Checked before the insert, so a huge or NaN coordinate never reaches the tree.
        if (auto ok = cmd_check_finite("edit.paste", "x", first.transform.m); !ok) return std::unexpected(ok.error());
        records.front() = NodeRef(std::move(first));

        auto id = doc_insert_remapped(doc, records, crosses ? whole : maps[i], root.id, target);
        if (!id) return std::unexpected(cmd_error_from_doc(id.error()));
        // Needs the layer in its new place, since the parent it lands in can be what closes a
        // pattern loop.
        if (auto loop = pattern_chain_error_in_subtree(doc, *id))
            return std::unexpected(CmdError::invalid_params("edit.paste", *loop));
        out.push_back(*id);
    }
    // Instances from another document find their main components here.
    if (crosses)
        if (const auto bring = e.context().services()->lib_paste_from_document)
            if (auto r = bring(doc_mut(*tab), *clip.source_document, clip.source_path, whole); !r)
                return std::unexpected(r.error());
    return out;
}

// The parent is the given one, else a single selected frame, component or component set, else the
// current page. Without explicit coordinates the layers stay where they were copied from if they
// would be visible there, and are centred in the parent or the viewport if not.
CmdResult cmd_edit_paste(const CmdCtx& ctx, const Json& args) {
    const Document& doc = *ctx.tab->document;
    std::optional<NodeId> parent = cmd_arg_node_id_opt(args, "parent");
    // Besides giving the flag, the lambda sets parent to the selected container. The flag decides
    // below whether to measure against that parent or the viewport.
    const bool chosen = parent.has_value() || [&] {
        if (ctx.tab->selection.size() != 1) return false;
        const Node* n = doc_node(doc, ctx.tab->selection.front());
        if (!n || !(n->is<FrameKind>() || n->is<ComponentKind>() ||
                    n->is<ComponentSetKind>()))
            return false;
        parent = n->id;
        return true;
    }();
    if (!parent) parent = ctx.tab->page;

    std::optional<Point> position;
    const auto x = cmd_arg_number_opt(args, "x");
    const auto y = cmd_arg_number_opt(args, "y");
    const LayerClipboard& clip = engine_clipboard(ctx.engine);
    // Both coordinates are needed; one alone is ignored.
    if (x && y) {
        position = Point{*x, *y};
    } else if (clip.has_bounds) {
        const Rect& b = clip.bounds;
        if (chosen) {
            if (auto pb = doc_node_world_bounds(doc, *parent)) {
                // The far edges are exclusive: a box spanning 60-100 in a parent spanning 0-100
                // does not count as inside and is centred to 30-70.
                const bool inside = b.x0 >= pb->x0 && b.x0 < pb->x1 && b.x1 >= pb->x0 && b.x1 < pb->x1 &&
                                    b.y0 >= pb->y0 && b.y0 < pb->y1 && b.y1 >= pb->y0 && b.y1 < pb->y1;
                if (!inside)
                    position = Point{(pb->x0 + pb->x1) / 2 - (b.x1 - b.x0) / 2, (pb->y0 + pb->y1) / 2 - (b.y1 - b.y0) / 2};
            }
        } else {
            const Viewport& vp = ctx.tab->viewport;
            // Viewport sizes are divided by the zoom to get page units: 800 wide at zoom 2 around
            // cx 100 shows -100 to 300. The floor avoids dividing by zero.
            const double z = std::max(vp.zoom, 1e-9);
            const double vx0 = vp.cx - vp.vw / (2 * z), vy0 = vp.cy - vp.vh / (2 * z);
            const double vx1 = vx0 + vp.vw / z, vy1 = vy0 + vp.vh / z;
            const double ow = std::min(b.x1, vx1) - std::max(b.x0, vx0);
            const double oh = std::min(b.y1, vy1) - std::max(b.y0, vy0);
            // Each side is clamped before multiplying, as two negative sides would give a positive
            // area. A box of zero width or height has no area and is therefore always centred.
            const double overlap = std::max(ow, 0.0) * std::max(oh, 0.0);
            if (overlap == 0) position = Point{vp.cx - (b.x1 - b.x0) / 2, vp.cy - (b.y1 - b.y0) / 2};
        }
    }
    auto ids = clipboard_paste(ctx, *parent, position);
    if (!ids) return std::unexpected(ids.error());
    return select_made_layers(*ctx.tab, *ids);
}

// Pastes beside the first selected layer, with the top-left corners aligned; the selected layer
// stays. With nothing selected, the layers go to the current page at their copied place.
CmdResult cmd_edit_paste_over(const CmdCtx& ctx, const Json&) {
    const Document& doc = *ctx.tab->document;
    NodeId parent = ctx.tab->page;
    std::optional<Point> position;
    if (!ctx.tab->selection.empty()) {
        const NodeId first = ctx.tab->selection.front();
        if (const Node* n = doc_node(doc, first); n && n->parent) parent = *n->parent;
        if (auto b = doc_node_world_bounds(doc, first)) position = Point{b->x0, b->y0};
    }
    auto ids = clipboard_paste(ctx, parent, position);
    if (!ids) return std::unexpected(ids.error());
    return select_made_layers(*ctx.tab, *ids);
}

// Every target still present gets its own full copy of the clipboard. Parent, index and position
// are read before the paste changes the tree, and the target is removed last, so a failed paste
// does not cost the layer it was to replace.
CmdResult cmd_edit_paste_replace(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids("edit.pasteReplace", args);
    if (!targets) return std::unexpected(targets.error());
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    std::vector<NodeId> all;
    for (NodeId target : *targets) {
        const Node* n = doc_node(*tab->document, target);
        if (!n) continue;  // inside a layer replaced earlier in this call
        if (!n->parent) return std::unexpected(CmdError::invalid_params("edit.pasteReplace", "can't replace a page"));
        const NodeId parent = *n->parent;
        const std::uint64_t index = doc_parent_index(*tab->document, target).value_or(0);
        std::optional<Point> position;
        if (auto b = doc_node_world_bounds(*tab->document, target)) position = Point{b->x0, b->y0};
        auto ids = clipboard_paste(ctx, parent, position);
        if (!ids) return std::unexpected(ids.error());
        Document& doc = doc_mut(*tab);
        // The copies take the target's index and those after it: for a target at 2 and three
        // layers they go to 2, 3 and 4, pushing the target behind them until it is removed.
        for (std::size_t i = 0; i < ids->size(); ++i) (void)doc_reorder_node(doc, (*ids)[i], index + i);
        if (auto r = doc_remove_node(doc, target); !r) return std::unexpected(cmd_error_from_doc(r.error()));
        all.insert(all.end(), ids->begin(), ids->end());
    }
    return select_made_layers(*ctx.tab, all);
}

}  // namespace zelto
