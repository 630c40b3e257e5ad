#pragma once
// Paths from the operating system as UTF-8 text. A path whose bytes are not valid UTF-8 is refused, never
// repaired: a replacement character would name another file, which would then be opened or written.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace zelto {

inline constexpr std::string_view kPathNotUtf8 = "path is not valid UTF-8";

// The path's bytes unchanged when they are valid UTF-8, else the error "path is not valid UTF-8".
[[nodiscard]] std::expected<std::string, std::string> path_to_utf8(const std::filesystem::path& path);
[[nodiscard]] std::expected<std::string, std::string> path_bytes_to_utf8(std::string_view bytes);

}  // namespace zelto
