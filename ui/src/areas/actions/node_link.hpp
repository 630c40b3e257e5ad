#pragma once
// Links to a layer: "zelto://node/" and its id in decimal, then "?file=" and the saved file's absolute
// path, percent-encoded, when it has one. Copy link to selection puts one on the clipboard; pasted on the
// canvas of the file that holds the layer, it selects and shows the layer, and given to the program it
// opens the file with the layer selected.
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zelto::shell {

inline constexpr std::string_view kNodeLinkPrefix = "zelto://node/";
inline constexpr std::string_view kNodeLinkFile = "?file=";

inline std::string node_link(std::uint64_t id, std::string_view file = {}) {
    std::string out = std::string(kNodeLinkPrefix) + std::to_string(id);
    if (file.empty()) return out;
    out += kNodeLinkFile;
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char ch : file) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

struct NodeLink {
    std::uint64_t id = 0;
    std::string file;  // the decoded path; empty when the link names none
};

// The layer and file of a link (white space already trimmed); none for anything else, a file that is
// no absolute path or a bad escape among them.
inline std::optional<NodeLink> node_link_read(std::string_view text) {
    if (!text.starts_with(kNodeLinkPrefix)) return std::nullopt;
    text.remove_prefix(kNodeLinkPrefix.size());
    NodeLink out;
    if (const std::size_t q = text.find('?'); q != std::string_view::npos) {
        std::string_view query = text.substr(q);
        text = text.substr(0, q);
        if (!query.starts_with(kNodeLinkFile)) return std::nullopt;
        query.remove_prefix(kNodeLinkFile.size());
        for (std::size_t i = 0; i < query.size(); ++i) {
            if (query[i] != '%') {
                out.file.push_back(query[i]);
                continue;
            }
            unsigned v = 0;
            if (i + 2 >= query.size()) return std::nullopt;
            const auto [end, ec] = std::from_chars(query.data() + i + 1, query.data() + i + 3, v, 16);
            if (ec != std::errc() || end != query.data() + i + 3) return std::nullopt;
            out.file.push_back(static_cast<char>(v));
            i += 2;
        }
        if (!out.file.starts_with('/') || out.file.find('\0') != std::string::npos) return std::nullopt;
    }
    while (text.ends_with('/')) text.remove_suffix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out.id);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return out;
}

// A file's path as links name it: absolute and without "." or ".." steps; as given when it can't be.
inline std::string absolute_file_path(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path abs = std::filesystem::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

inline bool same_file_path(const std::string& a, const std::string& b) {
    return absolute_file_path(a) == absolute_file_path(b);
}

// The layer id of a link; none for anything else.
inline std::optional<std::uint64_t> node_link_parse(std::string_view text) {
    const auto link = node_link_read(text);
    return link ? std::optional(link->id) : std::nullopt;
}

}  // namespace zelto::shell
