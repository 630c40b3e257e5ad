#pragma once
// Facts about a whole document for the library and file code: the image keys in use, and pruning a
// library's published description to the assets that still exist.
#include <set>
#include <string>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

std::set<std::string> doc_used_image_keys(const Document& doc);
void doc_lib_prune_components(std::vector<LibraryAsset>& components, const Document& doc);
void doc_lib_prune_styles(std::vector<LibraryStyle>& styles, const std::vector<Style>& doc_styles);
void doc_lib_prune_collections(std::vector<LibraryCollection>& collections,
                               const std::vector<Collection>& doc_collections);
void doc_lib_prune_variables(std::vector<LibraryVariable>& variables, const VariableList& doc_variables);

}  // namespace zelto
