// The wide button at the foot of a panel section.
#include "widgets/footer_button.hpp"

#include <algorithm>

#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto {

using namespace widget;

bool ui_footer_button(UiContext& ctx, std::string_view label) {
    const Tokens t = tokens(ctx);
    const UiRect strip = alloc(available_width(), 40);
    const UiRect area{strip.x0 + 16, strip.y0 + 8, strip.x1 - 16, strip.y0 + 32};
    const UiResult r = interact(ctx, child_id("footer_button", 0, label), area, Sense{true, false, true});
    ui_a11y_button(ctx, r.id, area, label);
    if (r.hovered) fill(area, t.hover_bg, 5);
    outline(area, t.border_strong, 5);
    text_centred(area, ui_elide(ctx, label, std::max(0.0f, area.width() - 16), 11), 11, t.text);
    return r.clicked;
}

}  // namespace zelto
