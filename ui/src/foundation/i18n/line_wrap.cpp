#include "i18n/line_wrap.hpp"

#include <imgui.h>

#include "zelto/base/utf8.hpp"
#include "zelto/text/break_class.hpp"

namespace zelto::shell {
namespace {

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::size_t ui_wrap_line_end(const ImFont& font, float scale, std::string_view text, float width) {
    if (text.empty()) return 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    std::size_t cut = static_cast<std::size_t>(font.CalcWordWrapPositionA(scale, begin, end, width) - begin);
    // A character wider than the line still takes one.
    const std::size_t first = [&] {
        char32_t c;
        return utf8_decode_at(text, 0, c);
    }();
    if (cut < first) return first;
    while (cut < text.size() && continuation(text[cut])) ++cut;
    // The toolkit breaks after punctuation even inside a word: an address such as "a.example.app" breaks
    // at the space before it instead, when the line has one.
    const auto punct = [](char c) { return c == '.' || c == ',' || c == ';' || c == '!' || c == '?'; };
    if (cut > 1 && cut < text.size() && text[cut] != ' ' && punct(text[cut - 1]) && text[cut - 2] != ' ') {
        const std::size_t space = text.rfind(' ', cut - 1);
        if (space != std::string_view::npos && space >= first) cut = space;
    }
    // Step back over the characters that may not start a line, as long as the line keeps one.
    std::size_t at = cut;
    while (at < text.size()) {
        char32_t c;
        (void)utf8_decode_at(text, at, c);
        if (text_break_class(c) != BreakClass::closing) break;
        std::size_t prev = at;
        do --prev;
        while (prev > 0 && continuation(text[prev]));
        if (prev < first) return cut;
        at = prev;
    }
    return at;
}

}  // namespace zelto::shell
