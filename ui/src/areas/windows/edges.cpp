// The resize edges of a window without a system frame: eight thin bands along the inside of the window,
// each showing its resize cursor. Dragging one is the platform's: it asks the window system for a
// native resize in the band's direction.
#include <imgui.h>

#include "zelto/ui/windows/windows.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {

namespace {

enum Direction : std::uint8_t { kNorth = 0, kSouth = 1, kEast = 2, kWest = 3, kNorthEast = 4, kSouthEast = 5,
                                kNorthWest = 6, kSouthWest = 7 };

std::uint8_t cursor_for(std::uint8_t direction) {
    switch (direction) {
    case kNorth:
    case kSouth: return ImGuiMouseCursor_ResizeNS;
    case kEast:
    case kWest: return ImGuiMouseCursor_ResizeEW;
    case kNorthEast:
    case kSouthWest: return ImGuiMouseCursor_ResizeNESW;
    default: return ImGuiMouseCursor_ResizeNWSE;
    }
}

bool inside(UiRect r, UiVec2 p) { return p.x >= r.x0 && p.x < r.x1 && p.y >= r.y0 && p.y < r.y1; }

}  // namespace

std::array<EdgeRegion, 8> window_edge_regions(UiRect s) {
    const float b = kResizeBand;
    const float l = s.x0, t = s.y0, r = s.x1, bo = s.y1;
    auto region = [](UiRect rect, std::uint8_t d) { return EdgeRegion{rect, d, cursor_for(d)}; };
    // The sides stop short of the corners, so the corner squares take the diagonal resize.
    return {region({l + b, t, r - b, t + b}, kNorth),          region({l + b, bo - b, r - b, bo}, kSouth),
            region({l, t + b, l + b, bo - b}, kWest),          region({r - b, t + b, r, bo - b}, kEast),
            region({l, t, l + b, t + b}, kNorthWest),          region({r - b, t, r, t + b}, kNorthEast),
            region({l, bo - b, l + b, bo}, kSouthWest),        region({r - b, bo - b, r, bo}, kSouthEast)};
}

std::optional<EdgeRegion> window_edge_at(const std::array<EdgeRegion, 8>& regions, UiVec2 point) {
    for (const EdgeRegion& e : regions) {
        if (e.direction == 255) break;
        if (inside(e.rect, point)) return e;
    }
    return std::nullopt;
}

void ui_window_resize_edges(WindowFrame f, UiRect screen) {
    if (!f.win.resize_edges) return;
    const std::uint64_t w = f.window;
    if (WindowPlatform* p = f.app.windows_platform.get(); p && (p->maximized(w) || p->fullscreen(w))) return;
    const ImVec2 m = ImGui::GetIO().MousePos;
    if (auto e = window_edge_at(window_edge_regions(screen), {m.x, m.y}))
        ImGui::SetMouseCursor(static_cast<ImGuiMouseCursor>(e->cursor));
}

}  // namespace zelto::shell
