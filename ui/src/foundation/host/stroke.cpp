// Closed four-point strokes written straight into a draw list or kept vertices.
#include "host/stroke.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "zelto/ui/host/kept_vertices.hpp"

namespace zelto {
namespace {

// The toolkit's thick smoothed polyline, closed through four points: per point, from the outside in,
// a clear fringe, two solid edges and a clear fringe; per side three bands of two triangles.
constexpr std::array<std::uint8_t, kUiQuadStrokeIndices> kQuadStrokeIndices = [] {
    std::array<std::uint8_t, kUiQuadStrokeIndices> out{};
    constexpr std::array<std::uint8_t, 18> side{5, 1, 2, 2, 6, 5, 5, 1, 0, 0, 4, 5, 6, 2, 3, 3, 7, 6};
    for (std::size_t i1 = 0; i1 < 4; ++i1)
        for (std::size_t k = 0; k < 18; ++k) {
            const std::size_t point = side[k] < 4 ? i1 : (i1 + 1) % 4;
            out[i1 * 18 + k] = static_cast<std::uint8_t>(point * 4 + side[k] % 4);
        }
    return out;
}();

// The 16 vertices of the outline, from the outside in per point: `put(k, x, y, solid)`. The same
// arithmetic as the toolkit's, in its order, so the vertices are the same to the bit.
template <class Put>
void quad_vertices(std::span<const UiVec2, 4> at, float width, float fringe, Put&& put) {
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
    const float thickness = std::max(width, 1.0f);
    const float inner = (thickness - fringe) * 0.5f, outer = inner + fringe;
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
        const std::size_t k = i2 * 4;
        put(k, p.x + ox, p.y + oy, false);
        put(k + 1, p.x + ix, p.y + iy, true);
        put(k + 2, p.x - ix, p.y - iy, true);
        put(k + 3, p.x - ox, p.y - oy, false);
    }
}

}  // namespace

bool ui_stroke_quad_keeps(const ImDrawList& like, float width) {
    const float fringe = like._FringeScale;
    // Other strokes (not smoothed, thin, or whole widths drawn from the atlas's line texture) are left
    // to the toolkit.
    const float thickness = std::max(width, 1.0f);
    const bool from_texture = (like.Flags & ImDrawListFlags_AntiAliasedLinesUseTex) &&
                              static_cast<int>(thickness) < IM_DRAWLIST_TEX_LINES_WIDTH_MAX &&
                              thickness - static_cast<float>(static_cast<int>(thickness)) <= 0.00001f && fringe == 1.0f;
    return (like.Flags & ImDrawListFlags_AntiAliasedLines) && width > fringe && !from_texture;
}

void ui_stroke_quad(ImDrawList* draw, std::span<const UiVec2, 4> at, std::uint32_t colour, float width) {
    if (!ui_stroke_quad_keeps(*draw, width)) {
        const std::array<ImVec2, 4> pts{ImVec2(at[0].x, at[0].y), ImVec2(at[1].x, at[1].y), ImVec2(at[2].x, at[2].y),
                                        ImVec2(at[3].x, at[3].y)};
        draw->AddPolyline(pts.data(), 4, colour, ImDrawFlags_Closed, width);
        return;
    }
    const ImVec2 uv = draw->_Data->TexUvWhitePixel;
    const ImU32 clear = colour & ~IM_COL32_A_MASK;
    draw->PrimReserve(static_cast<int>(kUiQuadStrokeIndices), static_cast<int>(kUiQuadStrokeVertices));
    ImDrawVert* v = draw->_VtxWritePtr;
    quad_vertices(at, width, draw->_FringeScale, [&](std::size_t k, float x, float y, bool solid) {
        v[k] = {ImVec2(x, y), uv, solid ? colour : clear};
    });
    const auto first = static_cast<ImDrawIdx>(draw->_VtxCurrentIdx);
    ImDrawIdx* idx = draw->_IdxWritePtr;
    for (std::size_t k = 0; k < kQuadStrokeIndices.size(); ++k) idx[k] = static_cast<ImDrawIdx>(first + kQuadStrokeIndices[k]);
    draw->_VtxWritePtr += kUiQuadStrokeVertices;
    draw->_IdxWritePtr += kUiQuadStrokeIndices;
    draw->_VtxCurrentIdx += static_cast<unsigned>(kUiQuadStrokeVertices);
}

void ui_stroke_quad(UiKeptVertices& into, const ImDrawList& like, std::span<const UiVec2, 4> at, std::uint32_t colour,
                    float width) {
    // A part ends where the toolkit's list would start a new command: before 65,536 vertices.
    if (into.parts.empty() || into.parts.back().vertices + kUiQuadStrokeVertices >= (1u << 16))
        into.parts.push_back({static_cast<std::uint32_t>(into.vertices.size()), 0,
                              static_cast<std::uint32_t>(into.indices.size()), 0});
    UiKeptVertices::Part& part = into.parts.back();
    const ImVec2 uv = like._Data->TexUvWhitePixel;
    const ImU32 clear = colour & ~IM_COL32_A_MASK;
    const std::size_t v0 = into.vertices.size(), i0 = into.indices.size();
    into.vertices.resize(v0 + kUiQuadStrokeVertices);
    into.indices.resize(i0 + kQuadStrokeIndices.size());
    UiKeptVertices::Vertex* v = into.vertices.data() + v0;
    quad_vertices(at, width, like._FringeScale, [&](std::size_t k, float x, float y, bool solid) {
        v[k] = {x, y, uv.x, uv.y, solid ? colour : clear};
    });
    std::uint16_t* idx = into.indices.data() + i0;
    for (std::size_t k = 0; k < kQuadStrokeIndices.size(); ++k)
        idx[k] = static_cast<std::uint16_t>(part.vertices + kQuadStrokeIndices[k]);
    part.vertices += static_cast<std::uint32_t>(kUiQuadStrokeVertices);
    part.indices += static_cast<std::uint32_t>(kQuadStrokeIndices.size());
}

void ui_stroke_quad_place(UiKeptVertices::Vertex* vertices, const ImDrawList& like, std::span<const UiVec2, 4> at,
                          float width) {
    quad_vertices(at, width, like._FringeScale, [&](std::size_t k, float x, float y, bool) {
        vertices[k].x = x;
        vertices[k].y = y;
    });
}

}  // namespace zelto
