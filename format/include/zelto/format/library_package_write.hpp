#pragma once
// The published library's package, written last in a save: manifest, document, and the library
// document's images not already stored for the file.
#include <expected>
#include <set>
#include <string>

#include "zelto/doc/document.hpp"
#include "zelto/format/format_error.hpp"
#include "zelto/format/zip_writer.hpp"

namespace zelto {

// 1 to 128 ASCII letters or digits: a key that may name a `library/images/` member.
bool library_image_key_valid(std::string_view key);

[[nodiscard]] std::expected<void, FormatError> write_library_package(ZipWriter& zip, const PublishedLibrary& library,
                                                                     const std::set<std::string, std::less<>>& written);

}  // namespace zelto
