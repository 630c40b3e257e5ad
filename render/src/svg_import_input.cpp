// Checks on SVG input before it is parsed: clipboard sniffing, capped gzip inflation, the nesting scan.
#include <zlib.h>

#include <algorithm>
#include <fmt/format.h>

#include "zelto/base/utf8.hpp"
#include "zelto/render/svg_import.hpp"

namespace zelto {

namespace {

// The byte order mark U+FEFF is not in this set, so svg_is_svg_text strips it in a step of its
// own.
bool unicode_space(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Drops leading characters while `keep_skipping` holds.
template <class Pred>
std::string_view skip_leading(std::string_view s, Pred keep_skipping) {
    // Advances by whole decoded characters, so the returned view starts on a character boundary.
    // It points into the caller's text and copies nothing.
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t c = 0;
        const std::size_t n = utf8_decode_at(s, i, c);
        if (!keep_skipping(c)) break;
        i += n;
    }
    return s.substr(i);
}

// The text after the first `marker`, or none when it is missing.
std::optional<std::string_view> after(std::string_view s, std::string_view marker) {
    const auto at = s.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    return s.substr(at + marker.size());
}

bool is_gzip(std::span<const std::uint8_t> bytes) { return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B; }

}  // namespace

// Looks only at the start of the text. Each round drops white space and then one declaration,
// comment or processing instruction, so an XML header and a comment before `<svg` are passed in
// two rounds and the third answers true.
bool svg_is_svg_text(std::string_view text) {
    std::string_view s = skip_leading(text, [](char32_t c) { return c == 0xFEFF; });
    for (int round = 0; round < 64; ++round) {
        s = skip_leading(s, unicode_space);
        if (s.starts_with("<svg")) return true;
        std::optional<std::string_view> rest;
        // Comments are tested before the general `<!` form, since a `>` inside a comment would
        // otherwise end it early.
        if (s.starts_with("<?"))
            rest = after(s.substr(2), "?>");
        else if (s.starts_with("<!--"))
            rest = after(s.substr(4), "-->");
        else if (s.starts_with("<!"))
            rest = after(s.substr(2), ">");
        if (!rest) return false;
        s = *rest;
    }
    return false;
}

// Input without the gzip signature is returned as a copy under the same limit, so callers can pass
// either form.
std::expected<std::vector<std::uint8_t>, std::string> svg_decompress(std::span<const std::uint8_t> bytes,
                                                                     std::size_t limit) {
    const auto too_large = [&] {
        return std::unexpected(fmt::format("compressed SVG expands past {} MiB", limit / (1024 * 1024)));
    };
    if (!is_gzip(bytes)) {
        if (bytes.size() > limit) return too_large();
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }
    const auto malformed = [] { return std::unexpected(std::string("malformed compressed SVG")); };
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return malformed();
    // Frees zlib's state on every way out. It is declared after the successful init, so it never
    // ends a stream that wasn't started.
    struct End {
        z_stream* z;
        ~End() { inflateEnd(z); }
    } end{&z};
    std::vector<std::uint8_t> out;
    std::size_t in_at = 0;
    constexpr std::size_t kChunk = 1 << 16;
    // Output is asked for in chunks that never reach past limit + 1 bytes in all.
    for (;;) {
        if (out.size() > limit) return too_large();
        // The one byte beyond the limit is what reveals an oversized result: with a limit of 100,
        // up to 101 bytes are requested, and the 101st triggers the error. The check above keeps
        // this at one or more.
        const std::size_t room = std::min<std::size_t>(kChunk, limit + 1 - out.size());
        const std::size_t old = out.size();
        out.resize(old + room);
        const std::size_t in_left = bytes.size() - in_at;
        z.next_in = const_cast<Bytef*>(bytes.data() + in_at);  // zlib's API is not const-correct
        // zlib counts input in a 32-bit type, so larger input is fed in slices, with `in_at`
        // remembering how much was consumed.
        z.avail_in = static_cast<uInt>(std::min<std::size_t>(in_left, 1u << 30));
        z.next_out = out.data() + old;
        z.avail_out = static_cast<uInt>(room);
        const uInt in_before = z.avail_in;
        const int rc = inflate(&z, Z_NO_FLUSH);
        in_at += in_before - z.avail_in;
        // Cut back to the bytes really written, so that out.size() is a true total for the limit
        // checks.
        out.resize(old + (room - z.avail_out));
        if (rc == Z_STREAM_END) {
            // Concatenated members are one file; anything else after the first member ends it.
            if (in_at + 2 <= bytes.size() && is_gzip(bytes.subspan(in_at))) {
                // The next member is appended to the same output, so the limit covers all members
                // together.
                if (inflateReset(&z) != Z_OK) return malformed();
                continue;
            }
            break;
        }
        if (rc == Z_BUF_ERROR && z.avail_out != 0) return malformed();  // input ran out: truncated
        if (rc != Z_OK && rc != Z_BUF_ERROR) return malformed();
    }
    // The stream may end in the very chunk that holds the extra byte, which leaves the loop
    // without reaching the check at its top.
    if (out.size() > limit) return too_large();
    return out;
}

// Counts tags without building a tree: `<svg><g/><g></g></svg>` gives 2. The scan stops once the
// depth passes kSvgMaxNesting, so the result is never more than one above it.
std::size_t svg_nesting_depth(std::string_view text) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    std::size_t i = 0;
    // Moves `i` only when the marker is found; an unterminated construct ends the scan with the
    // depth seen so far.
    const auto skip_past = [&](std::string_view marker, std::size_t from) {
        const auto at = text.find(marker, from);
        if (at == std::string_view::npos) return false;
        i = at + marker.size();
        return true;
    };
    while (deepest <= kSvgMaxNesting) {
        const auto lt = text.find('<', i);
        if (lt == std::string_view::npos) break;
        const std::string_view s = text.substr(lt);
        if (s.starts_with("<!--")) {
            if (!skip_past("-->", lt + 4)) break;
        } else if (s.starts_with("<![CDATA[")) {
            if (!skip_past("]]>", lt + 9)) break;
        } else if (s.starts_with("<?") || s.starts_with("<!")) {
            if (!skip_past(">", lt + 2)) break;
        } else if (s.starts_with("</")) {
            // A stray closing tag at depth zero is ignored, as the unsigned count would wrap.
            if (depth > 0) --depth;
            if (!skip_past(">", lt + 2)) break;
        } else {
            std::size_t j = lt + 1;
            char quote = 0;
            // A `>` inside a quoted attribute value doesn't end the tag. `quote` holds the mark
            // that opened the value, so the other kind of mark is ordinary text within it.
            while (j < text.size() && (quote || text[j] != '>')) {
                if (quote) {
                    if (text[j] == quote) quote = 0;
                } else if (text[j] == '"' || text[j] == '\'') {
                    quote = text[j];
                }
                ++j;
            }
            if (j >= text.size()) break;
            // UTF-16 text holds a zero byte beside each ASCII one.
            std::size_t last = j - 1;
            while (last > lt && text[last] == '\0') --last;
            // A slash just before the `>` closes the element at once, so it adds no depth.
            if (text[last] != '/') deepest = std::max(deepest, ++depth);
            i = j + 1;
        }
    }
    return deepest;
}

}  // namespace zelto
