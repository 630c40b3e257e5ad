/*
 * Turns a page point into a caret position in a text layer's laid-out text. Both public overloads,
 * one finding the tab by id and one handed it, end in `caret_in`. A missing tab or layer is an
 * error, while a layer that gives no layout yields position 0.
 */
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/tools/caret.hpp"

#include <cmath>

#include "zelto/document/tree_query.hpp"
#include "zelto/text/caret.hpp"
#include "zelto/text/text_layout.hpp"
#include "zelto/engine/on_tab.hpp"

namespace zelto {

static std::expected<std::uint64_t, CmdError> caret_in(const DocTab* tab, NodeId layer, double x, double y) {
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    const Node* n = doc_node(doc, layer);
    if (!n) return std::unexpected(CmdError::no_such_node(layer));
    auto laid = text_layout_in_box(*n);
    if (!laid) return 0;
    // Undoing the layer's world transform lets a rotated or scaled layer be tested in its own
    // coordinates; one without an inverse gives 0.
    auto inverse = doc_node_world_transform(doc, layer).inverse();
    if (!inverse) return 0;
    const Point local = inverse->apply({x, y});
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return 0;
    return text_hit_test(*laid->first, local.x, local.y - laid->second);
}

std::expected<std::uint64_t, CmdError> tool_text_caret_at(const Engine& e, TabId tab, NodeId layer, double x,
                                                          double y) {
    return caret_in(engine_tab_by_id(e, tab), layer, x, y);
}

std::expected<std::uint64_t, CmdError> tool_text_caret_at(const DocTab& tab, NodeId layer, double x, double y) {
    return caret_in(&tab, layer, x, y);
}

}  // namespace zelto
