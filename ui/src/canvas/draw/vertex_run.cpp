/*
 * Records a painter's shapes once as plain vertex and index arrays and replays them later into a
 * live draw list at an offset. Recording paints into a private ImGui draw list, copies its buffers
 * out and groups its commands into parts. Both replays pass the run to the kept-vertices
 * functions; the one taking a shared pointer hands over its share of the ownership.
 */
#include "zelto/ui/canvas/draw/vertex_run.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "zelto/ui/canvas/draw/paint.hpp"

namespace zelto::shell {

std::optional<CanvasVertexRun> canvas_vertex_run_record(const CanvasPainter& painter, UiRect clip,
                                                        std::span<const std::size_t> marks,
                                                        std::vector<std::uint32_t>* index_at) {
    if (!ImGui::GetCurrentContext()) return std::nullopt;
    ImDrawList draw(ImGui::GetDrawListSharedData());
    draw._ResetForNewFrame();
    draw.PushClipRect(ImVec2(clip.x0, clip.y0), ImVec2(clip.x1, clip.y1), false);
    // A fresh list has no texture, and ImGui's solid shapes sample the font atlas too.
    draw.PushTextureID(ImGui::GetIO().Fonts->TexID);
    if (index_at) {
        index_at->clear();
        std::size_t from = 0;
        for (std::size_t mark : marks) {
            canvas_paint_flush_range(painter, &draw, from, mark);
            // Notes how many indices come before each mark. Marks 3 and 5 paint shapes 0 to 2,
            // note, paint 3 and 4, note, and the rest follows after the loop.
            index_at->push_back(static_cast<std::uint32_t>(draw.IdxBuffer.Size));
            from = std::max(from, mark);
        }
        canvas_paint_flush_range(painter, &draw, from, painter.kept().size());
    } else {
        canvas_paint_flush(painter, &draw);
    }
    CanvasVertexRun run;
    run.serial = ui_kept_vertices_serial();
    run.texture = ImGui::GetIO().Fonts->TexID;
    run.vertices.resize(static_cast<std::size_t>(draw.VtxBuffer.Size));
    if (!run.vertices.empty()) std::memcpy(run.vertices.data(), static_cast<const void*>(draw.VtxBuffer.Data), run.vertices.size() * sizeof(ImDrawVert));
    run.indices.assign(draw.IdxBuffer.Data, draw.IdxBuffer.Data + draw.IdxBuffer.Size);
    // Commands that share a vertex offset form one part; the list splits them only past 65,536 vertices.
    for (const ImDrawCmd& cmd : draw.CmdBuffer) {
        // Empty commands draw nothing and would become parts without indices.
        if (cmd.ElemCount == 0) continue;
        if (!run.parts.empty() && run.parts.back().first_vertex == cmd.VtxOffset) {
            run.parts.back().indices += cmd.ElemCount;
            continue;
        }
        run.parts.push_back({cmd.VtxOffset, 0, cmd.IdxOffset, cmd.ElemCount});
    }
    for (std::size_t i = 0; i < run.parts.size(); ++i) {
        // A part's vertices reach up to the next part's first one: offsets 0 and 60,000 among
        // 70,000 vertices give 60,000 and 10,000.
        const std::uint32_t end = i + 1 < run.parts.size() ? run.parts[i + 1].first_vertex
                                                           : static_cast<std::uint32_t>(run.vertices.size());
        run.parts[i].vertices = end - run.parts[i].first_vertex;
    }
    return run;
}

void canvas_vertex_run_replay(const CanvasVertexRun& run, ImDrawList* draw, UiVec2 offset,
                              std::span<const UiKeptVertices::Skip> skip) {
    ui_kept_vertices_copy(run, draw, offset.x, offset.y, skip);
}

void canvas_vertex_run_replay(std::shared_ptr<const CanvasVertexRun> run, ImDrawList* draw, UiVec2 offset,
                              std::span<const UiKeptVertices::Skip> skip) {
    // A null run draws nothing.
    if (run) ui_kept_vertices_draw(draw, std::move(run), offset.x, offset.y, skip);
}

}  // namespace zelto::shell
