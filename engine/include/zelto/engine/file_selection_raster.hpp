#pragma once
// Layers turned into an image without going through a command: a preview's file bytes with the
// default export setting, and the selection drawn at 2 pixels per unit for the clipboard.
#include <cstdint>
#include <expected>
#include <optional>
#include <utility>
#include <span>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/export_setting.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {

// The export of `ids` with the default setting in `format`, at `scale`.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, CmdError> file_export_bytes_default(
    const Document& doc, std::span<const NodeId> ids, ExportFormat format, double scale);

// The largest image the clipboard takes, in pixels.
inline constexpr std::uint64_t kClipboardMaxPixels = 100'000'000;

enum class LayersRasterError : std::uint8_t {
    no_bounds,  // no layer has a visual box
    too_large,  // the image would pass `max_pixels`
    failed,     // drawing gave no image
};

// Width and height in pixels of the region at 2 pixels per unit, rounded up, counted in 64 bits;
// none when a side is not finite or not positive.
std::optional<std::pair<std::uint64_t, std::uint64_t>> file_layers_2x_size(const Rect& region);

// The layers drawn in tree order at 2 pixels per unit over their joint visual box. The size is
// checked before any pixel is allocated.
[[nodiscard]] std::expected<Pixmap, LayersRasterError> file_render_layers_2x(const Document& doc,
                                                                            const std::vector<NodeId>& ids,
                                                                            std::uint64_t max_pixels = kClipboardMaxPixels);

}  // namespace zelto
