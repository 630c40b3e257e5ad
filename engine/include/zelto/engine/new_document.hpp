#pragma once
// The one constructor of documents made from nothing: one page "Page 1", current.
#include <string>
#include <string_view>

#include "zelto/document/document.hpp"

namespace zelto {

Document new_empty_document(std::string name);
Document new_empty_document_named(std::string_view name);

}  // namespace zelto
