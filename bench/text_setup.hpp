#pragma once
// The fonts and text style the text benchmarks lay out with: DejaVu Sans Book at 14, scanned once.
#include <mutex>
#include <string>

#include "zelto/document/text_data.hpp"
#include "zelto/text/font_db.hpp"

namespace zelto::bench {

inline void load_fonts() {
    static std::once_flag once;
    std::call_once(once, [] { text_fonts_scan_folders(text_font_db(), {"/usr/share/fonts/truetype/dejavu"}); });
}

// A text in the benchmark style; `resize` as the layer grows with it.
inline TextData bench_text(std::string characters, AutoResize resize = AutoResize::height) {
    load_fonts();
    TextData t;
    t.characters = std::move(characters);
    t.style.font_family = "DejaVu Sans";
    t.style.font_style = "Book";
    t.style.font_size = 14;
    t.auto_resize = resize;
    return t;
}

}  // namespace zelto::bench
