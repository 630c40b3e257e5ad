#pragma once
// Operations that change the shape of the layer tree. Every record is changed through the
// copy-on-write access of the document, so other document copies are never affected; on error the
// document is as it was (except for the id that doc_create_node consumes).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

using ChildIndex = std::optional<std::uint64_t>;

[[nodiscard]] std::expected<NodeId, DocError> doc_insert_node(Document& doc, Node record, NodeId parent, ChildIndex index = std::nullopt);
// The same for a record already boxed for sharing (spares moving a large record once more).
[[nodiscard]] std::expected<NodeId, DocError> doc_insert_node(Document& doc, NodeRef record, NodeId parent,
                                                ChildIndex index = std::nullopt);
[[nodiscard]] std::expected<NodeId, DocError> doc_insert_page(Document& doc, Node record);
[[nodiscard]] std::expected<NodeId, DocError> doc_create_node(Document& doc, NodeId parent, NodeKind kind, std::string name,
                                                double x, double y, double width, double height);
[[nodiscard]] std::expected<void, DocError> doc_remove_node(Document& doc, NodeId id);
// Keeps the node's place on the canvas.
[[nodiscard]] std::expected<void, DocError> doc_move_node(Document& doc, NodeId id, NodeId new_parent, ChildIndex index = std::nullopt);
// Moves the nodes, in order, into one block of the new parent's children at `index` (appended
// without one), each keeping its place on the canvas: what moving them one by one to index,
// index + 1, … gives, with each old parent's list rewritten once.
[[nodiscard]] std::expected<void, DocError> doc_move_nodes(Document& doc, const std::vector<NodeId>& ids, NodeId new_parent,
                                             ChildIndex index = std::nullopt);
// Keeps the node's local transform.
[[nodiscard]] std::expected<void, DocError> doc_move_node_local(Document& doc, NodeId id, NodeId new_parent, std::uint64_t index);
[[nodiscard]] std::expected<void, DocError> doc_reorder_node(Document& doc, NodeId id, std::uint64_t index);
[[nodiscard]] std::expected<NodeId, DocError> doc_duplicate_subtree(Document& doc, NodeId root, NodeId parent,
                                                      ChildIndex index = std::nullopt);
// Stores copies of the records under the ids that `map` gives them. Fails before any change when a
// target id is already in use or given twice.
[[nodiscard]] std::expected<NodeId, DocError> doc_insert_remapped(Document& doc, const std::vector<Node>& records,
                                                    const std::map<NodeId, NodeId>& map, NodeId root, NodeId parent,
                                                    ChildIndex index = std::nullopt);
[[nodiscard]] std::expected<NodeId, DocError> doc_insert_remapped(Document& doc, const std::vector<NodeRef>& records,
                                                    const std::map<NodeId, NodeId>& map, NodeId root, NodeId parent,
                                                    ChildIndex index = std::nullopt);
bool doc_reshare_node(Document& doc, const NodeRef& record, bool keep_changed);
[[nodiscard]] std::expected<void, DocError> doc_fit_to_children(Document& doc, NodeId id);
[[nodiscard]] std::expected<void, DocError> doc_set_world_transform(Document& doc, NodeId id, const Affine& m);
// The hidden page of components copied in from libraries, made on demand. Fails only when no node
// id is left.
[[nodiscard]] std::expected<NodeId, DocError> doc_library_store_page(Document& doc);
void doc_relink_text_styles(Document& doc);

}  // namespace zelto
