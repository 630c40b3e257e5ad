#pragma once
// The language chooser's test of a tag's subtags, published for its callers and tests.
#include <span>
#include <string_view>

namespace zelto {

// Whether a part of the tag after its language ("zh-Hant-TW": Hant, TW) equals a candidate, ASCII case
// ignored; the language itself is never compared.
bool ui_lang_has_subtag(std::string_view tag, std::span<const std::string_view> candidates);

}  // namespace zelto
