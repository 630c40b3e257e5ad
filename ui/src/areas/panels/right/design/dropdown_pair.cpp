#include "panels/right/design/dropdown_pair.hpp"

#include <algorithm>
#include <cmath>

#include "panels/right/design/rows.hpp"
#include "widgets/common.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {

namespace {
// The drop-down's text starts after its lead and keeps 20 for the chevron.
float dropdown_text_room(float width) { return width - ui_dropdown_text_start(std::monostate{}) - 20; }
}  // namespace

bool dropdown_shows_whole(std::span<const std::string_view> values, float width) {
    const float room = dropdown_text_room(width);
    return std::ranges::all_of(values, [&](std::string_view v) { return widget::text_width(v, widget::kTextSize) <= room; });
}

float dropdown_width_showing(std::span<const std::string_view> values) {
    float widest = 0;
    for (std::string_view v : values) widest = std::max(widest, widget::text_width(v, widget::kTextSize));
    return std::ceil(widest - dropdown_text_room(0));
}

void dropdown_pair_rows(UiContext& ctx, float field_width, const DropdownOfPair& first, const DropdownOfPair& second,
                        bool may_stack) {
    // Beside each other at the field width, else the second also takes the row's room for a trailing
    // button (these rows have none; both keep their captions' places), else stacked.
    for (const float second_width : {field_width, field_width + 32}) {
        const bool last = second_width > field_width && !may_stack;
        if (!last && (!dropdown_shows_whole(first.values, field_width) ||
                      !dropdown_shows_whole(second.values, second_width)))
            continue;
        ui_prop_row(ctx, first.caption, second.caption);
        rows::ContentRow row;
        first.draw(field_width);
        row.next();
        second.draw(second_width);
        return;
    }
    for (const DropdownOfPair* d : {&first, &second}) {
        ui_prop_row(ctx, d->caption, std::nullopt);
        rows::ContentRow row;
        d->draw(2 * field_width + 8);
    }
}

}  // namespace zelto::shell
