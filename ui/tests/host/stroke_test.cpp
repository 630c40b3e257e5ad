// A closed four-point stroke written straight into a draw list, against the toolkit's own.
#include <gtest/gtest.h>

#include <imgui.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/draw_list.hpp"
#include "fixtures/imgui_fixture.hpp"
#include "zelto/ui/host/kept_vertices.hpp"
#include "host/stroke.hpp"

namespace zelto {
namespace {

// Each outline written straight into the list is what the toolkit's closed polyline makes: the same
// vertices to the bit, the same triangles, the same split past 65,536 vertices; the strokes it leaves
// to the toolkit too. Where the kept writer makes that form, the kept vertices are the same and, copied
// into the list, draw the same triangles; placed at other corners, they are what the kept writer writes there.
TEST(UiStrokeQuad, WritesWhatTheToolkitsClosedPolylineDraws) {
    zelto::test::HeadlessToolkit tk{800, 600};
    tk.begin();
    const auto turned = [](UiVec2 o, float w, float h, float a) {
        const float c = std::cos(a), s = std::sin(a);
        return std::array<UiVec2, 4>{UiVec2{o.x, o.y}, UiVec2{o.x + w * c, o.y + w * s},
                                     UiVec2{o.x + w * c - h * s, o.y + w * s + h * c}, UiVec2{o.x - h * s, o.y + h * c}};
    };
    struct Case {
        std::string what;
        std::array<UiVec2, 4> at;
        float width = 1.5f;
        int rects_before = 1;  // filled rectangles of four vertices drawn first
        bool smooth = true;
        float fringe = 1;  // as on a screen of one pixel a point
        bool keeps = true;  // whether the kept writer makes this stroke's form
    };
    const std::vector<Case> cases{
        {"a rectangle at the list's start", turned({10, 10}, 50, 40, 0), 1.5f, 0},
        {"a rectangle", turned({10.25f, 10.5f}, 50, 40, 0)},
        {"a turned rectangle", turned({300, 200}, 80, 30, 0.3f)},
        {"a rectangle turned upside down", turned({300, 200}, 80, 30, 3.0f)},
        {"a layer of no size", turned({5, 5}, 0, 0, 0)},
        {"a layer of no height", turned({0, 0}, 30, 0, 0)},
        {"a layer smaller than a point", turned({100.25f, 100.25f}, 0.25f, 0.05f, 0.1f)},
        {"a layer skewed to a sharp corner", {UiVec2{0, 0}, UiVec2{100, 0}, UiVec2{149.94f, 2.5f}, UiVec2{49.94f, 2.5f}}},
        {"a layer far off the canvas", turned({-40000.5f, 25000.25f}, 12.5f, 7, 0.7f)},
        {"past a part of 65,536 vertices", turned({10, 10}, 50, 40, 0.2f), 1.5f, 16382},
        {"a stroke no wider than the fringe", turned({10, 10}, 50, 40, 0.2f), 1.0f, 1, true, 1, false},
        {"a wide stroke", turned({10, 10}, 50, 40, 0.2f), 6.5f},
        {"a stroke of whole points", turned({10, 10}, 50, 40, 0.2f), 2.0f, 1, true, 1, false},
        {"lines not smoothed", turned({10, 10}, 50, 40, 0.2f), 1.5f, 1, false, 1, false},
        {"a fringe of half a point", turned({10, 10}, 50, 40, 0.2f), 1.5f, 1, true, 0.5f},
        {"a stroke thinner than a point, a fringe of half", turned({10, 10}, 50, 40, 0.2f), 0.75f, 1, true, 0.5f},
    };
    const ImU32 colour = IM_COL32(0x20, 0x90, 0xF0, 0xFF);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImDrawList toolkit(ImGui::GetDrawListSharedData()), straight(ImGui::GetDrawListSharedData());
        for (ImDrawList* list : {&toolkit, &straight}) {
            zelto::test::draw_list_start(*list, ImVec2(0, 0), ImVec2(800, 600));
            if (!c.smooth) list->Flags &= ~ImDrawListFlags_AntiAliasedLines;
            list->_FringeScale = c.fringe;
            for (int i = 0; i < c.rects_before; ++i) list->AddRectFilled(ImVec2(1, 1), ImVec2(3, 3), 0xFF00FF00u);
        }
        std::array<ImVec2, 4> pts;
        for (std::size_t i = 0; i < 4; ++i) pts[i] = ImVec2(c.at[i].x, c.at[i].y);
        toolkit.AddPolyline(pts.data(), 4, colour, ImDrawFlags_Closed, c.width);
        ui_stroke_quad(&straight, c.at, colour, c.width);
        ASSERT_EQ(straight.VtxBuffer.Size, toolkit.VtxBuffer.Size);
        EXPECT_EQ(std::memcmp(straight.VtxBuffer.Data, toolkit.VtxBuffer.Data,
                              static_cast<std::size_t>(toolkit.VtxBuffer.Size) * sizeof(ImDrawVert)),
                  0);
        EXPECT_EQ(std::vector<ImDrawIdx>(straight.IdxBuffer.begin(), straight.IdxBuffer.end()),
                  std::vector<ImDrawIdx>(toolkit.IdxBuffer.begin(), toolkit.IdxBuffer.end()));
        ASSERT_EQ(straight.CmdBuffer.Size, toolkit.CmdBuffer.Size);
        for (int i = 0; i < toolkit.CmdBuffer.Size; ++i) {
            EXPECT_EQ(straight.CmdBuffer[i].VtxOffset, toolkit.CmdBuffer[i].VtxOffset) << "command " << i;
            EXPECT_EQ(straight.CmdBuffer[i].IdxOffset, toolkit.CmdBuffer[i].IdxOffset) << "command " << i;
        }
        EXPECT_EQ(straight._VtxCurrentIdx, toolkit._VtxCurrentIdx);
        EXPECT_EQ(zelto::test::drawn_triangles(straight), zelto::test::drawn_triangles(toolkit));
        ASSERT_EQ(ui_stroke_quad_keeps(straight, c.width), c.keeps);
        if (!c.keeps) continue;
        UiKeptVertices kept;
        ui_stroke_quad(kept, straight, c.at, colour, c.width);
        const int first = toolkit.VtxBuffer.Size - static_cast<int>(kUiQuadStrokeVertices);
        ASSERT_EQ(kept.vertices.size(), kUiQuadStrokeVertices);
        EXPECT_EQ(std::memcmp(kept.vertices.data(), toolkit.VtxBuffer.Data + first, sizeof(ImDrawVert) * kUiQuadStrokeVertices), 0);
        // Placed again where a zoom about a point puts the corners: what the kept writer writes there.
        std::array<UiVec2, 4> zoomed;
        for (std::size_t i = 0; i < 4; ++i) zoomed[i] = UiVec2{c.at[i].x * 1.37f - 12.5f, c.at[i].y * 1.37f + 3.25f};
        UiKeptVertices placed = kept, fresh;
        ui_stroke_quad_place(placed.vertices.data(), straight, zoomed, c.width);
        ui_stroke_quad(fresh, straight, zoomed, colour, c.width);
        EXPECT_EQ(std::memcmp(placed.vertices.data(), fresh.vertices.data(), sizeof(ImDrawVert) * kUiQuadStrokeVertices), 0);
        EXPECT_EQ(placed.indices, fresh.indices);
        ImDrawList copied(ImGui::GetDrawListSharedData());
        zelto::test::draw_list_start(copied, ImVec2(0, 0), ImVec2(800, 600));
        for (int i = 0; i < c.rects_before; ++i) copied.AddRectFilled(ImVec2(1, 1), ImVec2(3, 3), 0xFF00FF00u);
        kept.texture = copied._CmdHeader.TextureId;
        ui_kept_vertices_copy(kept, &copied);
        EXPECT_EQ(zelto::test::drawn_triangles(copied), zelto::test::drawn_triangles(toolkit));
    }
    tk.end();
}

// Many outlines kept: parts of fewer than 65,536 vertices, each index counted from its part's first
// vertex, drawing what the toolkit's polylines draw.
TEST(UiStrokeQuad, KeptOutlinesSplitIntoPartsTheIndicesReach) {
    zelto::test::HeadlessToolkit tk{800, 600};
    tk.begin();
    ImDrawList toolkit(ImGui::GetDrawListSharedData()), copied(ImGui::GetDrawListSharedData());
    for (ImDrawList* list : {&toolkit, &copied}) zelto::test::draw_list_start(*list, ImVec2(0, 0), ImVec2(800, 600));
    UiKeptVertices kept;
    kept.texture = copied._CmdHeader.TextureId;
    const std::size_t per_part = 65535 / kUiQuadStrokeVertices, outlines = per_part * 2 + 3;  // into a third part
    for (std::size_t i = 0; i < outlines; ++i) {
        const float x = static_cast<float>(i % 97) * 8, y = static_cast<float>(i / 97) * 6;
        const std::array<UiVec2, 4> at{UiVec2{x, y}, UiVec2{x + 5, y}, UiVec2{x + 5, y + 4}, UiVec2{x, y + 4}};
        std::array<ImVec2, 4> pts;
        for (std::size_t k = 0; k < 4; ++k) pts[k] = ImVec2(at[k].x, at[k].y);
        const ImU32 colour = IM_COL32(0x20, 0x90, static_cast<int>(i % 256), 0xFF);
        toolkit.AddPolyline(pts.data(), 4, colour, ImDrawFlags_Closed, 1.5f);
        ui_stroke_quad(kept, copied, at, colour, 1.5f);
    }
    ASSERT_EQ(kept.parts.size(), 3u);
    std::uint32_t vertices = 0, indices = 0;
    for (const UiKeptVertices::Part& part : kept.parts) {
        EXPECT_EQ(part.first_vertex, vertices);
        EXPECT_EQ(part.first_index, indices);
        EXPECT_LT(part.vertices, 65536u);
        for (std::uint32_t i = part.first_index; i < part.first_index + part.indices; ++i)
            ASSERT_LT(kept.indices[i], part.vertices) << "index " << i;
        vertices += part.vertices;
        indices += part.indices;
    }
    EXPECT_EQ(vertices, kept.vertices.size());
    EXPECT_EQ(indices, kept.indices.size());
    EXPECT_EQ(kept.parts[0].vertices, per_part * kUiQuadStrokeVertices) << "a part holds as many outlines as the list's command";
    ui_kept_vertices_copy(kept, &copied);
    EXPECT_TRUE(zelto::test::drawn_triangles(copied) == zelto::test::drawn_triangles(toolkit));
    tk.end();
}

}  // namespace
}  // namespace zelto
