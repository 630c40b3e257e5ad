#pragma once
// Long lists of rows of one height draw only the rows the clip rectangle meets.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace zelto::widget {

// The rows of a block starting at `top`, `pitch` apart, that meet the clip rectangle: [first, end).
inline std::pair<std::size_t, std::size_t> rows_in_view(float top, float pitch, std::size_t rows) {
    const ImDrawList* list = ImGui::GetWindowDrawList();
    const auto at = [&](float y, bool up) {
        const double v = (y - top) / pitch;
        return static_cast<std::size_t>(std::clamp(up ? std::ceil(v) : std::floor(v), 0.0, static_cast<double>(rows)));
    };
    return {at(list->GetClipRectMin().y, false), at(list->GetClipRectMax().y, true)};
}

}  // namespace zelto::widget
