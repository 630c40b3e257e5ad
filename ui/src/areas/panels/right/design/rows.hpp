#pragma once
// The Design tab's row layout: content rows 32 high across the available width, items laid out left
// to right inside the row inset by 16 at the sides and 4 at the top and bottom, 8 apart.
#include <imgui.h>

#include <algorithm>

namespace zelto::shell::rows {

inline float field_width(float available) { return std::max(40.0f, (available - 32 - 8 - 32) / 2); }

// One content row; `next()` places the cursor for the next item.
class ContentRow {
public:
    ContentRow() : at_(ImGui::GetCursorScreenPos()), width_(ImGui::GetContentRegionAvail().x) {
        ImGui::SetCursorScreenPos(ImVec2(at_.x + 16, at_.y + 4));
    }
    ContentRow(const ContentRow&) = delete;
    ContentRow& operator=(const ContentRow&) = delete;
    ~ContentRow() {
        ImGui::SetCursorScreenPos(ImVec2(at_.x, at_.y + 32));
        ImGui::Dummy(ImVec2(width_, 0));
    }
    void next() const { ImGui::SameLine(0, 8); }
    float width() const { return width_; }

private:
    ImVec2 at_;
    float width_;
};

inline void space(float h) { ImGui::Dummy(ImVec2(1, h)); }

}  // namespace zelto::shell::rows
