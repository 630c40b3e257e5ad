// One exported file: what is drawn, over which region, at which scale, in which format.
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include <fmt/format.h>

#include "file_export.hpp"
#include "file_bytes.hpp"
#include "zelto/document/color_profile_set.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/document/tree_query.hpp"
#include "core/cmd_messages.hpp"
#include "zelto/engine/tree_order.hpp"
#include "zelto/render/export_check.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/pixmap.hpp"
#include "zelto/render/render.hpp"
#include "zelto/render/svg_export.hpp"

namespace zelto {

namespace {

constexpr std::size_t kClimbLimit = 9999;

bool is_slice(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    return n && n->is<SliceKind>();
}

bool any_slice(const Document& doc, std::span<const NodeId> ids) {
    return std::ranges::any_of(ids, [&](NodeId id) { return is_slice(doc, id); });
}

// What is drawn: the layers themselves in tree order, or (contents off, or a slice among them)
// everything on the first layer's page, cut to the region.
std::vector<NodeId> drawing_list(const Document& doc, std::span<const NodeId> ids, const ExportSetting& setting) {
    std::vector<NodeId> given(ids.begin(), ids.end());
    if (setting.contentsOnly && !any_slice(doc, ids)) return cmd_ids_in_tree_order(doc, given);
    const Node* at = doc_node(doc, ids.front());
    for (std::size_t step = 0; at && step <= kClimbLimit; ++step) {
        if (doc_is_page(*at)) return at->children;
        at = at->parent ? doc_node(doc, *at->parent) : nullptr;
    }
    return cmd_ids_in_tree_order(doc, given);
}

// Past this distance from the page's origin a double keeps a layer's place but less and less of its
// size beside it: at x = 1e308 a layer 100 wide spans nothing, and its SVG came out empty.
constexpr double kFarFromOrigin = 1e9;

// The layer's ancestor just below the page (itself when it lies on the page).
const Node* top_of(const Document& doc, NodeId id) {
    const Node* at = doc_node(doc, id);
    for (std::size_t step = 0; at && at->parent && step <= kClimbLimit; ++step) {
        const Node* up = doc_node(doc, *at->parent);
        if (!up || doc_is_page(*up)) return at;
        at = up;
    }
    return at;
}

// For a vector file of layers far out: a copy of the document whose drawn layers' top ancestors are
// moved back by the first one's place, so sizes keep their digits and the file's numbers are those of
// the same layers near the origin. None when the layers lie near enough to draw as they are.
std::shared_ptr<const Document> moved_near_origin(const Document& doc, std::span<const NodeId> ids,
                                                  std::span<const NodeId> drawn) {
    const Node* first = top_of(doc, ids.front());
    if (!first) return nullptr;
    const double dx = first->transform.m[4], dy = first->transform.m[5];
    if (!std::isfinite(dx) || !std::isfinite(dy)) return nullptr;
    if (std::fabs(dx) <= kFarFromOrigin && std::fabs(dy) <= kFarFromOrigin) return nullptr;
    auto copy = std::make_shared<Document>(doc);
    std::set<NodeId> moved;
    const auto move = [&](NodeId id) {
        const Node* top = top_of(*copy, id);
        if (!top || !moved.insert(top->id).second) return;
        if (Node* n = doc_node_mut_opt(*copy, top->id)) {
            n->transform.m[4] -= dx;
            n->transform.m[5] -= dy;
        }
    };
    for (NodeId id : ids) move(id);
    for (NodeId id : drawn) move(id);
    return copy;
}

// The document as drawn for vector formats: converted to sRGB when it keeps another profile.
std::shared_ptr<const Document> srgb_view(const Document& doc) {
    if (doc.color_profile == ColorProfile::srgb) return std::shared_ptr<const Document>(&doc, [](const Document*) {});
    auto copy = std::make_shared<Document>(doc);
    doc_set_color_profile(*copy, ColorProfile::srgb, true);
    return copy;
}

bool is_frame_like(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    return n && (n->is<FrameKind>() || n->is<ComponentKind>() || n->is<ComponentSetKind>() || n->is<InstanceKind>());
}

// Refused before drawing: the image's size in pixels (as the renderer rounds it) and the budget.
std::optional<CmdError> over_pixel_budget(const Rect& region, double scale) {
    const auto side = [&](double units) {
        const double c = std::ceil(units * scale - 1e-6);
        return std::isnan(c) ? 1.0 : std::max(c, 1.0);
    };
    const double w = side(region.x1 - region.x0), h = side(region.y1 - region.y0);
    if (!(w * h > kExportPixelBudget) && w <= kMaxPixmapSide && h <= kMaxPixmapSide) return std::nullopt;
    // Whole pixels while they read as such; a side past a billion as its magnitude.
    const auto shown = [](double v) {
        return v < 1e9 ? fmt::format("{}", saturating_cast<std::int64_t>(v)) : fmt::format("{:.3g}", v);
    };
    return CmdError::message(fmt::format(
        "the image would be {} × {} pixels, over the export limit of {} million pixels ({} on a side): "
        "export at a smaller scale or size",
        shown(w), shown(h), saturating_cast<std::int64_t>(kExportPixelBudget / 1e6), kMaxPixmapSide));
}

CmdError depth_error(const ExportTooDeep& deep) { return CmdError::message(render_export_error_text(deep)); }

}  // namespace

double file_export_scale(const ExportSize& size, const std::optional<Rect>& region) {
    double scale = 1;
    if (const auto* s = std::get_if<ExportScale>(&size)) {
        scale = s->value;
    } else if (!region) {
        return 1;
    } else if (const auto* w = std::get_if<ExportWidth>(&size)) {
        const double side = region->x1 - region->x0;
        scale = side > 0 ? w->value / side : 1;
    } else if (const auto* h = std::get_if<ExportHeight>(&size)) {
        const double side = region->y1 - region->y0;
        scale = side > 0 ? h->value / side : 1;
    }
    return std::isfinite(scale) && scale > 0 ? std::min(scale, kScaleMax) : 1;
}

std::optional<Rect> file_export_bounds(const Document& doc, std::span<const NodeId> ids, const ExportSetting& setting) {
    std::optional<Rect> out;
    for (NodeId id : ids) {
        if (!doc_node(doc, id)) continue;
        const bool geometric = setting.includeBoundingBox || is_slice(doc, id);
        const std::optional<Rect> box = geometric ? doc_node_world_bounds(doc, id) : doc_node_render_bounds(doc, id);
        if (!box) continue;
        if (!out) {
            out = *box;
            continue;
        }
        // fmin and fmax pass over a NaN, so it never wins.
        out->x0 = std::fmin(out->x0, box->x0);
        out->y0 = std::fmin(out->y0, box->y0);
        out->x1 = std::fmax(out->x1, box->x1);
        out->y1 = std::fmax(out->y1, box->y1);
    }
    return out;
}

std::expected<std::vector<std::uint8_t>, CmdError> file_export_bytes(const Document& doc, std::span<const NodeId> ids,
                                                                     const ExportSetting& setting, double scale) {
    if (ids.empty()) return std::unexpected(cmd_error_nothing_to_export());
    const std::vector<NodeId> list = drawing_list(doc, ids, setting);
    const bool vector = setting.format == ExportFormat::svg || setting.format == ExportFormat::pdf;
    if (vector)
        if (auto deep = render_export_depth_check(doc, list)) return std::unexpected(depth_error(*deep));
    const std::optional<Rect> region = file_export_bounds(doc, ids, setting);
    if (!region) return std::unexpected(cmd_error_nothing_to_export());

    if (setting.format == ExportFormat::svg) {
        const auto near = moved_near_origin(doc, ids, list);
        const std::optional<Rect> box = near ? file_export_bounds(*near, ids, setting) : region;
        if (!box) return std::unexpected(cmd_error_nothing_to_export());
        // A layer placed far out inside a frame near the origin is still far out after the move: its
        // size is lost in its place's digits, and the file would open empty.
        const bool far = std::fabs(box->x0) > kFarFromOrigin || std::fabs(box->y0) > kFarFromOrigin;
        if (far && !(box->x1 - box->x0 > 0 && box->y1 - box->y0 > 0))
            return std::unexpected(CmdError::message(fmt::format(
                "the layers lie too far from the origin (at x {:.3g}, y {:.3g}) for their size to be kept: move "
                "them nearer to export them as SVG",
                box->x0, box->y0)));
        const auto view = srgb_view(near ? *near : doc);
        SvgExportOptions options{box, setting.svgIdAttribute, setting.svgOutlineText, setting.svgSimplifyStroke};
        auto svg = svg_export_nodes(*view, list, options);
        if (!svg) {
            if (std::holds_alternative<ExportEmpty>(svg.error())) return std::unexpected(cmd_error_nothing_to_export());
            return std::unexpected(CmdError::message(render_export_error_text(svg.error())));
        }
        return std::vector<std::uint8_t>(svg->begin(), svg->end());
    }
    if (setting.format == ExportFormat::pdf) {
        const auto view = srgb_view(doc);
        const bool own_pages = setting.contentsOnly && !setting.includeBoundingBox && !any_slice(doc, ids);
        std::vector<std::vector<NodeId>> pages;
        if (own_pages && std::ranges::all_of(ids, [&](NodeId id) { return is_frame_like(doc, id); })) {
            for (NodeId id : ids) pages.push_back({id});
            return file_pdf_bytes(*view, pages, setting.print, std::nullopt);
        }
        pages.push_back(list);
        return file_pdf_bytes(*view, pages, setting.print, own_pages ? std::nullopt : region);
    }
    if (auto over = over_pixel_budget(*region, scale)) return std::unexpected(std::move(*over));
    std::string over_budget;
    auto pixmap = render_rasterize_nodes(doc, list, *region, scale, 0, &over_budget);
    if (!pixmap && !over_budget.empty()) return std::unexpected(CmdError::message(std::move(over_budget)));
    if (!pixmap) return std::unexpected(CmdError::message("render failed (empty or too large)"));
    auto bytes = render_export_raster(*pixmap, setting.format, doc.color_profile == ColorProfile::displayP3);
    if (!bytes) return std::unexpected(CmdError::message(bytes.error()));
    return std::move(*bytes);
}

}  // namespace zelto
