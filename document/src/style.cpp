/*
 * Finds a style by id or name; the first match in list order wins, so an earlier style's name can
 * hide a later style's id.
 */
#include "zelto/document/style.hpp"

namespace zelto {

const Style* doc_style_find(const std::vector<Style>& styles, std::string_view key) {
    for (const auto& s : styles)
        if (s.id == key || s.name == key) return &s;
    return nullptr;
}

Style* doc_style_find_mut(std::vector<Style>& styles, std::string_view key) {
    // Casting const away is allowed because styles itself is not const.
    return const_cast<Style*>(doc_style_find(styles, key));
}

bool doc_style_refs_eq(const StyleRefs& a, const StyleRefs& b) { return a == b; }

}  // namespace zelto
