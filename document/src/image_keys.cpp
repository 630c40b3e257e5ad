/*
 * Finds which images a document's paints use, and removes library entries that no longer match
 * anything in the document. The image keys are gathered from nodes and shared styles into one set,
 * so a key used many times appears once, in sorted order. The prune functions edit the caller's
 * vector in place and keep the order of what remains.
 */
#include "zelto/document/image_keys.hpp"

#include <algorithm>

namespace zelto {

namespace {
void add_paints(std::set<std::string>& keys, const std::vector<Paint>& paints) {
    for (const Paint& p : paints)
        if (const auto* img = std::get_if<ImagePaint>(&p.kind)) keys.insert(img->image);
}
void add_text_style(std::set<std::string>& keys, const TextStyle& s) {
    // A style without fills of its own adds nothing.
    if (s.fills) add_paints(keys, *s.fills);
}
}  // namespace

std::set<std::string> doc_used_image_keys(const Document& doc) {
    std::set<std::string> keys;
    for (auto [id, rec] : doc.nodes) {
        add_paints(keys, rec->fills());
        add_paints(keys, rec->strokes());
        if (const auto* text = rec->as<TextData>()) {
            add_text_style(keys, text->style);
            // A run can set fills that differ from the text's base style, so both are read.
            for (const StyleRun& run : text->runs) add_text_style(keys, run.style);
        }
    }
    // Paint styles count even when no node uses them.
    for (const Style& s : *doc.styles)
        if (const auto* paint = std::get_if<StylePaint>(&s.kind)) add_paints(keys, paint->paints);
    return keys;
}

void doc_lib_prune_components(std::vector<LibraryAsset>& components, const Document& doc) {
    std::erase_if(components, [&](const LibraryAsset& a) {
        const Node* n = doc_node(doc, a.id);
        // An id that still exists but now names another kind of node is dropped too.
        return !n || !(n->is<ComponentKind>() || n->is<ComponentSetKind>());
    });
}

void doc_lib_prune_styles(std::vector<LibraryStyle>& styles, const std::vector<Style>& doc_styles) {
    std::erase_if(styles, [&](const LibraryStyle& e) {
        return std::none_of(doc_styles.begin(), doc_styles.end(), [&](const Style& s) { return s.id == e.id; });
    });
}

void doc_lib_prune_collections(std::vector<LibraryCollection>& collections,
                               const std::vector<Collection>& doc_collections) {
    std::erase_if(collections, [&](const LibraryCollection& e) {
        return std::none_of(doc_collections.begin(), doc_collections.end(),
                            [&](const Collection& c) { return c.id == e.id; });
    });
}

void doc_lib_prune_variables(std::vector<LibraryVariable>& variables, const VariableList& doc_variables) {
    std::erase_if(variables, [&](const LibraryVariable& e) {
        // Both ids must match: a variable now in another collection loses its entry.
        return std::none_of(doc_variables.begin(), doc_variables.end(),
                            [&](const Variable& v) { return v.id == e.id && v.collection == e.collection; });
    });
}

}  // namespace zelto
