/*
 * Splits file paths into name, extension and stem, and derives the name a tab shows from its
 * document or, while that is still untitled, from its file.
 */
#include "zelto/engine/tab_name.hpp"

#include <optional>

#include "zelto/base/ascii.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {

namespace {

// The position of the dot before the extension, when the file name has one.
std::optional<std::size_t> tab_name_extension_dot(std::string_view name) {
    if (name.empty() || name == "..") return std::nullopt;
    const std::size_t dot = name.find_last_of('.');
    // A leading dot starts a name, not an extension: `.env` has none, while `a.tar.gz` splits at 5
    // into `a.tar` and `gz`.
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    // An extension that isn't valid UTF-8 counts as part of the name, which then makes the stem
    // fall back to the untitled name.
    if (!utf8_valid(name.substr(dot + 1))) return std::nullopt;
    return dot;
}

}  // namespace

std::string_view file_path_name(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string file_path_ext(const std::string& path) {
    const std::string_view name = file_path_name(path);
    const auto dot = tab_name_extension_dot(name);
    if (!dot) return {};
    return ascii_lower(name.substr(*dot + 1));
}

std::string file_path_stem(const std::string& path) {
    std::string_view name = file_path_name(path);
    // A path ending in a slash has an empty name.
    if (name.empty() || name == "..") return kUntitledName;
    if (const auto dot = tab_name_extension_dot(name)) name = name.substr(0, *dot);
    if (!utf8_valid(name)) return kUntitledName;
    return std::string(name);
}

std::string engine_tab_name(const DocTab& tab) {
    if (!tab.document) return {};
    if (tab.file && tab.document->name == kUntitledName) return file_path_stem(*tab.file);
    return tab.document->name;
}

}  // namespace zelto
