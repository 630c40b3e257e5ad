#include "zelto/ui/theme/color.hpp"

#include <imgui.h>

namespace zelto {

// The toolkit's GL3 backend blends straight alpha (source × alpha + destination × (1 − alpha)), so a
// premultiplied colour is divided back by its alpha here, at the painter boundary.
std::uint32_t ui_color_to_toolkit(UiColor c) {
    if (c.a == 0) return 0;
    auto un = [&](std::uint8_t v) {
        unsigned x = (unsigned(v) * 255 + c.a / 2) / c.a;
        return x > 255 ? 255u : x;
    };
    return IM_COL32(un(c.r), un(c.g), un(c.b), c.a);
}

}  // namespace zelto
