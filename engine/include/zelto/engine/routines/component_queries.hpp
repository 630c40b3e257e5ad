#pragma once
// Read-only questions about components and instances that engine routines ask of a document:
// enclosing instances and components, the ancestor chain up to a filled slot, slot frames, the outermost
// component of a layer and the interactions an instance plays with.
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

struct BatchComponentMemo;

// Source hops a slot lookup follows; builds of nested instances go as deep.
inline constexpr int kCompSourceHops = 16;

// The node (also when missing), then its ancestors upward (parent first), ending below the first
// ancestor whose overrides hold `slot` (a filled slot); at most 10,002 entries.
std::vector<NodeId> comp_ancestor_chain_to_slot(const Document& doc, NodeId id);
// A proper ancestor of the chain is an instance (the node itself doesn't count).
bool comp_is_inside_instance(const Document& doc, NodeId id);
// The node when it is an instance, else its nearest instance ancestor below a filled slot.
std::optional<NodeId> comp_enclosing_instance(const Document& doc, NodeId id);
// The farthest instance of the chain up to a filled slot, the node itself included.
std::optional<NodeId> comp_outermost_instance(const Document& doc, NodeId id);
// The node or its nearest ancestor that is a component.
std::optional<NodeId> comp_enclosing_component(const Document& doc, NodeId id);
// The slot property the frame is bound to, with its preferred list: found on the frame itself or,
// following `source` (never `parent`), on the main's frame that it copies.
std::optional<std::pair<std::string, std::vector<NodeId>>> comp_slot_prop_of_frame(const Document& doc, NodeId id);
// The node or its nearest ancestor that is a slot frame, not looking past the nearest instance.
std::optional<NodeId> comp_enclosing_slot_frame(const Document& doc, NodeId id);
// Whether the node's children belong to an instance's structure, given the parent's answer.
bool comp_children_locked(const Document& doc, NodeId id, bool inherited);
// Answers about the chains of many layers at once (an edit's synchronisation, a panel's frame):
// each layer's answer is its parent's unless the layer itself decides it, so a walk up stops at the
// first layer already answered. A run's writes never change which layers are instances, components
// or filled slots while these are asked.
class ChainMemo {
public:
    // A walk's answer from each layer it passed through above the first. A walk that stops at
    // filled slots never passes through one, so an answer kept for a parent holds for its children.
    using Memo = std::unordered_map<NodeId, std::optional<NodeId>>;

    explicit ChainMemo(const Document& doc) : doc_(doc) {}
    // Components answered from (and kept in) a batch's memo of the document, when it has one.
    ChainMemo(const Document& doc, BatchComponentMemo* kept) : doc_(doc), kept_component_(kept) {}
    // The node itself or its nearest ancestor that is an instance, not looking past a filled slot.
    // `known`: the node's record when the caller holds it.
    std::optional<NodeId> first_instance(NodeId id, const Node* known = nullptr);
    // A proper ancestor within the chain is an instance.
    bool inside_instance(NodeId id);
    // The node itself or its nearest ancestor that is a component.
    std::optional<NodeId> enclosing_component(NodeId id, const Node* known = nullptr);
    // The farthest instance of the chain up to a filled slot, the node itself included.
    std::optional<NodeId> outermost_instance(NodeId id);

private:
    const Document& doc_;
    Memo instance_, component_, outermost_;
    BatchComponentMemo* kept_component_ = nullptr;
};

// The outermost component or component set that is the node or contains it.
std::optional<NodeId> lib_asset_root(const Document& doc, NodeId id);
// The interactions an instance plays with: its own additions (its interactions equal to none of
// the family's: every variant of the set, or the main component alone) first, then copies of the
// main component's interactions for every trigger no addition has; an addition replaces the
// component's interactions of its trigger. None when the node is no instance, its main component
// is missing, or its list already equals the result.
std::optional<std::pair<NodeId, std::vector<Interaction>>> instance_effective_interactions(const Document& doc,
                                                                                           const Node& node);

}  // namespace zelto
