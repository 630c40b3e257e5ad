/*
 * Small checks on text that comes from plugins: labels, ids, the module path and version numbers.
 * They work on the string alone and touch neither disk nor shared state. Failures come back as a
 * message naming the subject, except for plugin_version_parse, which gives an empty optional.
 * Values quoted in messages go through plugin_quote_value, which keeps a long one from swamping
 * the text.
 */
#include "zelto/plugin/checks.hpp"

#include <fmt/format.h>

#include <charconv>

#include "zelto/base/utf8.hpp"

namespace zelto {

namespace {

bool is_id_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

}  // namespace

// Covers U+0000 to U+001F, then U+007F to U+009F. It takes a decoded code point, not a byte: bytes
// 0x80 to 0x9F also occur inside ordinary UTF-8 characters.
bool plugin_is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

std::string_view plugin_trim(std::string_view s) { return utf8_trim_white_space(s); }

// Returns the trimmed text, so callers should store the result, not their input. The limit counts
// characters after trimming, and empty text passes; a caller that needs content tests for it.
std::expected<std::string, std::string> plugin_check_text(std::string_view subject, std::string_view text,
                                                         std::size_t limit) {
    const std::string_view t = plugin_trim(text);
    if (utf8_count(t) > limit) return std::unexpected(fmt::format("{} is longer than {} characters", subject, limit));
    for (std::size_t i = 0; i < t.size();) {
        char32_t c = 0;
        i += utf8_decode_at(t, i, c);
        if (plugin_is_control(c)) return std::unexpected(fmt::format("{} contains control characters", subject));
    }
    return std::string(t);
}

// Nothing is trimmed here, so a space at either end fails. Bytes and characters are the same count
// for an id that passes.
std::expected<void, std::string> plugin_check_id(std::string_view subject, std::string_view text, std::size_t limit) {
    bool ok = !text.empty() && text.size() <= limit;
    for (char c : text) ok = ok && is_id_byte(c);
    if (!ok)
        return std::unexpected(fmt::format("{} `{}` must be 1–{} letters, digits, `.`, `-` or `_`", subject,
                                           plugin_quote_value(text), limit));
    return {};
}

std::string plugin_quote_value(std::string_view text) {
    if (utf8_count(text) <= 40) return std::string(text);
    return utf8_prefix(text, 40) + "…";
}

std::expected<void, std::string> plugin_check_main(std::string_view path) {
    auto bad = [&] {
        return std::unexpected(fmt::format(
            "`main` must be a relative path to a .wasm file inside the plugin's folder (got `{}`)", plugin_quote_value(path)));
    };
    // The lower bound also protects the next line, where size() - 5 would wrap for a shorter path.
    if (path.empty() || path.size() > 256 || path.size() < 5) return bad();
    std::string tail(path.substr(path.size() - 5));
    for (char& c : tail)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The colon rules out drive prefixes such as `C:x.wasm`, which no leading slash would reveal.
    if (tail != ".wasm" || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string_view::npos) return bad();
    for (std::size_t i = 0; i < path.size();) {
        char32_t c = 0;
        i += utf8_decode_at(path, i, c);
        if (plugin_is_control(c)) return bad();
    }
    std::size_t start = 0;
    // Runs one step past the end so that the last piece is checked like the others. Both slashes
    // split on every platform. `a//b.wasm` fails on its empty piece and `a\..\b.wasm` on the `..`,
    // while `./b.wasm` passes.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/' && path[i] != '\\') continue;
        const std::string_view piece = path.substr(start, i - start);
        if (piece.empty() || piece == "..") return bad();
        start = i + 1;
    }
    return {};
}

// Turns `1.10.0` into {1, 10, 0}, so that versions can be compared as numbers. `1.` and `1..2`
// fail on an empty piece, and a fifth number fails as soon as it is added.
std::optional<std::vector<std::uint64_t>> plugin_version_parse(std::string_view text) {
    if (text.empty() || text.size() > 32) return std::nullopt;
    std::vector<std::uint64_t> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '.') continue;
        const std::string_view piece = text.substr(start, i - start);
        if (piece.empty()) return std::nullopt;
        for (char c : piece)
            if (c < '0' || c > '9') return std::nullopt;
        std::uint64_t v = 0;
        const auto r = std::from_chars(piece.data(), piece.data() + piece.size(), v);
        // The digits are known to be good here, so this catches a number too large for 64 bits.
        if (r.ec != std::errc{} || r.ptr != piece.data() + piece.size()) return std::nullopt;
        out.push_back(v);
        if (out.size() > 4) return std::nullopt;
        start = i + 1;
    }
    return out;
}

}  // namespace zelto
