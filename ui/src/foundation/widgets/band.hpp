#pragma once
// A row of controls across the available width: its items placed left to right in a strip inset from
// its sides and top, 8 points apart; the layout continues below the row when the band ends.
#include <imgui.h>

#include "zelto/ui/host/geometry.hpp"

namespace zelto {

struct UiBand {
    UiRect rect;
    explicit UiBand(float height = 32, float inset = 16, float top = 4) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float w = ImGui::GetContentRegionAvail().x;
        rect = {at.x, at.y, at.x + w, at.y + height};
        ImGui::SetCursorScreenPos(ImVec2(at.x + inset, at.y + top));
        ImGui::BeginGroup();
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
    }
    UiBand(const UiBand&) = delete;
    UiBand& operator=(const UiBand&) = delete;
    ~UiBand() {
        ImGui::PopStyleVar();
        ImGui::EndGroup();
        ImGui::SetCursorScreenPos(ImVec2(rect.x0, rect.y1));
        ImGui::Dummy(ImVec2(rect.width(), 0));
    }
    void next() const { ImGui::SameLine(0, 8); }
    // The width left in the strip after the items placed so far (16 kept at the right).
    float left() const { return rect.x1 - 16 - ImGui::GetCursorScreenPos().x; }
};

}  // namespace zelto
