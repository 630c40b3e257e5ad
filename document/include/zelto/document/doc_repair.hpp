#pragma once
// Validation and repair of a loaded document: any stored tree becomes sound.
#include <string>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

// Problem texts in a fixed order; empty when the document is sound. Does not change it.
std::vector<std::string> doc_validate(const Document& doc);
// Repairs in place: ids match keys, child lists point back, every record hangs under a page, the
// page list is right, and there is at least one page and a current page.
void doc_normalize(Document& doc);

}  // namespace zelto
