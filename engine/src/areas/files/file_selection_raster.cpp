// Layer images for previews and the clipboard, made with the default export setting's steps.
#include "zelto/engine/file_selection_raster.hpp"

#include <cmath>

#include "file_export.hpp"
#include "zelto/engine/tree_order.hpp"
#include "zelto/render/render.hpp"

namespace zelto {

std::expected<std::vector<std::uint8_t>, CmdError> file_export_bytes_default(const Document& doc,
                                                                             std::span<const NodeId> ids,
                                                                             ExportFormat format, double scale) {
    ExportSetting setting;
    setting.format = format;
    return file_export_bytes(doc, ids, setting, scale);
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> file_layers_2x_size(const Rect& region) {
    const double w = std::ceil(region.width() * 2.0);
    const double h = std::ceil(region.height() * 2.0);
    if (!std::isfinite(w) || !std::isfinite(h) || !(w > 0) || !(h > 0)) return std::nullopt;
    // Sides beyond 2^53 are no size an image can have; they saturate so the caller's cap refuses them.
    constexpr double kBig = 9007199254740992.0;
    return std::pair{static_cast<std::uint64_t>(std::min(w, kBig)), static_cast<std::uint64_t>(std::min(h, kBig))};
}

std::expected<Pixmap, LayersRasterError> file_render_layers_2x(const Document& doc, const std::vector<NodeId>& ids,
                                                               std::uint64_t max_pixels) {
    ExportSetting setting;
    const std::optional<Rect> region = file_export_bounds(doc, ids, setting);
    if (!region) return std::unexpected(LayersRasterError::no_bounds);
    const auto size = file_layers_2x_size(*region);
    if (!size) return std::unexpected(LayersRasterError::no_bounds);
    const auto [w, h] = *size;
    // Each side is checked first, so the product can't wrap around.
    if (w > max_pixels || h > max_pixels || w * h > max_pixels) return std::unexpected(LayersRasterError::too_large);
    auto pixmap = render_rasterize_nodes(doc, cmd_ids_in_tree_order(doc, ids), *region, 2.0, 0);
    if (!pixmap) return std::unexpected(LayersRasterError::failed);
    return std::move(*pixmap);
}

}  // namespace zelto
