#pragma once
// The post-edit pass: brings what a document derives from its own data up to date after an edit,
// driven by the document's changed-node set (which it leaves empty).
#include "zelto/doc/document.hpp"

namespace zelto {

void engine_doc_reconcile(Document& doc, const Document& previous);

}  // namespace zelto
