#pragma once
// The script classes of a text that decide which interface fonts are loaded.
#include <cstdint>
#include <string_view>

namespace zelto {

inline constexpr std::uint32_t kScriptKana = 1, kScriptHangul = 2, kScriptHan = 4;

// The class of one character: kana, Hangul or Han, 0 for any other.
std::uint32_t ui_char_script(char32_t c);
// Bit set of the classes found; each character adds at most one bit (kana, then Hangul, then Han).
std::uint32_t ui_text_scripts(std::string_view text);

// Scripts of an interface language by its primary subtag, compared exactly: "ja" kana and Han, "ko"
// Hangul, "zh" Han, every other tag none.
std::uint32_t ui_lang_script(std::string_view tag);

}  // namespace zelto
