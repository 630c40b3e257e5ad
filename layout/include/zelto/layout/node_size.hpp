#pragma once
// Size and position primitives shared by the layout pass, constraints and editing commands.
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

// Nesting beyond this is not followed by the recursive resizes, so crafted files can't exhaust the stack.
inline constexpr int kLayoutMaxDepth = 512;

// Bounding box of (0, 0, width, height) under the node's transform, in its parent's coordinates.
Rect layout_node_box(const Node& n);

// Stores a new size (negative -> 0, non-finite keeps the current value) and rescales geometry kept in
// node units. Marks the node changed even when the size stays.
void layout_node_set_size(Document& doc, NodeId id, double width, double height);
// Moves the node so that its box's top-left corner lands at (x, y); linear part unchanged.
void layout_set_box_origin(Document& doc, NodeId id, double x, double y);
// Resizes a frame's children by their constraints after the frame changed from old_w × old_h.
void layout_apply_constraints(Document& doc, NodeId frame, double old_w, double old_h);
// Scales a group's children about the group's origin.
void layout_scale_group_children(Document& doc, NodeId group, double sx, double sy);
// Brings the sizing modes of the node and its children back to what their context allows.
bool layout_normalize_sizing(Document& doc, NodeId id);
// The same for the node alone; its children are left as they are.
bool layout_normalize_own_sizing(Document& doc, NodeId id);
// The same for a node whose record and parent's record (none at a page) the caller holds: a walk
// down the tree looks each record up once.
bool layout_normalize_own_sizing(Document& doc, NodeId id, const Node& node, const Node* parent);
// The sizing modes a node's context allows it, read only: `parent` (none at a page) lends whether it
// lays out its children, `parent_h` and `parent_v` its own modes (which a walk may be about to change).
struct LayerSizing {
    Sizing h = Sizing::fixed;
    Sizing v = Sizing::fixed;
};
LayerSizing layout_own_sizing(const Node& node, const Node* parent, Sizing parent_h, Sizing parent_v);
// Whether children under a parent read as `a` and under one read as `b` normalize alike: what the
// parent lends them (auto layout, frame kind, its own sizing modes) is the same.
bool layout_sizing_context_equal(const Node& a, const Node& b);

namespace layout_detail {
struct PassMemo;
// Nesting level within one layout pass, with the pass's memo of the frames it has laid out (null outside a pass).
struct Depth {
    int level = 0;
    PassMemo* memo = nullptr;
    Depth(int l = 0, PassMemo* m = nullptr) : level(l), memo(m) {}
    Depth operator+(int k) const { return {level + k, memo}; }
    bool operator>(int k) const { return level > k; }
};
void apply_constraints(Document& doc, NodeId frame, double old_w, double old_h, Depth depth);
void scale_group_children(Document& doc, NodeId group, double sx, double sy, Depth depth);
}  // namespace layout_detail

}  // namespace zelto
