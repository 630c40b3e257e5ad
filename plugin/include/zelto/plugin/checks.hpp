#pragma once
// The checks that manifests, parameters and panels share: texts, identifiers, the module path and versions.
#include <compare>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Versions compare by the directory codec's `plugin_version_cmp`.
#include "zelto/codec/plugin_directory_codec.hpp"

namespace zelto {

// The text trimmed of Unicode white space; at most `limit` characters and no control characters.
[[nodiscard]] std::expected<std::string, std::string> plugin_check_text(std::string_view subject, std::string_view text,
                                                                      std::size_t limit);
// 1 to `limit` bytes of ASCII letters, digits, `.`, `-` and `_`.
[[nodiscard]] std::expected<void, std::string> plugin_check_id(std::string_view subject, std::string_view text,
                                                             std::size_t limit);
// The first 40 characters, with "…" when there were more.
std::string plugin_quote_value(std::string_view text);
// A relative path to a .wasm file that stays inside the plugin's folder.
[[nodiscard]] std::expected<void, std::string> plugin_check_main(std::string_view path);

// 1 to 4 dot-separated decimal numbers in 1 to 32 bytes; nothing for any other text.
std::optional<std::vector<std::uint64_t>> plugin_version_parse(std::string_view text);

// Texts trimmed of Unicode white space, and the control characters of plugin texts.
std::string_view plugin_trim(std::string_view text);
bool plugin_is_control(char32_t c);

}  // namespace zelto
