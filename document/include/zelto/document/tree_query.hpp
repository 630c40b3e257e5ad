#pragma once
// Read-only queries of the layer tree: ancestors, subtrees, pages, frames, names, mask runs,
// world transforms and boxes, and comparing two versions of the node map.
// Every walk is bounded so a damaged tree with a cycle ends in bounded time.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/walk_limits.hpp"

namespace zelto {

// None for a singular or non-finite transform: never an inverse full of NaN or infinity.
std::optional<Affine> doc_affine_inverse(const Affine& t);
Affine doc_affine_mul(const Affine& a, const Affine& b);

std::vector<NodeId> doc_ancestor_ids(const Document& doc, NodeId id);
std::vector<NodeId> doc_subtree_ids(const Document& doc, NodeId root);
std::optional<NodeId> doc_page_of(const Document& doc, NodeId id);
std::optional<std::uint64_t> doc_parent_index(const Document& doc, NodeId id);
bool doc_is_ancestor_or_self(const Document& doc, NodeId a, NodeId b);
bool doc_is_section_or_page(const Document& doc, NodeId id);
bool doc_page_is_divider(const Document& doc, NodeId id);
// The library store page as a usable page: exists, is a page, has no parent, not in `pages`.
std::optional<NodeId> doc_valid_library_store(const Document& doc);
bool doc_is_in_library_store(const Document& doc, NodeId id);
std::optional<NodeId> doc_top_frame_of(const Document& doc, NodeId id);
std::optional<NodeId> doc_nearest_frame_ancestor(const Document& doc, NodeId id);
std::vector<NodeId> doc_page_frames_sorted(const Document& doc, NodeId page);
std::vector<NodeId> doc_section_ids(const Document& doc, NodeId id);
std::vector<NodeId> doc_find_by_name(const Document& doc, std::string_view query, std::optional<NodeId> page);
// (start, end) index pairs of the node's children for drawing and measuring.
std::vector<std::pair<std::size_t, std::size_t>> doc_mask_runs(const Document& doc, const Node& node);

Affine doc_node_world_transform(const Document& doc, NodeId id);
Affine doc_node_transform_through_groups(const Document& doc, NodeId id);
std::optional<Rect> doc_node_world_bounds(const Document& doc, NodeId id);
std::optional<Rect> doc_children_bounds(const Document& doc, NodeId id);
std::optional<Rect> doc_nodes_bounds(const Document& doc, const std::vector<NodeId>& ids);

// Ids present in only one map or whose records differ, ascending; shared chunks are skipped.
// None when more than `limit` ids differ.
std::optional<std::vector<NodeId>> doc_diff_node_ids(const Document& doc, const NodeMap& other, std::uint64_t limit);
bool doc_nodes_equal_ignoring_dev(const Node& a, const Node& b);

// Rectangle helpers with the NaN-ignoring union.
Rect doc_rect_union(const Rect& a, const Rect& b);
Rect doc_rect_transform(const Rect& r, const Affine& t);
void doc_rect_add(std::optional<Rect>& acc, const std::optional<Rect>& r);

// Kind tests used across the tree code.
bool doc_is_page(const Node& n);

}  // namespace zelto
