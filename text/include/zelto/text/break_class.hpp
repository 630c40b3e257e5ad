#pragma once
// Character-level helpers shared by line breaking, shaping and the text editor.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zelto {

enum class BreakClass : std::uint8_t {
    space = 0,        // hangs at line end, stretched by justification
    ideographic = 1,  // break allowed before and after
    opening = 2,      // no break after
    closing = 3,      // no break before
    hyphen = 4,       // break allowed after
    word = 5,         // no break inside a run
};

BreakClass text_break_class(char32_t c) noexcept;

// One flag per character of the UTF-8 text: true where an extended grapheme cluster begins.
std::vector<bool> text_cluster_starts(std::string_view text);

// The next (forward) or previous cluster boundary from character index b.
std::size_t text_cluster_boundary(std::string_view text, std::size_t b, bool forward);

// Cluster starts of already decoded text.
std::vector<bool> text_cluster_starts_u32(std::u32string_view text);

}  // namespace zelto
