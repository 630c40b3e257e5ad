#pragma once
// Stand-in for developer mode's description of the current document until that module is built:
// the members it can tell from the engine's tab and document.
#include <cstdint>

#include "zelto/base/json.hpp"

namespace zelto {

class Engine;

// {name, path, dirty, currentPage, selection, pages (the current page only unless `all_pages`, each
// described `depth` levels down), styles, variables, images, colorProfile, textEdit, history, redo};
// {"documents": 0} when no document is open.
Json dev_inspect_document_stand_in(const Engine& engine, std::uint64_t depth, bool all_pages);

}  // namespace zelto
