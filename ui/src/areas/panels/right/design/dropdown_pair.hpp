#pragma once
// Two captioned drop-downs that share a row when every value of both shows whole at the field width, or
// when the second's do with the row's spare room added to it; else (where allowed) they stand one under
// the other across both fields' width, each under its own caption.
#include <functional>
#include <span>
#include <string_view>

#include "zelto/ui/widgets/response.hpp"

namespace zelto::shell {

struct DropdownOfPair {
    std::string_view caption;
    std::span<const std::string_view> values;  // every text it can show, translated
    std::function<void(float width)> draw;
};

// Whether a text-only drop-down `width` wide shows each of `values` uncut.
bool dropdown_shows_whole(std::span<const std::string_view> values, float width);
// The width of a text-only drop-down that shows each of `values` uncut.
float dropdown_width_showing(std::span<const std::string_view> values);
// `field_width` is one field's; stacked, each drop-down takes two fields and the gap between. Without
// `may_stack` the pair keeps its row, cutting what the shared room cannot show (the tooltip shows it).
void dropdown_pair_rows(UiContext& ctx, float field_width, const DropdownOfPair& first, const DropdownOfPair& second,
                        bool may_stack);

}  // namespace zelto::shell
