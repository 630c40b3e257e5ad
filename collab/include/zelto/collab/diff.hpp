#pragma once
// The difference between a store document and a newer document as one ordered batch: property
// Sets of changed layers, Creates (parents first), moves and reorders, Deletes of removed subtrees,
// then the document-level values and entries. Only layers whose records differ are visited, and
// a moved layer gets one new position key, its siblings keep theirs.
#include <expected>
#include <utility>
#include <vector>

#include "zelto/codec/change_codec.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/collab_error.hpp"

namespace zelto {

struct CollabDiff {
    CollabDoc store;
    std::vector<ChangeOp> changes;
};

// Reads both and changes neither; the new store holds `doc` with its changed set emptied.
[[nodiscard]] std::expected<CollabDiff, CollabError> collab_diff_doc(const CollabDoc& store, const Document& doc);
// The Create of one layer: its properties where it differs from a fresh layer of its id and kind.
[[nodiscard]] ChangeOp collab_create_op(const Node& node, std::string position);
// The same with the properties as the texts the wire writes for their values, byte for byte: for a
// list that goes out (or is stored) as it is, without a value tree per property.
[[nodiscard]] ChangeOp collab_create_op_wire_text(const Node& node, std::string position);
// Appends SetDoc, Put and Remove changes that bring `store`'s document-level values and entries
// to `doc`'s.
void collab_diff_doc_entries(const Document& store, const Document& doc, std::vector<ChangeOp>& out);

}  // namespace zelto
