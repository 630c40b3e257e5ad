#pragma once
// Character classes and grapheme steps for the text editor, by scalar-value index.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zelto {

// The class that word-wise selection, caret moves and deletion group characters by.
enum class CharClass : std::uint8_t { han, hiragana, katakana, hangul, word, other };

// Combining marks that take the class of the character before them.
bool text_is_combining_mark(char32_t c) noexcept;
// The Unicode White_Space property.
bool text_is_white_space(char32_t c) noexcept;
// The class of the character at `index`: a combining mark takes the class of the nearest preceding
// character that is not one (stopping at index 0); a position at or beyond the end is other.
CharClass text_char_class(std::u32string_view chars, std::size_t index);

// The next extended grapheme cluster boundary after `index` (forward; the count at the end) or the
// last one before it (backward; 0 at the start). Looks only at the characters near the index.
std::size_t text_grapheme_step(std::u32string_view chars, std::size_t index, bool forward);

}  // namespace zelto
