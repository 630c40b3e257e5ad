/*
 * Words a `FormatError` for display and wraps ZIP, I/O and JSON error texts as plain errors, which
 * are displayed unchanged.
 */
#include "zelto/format/format_error.hpp"

#include <fmt/format.h>

namespace zelto {

std::string format_error_display(const FormatError& e) {
    switch (e.kind) {
        case FormatError::Kind::plain: return e.text;
        case FormatError::Kind::invalid: return fmt::format("not a valid Zelto file: {}", e.text);
        case FormatError::Kind::newer_version:
            return fmt::format("this file was saved by a newer Zelto (format version {})", e.version);
    }
    // For a kind that none of the cases covers.
    return e.text;
}

FormatError format_error_from_zip(std::string_view zip_text) { return FormatError::plain(std::string(zip_text)); }

FormatError format_error_from_io(std::string_view io_text) { return FormatError::plain(std::string(io_text)); }

FormatError format_error_from_json(std::string_view message, std::size_t line, std::size_t column) {
    if (line == 0) return FormatError::plain(std::string(message));
    return FormatError::plain(fmt::format("{} at line {} column {}", message, line, column));
}

}  // namespace zelto
