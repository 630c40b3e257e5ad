#include "zelto/engine/new_document.hpp"

namespace zelto {

Document new_empty_document(std::string name) {
    Document doc;
    doc.name = std::move(name);
    doc.next_id = 1;
    auto page = doc_add_page(doc, "Page 1");
    // A fresh document always has room for its first id.
    zelto_assert(page.has_value(), "first page of a new document");
    doc.current_page = *page;
    return doc;
}

Document new_empty_document_named(std::string_view name) { return new_empty_document(std::string(name)); }

}  // namespace zelto
