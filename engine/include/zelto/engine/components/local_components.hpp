#pragma once
// The components a file offers as its own assets.
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

// Components and component sets in node-map order, less variants (a component whose parent is a set),
// the copies on the library store page (unless that page is one of the document's pages) and anything
// inside an instance.
std::vector<NodeId> doc_local_components(const Document& doc);

}  // namespace zelto
