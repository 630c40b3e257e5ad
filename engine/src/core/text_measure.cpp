/*
 * Measures text nodes for the frame layout by running the text layout on the node's data, or on a
 * copy with another resize mode, so the document is never changed. A missing node, a node that
 * isn't text or a layout that fails gives no value, which the caller must tell apart from a size.
 */
#include "core/text_measure.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/text/text_layout.hpp"
#include "zelto/text/text_metrics.hpp"

namespace zelto {

namespace {

// Null for a missing node as well as for one that isn't text, so callers test one result. A
// non-null result also means that the node exists.
const TextData* text_of(const Node* n) { return n ? n->as<TextData>() : nullptr; }

}  // namespace

std::optional<double> EngineTextMeasure::size_at_width(const Document& doc, NodeId id, double width) const {
    const TextData* t = text_of(doc_node(doc, id));
    if (!t) return std::nullopt;
    TextData copy = *t;
    if (copy.auto_resize == AutoResize::widthAndHeight) copy.auto_resize = AutoResize::height;
    // Laid out afresh: measuring at trial widths would crowd the shared cache.
    TextLayout l = text_shape_paragraphs(copy, width, std::nullopt);
    return std::max(l.height, 1.0);
}

std::optional<std::pair<double, double>> EngineTextMeasure::natural_size(const Document& doc, NodeId id) const {
    const Node* n = doc_node(doc, id);
    const TextData* t = text_of(n);
    if (!t) return std::nullopt;
    if (t->auto_resize == AutoResize::widthAndHeight) return text_auto_size(*n);
    TextData copy = *t;
    copy.auto_resize = AutoResize::widthAndHeight;
    SharedLayout l = text_layout(copy, std::nullopt, std::nullopt);
    if (!l) return std::nullopt;
    // Only the width is rounded up, so 83.2 becomes 84 and the longest line still fits. Both sides
    // are at least 1, even for empty text.
    return std::pair{std::max(std::ceil(l->width), 1.0), std::max(l->height, 1.0)};
}

std::optional<double> EngineTextMeasure::first_baseline(const Document& doc, NodeId id) const {
    const Node* n = doc_node(doc, id);
    const TextData* t = text_of(n);
    if (!t) return std::nullopt;
    SharedLayout l;
    double offset = 0;
    if (t->path) {
        l = text_layout(*t, std::nullopt, std::nullopt);
    } else {
        l = text_layout(*t, n->width, n->height);
        if (l && (t->auto_resize == AutoResize::none || t->auto_resize == AutoResize::truncate)) {
            switch (t->align_v) {
            case TextAlignV::top: break;
            // With a box 100 high and text 60 high, middle gives 20 and bottom 40. Text taller
            // than its box gives a negative offset.
            case TextAlignV::middle: offset = (n->height - l->height) * 0.5; break;
            case TextAlignV::bottom: offset = n->height - l->height; break;
            }
        }
    }
    if (!l || l->lines.empty()) return std::nullopt;
    const double v = offset + l->lines.front().baseline;
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace zelto
