// Linked files: a relative path, percent escapes decoded, checked against the SVG's folder after every
// symbolic link is followed, so neither "..", an absolute path nor a link can reach outside it.
#include "svg_parse_links.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace zelto {

namespace {

// The digit's value, or -1 for any other character, which lets the caller keep a malformed escape
// literally.
int svg_link_hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "scheme:" at the start: letters, then letters, digits, '+', '-' or '.', then a colon.
bool svg_link_has_scheme(std::string_view s) {
    // `http:` matches, and so does a drive letter such as `C:`. `a/b:c` does not, because the
    // slash ends the search, and neither does a leading colon.
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (c == ':') return i > 0;
        if (!(letter || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))) return false;
    }
    return false;
}

}  // namespace

std::expected<SvgLinkedFile, SvgLinkFault> svg_read_linked(std::string_view href, const std::string& root,
                                                            const std::string& base, std::size_t limit) {
    namespace fs = std::filesystem;
    while (!href.empty() && (href.front() == ' ' || href.front() == '\t' || href.front() == '\n' || href.front() == '\r'))
        href.remove_prefix(1);
    while (!href.empty() && (href.back() == ' ' || href.back() == '\t' || href.back() == '\n' || href.back() == '\r'))
        href.remove_suffix(1);
    // Cut before escapes are decoded, so `%23` can still put a `#` into a file name. A bare
    // fragment such as `#a` becomes empty and is reported as not_linked, which produces no
    // warning.
    href = href.substr(0, href.find_first_of("#?"));
    if (href.empty()) return std::unexpected(SvgLinkFault::not_linked);
    if (svg_link_has_scheme(href) || href.front() == '/' || href.front() == '\\' || href.starts_with("//"))
        return std::unexpected(SvgLinkFault::outside);
    std::string path;
    for (std::size_t i = 0; i < href.size(); ++i) {
        // Decoding is a single pass: `%41` gives 4 * 16 + 1 = 65, an `A`, while `%2541` gives
        // `%41` and stops there. An incomplete escape such as `%2` at the end is kept as written.
        if (href[i] == '%' && i + 2 < href.size() && svg_link_hex(href[i + 1]) >= 0 && svg_link_hex(href[i + 2]) >= 0) {
            path += static_cast<char>(svg_link_hex(href[i + 1]) * 16 + svg_link_hex(href[i + 2]));
            i += 2;
        } else {
            path += href[i];
        }
    }
    // A decoded NUL or a leading slash from an escape would change what the path names.
    if (path.find('\0') != std::string::npos || path.front() == '/') return std::unexpected(SvgLinkFault::outside);
    if (root.empty() || base.empty()) return std::unexpected(SvgLinkFault::missing);
    std::error_code ec;
    // Both folders are resolved to real paths first, since the comparisons below work on path text
    // and would go wrong if one side still held a symbolic link.
    const fs::path top = fs::canonical(fs::path(root), ec);
    if (ec) return std::unexpected(SvgLinkFault::missing);
    const fs::path from = fs::canonical(fs::path(base), ec);
    if (ec) return std::unexpected(SvgLinkFault::missing);
    const fs::path lexical = (from / fs::path(path)).lexically_normal();
    const fs::path inside_lexically = lexical.lexically_relative(top);
    // Tested before the target is looked up on disk, so a path that climbs out is refused whether
    // or not it exists. With root /s and base /s/a, `../../x` becomes /x, which relative to /s is
    // `../x`.
    if (inside_lexically.empty() || *inside_lexically.begin() == "..") return std::unexpected(SvgLinkFault::outside);
    const fs::path file = fs::canonical(lexical, ec);
    if (ec) return std::unexpected(SvgLinkFault::missing);
    // The same test again on the real location, since a link inside the folder may point
    // elsewhere. A result of `.` is the root folder itself.
    const fs::path inside = file.lexically_relative(top);
    if (inside.empty() || *inside.begin() == ".." || inside == ".") return std::unexpected(SvgLinkFault::outside);
    if (!fs::is_regular_file(file, ec) || ec) return std::unexpected(SvgLinkFault::missing);
    const auto size = fs::file_size(file, ec);
    // A file of exactly `limit` bytes is accepted, and the size is checked before the buffer is
    // allocated.
    if (ec || size > limit) return std::unexpected(SvgLinkFault::missing);
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::unexpected(SvgLinkFault::missing);
    SvgLinkedFile out;
    out.bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.bytes.data()), static_cast<std::streamsize>(size));
    // A short read, for instance from a file that shrank after its size was taken, counts as
    // missing, so partial bytes are not returned.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return std::unexpected(SvgLinkFault::missing);
    // Taken from the resolved path, so references made by a file reached through a link start from
    // where it really lies.
    out.folder = file.parent_path().string();
    return out;
}

std::string svg_link_warning(SvgLinkFault fault, std::string_view what) {
    switch (fault) {
        case SvgLinkFault::not_linked: return {};
        case SvgLinkFault::outside:
            return fmt::format("a linked {} outside the SVG's folder or on the network was not loaded", what);
        case SvgLinkFault::missing: return fmt::format("a linked {} was missing or unreadable: it was left out", what);
    }
    return {};
}

}  // namespace zelto
