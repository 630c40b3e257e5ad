/*
 * Answers small questions for commands by scanning lists in order and stopping at the first item
 * that decides. Nothing here changes the document.
 */
#include "shared/command_checks.hpp"

#include <algorithm>

namespace zelto {

bool cmd_targets_under_page_or_section(const Document& doc, std::span<const NodeId> targets) {
    for (NodeId id : targets) {
        const Node* n = doc_node(doc, id);
        // A target that is missing or has no parent, as well as one whose parent cannot be found,
        // fails the whole check, not just itself.
        if (!n || !n->parent) return false;
        const Node* p = doc_node(doc, *n->parent);
        if (!p) return false;
        if (!p->is<PageKind>() && !p->is<SectionKind>()) return false;
    }
    return true;
}

std::optional<NodeId> cmd_first_section_target(const Document& doc, std::span<const NodeId> targets) {
    for (NodeId id : targets) {
        const Node* n = doc_node(doc, id);
        if (n && n->is<SectionKind>()) return id;
    }
    return std::nullopt;
}

std::optional<Color> cmd_first_unused_category_color(std::span<const Color> palette,
                                                     std::span<const AnnotationCategory> categories) {
    for (const Color& c : palette) {
        // Colours are compared as hex text, so two that differ only in alpha or by less than one
        // hex step count as the same.
        std::string hex = doc_color_hex6(c);
        bool used = std::any_of(categories.begin(), categories.end(),
                                [&](const AnnotationCategory& cat) { return doc_color_hex6(cat.color) == hex; });
        if (!used) return c;
    }
    // With each palette colour in use, or an empty palette, the caller has to choose a colour
    // itself.
    return std::nullopt;
}

// Copies are deep already: the records own their texts, lists, expressions and JSON values.
std::vector<AnnotationCategory> engine_annotation_categories_clone(const std::vector<AnnotationCategory>& list) {
    return list;
}
std::vector<Action> engine_actions_clone(const std::vector<Action>& list) { return list; }

}  // namespace zelto
