#pragma once
// Raster jobs: node lists and page regions into pixmaps, large pages in parallel bands.
#include <optional>
#include <string>
#include <stop_token>
#include <span>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/document_fwd.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {

// Page point p maps to pixel (p - (x, y)) * scale.
struct RenderTarget {
    double x = 0;
    double y = 0;
    double scale = 1;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct RenderOptions {
    std::optional<NodeId> focus;
    std::vector<NodeId> outline_ids;
    std::vector<NodeId> hidden_ids;
    std::optional<Color> background;
    bool outline_all = false;
    bool outline_hidden = false;
    bool outline_boxes = false;
    bool simplify = false;
    // A stop asked for ends the render early, without an image.
    std::stop_token stop;
};

Affine render_target_transform(const RenderTarget& target);
// Parent transforms of a node up to (not including) its page; its own transform is not included.
Affine render_ancestor_transform(const Document& doc, NodeId id);

struct RenderBudget;

void render_draw_list(const Document& doc, const std::vector<NodeId>& ids, const RenderTarget& target,
                      Pixmap& pixmap, double time, RenderBudget* budget = nullptr);
// The layers it holds at once are kept to render_budget_for the image's size: past that, none, and
// the sentence saying so in `over_budget` when one is given.
std::optional<Pixmap> render_rasterize_nodes(const Document& doc, const std::vector<NodeId>& ids, const Rect& bounds,
                                             double scale, double time, std::string* over_budget = nullptr);
std::optional<Pixmap> render_page(const Document& doc, NodeId page, const RenderTarget& target,
                                  const RenderOptions& options);
// Same pixels as render_page, in bands on the worker pool for large images. None when any band
// fails: a page with missing rows is never handed out as a result.
std::optional<Pixmap> render_parallel_bands(const Document& doc, NodeId page, const RenderTarget& target,
                                            const RenderOptions& options);
std::optional<Pixmap> render_node_at_visual_bounds(const Document& doc, NodeId node, double scale);
void render_pixmap_to_srgb(Pixmap& pixmap, ColorProfile profile);

// How render_parallel_bands splits a target: band count and rows per band (count 1: one piece).
struct BandPlan {
    std::uint32_t count = 1;
    std::uint32_t rows = 0;
    std::uint32_t margin = 0;
};
BandPlan render_band_plan(const Document& doc, const RenderTarget& target, std::uint32_t pool_threads);
// Band images (each `rows` high, the last possibly shorter) stacked into one; none when a band is
// missing or of the wrong width.
std::optional<Pixmap> render_join_bands(std::span<const std::optional<Pixmap>> bands, std::uint32_t width,
                                        std::uint32_t height, std::uint32_t rows);

}  // namespace zelto
