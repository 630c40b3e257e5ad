#pragma once
// Value equality of documents, as gestures use it to drop steps that came back to where they began.
#include "zelto/document/document.hpp"

namespace zelto {

// Compares every saved field and the images; not the changed-node set, the has-masks flag,
// next_id or the id space. Shared parts compare equal without looking inside.
bool engine_document_eq(const Document& a, const Document& b);

}  // namespace zelto
