// Arbitrary bytes through the SVG import: the clipboard sniff, the nesting scan and a whole import into a
// fresh document, whose layers must all stay finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "zelto/document/document.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/svg_import.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelto;
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)svg_is_svg_text(text);
    (void)svg_nesting_depth(text);
    Document doc = doc_new_document("fuzz");
    auto imported = svg_import(doc, bytes, doc.pages.front(), 0, 0, "fuzz");
    if (!imported) return 0;
    for (const NodeId id : doc_subtree_ids(doc, imported->frame)) {
        const Node* n = doc_node(doc, id);
        if (!n || !std::isfinite(n->width) || !std::isfinite(n->height) || !n->transform.is_finite()) std::abort();
    }
    return 0;
}
