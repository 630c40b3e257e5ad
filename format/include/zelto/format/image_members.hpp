#pragma once
// The `images/` members of a native file: picking them out of the archive, telling the user about the
// ones that couldn't be read, and the keys of an image table in order.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/format/format_error.hpp"

namespace zelto {

// The names that begin with "images/" (byte for byte, case included), in archive order.
std::vector<std::string> native_image_member_names(const std::vector<std::string>& member_names);

// One "image {key} couldn't be read ({error}): it is left out, and saving this file again drops it"
// per unreadable image, in the given order.
std::vector<std::string> native_image_read_warnings(const std::vector<std::pair<std::string, FormatError>>& unreadable);

// A key that names one member under `images/` and nothing outside it: not empty, no leading '/',
// no backslash or control character, no empty, "." or ".." part between slashes.
bool native_image_key_safe(std::string_view key);

// Every key of the table in ascending byte order.
template <class Table>
std::vector<std::string> native_image_keys(const Table& images) {
    std::vector<std::string> out;
    out.reserve(images.size());
    for (const auto& [key, entry] : images) out.push_back(key);
    return out;
}

}  // namespace zelto
