#pragma once
// A tab's page content box kept from one measure to the next, and tabs whose first fit starts from
// a box already measured on a document that shares their layers.
#include <optional>
#include <string>

#include "zelto/curves/rect.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// The union of the world boxes of the page's children (`doc_children_bounds`), taken from the cache
// when it holds this very document and page, else from the held box and the records that differ,
// else from one pass over the children; the cache then holds this document.
std::optional<Rect> engine_page_content_box(ContentBoxCache& cache, const DocPtr& doc, NodeId page);

// `engine_tab_new` for a document that shares most of its layers with the document `known` was
// measured on (a branch of the file, a copy of it): the new tab's first fit starts from that box.
DocTab engine_tab_new_beside(Document doc, std::optional<std::string> file, const ContentBoxCache& known,
                             const EngineServices& services);

}  // namespace zelto
