#pragma once
// The post-edit pass: brings what a document derives from its own data up to date after an edit,
// driven by the document's changed-node set (which it leaves empty).
#include "zelto/doc/document.hpp"

namespace zelto {

void engine_doc_reconcile(Document& doc, const Document& previous);
// Whether the pass has anything to do: written nodes pending, or variables that differ from before.
bool engine_doc_needs_reconcile(const Document& doc, const Document& previous);

}  // namespace zelto
