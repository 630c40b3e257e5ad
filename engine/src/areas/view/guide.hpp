#pragma once
// The guide area: ruler guides on pages and top-level frames.
#include <cstddef>
#include <span>
#include <string_view>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

inline constexpr std::size_t kGuidesMax = 10'000;
inline constexpr double kGuideOffsetMax = 10'000'000;

// The guide area's rows in catalogue order.
std::span<const CommandSpec> guide_rows();

// The owner named by `frame`, else `page`, else the current page: a page or a top-level frame.
[[nodiscard]] std::expected<NodeId, CmdError> cmd_guide_owner(std::string_view cmd, const DocTab* tab, const Json& args);

[[nodiscard]] CmdResult cmd_guide_add(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_guide_move(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_guide_remove(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_guide_select(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_guide_clear(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
