#pragma once
// The UTF-8 check of a large document text, on the thread pool.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelto {

inline constexpr std::size_t kUtf8PieceBytes = std::size_t{8} << 20;

// As utf8_error_text: none for well-formed UTF-8, else the first fault's text. The text is checked
// in pieces of `piece_bytes` (smaller only in tests).
std::optional<std::string> utf8_error_text_parallel(std::string_view text, std::size_t piece_bytes = kUtf8PieceBytes);

}  // namespace zelto
