#pragma once
// Comment operations that need the whole document: pin positions, the people named in comments,
// and a document copy with a developer snapshot swapped in.
#include <optional>
#include <string>
#include <vector>

#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

// Page position of a pin: follows the layer it is anchored to.
Point doc_comment_world_pos(const Comment& comment, const Document& doc);
// Authors and reacting people of every comment, sorted case-insensitively, without repeats.
std::vector<std::string> doc_comment_people(const Document& doc);
// A copy of the document whose subtree `id` is replaced by its developer snapshot.
std::optional<Document> doc_with_dev_snapshot(const Document& doc, NodeId id);

}  // namespace zelto
