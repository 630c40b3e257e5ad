#pragma once
// A quick scan that tells whether a text needs the bidi algorithm at all.
#include <string_view>

namespace zelto {

// True when the text holds a right-to-left letter (Hebrew, Arabic and the scripts around them) or
// a right-to-left mark, embedding, override or isolate.
inline bool text_needs_bidi(std::u32string_view s) {
    for (char32_t c : s) {
        if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
            (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF))
            return true;
        if (c == 0x200F || c == 0x202B || c == 0x202E || c == 0x2067) return true;
    }
    return false;
}

}  // namespace zelto
