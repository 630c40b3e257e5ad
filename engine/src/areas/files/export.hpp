#pragma once
// The export area: a layer's export settings: add, edit and remove.
#include <span>
#include <string_view>

#include "zelto/document/document.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// The export area's rows in catalogue order.
std::span<const CommandSpec> export_rows();

[[nodiscard]] CmdResult cmd_export_add(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_export_update(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_export_remove(const CmdCtx& ctx, const Json& args);

// Applies the keys of an export-setting object (size, suffix, format, bleed, marks, flags) in
// order; the first unreadable key fails with InvalidParams under `cmd`.
[[nodiscard]] CmdStatus export_setting_apply(std::string_view cmd, ExportSetting& setting, const Json& obj);

}  // namespace zelto
