// Neighbours of the canvas tools that are not part of this build yet. Each says so instead of
// pretending to work.
#include "zelto/engine/tools/tool_choice.hpp"

namespace zelto {

CmdStatus tool_pen_finish(Engine& e) {
    if (!e.tool.pen_path) return {};
    e.tool.pen_path.reset();
    return std::unexpected(CmdError::unavailable("tool.pen", "pen paths are not available in this build"));
}

std::expected<std::shared_ptr<const BuilderRegions>, CmdError> tool_builder_regions(Engine&,
                                                                                   const std::vector<NodeId>&) {
    return std::unexpected(
        CmdError::unavailable("shapeBuilder.regions", "the shape builder is not available in this build"));
}

std::expected<bool, CmdError> vec_edit_key(Engine&, std::string_view, bool, bool, bool) {
    return std::unexpected(
        CmdError::unavailable("vector.edit", "keys of the vector edit mode are not available in this build"));
}

std::optional<ArcHandles> tool_ellipse_arc_handles(const Document&, const std::vector<NodeId>&, double) {
    return std::nullopt;
}

}  // namespace zelto
