/*
 * Shows caller-supplied contents on a rounded card with a shadow, in a borderless window centred
 * below the top of an anchor rectangle. The window sizes itself to its contents, so the order is
 * fixed: place it, begin it, paint the card, then run the contents over it and reserve the closing
 * margin. The callback's result is returned as it is.
 */
#include "zelto/ui/host/context.hpp"
#include "widgets/floating_bar.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "widgets/common.hpp"
#include "zelto/ui/host/store.hpp"
#include "host/toolkit_windows.hpp"

namespace zelto {

using namespace widget;

namespace {

constexpr float kRadius = 8, kBelowAnchor = 12;
constexpr float kMarginLeft = 14, kMargin = 8;
constexpr float kShadowDown = 2, kShadowBlur = 12;

// A blurred shadow as rings that fade outwards; its colour's alpha is what the middle reaches.
void soft_shadow(ImDrawList* draw, UiRect r, UiColor c) {
    constexpr int kRings = 6;
    const float step = kShadowBlur / 2 / kRings;
    // The widest layer comes first, and with a step of 1 they grow the card by 6 down to 1 points.
    // A colour alpha of 70 gives each layer 10, and the overlap makes the inner part darker.
    for (int i = kRings; i >= 1; --i) {
        const float grow = step * static_cast<float>(i);
        UiColor ring = c;
        ring.a = static_cast<std::uint8_t>(c.a / (kRings + 1));
        draw->AddRectFilled(ImVec2(r.x0 - grow, r.y0 - grow + kShadowDown), ImVec2(r.x1 + grow, r.y1 + grow + kShadowDown),
                            col(ring), kRadius + grow);
    }
}

}  // namespace

std::uint8_t ui_floating_bar(UiContext& ctx, std::string_view id, UiRect anchor,
                             const std::function<std::uint8_t(UiContext&)>& contents) {
    const Tokens t = tokens(ctx);
    const std::string name(id);
    ImGui::SetNextWindowPos(ImVec2((anchor.x0 + anchor.x1) / 2, anchor.y0 + kBelowAnchor), ImGuiCond_Always,
                            ImVec2(0.5f, 0));
    // Begin reads these values, so they are pushed before it and popped right after, leaving the
    // contents with the usual style.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    ImGui::Begin(name.c_str(), nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    ImGui::PopStyleVar(3);
    ui_window_to_front();
    const ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
    const UiRect card{p.x, p.y, p.x + s.x, p.y + s.y};
    ui_area_set(ctx, ui_id(id), card);
    // The card as the size its contents had last frame: the shadow reaches past the window's clip.
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The false means the new clip is not intersected with the window's, which would cut the
    // shadow off.
    draw->PushClipRect(ImVec2(0, 0), display, false);
    soft_shadow(draw, card, t.shadow);
    draw->PopClipRect();
    fill(card, t.panel_bg, kRadius);
    outline(card, t.border, kRadius, 1);
    ImGui::SetCursorPos(ImVec2(kMarginLeft, kMargin));
    ImGui::BeginGroup();
    const std::uint8_t chosen = contents(ctx);
    ImGui::EndGroup();
    const ImVec2 end = ImGui::GetItemRectMax();
    // Window padding is zero, so the right and bottom margins exist only through this empty item
    // placed past the contents; without it the card would end flush with them.
    ImGui::SetCursorScreenPos(ImVec2(end.x + kMargin, end.y + kMargin));
    ImGui::Dummy(ImVec2(0, 0));
    ImGui::End();
    return chosen;
}

}  // namespace zelto
