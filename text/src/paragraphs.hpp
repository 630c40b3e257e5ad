#pragma once
// The cache of laid-out paragraphs behind text_shape_paragraphs.

namespace zelto {

// Drops every laid-out paragraph (fonts changed).
void text_paragraph_cache_clear();

}  // namespace zelto
