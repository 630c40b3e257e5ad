// Grouping, framing and sections: layers put into a new container without moving on the page, and
// containers taken apart again.
#include <array>
#include <cmath>

#include "shared/edit_targets.hpp"
#include "object.hpp"
#include "zelto/base/json.hpp"
#include "zelto/curves/shapes.hpp"
#include "zelto/document/numbered_names.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "areas/edit/structure.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/tree_order.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Puts layers into a new group, frame, section or boolean container, and dissolves containers back
// into their parent. All wrapping goes through `cmd_wrap_layers`, where the kind decides the
// checks, the box and the record built by `container_record`. It measures the layers in page
// space, maps the box into the parent's space, inserts the empty container above the topmost layer
// and then moves the layers in. Ungrouping runs the other way: the children move to the
// container's place, take over its opacity, and the emptied container is removed. Both end by
// setting the tab's selection.
constexpr std::string_view kWrap = "object.group";
constexpr double kSectionRoom = 40;

// The first four `WrapKind` values must keep the numbers of the matching `BoolOp` values, since
// the kind is cast straight to one.
bool is_bool(WrapKind k) { return static_cast<std::uint8_t>(k) < 4; }

bool is_section(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    return n && n->is<SectionKind>();
}

// Boolean containers take the plain label of their operation; the other kinds get a numbered name
// that draws on the tab's `name_numbers`.
std::string default_name(DocTab& tab, WrapKind kind) {
    if (is_bool(kind)) return std::string(cmd_boolean_op_label(static_cast<BoolOp>(kind)));
    const std::string_view base = kind == WrapKind::group ? "Group" : kind == WrapKind::frame ? "Frame" : "Section";
    return doc_next_numbered_name(*tab.document, base, &tab.name_numbers);
}

// Builds the node without inserting it. `box` is in the parent's space, and `ordered` must not be
// empty and runs from bottom to top, because a boolean takes its paints from one end of it.
Node container_record(const Document& doc, NodeId id, WrapKind kind, std::string name, const Rect& box,
                      const std::vector<NodeId>& ordered) {
    const double w = box.x1 - box.x0, h = box.y1 - box.y0;
    Node n;
    switch (kind) {
    case WrapKind::section: n = doc_section_new(id, std::move(name), w, h); break;
    case WrapKind::group: n = doc_node_new_owned(id, GroupKind{}, std::move(name), w, h); break;
    case WrapKind::frame:
        n = doc_node_new_owned(id, FrameKind{}, std::move(name), w, h);
        n.clip = true;
        break;
    default: {
        const auto op = static_cast<BoolOp>(kind);
        n = doc_node_new_owned(id, BooleanOpKind{op}, std::move(name), w, h);
        // Paints come from one operand: the bottom one for subtract, the top one otherwise.
        const Node* src = doc_node(doc, op == BoolOp::subtract ? ordered.front() : ordered.back());
        if (src && !src->fills().empty()) {
            n.set_fills(src->fills());
        } else {
            // An operand with no fills gives this opaque grey, about 0.85 per channel, so the
            // result still has a fill. Its strokes and effects are copied all the same.
            n.set_fills({doc_solid_paint(Color{217.0f / 255.0f, 217.0f / 255.0f, 217.0f / 255.0f, 1})});
        }
        if (src) {
            n.set_strokes(src->strokes());
            n.set_stroke(src->stroke());
            n.set_effects(src->effects());
        }
        n.blend = BlendMode::normal;
    }
    }
    // Size went into the record above, so the transform only carries the box's corner; the
    // container gets no rotation or scale relative to its parent.
    n.transform = Affine::translate(box.x0, box.y0);
    return n;
}

}  // namespace

