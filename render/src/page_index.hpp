#pragma once
// Where each top-level layer of a page can draw, for one version of the document, so that a render of
// part of the page visits only the layers that reach it. Kept for the few most recently drawn versions
// (a process-wide cache behind its own locks) and derived for a new version from the one before,
// measuring again only the layers whose subtrees changed.
#include <cstdint>
#include <memory>
#include <vector>

#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

struct PageIndex;

// The page's index for this version of the document, built or derived on first use.
std::shared_ptr<const PageIndex> render_page_index(const Document& doc, NodeId page);

// The page's children that may draw inside `area` (page units), in the page's order; every child
// when the area covers everything the index knows.
std::vector<NodeId> render_page_index_query(const PageIndex& index, const Rect& area);

// How many children the index measured when it was made (all of them when it was built afresh).
std::size_t render_page_index_measured(const PageIndex& index);

}  // namespace zelto
