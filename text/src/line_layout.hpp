#pragma once
// Line half of the layout: breaking, metrics, lists, bidi order, alignment and truncation.
#include <optional>

#include "shape.hpp"
#include "zelto/text/text_layout.hpp"

namespace zelto {

void text_place_lines(const TextData& text, const ShapedText& st, std::optional<double> width,
                      std::optional<double> height, TextLayout& out);

bool text_hang_opening(char32_t c);
bool text_hang_closing(char32_t c);

}  // namespace zelto
