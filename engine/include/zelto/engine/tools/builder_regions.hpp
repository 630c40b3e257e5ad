#pragma once
// The shape builder's regions: which shapes take part, their overlay cut into regions (cached by
// tab, document identity and requested ids), the region at a point and a region's JSON form.
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/boolean.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/tools/builder_region.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

class Engine;

inline constexpr std::size_t kBuilderMaxShapes = 256;
inline constexpr std::size_t kBuilderMaxParts = 256;

// The eligible shapes under `ids`, in tree order, at most 256.
std::vector<NodeId> tool_builder_sources(const Document& doc, const std::vector<NodeId>& ids);
// Adds `id` or, for a group, its eligible descendants to `out`.
void tool_builder_collect(const Document& doc, NodeId id, std::size_t depth, std::vector<NodeId>& out);

// One face of the overlay as a region; none for a face of area 1e-4 or less.
std::optional<BuilderRegion> tool_builder_region_from_face(const OverlapRegion& face,
                                                           std::span<const RegionPart> parts);

// The first region whose bounds hold the point (right and bottom edges out) and whose outline winds
// around it; none for a point that is not finite.
std::optional<std::size_t> tool_builder_region_at(const BuilderRegions& regions, double x, double y);

// {"index", "path", "sources", "parts", "bounds", "point"}.
Json tool_builder_region_json(const BuilderRegion& region, std::size_t index);

// `shapeBuilder.regions` {ids?} → {sources, regions}.
[[nodiscard]] CmdResult cmd_shape_builder_regions(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
