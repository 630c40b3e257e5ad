#pragma once
// A small laid-out text for caret and selection tests.
#include <cstdint>
#include <utility>

#include "zelto/text/text_layout.hpp"

namespace zelto::test {

// Two lines "ab" and "cd", glyphs 10 wide, lines 20 high.
inline TextLayout two_line_layout() {
    TextLayout l;
    for (std::uint32_t i = 0; i < 4; ++i) {
        PositionedGlyph g;
        g.x = 10.0 * (i % 2);
        g.y = i < 2 ? 16 : 36;
        g.advance = 10;
        g.size = 16;
        g.cluster_start = i;
        g.cluster_end = i + 1;
        l.glyphs.push_back(std::move(g));
    }
    l.lines.push_back({0, 2, 0, 2, 0, 20, 16, 20, 0, false, false});
    l.lines.push_back({2, 4, 2, 4, 20, 20, 36, 20, 0, false, false});
    l.width = 20;
    l.height = 40;
    return l;
}

}  // namespace zelto::test
