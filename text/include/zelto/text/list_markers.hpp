#pragma once
// Marker texts of list paragraphs.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zelto/document/text_data.hpp"

namespace zelto {

// One marker per paragraph (empty for paragraphs that are not list items).
std::vector<std::string> text_list_markers(const std::vector<std::pair<ListKind, std::uint8_t>>& paragraphs);
// Bijective base 26: 1 a, 26 z, 27 aa.
std::string text_marker_letters(std::uint64_t n);
// Lowercase roman numerals for 1..3999, decimal digits otherwise.
std::string text_marker_roman(std::uint64_t n);

}  // namespace zelto
