/*
 * Draws a sheet of icons over the whole main viewport, with four sizes and a name for each.
 * icon_gallery takes its colours from the context's tokens, or fixed light ones when there are
 * none, then paints straight into the draw list of a bare ImGui window. Positions come from
 * icon_gallery_cell, which depends on index and width alone.
 */
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/host/slots.hpp"
#include "host/toolkit_windows.hpp"
#include "host/toolkit_state.hpp"

namespace zelto {
namespace {

constexpr float kGalleryCellW = 118, kGalleryCellH = 70, kGalleryMargin = 10;

float pixels_per_point() {
    float s = ImGui::GetIO().DisplayFramebufferScale.x;
    return s > 0 ? s : 1;
}

}  // namespace

// At least one column is kept, so the modulo and division stay defined in a narrow window. At
// width 500, floor(480 / 118) gives 4 columns, and icon 5 lands in column 1, row 1, at (128, 80).
UiVec2 icon_gallery_cell(std::size_t i, float width) {
    std::size_t cols = static_cast<std::size_t>(std::max(1.0f, std::floor((width - 20) / kGalleryCellW)));
    return {kGalleryMargin + kGalleryCellW * static_cast<float>(i % cols),
            kGalleryMargin + kGalleryCellH * static_cast<float>(i / cols)};
}

void icon_gallery(UiContext& ctx) {
    const std::optional<Tokens> tokens = ui_tokens(ctx);
    const UiColor bg = tokens ? tokens->panel_bg : ui_rgb(0xFFFFFF);
    const UiColor icon_color = tokens ? tokens->icon : ui_rgb(0x1E1E1E);
    const UiColor text_color = tokens ? tokens->text : ui_rgb(0x1E1E1E);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->Pos);
    ImGui::SetNextWindowSize(vp->Size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ui_color_to_toolkit(bg));
    ImGui::Begin("icon_gallery", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    // Begin has already read the pushed style, so it can be popped here; the three vars must match
    // the three pushes.
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("##icon_gallery", vp->Size);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float ppp = pixels_per_point();
    // The last icon ends at 72 + 32 = 104, inside the 118-point cell.
    constexpr float sizes[4] = {12, 16, 24, 32}, lefts[4] = {0, 16, 40, 72};
    for (std::size_t i = 0; i < kIconCount; ++i) {
        UiVec2 cell = icon_gallery_cell(i, vp->Size.x);
        float x = origin.x + cell.x, y = origin.y + cell.y;
        for (int k = 0; k < 4; ++k)
            ui_icon_paint_in_rect(draw, ppp, {x + lefts[k], y, x + lefts[k] + sizes[k], y + sizes[k]}, static_cast<Icon>(i),
                                  icon_color);
        std::string_view name = ui_icon_name(static_cast<Icon>(i));
        // A string_view need not end in a null, so the end pointer is passed too.
        draw->AddText(ImGui::GetFont(), 10, ImVec2(x, y + 40), ui_color_to_toolkit(text_color), name.data(),
                      name.data() + name.size());
    }
    ImGui::End();
}

}  // namespace zelto
