#pragma once
// The store document: a document with the position key of every page among the pages and of every
// layer among its parent's children. Copies share unchanged records and unchanged parts of the keys.
#include <string>

#include "zelto/document/document.hpp"
#include "zelto/document/node_map.hpp"

namespace zelto {

using PositionMap = PersistentMap<NodeId, std::string>;

struct CollabDoc {
    Document doc;
    PositionMap positions;
};

// Keys for the page list and every children list ("a0", "a1", …), then "a0" for each layer without a
// parent that no list names; the document's changed set emptied and its mask cache reset. A list
// whose keys cannot be made stays without keys.
CollabDoc collab_doc_from_document(Document doc);

}  // namespace zelto
