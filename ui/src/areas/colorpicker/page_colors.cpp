// The page's colours for the picker: the engine counts them; this keeps the first 21 per document
// value and page, so a frame with the cache warm walks nothing, and after an edit only what changed
// is counted again.
#include "zelto/ui/colorpicker/page_colors.hpp"

#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/styles/document_colors.hpp"
#include "colorpicker/values.hpp"

namespace zelto {

const std::vector<Color>& cp_page_colors(UiStore& store, const DocTab& tab) {
    const DocPtr& doc = tab.document;
    const NodeId page = tab.page;
    CpDocColors& cache = store.get_or_create<CpDocColors>(ui_id("cp_doc_colors"));
    // Owner comparison: an expired entry never equals a live document, whatever its address.
    const bool same = doc && !cache.document.expired() && !cache.document.owner_before(doc) &&
                      !doc.owner_before(cache.document) && cache.revision == tab.revision && cache.page == page;
    if (same) return cache.colors;
    cache.document = doc;
    cache.revision = tab.revision;
    cache.page = page;
    cache.colors.clear();
    if (!doc) return cache.colors;
    // Another document or page counts from scratch; an edit of the same one recounts what changed.
    cache.tally.update(doc->nodes, page);
    for (const CountedColor& c : cache.tally.sorted()) {
        if (cache.colors.size() >= kPageColorsKept) break;
        cache.colors.push_back({color_unit(c.color.r), color_unit(c.color.g), color_unit(c.color.b), color_unit(c.color.a)});
    }
    return cache.colors;
}

void cp_page_colors_forget(UiStore& store) {
    if (store.find<CpDocColors>(ui_id("cp_doc_colors"))) store.remove<CpDocColors>(ui_id("cp_doc_colors"));
}

}  // namespace zelto
