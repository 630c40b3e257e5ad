// Closed four-point strokes written straight into a draw list.
#include "zelto/ui/host/stroke.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cstddef>

namespace zelto {
namespace {

// The toolkit's thick smoothed polyline, closed through four points: per point, from the outside in,
// a clear fringe, two solid edges and a clear fringe; per side three bands of two triangles.
constexpr std::array<std::uint8_t, 72> kQuadStrokeIndices = [] {
    std::array<std::uint8_t, 72> out{};
    constexpr std::array<std::uint8_t, 18> side{5, 1, 2, 2, 6, 5, 5, 1, 0, 0, 4, 5, 6, 2, 3, 3, 7, 6};
    for (std::size_t i1 = 0; i1 < 4; ++i1)
        for (std::size_t k = 0; k < 18; ++k) {
            const std::size_t point = side[k] < 4 ? i1 : (i1 + 1) % 4;
            out[i1 * 18 + k] = static_cast<std::uint8_t>(point * 4 + side[k] % 4);
        }
    return out;
}();

}  // namespace

void ui_stroke_quad(ImDrawList* draw, std::span<const UiVec2, 4> at, std::uint32_t colour, float width) {
    const float fringe = draw->_FringeScale;
    // Other strokes (not smoothed, thin, or whole widths drawn from the atlas's line texture) are left
    // to the toolkit.
    const float thickness = std::max(width, 1.0f);
    const bool from_texture = (draw->Flags & ImDrawListFlags_AntiAliasedLinesUseTex) &&
                              static_cast<int>(thickness) < IM_DRAWLIST_TEX_LINES_WIDTH_MAX &&
                              thickness - static_cast<float>(static_cast<int>(thickness)) <= 0.00001f && fringe == 1.0f;
    if (!(draw->Flags & ImDrawListFlags_AntiAliasedLines) || !(width > fringe) || from_texture) {
        const std::array<ImVec2, 4> pts{ImVec2(at[0].x, at[0].y), ImVec2(at[1].x, at[1].y), ImVec2(at[2].x, at[2].y),
                                        ImVec2(at[3].x, at[3].y)};
        draw->AddPolyline(pts.data(), 4, colour, ImDrawFlags_Closed, width);
        return;
    }
    // The same arithmetic as the toolkit's, in its order, so the vertices are the same to the bit.
    std::array<ImVec2, 4> normals;
    for (std::size_t i = 0; i < 4; ++i) {
        const UiVec2& a = at[i];
        const UiVec2& b = at[(i + 1) % 4];
        float dx = b.x - a.x, dy = b.y - a.y;
        const float d2 = dx * dx + dy * dy;
        if (d2 > 0.0f) {
            const float inv = ImRsqrt(d2);
            dx *= inv;
            dy *= inv;
        }
        normals[i] = ImVec2(dy, -dx);
    }
    const float inner = (thickness - fringe) * 0.5f, outer = inner + fringe;
    const ImVec2 uv = draw->_Data->TexUvWhitePixel;
    const ImU32 clear = colour & ~IM_COL32_A_MASK;
    draw->PrimReserve(72, 16);
    ImDrawVert* v = draw->_VtxWritePtr;
    for (std::size_t i2 = 0; i2 < 4; ++i2) {
        const ImVec2& n1 = normals[(i2 + 3) % 4];
        const ImVec2& n2 = normals[i2];
        float mx = (n1.x + n2.x) * 0.5f, my = (n1.y + n2.y) * 0.5f;
        const float d2 = mx * mx + my * my;
        if (d2 > 0.000001f) {
            const float inv2 = std::min(1.0f / d2, 100.0f);
            mx *= inv2;
            my *= inv2;
        }
        const float ox = mx * outer, oy = my * outer, ix = mx * inner, iy = my * inner;
        const UiVec2& p = at[i2];
        ImDrawVert* q = v + i2 * 4;
        q[0] = {ImVec2(p.x + ox, p.y + oy), uv, clear};
        q[1] = {ImVec2(p.x + ix, p.y + iy), uv, colour};
        q[2] = {ImVec2(p.x - ix, p.y - iy), uv, colour};
        q[3] = {ImVec2(p.x - ox, p.y - oy), uv, clear};
    }
    const auto first = static_cast<ImDrawIdx>(draw->_VtxCurrentIdx);
    ImDrawIdx* idx = draw->_IdxWritePtr;
    for (std::size_t k = 0; k < kQuadStrokeIndices.size(); ++k) idx[k] = static_cast<ImDrawIdx>(first + kQuadStrokeIndices[k]);
    draw->_VtxWritePtr += 16;
    draw->_IdxWritePtr += 72;
    draw->_VtxCurrentIdx += 16;
}

}  // namespace zelto
