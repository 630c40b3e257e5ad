#pragma once
// The PNG rendering a playground's preview goes through (the playground itself is public).
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/dev_playground.hpp"

namespace zelto {

// The layers rendered as a PNG at `scale` pixels per unit through the export path; a picture past
// the raster export's size is refused before it is drawn.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, CmdError> file_render_png(const Document& doc,
                                                                                 std::span<const NodeId> ids,
                                                                                 bool include_box, double scale);

}  // namespace zelto
