/*
 * Lets the user resize panels by dragging their edges, and reset a width with a double click.
 * Every frame, each edge gets an invisible strip window that raises itself to the front, turns
 * pointer movement into a panel width and draws the highlight. The open popup is raised after all
 * the strips, since each of them would otherwise cover it. Saving comes last, once this frame's
 * widths are set.
 */
#include <imgui.h>

#include <algorithm>
#include <string>

#include "zelto/ui/theme/color.hpp"
#include "shell/panel_edges.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "host/toolkit_state.hpp"
#include "host/toolkit_windows.hpp"

namespace zelto::shell {

namespace {

void edge_strip(WindowFrame f, UiContext& ctx, const PanelEdge& edge, float y0, float y1, ImU32 accent) {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float x0 = std::clamp(edge.x - kEdgeGrab, 0.0f, screen.x);
    const float x1 = std::clamp(edge.x + kEdgeGrab, 0.0f, screen.x);
    y0 = std::clamp(y0, 0.0f, screen.y);
    y1 = std::clamp(y1, 0.0f, screen.y);
    // An edge outside the display, or an area without height, clamps to nothing. The toolkit
    // asserts on an invisible button of zero size, so such strips stop here. The negated form also
    // catches NaN.
    if (!(x1 > x0) || !(y1 > y0)) return;

    // A borderless area of its own, kept in front, so the strip wins the pointer over the panels.
    const std::string name = std::string("panel_edge") + edge.name;
    ImGui::SetNextWindowPos(ImVec2(x0, y0));
    ImGui::SetNextWindowSize(ImVec2(x1 - x0, y1 - y0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // The toolkit's default minimum window size is larger than a narrow strip and would widen it
    // over the neighbouring panels.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav |
                                        ImGuiWindowFlags_NoFocusOnAppearing;
    ImGui::Begin(name.c_str(), nullptr, kFlags);
    ui_window_to_front();
    ImGui::InvisibleButton(name.c_str(), ImVec2(x1 - x0, y1 - y0));
    const bool hovered = ImGui::IsItemHovered();
    const bool held = ImGui::IsItemActive();
    const float pointer = ImGui::GetIO().MousePos.x;
    // Remembers how far from the edge the press landed: pressing at 303 on an edge at 300 stores
    // 3. The offset is kept in the context because the drag spans many frames, and each held frame
    // passes it to the width calculation.
    if (ImGui::IsItemActivated()) ui_panel_edge_set(ctx, edge.name, pointer - edge.x);
    if (held) {
        float grab = ui_panel_edge_get(ctx, edge.name).value_or(0.0f);
        panel_edge_set_width(f, edge, panel_edge_drag_width(edge, pointer, grab));
    }
    if (hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
        panel_edge_set_width(f, edge, kDefaultPanelWidth);
    // A fast drag can leave the strip behind, so being held is enough to keep the cursor and the
    // line.
    if (hovered || held) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
        // The foreground list is not clipped to the strip's window, and the line is 2 points wide,
        // centred on the edge.
        ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(edge.x - 1, y0), ImVec2(edge.x + 1, y1), accent);
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
}

}  // namespace

void panel_edges_handle(WindowFrame f, UiContext& ctx, const std::vector<PanelEdge>& edges, float y0, float y1) {
    const Tokens tokens = ui_tokens(ctx).value_or(ui_tokens_light());
    const ImU32 accent = ui_color_to_toolkit(tokens.accent);
    for (const PanelEdge& edge : edges) edge_strip(f, ctx, edge, y0, y1, accent);
    // A panel's popup reaching over an edge stays above the strip: what it covers is its own.
    ui_popup_to_front(ctx);
    const ImGuiIO& io = ImGui::GetIO();
    // Any mouse button counts as down here, not just the left one that drags.
    const bool any_down = std::any_of(std::begin(io.MouseDown), std::end(io.MouseDown), [](bool d) { return d; });
    panel_widths_save_when_released(f.app, any_down);
}

}  // namespace zelto::shell
