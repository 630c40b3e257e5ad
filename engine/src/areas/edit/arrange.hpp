#pragma once
// Arranging layers on the page: the align, distribute and arrange areas (alignment, spacing,
// packing, pixel snapping, tidying and stacking order).
#include <cstdint>
#include <span>
#include <vector>

#include "zelto/curves/rect.hpp"
#include "zelto/engine/catalogue.hpp"
#include "areas/edit/structure.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

std::span<const CommandSpec> align_rows();
std::span<const CommandSpec> distribute_rows();
std::span<const CommandSpec> arrange_rows();

// A top-level target with its page-space box, taken once before anything moves.
struct TargetBox {
    NodeId id = 0;
    Rect box;
};

// The targets of `cmd` reduced to those without an ancestor among them, in the given order, from
// the active tab (NoDocument without one).
[[nodiscard]] std::expected<std::vector<NodeId>, CmdError> arrange_topmost_targets(std::string_view cmd, const DocTab* tab,
                                                                                  const Json& args);
// One record per id that has a page-space box, in the given order; each parent chain walked once.
std::vector<TargetBox> arrange_target_boxes(const Document& doc, const std::vector<NodeId>& ids,
                                            ParentWorlds& parents);
// Sorts stably by the value `key` gives, in the total order of 64-bit floats.
void arrange_sort_by(std::vector<TargetBox>& boxes, double (*key)(const Rect&));

enum class AlignEdge : std::uint8_t { left, hcenter, right, top, vcenter, bottom };
enum class OrderMode : std::uint8_t { front, forward, backward, back };

[[nodiscard]] CmdResult cmd_align(DocTab* tab, const Json& args, AlignEdge edge);
[[nodiscard]] CmdResult cmd_distribute(DocTab* tab, const Json& args, bool horizontal);
[[nodiscard]] CmdResult cmd_pack(DocTab* tab, const Json& args, bool horizontal);
[[nodiscard]] CmdResult cmd_arrange_order(DocTab* tab, const Json& args, OrderMode mode);
[[nodiscard]] CmdResult cmd_arrange_round_to_pixels(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_arrange_tidy(const CmdCtx& ctx, const Json& args);

// The tidy gap when none is given: the widest average spacing of a row of two or more, at least 10.
double tidy_default_spacing(const std::vector<std::vector<TargetBox>>& rows);

}  // namespace zelto
