/*
 * Sorts characters into kana, Hangul and Han by fixed code point ranges, and gathers the classes
 * of a whole text or of a language tag as a bit set. One classifier serves both the
 * single-character and the whole-text call, so the two cannot disagree.
 */
#include "i18n/script_classes.hpp"

#include "zelto/base/utf8.hpp"

namespace zelto {
namespace {

bool in_range(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

std::uint32_t class_of(char32_t c) {
    if (in_range(c, 0x3040, 0x30FF) || in_range(c, 0x31F0, 0x31FF) || in_range(c, 0xFF66, 0xFF9F)) return kScriptKana;
    if (in_range(c, 0x1100, 0x11FF) || in_range(c, 0x3130, 0x318F) || in_range(c, 0xA960, 0xA97F) ||
        in_range(c, 0xAC00, 0xD7FF) || in_range(c, 0xFFA0, 0xFFDC))
        return kScriptHangul;
    // CJK punctuation counts as Han too, so a text holding just U+3002 yields kScriptHan.
    if (in_range(c, 0x3000, 0x303F) || in_range(c, 0x3400, 0x4DBF) || in_range(c, 0x4E00, 0x9FFF) ||
        in_range(c, 0xF900, 0xFAFF) || in_range(c, 0xFF01, 0xFF65) || in_range(c, 0x20000, 0x3FFFF))
        return kScriptHan;
    return 0;
}

}  // namespace

std::uint32_t ui_char_script(char32_t c) { return class_of(c); }

std::uint32_t ui_text_scripts(std::string_view text) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c;
        i += utf8_decode_at(text, i, c);
        bits |= class_of(c);
    }
    return bits;
}

std::uint32_t ui_lang_script(std::string_view tag) {
    // Without a hyphen find returns npos and substr keeps the whole tag.
    std::string_view primary = tag.substr(0, tag.find('-'));
    if (primary == "ja") return kScriptKana | kScriptHan;
    if (primary == "ko") return kScriptHangul;
    if (primary == "zh") return kScriptHan;
    return 0;
}

}  // namespace zelto
