#pragma once
// Text cut with "…" to a width as a canvas painter measures it, never inside a character.
#include <string>
#include <string_view>

#include "zelto/base/utf8.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {

inline std::string canvas_elided(const CanvasPainter& p, std::string_view text, float size, bool semibold,
                                 float max_width) {
    return ui_elide_with(text, max_width, [&](char32_t c) {
        std::string one;
        utf8_append(one, c);
        return p.text_size(one, size, semibold).x;
    });
}

}  // namespace zelto::shell
