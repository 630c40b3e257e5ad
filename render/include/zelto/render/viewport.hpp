#pragma once
// The canvas viewport: a retained image reused across pans and small edits, redrawn in damaged rectangles.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "zelto/curves/rect.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/document_fwd.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/render/pixmap.hpp"
#include "zelto/render/render.hpp"

namespace zelto {

struct ViewportView {
    double x = 0;
    double y = 0;
    double zoom = 1;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Facts about one document snapshot that the retained update needs.
struct RenderSummary {
    std::vector<Rect> effect_boxes;
    std::vector<NodeId> pattern_sources;
    double backdrop_reach = 0;
};

struct RetainedViewport {
    std::optional<NodeId> focus;
    std::vector<NodeId> outline_ids;
    std::vector<NodeId> hidden_ids;
    Pixmap pixmap;
    std::shared_ptr<const Document> doc;
    std::shared_ptr<const RenderSummary> summary;
    NodeId page = 0;
    double scale = 1;
    std::int64_t px = 0;
    std::int64_t py = 0;
    std::uint64_t font_generation = 0;
    std::optional<Color> background;
    bool outline_all = false;
    bool outline_hidden = false;
    bool outline_boxes = false;
    bool simplify = false;
};

enum class ViewportResultKind : std::uint8_t { none, unchanged, updated, full };

struct ViewportResult {
    const Pixmap* pixmap = nullptr;  // inside the slot; valid until the next call on it
    RenderTarget target;
    ViewportResultKind kind = ViewportResultKind::none;
    std::uint64_t redrawn = 0;
};

ViewportResult render_viewport(std::optional<RetainedViewport>& slot, std::shared_ptr<const Document> doc,
                               NodeId page, const ViewportView& view, const RenderOptions& options);

// None: render in full. The state is consumed either way.
std::optional<std::pair<Pixmap, std::uint64_t>> render_viewport_update(
    RetainedViewport state, const std::shared_ptr<const Document>& doc, NodeId page, const RenderTarget& target,
    std::int64_t px, std::int64_t py, const RenderOptions& options, const RenderSummary& summary);

RenderSummary render_doc_summary(const Document& doc);

void render_retain(std::optional<RetainedViewport>& slot, std::shared_ptr<const Document> doc, NodeId page,
                   const RenderTarget& target, std::int64_t px, std::int64_t py, std::uint64_t font_generation,
                   const RenderOptions& options, Pixmap pixmap, std::shared_ptr<const RenderSummary> summary);

// Appends the page-space areas a changed node can have touched; false when the change cannot be bounded.
bool render_change_damage(const Document& doc, NodeId page, NodeId node, std::vector<Rect>& rects);

// Moves the content so the pixel at (x + dx, y + dy) lands at (x, y).
bool render_scroll_pixmap(Pixmap& pixmap, std::int64_t dx, std::int64_t dy);

}  // namespace zelto
