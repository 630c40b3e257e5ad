#pragma once
// The one error of the native file: writers say `plain`, readers `invalid`, a document root from a
// later format `newer_version`.
#include <cstdint>
#include <string>
#include <string_view>

namespace zelto {

struct FormatError {
    enum class Kind : std::uint8_t { plain, invalid, newer_version };
    Kind kind = Kind::plain;
    std::string text;           // plain, invalid
    std::uint32_t version = 0;  // newer_version

    static FormatError plain(std::string text) { return {Kind::plain, std::move(text), 0}; }
    static FormatError invalid(std::string text) { return {Kind::invalid, std::move(text), 0}; }
    static FormatError newer_version(std::uint32_t version) { return {Kind::newer_version, {}, version}; }
    friend bool operator==(const FormatError&, const FormatError&) = default;
};

// "{}", "not a valid Zelto file: {}", "this file was saved by a newer Zelto (format version {})".
std::string format_error_display(const FormatError& e);

// The `plain` error holding another layer's error text.
FormatError format_error_from_zip(std::string_view zip_text);
FormatError format_error_from_io(std::string_view io_text);
// "{} at line {} column {}" when the error has a position, the message alone at line 0.
FormatError format_error_from_json(std::string_view message, std::size_t line, std::size_t column);

}  // namespace zelto
