#include "zelto/ui/canvas/draw/vertex_run.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "zelto/ui/canvas/draw/paint.hpp"

namespace zelto::shell {

static_assert(sizeof(CanvasVertexRun::Vertex) == sizeof(ImDrawVert));
static_assert(sizeof(ImDrawIdx) == sizeof(std::uint16_t));

std::optional<CanvasVertexRun> canvas_vertex_run_record(const CanvasPainter& painter, UiRect clip) {
    if (!ImGui::GetCurrentContext()) return std::nullopt;
    ImDrawList draw(ImGui::GetDrawListSharedData());
    draw._ResetForNewFrame();
    draw.PushClipRect(ImVec2(clip.x0, clip.y0), ImVec2(clip.x1, clip.y1), false);
    draw.PushTextureID(ImGui::GetIO().Fonts->TexID);
    canvas_paint_flush(painter, &draw);
    CanvasVertexRun run;
    run.texture = ImGui::GetIO().Fonts->TexID;
    run.vertices.resize(static_cast<std::size_t>(draw.VtxBuffer.Size));
    if (!run.vertices.empty()) std::memcpy(run.vertices.data(), static_cast<const void*>(draw.VtxBuffer.Data), run.vertices.size() * sizeof(ImDrawVert));
    run.indices.assign(draw.IdxBuffer.Data, draw.IdxBuffer.Data + draw.IdxBuffer.Size);
    // Commands that share a vertex offset form one part; the list splits them only past 65,536 vertices.
    for (const ImDrawCmd& cmd : draw.CmdBuffer) {
        if (cmd.ElemCount == 0) continue;
        if (!run.parts.empty() && run.parts.back().first_vertex == cmd.VtxOffset) {
            run.parts.back().indices += cmd.ElemCount;
            continue;
        }
        run.parts.push_back({cmd.VtxOffset, 0, cmd.IdxOffset, cmd.ElemCount});
    }
    for (std::size_t i = 0; i < run.parts.size(); ++i) {
        const std::uint32_t end = i + 1 < run.parts.size() ? run.parts[i + 1].first_vertex
                                                           : static_cast<std::uint32_t>(run.vertices.size());
        run.parts[i].vertices = end - run.parts[i].first_vertex;
    }
    return run;
}

void canvas_vertex_run_replay(const CanvasVertexRun& run, ImDrawList* draw, UiVec2 offset) {
    if (!draw || run.parts.empty()) return;
    const bool other_texture = draw->_CmdHeader.TextureId != run.texture;
    if (other_texture) draw->PushTextureID(run.texture);
    for (const CanvasVertexRun::Part& part : run.parts) {
        draw->PrimReserve(static_cast<int>(part.indices), static_cast<int>(part.vertices));
        const auto base = static_cast<ImDrawIdx>(draw->_VtxCurrentIdx);
        std::memcpy(static_cast<void*>(draw->_VtxWritePtr), run.vertices.data() + part.first_vertex, part.vertices * sizeof(ImDrawVert));
        if (offset.x != 0 || offset.y != 0)
            for (std::uint32_t i = 0; i < part.vertices; ++i) {
                draw->_VtxWritePtr[i].pos.x += offset.x;
                draw->_VtxWritePtr[i].pos.y += offset.y;
            }
        const std::uint16_t* from = run.indices.data() + part.first_index;
        ImDrawIdx* to = draw->_IdxWritePtr;
        for (std::uint32_t i = 0; i < part.indices; ++i) to[i] = static_cast<ImDrawIdx>(from[i] + base);
        draw->_VtxWritePtr += part.vertices;
        draw->_IdxWritePtr += part.indices;
        draw->_VtxCurrentIdx += part.vertices;
    }
    if (other_texture) draw->PopTextureID();
}

}  // namespace zelto::shell
