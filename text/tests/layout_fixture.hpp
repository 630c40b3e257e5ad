#pragma once
// Layout tests run against the process-wide font database holding only the DejaVu fonts.
#include <mutex>

#include "font_test_util.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/text/font_match.hpp"
#include "zelto/text/text_layout.hpp"

namespace zelto::test {

inline void use_test_fonts() {
    static std::once_flag once;
    std::call_once(once, [] { text_fonts_scan_folders(text_font_db(), {kDejaVuDir}); });
}

inline TextData plain_text(std::string chars, double size = 20) {
    use_test_fonts();
    TextData t;
    t.characters = std::move(chars);
    t.style.font_family = "DejaVu Sans";
    t.style.font_style = "Book";
    t.style.font_size = size;
    return t;
}

inline SharedFace dejavu_sans() {
    use_test_fonts();
    return text_font_resolve("DejaVu Sans", "Book");
}

// Advance of one character of DejaVu Sans at a size, as the layout quantises it.
inline double adv(char32_t c, double size = 20) {
    auto f = dejavu_sans();
    TextData t = plain_text("", size);
    std::string s;
    if (c < 0x80) s.push_back(static_cast<char>(c));
    t.characters = s;
    auto l = text_shape_paragraphs(t, std::nullopt, std::nullopt);
    return l.glyphs.empty() ? 0 : l.glyphs[0].advance;
}

}  // namespace zelto::test
