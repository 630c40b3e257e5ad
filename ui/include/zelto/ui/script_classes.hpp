#pragma once
// The script classes of a text that decide which interface fonts are loaded.
#include <cstdint>
#include <string_view>

namespace zelto {

inline constexpr std::uint32_t kScriptKana = 1, kScriptHangul = 2, kScriptHan = 4;

// Bit set of the classes found; each character adds at most one bit (kana, then Hangul, then Han).
std::uint32_t ui_text_scripts(std::string_view text);

}  // namespace zelto
