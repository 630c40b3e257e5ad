/*
 * Gives the text module its own names for the base UTF-8 helpers, adding just the table of byte
 * offsets.
 */
#include "zelto/text/utf8.hpp"

#include "zelto/base/utf8.hpp"

namespace zelto {
namespace {

std::size_t decode_one(std::string_view s, std::size_t i, char32_t& out) { return utf8_decode_at(s, i, out); }

}  // namespace

std::u32string text_utf8_decode(std::string_view s) { return utf8_decode(s); }

void text_utf8_append(std::string& out, char32_t c) { utf8_append(out, c); }

std::string text_utf8_encode(std::u32string_view s) { return utf8_encode(s); }

std::size_t text_char_count(std::string_view s) { return utf8_count(s); }

std::vector<std::size_t> text_char_byte_offsets(std::string_view s) {
    std::vector<std::size_t> out;
    out.reserve(s.size() + 1);
    // Steps by decoded length and then adds the end: "a\xC3\xA9z" gives 0, 1, 3 and 4, so even
    // empty text yields one entry.
    for (std::size_t i = 0; i < s.size();) {
        out.push_back(i);
        char32_t c;
        i += decode_one(s, i, c);
    }
    out.push_back(s.size());
    return out;
}

}  // namespace zelto
