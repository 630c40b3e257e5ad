#pragma once
// A row of text tabs over a small enumeration: the current value changes when a tab is clicked.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

// The tabs of `labels` in order, `current` (an index, or none of them) shown as current: semibold 11
// points, (text width + 16) × 24 each, 2 points apart, the hover fill on the current and the hovered
// tab. The index of the tab clicked, if any; the tabs after it are drawn against it in the same frame.
std::optional<std::size_t> ui_tab_strip_row(UiContext& ctx, std::span<const std::string_view> labels,
                                            std::optional<std::size_t> current, const Tokens& tokens);

template <class E>
void ui_tab_strip(UiContext& ctx, E& current, std::span<const E> items, const std::function<std::string_view(E)>& label,
                  const Tokens& tokens) {
    std::vector<std::string_view> labels;
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < items.size(); ++i) {
        labels.push_back(label(items[i]));
        if (items[i] == current) at = i;
    }
    if (const auto clicked = ui_tab_strip_row(ctx, labels, at, tokens)) current = items[*clicked];
}

}  // namespace zelto::shell
