/*
 * Three string-only helpers for images in an archive: one picks out the member names under
 * `images/`, one decides whether a key may be joined to that folder, one words the failures for
 * the user.
 */
#include "zelto/format/image_members.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace zelto {

std::vector<std::string> native_image_member_names(const std::vector<std::string>& member_names) {
    std::vector<std::string> out;
    for (const auto& name : member_names)
        if (name.starts_with("images/")) out.push_back(name);
    return out;
}

// Each part between slashes must be real: "a/b" passes, while "a//b", "a/" and "a/../b" fail.
bool native_image_key_safe(std::string_view key) {
    if (key.empty() || key.front() == '/') return false;
    for (char c : key)
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    for (std::size_t start = 0;;) {
        // With no slash left, find gives npos, which min turns into the key's end, so the last
        // part is checked too.
        const std::size_t end = std::min(key.find('/', start), key.size());
        const std::string_view part = key.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == key.size()) return true;
        start = end + 1;
    }
}

std::vector<std::string> native_image_read_warnings(const std::vector<std::pair<std::string, FormatError>>& unreadable) {
    std::vector<std::string> out;
    out.reserve(unreadable.size());
    for (const auto& [key, error] : unreadable)
        out.push_back(fmt::format("image {} couldn't be read ({}): it is left out, and saving this file again drops it",
                                  key, error.text));
    return out;
}

}  // namespace zelto
