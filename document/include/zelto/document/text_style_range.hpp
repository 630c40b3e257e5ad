#pragma once
// One change applied to the character styles of a range of a text body.
#include <cstdint>
#include <functional>

namespace zelto {

struct TextData;
struct TextStyle;

// Applies `change` to the styles of [start, end): the base style and every run when the range covers
// the whole text (or the text is empty), else the characters of the range, the runs cut at its ends,
// equal neighbours merged and stretches equal to the base dropped. Costs by the runs, not the
// characters: one edit per distinct style inside the range.
void doc_text_set_style_range(TextData& t, std::uint64_t start, std::uint64_t end,
                              const std::function<void(TextStyle&)>& change);

}  // namespace zelto
