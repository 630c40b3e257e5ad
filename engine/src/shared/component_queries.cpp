/*
 * Answers questions about a layer's chain of parents: which instance or component holds it,
 * whether it lies in a slot, and which interactions an instance ends up with. The plain functions
 * walk the parents afresh on each call, while the ChainMemo methods keep answers for layers they
 * pass. Instance questions stop below a parent with a "slot" override, so slot content counts as
 * outside the surrounding instance; component questions walk straight through slots. Kept answers
 * describe the document as it was read, so they go stale once parents, kinds or slot overrides
 * change.
 */
#include "zelto/engine/routines/component_queries.hpp"

#include <algorithm>

#include "zelto/document/tree_query.hpp"
#include "core/batch_component_memo.hpp"
#include "shared/command_checks.hpp"

namespace zelto {
namespace {

template <class K>
bool is_kind(const Node* n) {
    return n != nullptr && n->is<K>();
}

// The outer optional says whether the layer was answered before, the inner one what the answer
// was, so a kept "there is none" is not mistaken for a question never asked.
std::optional<std::optional<NodeId>> memo_find(const ChainMemo::Memo& memo, NodeId id) {
    if (auto it = memo.find(id); it != memo.end()) return it->second;
    return std::nullopt;
}

void memo_keep(ChainMemo::Memo& memo, const Node& n, std::optional<NodeId> answer) { memo[n.id] = answer; }

std::optional<std::optional<NodeId>> memo_find(const BatchComponentMemo& memo, NodeId id) {
    if (auto it = memo.known.find(id); it != memo.known.end()) return it->second.component;
    return std::nullopt;
}

void memo_keep(BatchComponentMemo& memo, const Node& n, std::optional<NodeId> answer) {
    memo.known[n.id] = BatchComponentMemo::Known{answer, n.parent, n.is<ComponentKind>()};
}

// A parent already answered is not read again.
template <class M, class Decides>
std::optional<NodeId> memo_walk(const Document& doc, M& memo, NodeId id, const Node* known, bool stop_at_slots,
                                Decides&& decides) {
    if (auto kept = memo_find(memo, id)) return *kept;
    std::vector<const Node*> walked;  // above the first
    std::optional<NodeId> answer;
    NodeId cur = id;
    // A given node spares the first lookup, so it must be the very node that the id names.
    const Node* n = known ? known : doc_node(doc, id);
    for (std::size_t steps = 0;; ++steps) {
        if (!n) break;
        if (cur != id) walked.push_back(n);
        // The first layer is tested too, so a layer can be its own answer.
        if (decides(*n)) {
            answer = cur;
            break;
        }
        // The step limit ends the walk even if the parents form a loop.
        if (!n->parent || steps >= kWalkUpLimit) break;
        const NodeId up = *n->parent;
        // When slots stop the walk, the memo can still be asked before the slot test: layers get
        // in after passing that test as a parent, and a first layer, which may itself have a slot
        // override, is left out.
        if (auto kept = memo_find(memo, up)) {
            answer = *kept;
            break;
        }
        const Node* p = doc_node(doc, up);
        if (!p || (stop_at_slots && p->overrides().contains("slot"))) break;
        cur = up;
        n = p;
    }
    // The first layer is not kept: a run asks about most of its layers once, their parents often.
    for (const Node* w : walked) memo_keep(memo, *w, answer);
    return answer;
}

}  // namespace

std::optional<NodeId> ChainMemo::first_instance(NodeId id, const Node* known) {
    return memo_walk(doc_, instance_, id, known, true, [](const Node& n) { return n.is<InstanceKind>(); });
}

bool ChainMemo::inside_instance(NodeId id) {
    const Node* n = doc_node(doc_, id);
    if (!n || !n->parent) return false;
    const Node* p = doc_node(doc_, *n->parent);
    // The walk below tests slots on the parents it climbs to, not on the layer it starts from, so
    // the direct parent has to be tested here.
    if (!p || p->overrides().contains("slot")) return false;
    return first_instance(*n->parent).has_value();
}

std::optional<NodeId> ChainMemo::enclosing_component(NodeId id, const Node* known) {
    const auto decides = [](const Node& n) { return n.is<ComponentKind>(); };
    // Both tables hold the same kind of answer; the shared one is used when there is one, so its
    // answers carry over beyond this object.
    if (kept_component_) return memo_walk(doc_, *kept_component_, id, known, false, decides);
    return memo_walk(doc_, component_, id, known, false, decides);
}

std::optional<NodeId> ChainMemo::outermost_instance(NodeId id) {
    if (auto it = outermost_.find(id); it != outermost_.end()) return it->second;
    // Up to a layer already answered or to where the chain stops, then down again: a layer's answer
    // is its parent's when that has one, else the layer itself when it is an instance.
    std::vector<const Node*> walked;
    std::optional<NodeId> above;
    const Node* n = doc_node(doc_, id);
    for (std::size_t steps = 0; n; ++steps) {
        walked.push_back(n);
        if (!n->parent || steps >= kWalkUpLimit) break;
        const Node* p = doc_node(doc_, *n->parent);
        if (!p || p->overrides().contains("slot")) break;
        // Unlike in memo_walk, the first layer is kept here even with a slot override, so the slot
        // test has to come before this lookup or a child would take over an answer from beyond its
        // slot.
        if (auto it = outermost_.find(p->id); it != outermost_.end()) {
            above = it->second;
            break;
        }
        n = p;
    }
    // For instance A > frame > instance B > text, asked about the text, the way down starts at A
    // and gives all four the answer A; B does not replace it because one is already set.
    for (auto w = walked.rbegin(); w != walked.rend(); ++w) {
        if (!above && is_kind<InstanceKind>(*w)) above = (*w)->id;
        outermost_[(*w)->id] = above;
    }
    return above;
}

std::vector<NodeId> comp_ancestor_chain_to_slot(const Document& doc, NodeId id) {
    // The node starts the chain even when the document lacks it; it is never tested itself.
    std::vector<NodeId> chain{id};
    for (NodeId a : doc_ancestor_ids(doc, id)) {
        const Node* p = doc_node(doc, a);
        // The parent with the slot override is left out of the chain along with everything above
        // it.
        if (p && p->overrides().contains("slot")) break;
        chain.push_back(a);
    }
    return chain;
}

// The first entry is the layer itself and is skipped, so an instance that lies in no other
// instance gives false.
bool comp_is_inside_instance(const Document& doc, NodeId id) {
    const std::vector<NodeId> chain = comp_ancestor_chain_to_slot(doc, id);
    return std::any_of(chain.begin() + (chain.empty() ? 0 : 1), chain.end(),
                       [&](NodeId a) { return is_kind<InstanceKind>(doc_node(doc, a)); });
}

// The chain runs from the layer upwards, so the nearest instance wins, and an instance is its own
// answer.
std::optional<NodeId> comp_enclosing_instance(const Document& doc, NodeId id) {
    for (NodeId a : comp_ancestor_chain_to_slot(doc, id))
        if (is_kind<InstanceKind>(doc_node(doc, a))) return a;
    return std::nullopt;
}

std::optional<NodeId> comp_outermost_instance(const Document& doc, NodeId id) {
    std::optional<NodeId> out;
    // Each match overwrites the one before, which leaves the instance highest in the chain.
    for (NodeId a : comp_ancestor_chain_to_slot(doc, id))
        if (is_kind<InstanceKind>(doc_node(doc, a))) out = a;
    return out;
}

std::optional<NodeId> comp_enclosing_component(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    for (std::size_t steps = 0; n && steps < kWalkUpLimit; ++steps) {
        if (is_kind<ComponentKind>(n)) return n->id;
        if (!n->parent) break;
        n = doc_node(doc, *n->parent);
    }
    return std::nullopt;
}

// Looks for a frame's "slot" property reference, following source links from frame to frame until
// one has it, then reads the definition from the component around that frame, not around the one
// asked about. Gives the property's key and its preferred components, or nothing when a link leads
// to something other than a frame or the property is not a slot.
std::optional<std::pair<std::string, std::vector<NodeId>>> comp_slot_prop_of_frame(const Document& doc, NodeId id) {
    NodeId cur = id;
    for (int hops = 0;; ++hops) {
        const Node* n = doc_node(doc, cur);
        if (!n || !n->is<FrameKind>()) return std::nullopt;
        if (auto ref = n->prop_refs().find("slot"); ref != n->prop_refs().end()) {
            auto comp = comp_enclosing_component(doc, cur);
            if (!comp) return std::nullopt;
            const auto& props = doc_node(doc, *comp)->as<ComponentKind>()->props;
            auto def = props.find(ref->second);
            if (def == props.end()) return std::nullopt;
            const auto* slot = std::get_if<PropSlot>(&def->second);
            if (!slot) return std::nullopt;
            return std::pair{ref->second, slot->preferred};
        }
        if (!n->source || hops >= kCompSourceHops) return std::nullopt;
        cur = *n->source;
    }
}

std::optional<NodeId> comp_enclosing_slot_frame(const Document& doc, NodeId id) {
    std::vector<NodeId> walk{id};
    const std::vector<NodeId> up = doc_ancestor_ids(doc, id);
    walk.insert(walk.end(), up.begin(), up.end());
    for (NodeId a : walk) {
        // The instance test comes first, so a layer inside an instance never reports a slot frame
        // that lies outside that instance.
        if (is_kind<InstanceKind>(doc_node(doc, a))) return std::nullopt;
        if (comp_slot_prop_of_frame(doc, a)) return a;
    }
    return std::nullopt;
}

// An instance's children are locked whether inherited or not. Below that, inherited layers are
// locked except in a slot frame, and an inherited id that finds no layer counts as locked.
bool comp_children_locked(const Document& doc, NodeId id, bool inherited) {
    const Node* n = doc_node(doc, id);
    if (is_kind<InstanceKind>(n)) return true;
    if (!inherited) return false;
    if (!n) return true;
    return !comp_slot_prop_of_frame(doc, id);
}

std::optional<NodeId> lib_asset_root(const Document& doc, NodeId id) {
    std::optional<NodeId> outermost;
    const Node* n = doc_node(doc, id);
    for (std::size_t steps = 0; n && steps < kWalkUpLimit; ++steps) {
        // The last match wins, so a component inside a component set gives the set.
        if (is_kind<ComponentKind>(n) || is_kind<ComponentSetKind>(n)) outermost = n->id;
        if (!n->parent) break;
        n = doc_node(doc, *n->parent);
    }
    return outermost;
}

std::optional<std::pair<NodeId, std::vector<Interaction>>> instance_effective_interactions(const Document& doc,
                                                                                           const Node& node) {
    const InstanceKind* inst = node.as<InstanceKind>();
    if (!inst) return std::nullopt;
    const Node* main = doc_node(doc, inst->component);
    if (!main) return std::nullopt;
    // An instance may have been switched between variants, so an interaction counts as inherited
    // when any component in the set has it, not just the current main one.
    std::vector<const Node*> family;
    const Node* parent = main->parent ? doc_node(doc, *main->parent) : nullptr;
    if (is_kind<ComponentSetKind>(parent)) {
        for (NodeId c : parent->children)
            if (const Node* v = doc_node(doc, c)) family.push_back(v);
    } else {
        family.push_back(main);
    }
    auto inherited = [&](const Interaction& i) {
        return std::ranges::any_of(family, [&](const Node* f) {
            return std::ranges::find(f->interactions(), i) != f->interactions().end();
        });
    };
    std::vector<Interaction> out;
    for (const Interaction& i : node.interactions())
        if (!inherited(i)) out.push_back(i);
    // Marks where the instance's own interactions end. Without it, a main component with two
    // interactions on one trigger would lose the second, because the first copy would already seem
    // to replace it.
    const std::size_t own = out.size();
    const auto replaced = [&](const Trigger& t) {
        return std::any_of(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(own),
                           [&](const Interaction& a) { return a.trigger == t; });
    };
    for (const Interaction& i : main->interactions()) {
        if (replaced(i.trigger)) continue;
        Interaction copy = i;
        copy.actions = engine_actions_clone(i.actions);
        out.push_back(std::move(copy));
    }
    // Nothing is returned when the list would stay as it is, so a result means there is something
    // to write.
    if (out == node.interactions()) return std::nullopt;
    return std::pair{node.id, std::move(out)};
}

}  // namespace zelto
