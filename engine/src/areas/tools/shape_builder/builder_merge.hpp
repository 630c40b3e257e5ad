#pragma once
// The shape builder's edits: merging picked regions into one new shape, removing them from the
// shapes that cover them, and what a shape keeps afterwards.
#include <expected>
#include <optional>
#include <span>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/affine.hpp"
#include "zelto/curves/bez_path.hpp"
#include "zelto/document/vector_network.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/tools/builder_region.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

class Engine;
struct DocTab;

// The body of `shapeBuilder.merge` (merge true) and `shapeBuilder.remove`; `command` names errors.
[[nodiscard]] CmdResult tool_builder_apply(Engine& e, DocTab* tab, std::string_view command, const Json& args, bool merge);

// A new vector layer from a page-space path, styled after `style` (its stroke paints as fills when
// `stroke`), inserted right above it.
[[nodiscard]] std::expected<NodeId, CmdError> tool_builder_place_shape(Document& doc, NodeId style, bool stroke,
                                                                       const BezPath& page_path);

// The path mapped through `m` as a network whose regions fill even-odd; none for a coordinate that
// is not finite or of magnitude 1e9 or more.
std::optional<VectorNetwork> tool_builder_network_from_path(const BezPath& path, const Affine& m);

// What `part` keeps: the union of the outlines of the regions outside `picked` that it covers. None
// for no such region or an empty union; an error for invalid coordinates.
[[nodiscard]] std::expected<std::optional<BezPath>, CmdError> tool_builder_part_rest(
    const BuilderRegions& regions, std::span<const std::size_t> picked, RegionPart part);

[[nodiscard]] CmdResult cmd_shape_builder_merge(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_shape_builder_remove(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
