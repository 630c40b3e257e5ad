#pragma once
// REST text: a type style object applied to a base style, and a TEXT node into its text payload
// with runs from the override ids (indexed in UTF-16 code units), paragraphs and features.
#include <optional>
#include <string_view>

#include "zelto/format/flat_value.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

inline constexpr std::size_t kRestTextMaxChars = 1'048'576;

TextStyle rest_read_text_style(RestImport& im, FlatValue style, const TextStyle& base);
TextData rest_read_text(RestImport& im, FlatValue node);
// A finite number clamped to 0..1,000,000.
std::optional<double> rest_get_length(FlatValue value, std::string_view key);
// The font style name of a weight, with " Italic" ("Italic" alone for the regular weight).
std::string rest_weight_style_name(int weight, bool italic);

}  // namespace zelto
