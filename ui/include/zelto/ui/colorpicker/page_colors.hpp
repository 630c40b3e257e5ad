#pragma once
// The "On this page" colours, counted once per document value and page and kept in the interface store.
#include <memory>
#include <vector>

#include "zelto/document/color.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/styles/document_colors.hpp"
#include "zelto/ui/host/store.hpp"

namespace zelto {

struct DocTab;

inline constexpr std::size_t kPageColorsKept = 21;

// Kept under `cp_doc_colors`. The document is held weakly, so a new document at the freed address of an
// old one never matches; the tab's revision catches a document written in place.
struct CpDocColors {
    std::weak_ptr<const Document> document;
    std::uint64_t revision = 0;
    NodeId page = 0;
    std::vector<Color> colors;
    // The counts behind them, followed from version to version (it holds the nodes it counted).
    DocumentColorTally tally;
};

// The tab's current page's most used solid colours, at most 21, recounted only when the document value,
// its revision or the page changed.
// The cache holds the nodes it counted: drop it (`cp_page_colors_forget`) while no picker shows.
const std::vector<Color>& cp_page_colors(UiStore& store, const DocTab& tab);
void cp_page_colors_forget(UiStore& store);

}  // namespace zelto
