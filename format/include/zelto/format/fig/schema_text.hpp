#pragma once
// Schema text: one definition per line, "enum Name A=0 B=1", "struct Name float x, float y",
// "message Name uint a=1, Name[] b=2", compiled into the schema the encoder and the binary form use.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/format/fig/kiwi_schema.hpp"

namespace zelto {

// The built-in schema of every exported file: 14,365 bytes, an empty first line, then one line per
// definition, each ended by a line feed.
std::string_view fig_export_schema_text();

// The words of each line (split at line feeds, a carriage return before one dropped, words at Unicode
// white space); lines without words are skipped.
std::vector<std::vector<std::string_view>> schema_text_lines(std::string_view text);

// NAME gives (NAME, default); NAME=N gives (NAME, N) for N of decimal digits after at most one "+",
// at most 4,294,967,295; anything else fails with "schema text: bad number in `{token}`".
[[nodiscard]] std::expected<std::pair<std::string_view, std::uint32_t>, std::string> schema_text_entry(
    std::string_view token, std::uint32_t default_number);

// Fails with the first "schema text: ..." error, in line order.
[[nodiscard]] std::expected<KiwiSchema, std::string> compile_schema_text(std::string_view text);

}  // namespace zelto
