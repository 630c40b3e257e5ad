/*
 * Measures text nodes by passing their TextData to the layout callbacks in engine_services() and
 * reading sizes or a baseline from the summary that comes back. Where a question needs another
 * resize mode, the mode is changed on a local copy, so the document stays untouched. A node that
 * is absent or not text, a callback that is not set and a layout that fails all end in nullopt,
 * which callers must tell apart from a real size.
 */
#include "zelto/engine/text_measure.hpp"

#include <cmath>

#include "zelto/engine/services.hpp"

namespace zelto {

namespace {

const TextData* text_of(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    return n ? std::get_if<TextData>(&n->kind) : nullptr;
}

}  // namespace

std::optional<double> EngineTextMeasure::size_at_width(const Document& doc, NodeId id, double width) const {
    const TextData* t = text_of(doc, id);
    auto layout = engine_services().text_layout;
    if (!t || !layout) return std::nullopt;
    TextData copy = *t;
    // Here the width is imposed from outside, so a text that would size itself both ways is laid
    // out as one that only grows in height.
    if (copy.auto_resize == AutoResize::widthAndHeight) copy.auto_resize = AutoResize::height;
    auto l = layout(copy, width, std::nullopt, false);
    if (!l) return std::nullopt;
    return std::max(l->content_height, 1.0);
}

std::optional<std::pair<double, double>> EngineTextMeasure::natural_size(const Document& doc, NodeId id) const {
    const Node* n = doc_node(doc, id);
    const TextData* t = n ? std::get_if<TextData>(&n->kind) : nullptr;
    if (!t) return std::nullopt;
    const auto& svc = engine_services();
    if (t->auto_resize == AutoResize::widthAndHeight) {
        if (!svc.text_auto_size) return std::nullopt;
        return svc.text_auto_size(doc, *n);
    }
    if (!svc.text_layout) return std::nullopt;
    TextData copy = *t;
    copy.auto_resize = AutoResize::widthAndHeight;
    auto l = svc.text_layout(copy, std::nullopt, std::nullopt, true);
    if (!l) return std::nullopt;
    // Only the width is rounded up: content of 40.2 by 18.5 gives 41 by 18.5. Empty content still
    // measures at least 1 by 1.
    return std::pair{std::max(std::ceil(l->content_width), 1.0), std::max(l->content_height, 1.0)};
}

std::optional<double> EngineTextMeasure::first_baseline(const Document& doc, NodeId id) const {
    const Node* n = doc_node(doc, id);
    const TextData* t = n ? std::get_if<TextData>(&n->kind) : nullptr;
    auto layout = engine_services().text_layout;
    if (!t || !layout) return std::nullopt;
    std::optional<TextLayoutSummary> l;
    double offset = 0;
    if (t->path) {
        l = layout(*t, std::nullopt, std::nullopt, true);
    } else {
        l = layout(*t, n->width, n->height, true);
        // Only these two modes can leave the box taller or shorter than its content, so only they
        // shift the baseline. With height 100 and content 40, middle adds 30 and bottom adds 60;
        // content of 140 gives -20 and -40.
        if (l && (t->auto_resize == AutoResize::none || t->auto_resize == AutoResize::truncate)) {
            switch (t->align_v) {
            case TextAlignV::top: break;
            case TextAlignV::middle: offset = (n->height - l->content_height) * 0.5; break;
            case TextAlignV::bottom: offset = n->height - l->content_height; break;
            }
        }
    }
    if (!l || !l->first_baseline) return std::nullopt;
    double v = offset + *l->first_baseline;
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace zelto