CmdResult cmd_wrap_layers(DocTab* tab, const Json& args, WrapKind kind) {
    auto targets = cmd_target_ids(kWrap, tab, args);
    if (!targets) return std::unexpected(targets.error());
    if (!tab) return std::unexpected(CmdError::no_document());

    // Every check reads the document as it is; the first write comes after the last refusal.
    const Document& before = *tab->document;
    const std::vector<NodeId> ordered = cmd_ids_in_tree_order(before, cmd_ids_topmost(before, *targets));
    if (ordered.empty()) return std::unexpected(cmd_error(kWrap, "nothing to group"));
    // The topmost layer decides where the container goes: its parent becomes the container's
    // parent, even when other targets sit elsewhere in the tree.
    const NodeId ref = ordered.back();
    const Node* ref_node = doc_node(before, ref);
    if (!ref_node) return std::unexpected(CmdError::no_such_node(ref));
    if (!ref_node->parent) return std::unexpected(cmd_error(kWrap, "can't group a page"));
    for (NodeId id : ordered) {
        const Node* n = doc_node(before, id);
        // A section may stand only on a page or in another section, so the parent of every layer
        // is checked, not just that of the topmost one.
        if (kind == WrapKind::section) {
            const Node* p = n && n->parent ? doc_node(before, *n->parent) : nullptr;
            if (!p || !(doc_is_page(*p) || p->is<SectionKind>()))
                return std::unexpected(cmd_error(
                    "object.wrapInSection", "only layers on the page or in a section can be wrapped in a section"));
        } else if (is_section(before, id)) {
            return std::unexpected(cmd_error(kWrap, "sections can't go in groups or frames"));
        }
    }
    const NodeId parent = *ref_node->parent;
    const std::optional<std::uint64_t> at = doc_parent_index(before, ref);

    // Layers without bounds count as an empty box at the origin. A section adds its room on each
    // side in page units: 100 to 300 becomes 60 to 340, 280 wide.
    Rect box = doc_nodes_bounds(before, ordered).value_or(Rect{0, 0, 0, 0});
    if (kind == WrapKind::section)
        box = Rect{box.x0 - kSectionRoom, box.y0 - kSectionRoom, box.x1 + kSectionRoom, box.y1 + kSectionRoom};
    // A parent scaled to nothing has no inside to place a container in: refuse rather than store NaN.
    const auto inverse = doc_affine_inverse(doc_node_world_transform(before, parent));
    if (!inverse) return std::unexpected(cmd_error(kWrap, "the layers' parent is scaled to nothing: nothing can be put in it"));
    // Under a rotated parent this is the box around the turned rectangle, so it can be larger than
    // the one measured on the page.
    box = geom_affine_rect_bbox(*inverse, box);
    // Width and height are checked as well as the corner, since two finite edges can still be too
    // far apart for a finite difference.
    if (auto ok = cmd_check_finite(kWrap, "ids", {box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0}); !ok)
        return std::unexpected(ok.error());

    std::string name = cmd_arg_str_opt(args, "name").value_or(default_name(*tab, kind));
    Document& doc = doc_mut(*tab);
    auto id = doc_alloc_node_id(doc);
    if (!id) return std::unexpected(cmd_error_from_doc(id.error()));
    Node record = container_record(doc, *id, kind, std::move(name), box, ordered);
    // One past the topmost layer. With a, b, c, d in the parent and a and c wrapped, the container
    // goes in at 3, and once the two have moved the parent holds b, container, d.
    const ChildIndex index = at ? ChildIndex(*at + 1) : std::nullopt;
    if (auto r = doc_insert_node(doc, std::move(record), parent, index); !r)
        return std::unexpected(cmd_error_from_doc(r.error()));
    // The container has to be in the tree before anything can move into it.
    if (auto r = doc_move_nodes(doc, ordered, *id); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    // Groups and booleans take their size from their children. Frames and sections keep the box
    // computed above; fitting a section would lose its room.
    if (kind != WrapKind::frame && kind != WrapKind::section) (void)doc_fit_to_children(doc, *id);
    engine_set_selection(*tab, {*id});
    Json out = Json::object();
    out["id"] = *id;
    return out;
}

CmdResult cmd_object_group(const CmdCtx& ctx, const Json& args) { return cmd_wrap_layers(ctx.tab, args, WrapKind::group); }
CmdResult cmd_object_frame_selection(const CmdCtx& ctx, const Json& args) { return cmd_wrap_layers(ctx.tab, args, WrapKind::frame); }
CmdResult cmd_object_wrap_in_section(const CmdCtx& ctx, const Json& args) {
    return cmd_wrap_layers(ctx.tab, args, WrapKind::section);
}

CmdResult cmd_object_ungroup(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids("object.ungroup", args);
    if (!targets) return std::unexpected(targets.error());
    Document& doc = ctx.doc();
    std::vector<NodeId> taken;
    for (NodeId id : *targets) {
        const Node* n = doc_node(doc, id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        const bool container = n->is<FrameKind>() || n->is<GroupKind>() || n->is<SectionKind>() || n->is<BooleanOpKind>();
        // Targets that aren't containers, or have no parent to receive the children, are passed
        // over, so a mixed selection still ungroups what it can.
        if (!container || !n->parent) continue;
        const NodeId parent = *n->parent;
        // Position, opacity and children are copied out before the move, which changes the very
        // child list they come from.
        const std::uint64_t at = doc_parent_index(doc, id).value_or(0);
        const float opacity = n->opacity;
        const std::vector<NodeId> children = n->children;
        if (auto r = doc_move_nodes(doc, children, parent, at); !r) return std::unexpected(cmd_error_from_doc(r.error()));
        for (NodeId child : children) {
            Node* c = doc_node_mut_opt(doc, child);
            c->bool_op.reset();
            // The container's opacity would vanish with it, so it is multiplied into each child:
            // 0.5 on the container and 0.8 on a child leave 0.4.
            if (opacity < 1) c->opacity *= opacity;
            taken.push_back(child);
        }
        // Removed only after its children have left, so that they don't go with it.
        if (auto r = doc_remove_node(doc, id); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    }
    return select_made_layers(*ctx.tab, taken);
}

}  // namespace zelto
