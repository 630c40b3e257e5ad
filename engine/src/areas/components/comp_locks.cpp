/*
 * Decides whether an edit touched something a copied layer may not change by itself, by reading
 * the document before and after the edit and writing to neither. A layer's difference counts
 * against the lock only while the source layer it copies stayed the same, so a value that came
 * down from the main passes. The property check and the drag test share one function for this, the
 * structure check compares child lists, and the cycle check looks at what newly placed layers
 * show. The checks over many ids read through cursors that need those ids ascending. Each check
 * stops at its first finding, so one message comes back even when several layers break a rule.
 */
#include "areas/components/comp_locks.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "areas/components/comp_reach.hpp"
#include "areas/components/comp_sync.hpp"

namespace zelto {
namespace {

bool chain_has_instance(const Document& doc, NodeId id) {
    return std::ranges::any_of(comp_ancestor_chain_to_slot(doc, id), [&](NodeId a) {
        const Node* n = doc_node(doc, a);
        return n && n->is<InstanceKind>();
    });
}

// No auto layout gives none, so turning auto layout on or off also compares as a change of
// direction.
std::optional<LayoutMode> direction(const Node& n) {
    if (!n.layout()) return std::nullopt;
    return n.layout()->mode;
}

// The auto layout without the settings an instance may override.
std::optional<AutoLayout> settings(const Node& n) {
    // The overridable fields are set to their defaults on both sides of a comparison, so they
    // can't differ: a gap going from 8 to 16 gives two equal results. The mode stays in, which is
    // why the caller tests the direction first and gets the more exact message.
    if (!n.layout()) return std::nullopt;
    AutoLayout a = *n.layout();
    const AutoLayout d;
    a.gap = d.gap;
    a.cross_gap = d.cross_gap;
    a.padding = d.padding;
    a.main_align = d.main_align;
    a.cross_align = d.cross_align;
    a.content_align = d.content_align;
    return a;
}

// Written as "not within 1e-6" rather than "greater than", so a NaN size counts as moved. Widths
// 100 and 100.0000005 count as the same.
bool size_moved(const Node& a, const Node& b) {
    return !(std::fabs(a.width - b.width) <= 1e-6) || !(std::fabs(a.height - b.height) <= 1e-6);
}

// Names the first instance met on the chain; the name stays empty when there is none.
std::optional<std::string> structure_message(const Document& doc, NodeId id) {
    std::string name;
    for (NodeId a : comp_ancestor_chain_to_slot(doc, id))
        if (const Node* n = doc_node(doc, a); n && n->is<InstanceKind>()) {
            name = n->name;
            break;
        }
    return fmt::format(
        "layers can't be added, removed or reordered inside the instance \"{}\": edit its main component, or detach "
        "the instance first",
        name);
}

std::optional<std::uint64_t> index_in_parent(const Document& doc, const Node& n) {
    if (!n.parent) return std::nullopt;
    const Node* p = doc_node(doc, *n.parent);
    if (!p) return std::nullopt;
    auto it = std::ranges::find(p->children, n.id);
    if (it == p->children.end()) return std::nullopt;
    return static_cast<std::uint64_t>(it - p->children.begin());
}

}  // namespace

// A resized ancestor explains any position or size change below it, so that test comes before the
// group is looked at. An ancestor present in only one version is passed over.
bool comp_change_follows_layout(const Document& after, const Document& before, NodeId id, std::string_view group) {
    for (NodeId a : doc_ancestor_ids(after, id)) {
        const Node *na = doc_node(after, a), *nb = doc_node(before, a);
        if (na && nb && size_moved(*na, *nb)) return true;
    }
    const Node* n = doc_node(after, id);
    if (!n) return false;
    if (group == "position") {
        if (!n->parent) return false;
        const Node* p = doc_node(after, *n->parent);
        // Auto layout places its children itself, except for a child marked absolute, whose
        // position is set by hand.
        return p && p->layout() && !n->child_layout().absolute;
    }
    if (group == "size") {
        const TextData* t = n->as<TextData>();
        if (!t) return false;
        switch (t->auto_resize) {
            case AutoResize::widthAndHeight: return true;
            // Here only the height follows the text, so the change is layout's as long as the
            // width held still. Going from 200 x 20 to 200 x 40 follows the text; going from 200
            // to 180 wide doesn't.
            case AutoResize::height: {
                const Node* o = doc_node(before, id);
                return !o || std::fabs(o->width - n->width) <= 1e-6;
            }
            default: return false;
        }
    }
    return false;
}

namespace {

// Cursors for reading both versions in rising id order.
struct LockFinders {
    NodeFinder before, after;
};

// Each test pairs "this layer changed" with "its source didn't". When both changed, the new value
// may have come from the main, and the edit passes.
std::optional<std::string_view> locked_change_reason(const Document& before, const Document& after, NodeId id,
                                                     LockFinders& finders) {
    // The cheap tests first: a removed layer or one without a source follows nothing, whatever its
    // chain, and needs no look at the version before.
    const Node* n = doc_nodes_get(after.nodes, id, finders.after);
    if (!n || !n->source) return std::nullopt;
    const Node* o = doc_nodes_get(before.nodes, id, finders.before);
    // A different source means the layer now copies something else, as after a swap, so the two
    // versions can't be held against each other.
    if (!o || n->source != o->source || doc_is_in_library_store(after, id)) return std::nullopt;
    if (!chain_has_instance(before, id) || !chain_has_instance(after, id)) return std::nullopt;
    // Each source is read from its own version: comparing sn with so tells whether the main layer
    // itself was edited.
    const Node *sn = doc_node(after, *n->source), *so = doc_node(before, *n->source);
    if (!sn || !so) return std::nullopt;
    if (direction(*n) != direction(*o) && direction(*sn) == direction(*so)) return "The auto layout direction";
    if (settings(*n) != settings(*o) && settings(*sn) == settings(*so)) return "This auto layout setting";
    // Direction and settings above are held wherever the chain has an instance; the position,
    // size, constraints and resizing below only for layers inside one in both versions.
    if (!comp_is_inside_instance(after, id) || !comp_is_inside_instance(before, id)) return std::nullopt;
    if (n->transform.m != o->transform.m && sn->transform.m == so->transform.m &&
        !comp_change_follows_layout(after, before, id, "position"))
        return "A layer's position";
    // The layer's own size gets the 1e-6 tolerance, but its source's is compared exactly, so the
    // slightest change of the source lifts this lock.
    if (size_moved(*n, *o) && sn->width == so->width && sn->height == so->height &&
        !comp_change_follows_layout(after, before, id, "size"))
        return "A layer's size";
    if (n->constraints != o->constraints && sn->constraints == so->constraints) return "A layer's constraints";
    if (n->child_layout() != o->child_layout() && sn->child_layout() == so->child_layout()) return "A layer's resizing";
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> comp_locked_change_reason(const Document& before, const Document& after, NodeId id) {
    LockFinders finders;
    return locked_change_reason(before, after, id, finders);
}

std::optional<std::string> comp_check_locked_structure(const Document& before, const Document& after,
                                                       std::span<const NodeId> ids) {
    // The changed ids rise: a cursor on each version finds neighbours without a walk from the root.
    NodeFinder on_after, on_before;
    for (NodeId id : ids) {
        // A removed layer has no children to compare: the version before isn't read for it.
        const Node* n = doc_nodes_get(after.nodes, id, on_after);
        if (!n) continue;
        const Node* o = doc_nodes_get(before.nodes, id, on_before);
        // Child lists are compared in order, so a reorder from 1, 2, 3 to 1, 3, 2 counts just like
        // an addition or a removal. A layer that is new in this edit has no earlier list and is
        // passed over.
        if (!o || n->children == o->children) continue;
        if (doc_is_in_library_store(after, id)) continue;
        // Locked in both versions is required: an instance detached by the same edit is no longer
        // locked afterwards, so its children may change.
        if (!comp_is_locked_instance_layer(before, id) || !comp_is_locked_instance_layer(after, id)) continue;
        return structure_message(after, id);
    }
    return std::nullopt;
}

std::optional<std::string> comp_check_locked_properties(const Document& before, const Document& after,
                                                        std::span<const NodeId> ids) {
    if (comp_none_on_either_side(before, after)) return std::nullopt;
    LockFinders finders;
    for (NodeId id : ids)
        if (auto reason = locked_change_reason(before, after, id, finders))
            return fmt::format("{} comes from the main component in an instance: edit the main component, or detach "
                               "the instance",
                               *reason);
    return std::nullopt;
}

bool comp_move_keeps_instance_structure(const Document& before, const Document& after, NodeId id) {
    const Node *o = doc_node(before, id), *n = doc_node(after, id);
    if (o && n && o->parent && n->parent && o->parent == n->parent) {
        // The same parent record holds the same children: a move among thousands of siblings needs no search.
        if (doc_node(before, *o->parent) == doc_node(after, *n->parent)) return true;
        // A drag that ends at the same index of the same parent left the order as it was, even if
        // the parent's record is a new one.
        if (index_in_parent(before, *o) == index_in_parent(after, *n)) return true;
    }
    // The old parent is judged in the version before and the new one in the version after, since
    // leaving a locked layer and entering one both change its children.
    if (o && o->parent && comp_is_locked_instance_layer(before, *o->parent)) return false;
    if (n && n->parent && comp_is_locked_instance_layer(after, *n->parent)) return false;
    return true;
}

// With `move` false, as for a resize, only the property locks are asked.
bool comp_drag_locked(const Document& before, const Document& after, NodeId id, bool move) {
    if (move && !comp_move_keeps_instance_structure(before, after, id)) return true;
    return comp_locked_change_reason(before, after, id).has_value();
}

namespace {

// The mains the instances in a moved layer's subtree show (the layer itself included), not looking
// inside instances: their layers are their main's, which the reach test walks.
std::set<NodeId> mains_shown_below(const Document& doc, NodeId root) {
    std::set<NodeId> out;
    std::vector<NodeId> stack{root};
    // The walk stops after kSubtreeLimit layers, so for a larger subtree the set holds only the
    // mains met until then.
    for (std::size_t seen = 0; !stack.empty() && seen < kSubtreeLimit; ++seen) {
        const Node* n = doc_node(doc, stack.back());
        stack.pop_back();
        if (!n) continue;
        if (const InstanceKind* inst = n->as<InstanceKind>()) {
            out.insert(inst->component);
            continue;
        }
        stack.insert(stack.end(), n->children.begin(), n->children.end());
    }
    return out;
}

}  // namespace

std::optional<std::string> comp_check_instance_cycles(const Document& before, const Document& after,
                                                      std::span<const NodeId> ids, EngineCaches* caches) {
    NodeFinder on_after;
    // Instances nested in one another and many instances of one main share their walks.
    ChainMemo chains(after);
    CompReachMemo reach(after, CompReachMemo::Walk::either, caches);
    for (NodeId id : ids) {
        const Node* n = doc_nodes_get(after.nodes, id, on_after);
        if (!n || !n->parent) continue;
        const InstanceKind* inst = n->as<InstanceKind>();
        // Only layers that arrived or moved: one the edit left in place was checked before. A moved
        // layer takes the instances below it along, though their own parents stay.
        const Node* o = doc_node(before, id);
        // An instance that kept its parent is still checked when its main was swapped, since the
        // new main may show one of the mains around it.
        if (o && o->parent == n->parent &&
            (!inst || (o->is<InstanceKind>() && o->as<InstanceKind>()->component == inst->component)))
            continue;
        // A new layer's instances are new themselves, and asked for on their own.
        if ((!inst && !o) || chains.inside_instance(id)) continue;
        const std::set<NodeId> shown = inst ? std::set<NodeId>{inst->component} : mains_shown_below(after, id);
        // The question starts at the new parent. If main B holds an instance of main A, a frame
        // with an instance of B moved into A is refused, because A would then show itself through
        // B.
        for (NodeId main : shown)
            if (reach.cycle_with_ancestors(main, *n->parent)) return std::string(kCompOwnMainMessage);
    }
    return std::nullopt;
}

std::optional<std::string> comp_check_instance_structure(const Document& before, const Document& after,
                                                         std::span<const NodeId> ids, EngineCaches* caches) {
    if (comp_none_on_either_side(before, after)) return std::nullopt;
    if (caches) comp_note_pass_run(*caches, false);
    // The structure lock goes first, so its message wins when an edit breaks both rules.
    if (auto m = comp_check_locked_structure(before, after, ids)) return m;
    return comp_check_instance_cycles(before, after, ids, caches);
}

}  // namespace zelto
