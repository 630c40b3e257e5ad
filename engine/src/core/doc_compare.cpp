/*
 * Decides whether two documents hold the same content, settling it early where it can: the same
 * object is equal at once, and names, page lists and layer counts are compared before the layers
 * themselves. The remaining fields are read only when no layer differs.
 */
#include "zelto/engine/doc_compare.hpp"

#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {

bool dev_snapshots_eq(const Document& a, const Document& b) {
    if (a.dev_snapshots.shares_with(b.dev_snapshots)) return true;
    const auto& x = *a.dev_snapshots;
    const auto& y = *b.dev_snapshots;
    if (x.size() != y.size()) return false;
    // The sizes match by now, so testing one iterator for the end covers both.
    for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
        if (i->first != j->first) return false;
        if (i->second.same(j->second)) continue;
        // Entries held as separate objects still match when their contents do; a null beside a
        // snapshot is a difference.
        if (!i->second || !j->second || !(*i->second == *j->second)) return false;
    }
    return true;
}

}  // namespace

bool engine_document_eq(const Document& a, const Document& b) {
    if (&a == &b) return true;
    if (a.name != b.name || a.pages != b.pages) return false;
    if (a.nodes.size() != b.nodes.size()) return false;
    // No answer from the diff counts as different, just as a non-empty list does.
    auto diff = doc_diff_node_ids(a, b.nodes, 0);
    if (!diff || !diff->empty()) return false;
    return a.styles == b.styles && a.variables == b.variables && a.image_index == b.image_index &&
           a.current_page == b.current_page && a.document_colors == b.document_colors && a.comments == b.comments &&
           a.libraries == b.libraries && doc_published_library_eq(a.published_library, b.published_library) &&
           a.color_profile == b.color_profile && a.image_presets == b.image_presets &&
           a.annotation_categories == b.annotation_categories && dev_snapshots_eq(a, b);
}

}  // namespace zelto
