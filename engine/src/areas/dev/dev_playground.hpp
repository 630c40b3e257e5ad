#pragma once
// A component tried with other property values on a scratch copy of the document, and the PNG
// rendering its preview goes through.
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

struct PlaygroundResult {
    std::shared_ptr<const Document> document;  // the scratch engine's document after the edits
    NodeId instance = 0;
};

// Makes a scratch engine on a copy of `doc`, creates an instance of the target (a component, a
// set's default variant, or an instance's main component) far off the page and sets the values
// over the instance's own ones. The given document is only read.
[[nodiscard]] std::expected<PlaygroundResult, CmdError> dev_component_playground(const Document& doc, NodeId target,
                                                                                 const std::optional<Json>& values);

// The layers rendered as a PNG at `scale` pixels per unit through the export path; a picture past
// the raster export's size is refused before it is drawn.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, CmdError> file_render_png(const Document& doc,
                                                                                 std::span<const NodeId> ids,
                                                                                 bool include_box, double scale);

}  // namespace zelto
