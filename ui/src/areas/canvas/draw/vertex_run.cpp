/*
 * Keeps drawn canvas geometry as vertices and indices so that it can be shown again without
 * drawing its shapes anew. A run is recorded from a painter into a private draw list, or cut from
 * a list already in use, starting at a mark taken earlier. The placing functions then decide
 * whether a run drawn for an older view can still serve the present one and by what shift and
 * scale; the replay functions put it into a draw list.
 */
#include "canvas/draw/vertex_run.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "zelto/ui/canvas/draw/paint.hpp"

namespace zelto::shell {

// The marks are shape indexes; for each, index_at receives the length of the index buffer once the
// shapes before it are drawn. This tells a caller which indices belong to which shapes.
std::optional<CanvasVertexRun> canvas_vertex_run_record(const CanvasPainter& painter, UiRect clip,
                                                        std::span<const std::size_t> marks,
                                                        std::vector<std::uint32_t>* index_at) {
    if (!ImGui::GetCurrentContext()) return std::nullopt;
    ImDrawList draw(ImGui::GetDrawListSharedData());
    draw._ResetForNewFrame();
    draw.PushClipRect(ImVec2(clip.x0, clip.y0), ImVec2(clip.x1, clip.y1), false);
    // The toolkit's text drawing needs the font atlas to be the current texture.
    draw.PushTextureID(ImGui::GetIO().Fonts->TexID);
    if (index_at) {
        index_at->clear();
        std::size_t from = 0;
        for (std::size_t mark : marks) {
            canvas_paint_flush_range(painter, &draw, from, mark);
            index_at->push_back(static_cast<std::uint32_t>(draw.IdxBuffer.Size));
            // Never steps back, so no shape is drawn twice: marks 3, 2, 5 draw shapes 0 to 2, then
            // nothing, then 3 and 4.
            from = std::max(from, mark);
        }
        canvas_paint_flush_range(painter, &draw, from, painter.kept().size());
    } else {
        canvas_paint_flush(painter, &draw);
    }
    CanvasVertexRun run = canvas_vertex_run_of_drawn(draw, {});
    run.texture = ImGui::GetIO().Fonts->TexID;
    return run;
}

CanvasDrawnMark canvas_drawn_mark(const ImDrawList& draw) { return {draw.VtxBuffer.Size, draw.IdxBuffer.Size}; }

// Copies what was drawn since the mark, or the whole list for an empty mark. The mark must come
// from this same list, with nothing removed since, as its counts are subtracted from the present
// sizes.
CanvasVertexRun canvas_vertex_run_of_drawn(const ImDrawList& draw, CanvasDrawnMark from) {
    CanvasVertexRun run;
    run.serial = ui_kept_vertices_serial();
    run.texture = draw._CmdHeader.TextureId;
    const auto v0 = static_cast<std::uint32_t>(from.vertices), i0 = static_cast<std::uint32_t>(from.indices);
    run.vertices.resize(static_cast<std::size_t>(draw.VtxBuffer.Size) - v0);
    if (!run.vertices.empty())
        std::memcpy(run.vertices.data(), static_cast<const void*>(draw.VtxBuffer.Data + v0), run.vertices.size() * sizeof(ImDrawVert));
    run.indices.assign(draw.IdxBuffer.Data + i0, draw.IdxBuffer.Data + draw.IdxBuffer.Size);
    // Commands that share a vertex offset form one part; the list splits them only past 65,536 vertices.
    // The command the mark falls in counts its indices from vertices before the mark: they are counted
    // from the mark instead.
    for (const ImDrawCmd& cmd : draw.CmdBuffer) {
        const std::uint32_t end = cmd.IdxOffset + cmd.ElemCount;
        // Skips commands that lie wholly before the mark.
        if (cmd.ElemCount == 0 || end <= i0) continue;
        const std::uint32_t first = std::max(cmd.IdxOffset, i0), base = std::max(cmd.VtxOffset, v0);
        // With the mark at vertex 100 and a command offset of 0, the shift is 100 and index 103
        // becomes 3. A command whose offset is already past the mark has a shift of zero.
        if (const auto shift = static_cast<std::uint16_t>(base - cmd.VtxOffset))
            for (std::uint16_t* at = run.indices.data() + (first - i0), *stop = run.indices.data() + (end - i0); at != stop; ++at)
                *at = static_cast<std::uint16_t>(*at - shift);
        // Commands split only by clip rectangle or texture join here, so a run does not keep those
        // changes.
        if (!run.parts.empty() && run.parts.back().first_vertex == base - v0) {
            run.parts.back().indices += end - first;
            continue;
        }
        run.parts.push_back({base - v0, 0, first - i0, end - first});
    }
    // A part's vertices reach to the start of the next part, so they can be counted only once all
    // parts are known.
    for (std::size_t i = 0; i < run.parts.size(); ++i) {
        const std::uint32_t end = i + 1 < run.parts.size() ? run.parts[i + 1].first_vertex
                                                           : static_cast<std::uint32_t>(run.vertices.size());
        run.parts[i].vertices = end - run.parts[i].first_vertex;
    }
    return run;
}

void canvas_vertex_run_replay(const CanvasVertexRun& run, ImDrawList* draw, UiVec2 offset,
                              std::span<const UiKeptVertices::Skip> skip) {
    ui_kept_vertices_copy(run, draw, {offset.x, offset.y}, skip);
}

// Returns none when the view has moved or zoomed too far from the one the run was drawn for.
std::optional<UiKeptPlace> canvas_view_place(const CanvasMap& map, double drawn_x, double drawn_y, double drawn_zoom,
                                             UiVec2 within, double reach) {
    // Equal zooms need no ratio and pass as they are; otherwise both must be positive for the
    // division to mean anything.
    if (map.zoom != drawn_zoom && !(drawn_zoom > 0 && map.zoom > 0)) return std::nullopt;
    const double scale = map.zoom == drawn_zoom ? 1 : map.zoom / drawn_zoom;
    // A reach of 2 accepts scales from 0.5 to 2; the negated test also turns away NaN.
    if (!(scale >= 1 / reach && scale <= reach)) return std::nullopt;
    // A page point q was drawn at drawn_zoom · (q − drawn) + corner; now it lies at
    // zoom · (q − origin) + corner = scale · (drawn point − corner) + zoom · (drawn − origin) + corner.
    const double dx = map.zoom * (drawn_x - map.origin_x), dy = map.zoom * (drawn_y - map.origin_y);
    if (!(std::abs(dx) <= within.x && std::abs(dy) <= within.y)) return std::nullopt;
    if (scale == 1) return UiKeptPlace{static_cast<float>(dx), static_cast<float>(dy)};
    // Scaling must hold the canvas corner still. With left 50, scale 2 and dx 0 the shift is -50,
    // so a point drawn at 60 moves to 2 * 60 - 50 = 70, twice as far from the corner as before.
    return UiKeptPlace{static_cast<float>(dx + (1 - scale) * map.left), static_cast<float>(dy + (1 - scale) * map.top),
                       static_cast<float>(scale)};
}

// Passing the map's own zoom as the drawn one fixes the scale at 1, so only a shift is left. At
// zoom 2, an origin moved from 10 to 15 gives -10.
std::optional<UiVec2> canvas_pan_offset(const CanvasMap& map, double drawn_x, double drawn_y, UiVec2 within) {
    const auto at = canvas_view_place(map, drawn_x, drawn_y, map.zoom, within);
    if (!at) return std::nullopt;
    return UiVec2{at->dx, at->dy};
}

void canvas_vertex_run_replay(std::shared_ptr<const CanvasVertexRun> run, ImDrawList* draw, UiVec2 offset,
                              std::span<const UiKeptVertices::Skip> skip) {
    canvas_vertex_run_replay(std::move(run), draw, UiKeptPlace{offset.x, offset.y}, skip);
}

void canvas_vertex_run_replay(std::shared_ptr<const CanvasVertexRun> run, ImDrawList* draw, UiKeptPlace at,
                              std::span<const UiKeptVertices::Skip> skip) {
    // A null run draws nothing.
    if (run) ui_kept_vertices_draw(draw, std::move(run), at, skip);
}

}  // namespace zelto::shell
