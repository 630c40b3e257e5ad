#pragma once
// The file area and its neighbours: the catalogue rows of the file, version and document-tab
// commands, the file record of a tab (saved state, recent files) and the handlers of creating,
// saving and recovering files.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tab_name.hpp"

namespace zelto {

// Saving, closing and restoring act on the tab's current version, never on the one previewed.
inline constexpr CommandPolicy kLeavePreview{.leaves_version_preview = true};

// The rows of the file, version and doc areas, each in catalogue order.
std::span<const CommandSpec> file_rows();
std::span<const CommandSpec> version_rows();
std::span<const CommandSpec> doc_rows();
// The ids of the rows whose arguments name a file or folder (`path`, `dir`): they read or write
// anywhere the program can, so a plugin host refuses them.
std::span<const std::string_view> file_commands_with_paths();

// Records the path at the front of the recent files (unique, newest first, at most 20).
void engine_recent_add(Engine& e, const std::string& path);
// The tab a save of `tab` writes: the tab, or its main file's tab when it is a branch tab and that
// file is open. None without a tab.
DocTab* file_save_target(Engine& e, DocTab* tab);
// Writes the save target of `tab` to the path and records it as saved there: {"path", "bytes"}.
[[nodiscard]] CmdResult file_save_to_path(Engine& e, DocTab* tab, const std::string& path);
// A file time as nanoseconds of its clock, for comparing two of them.
std::int64_t file_time_ns(std::filesystem::file_time_type t);
// The path with ".zelto" appended when its file name has no extension.
std::string file_with_default_extension(const std::string& path);
// A new tab of a recovery copy: unsaved from the start, saving to `source` (the file it was copied
// from) or asking where. Not yet added to the engine.
[[nodiscard]] std::expected<DocTab, CmdError> file_open_recovery(const Engine& e, const std::string& path,
                                                                 std::optional<std::string> source = std::nullopt);

[[nodiscard]] CmdResult cmd_file_new(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_file_save(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_file_save_as(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_file_recover(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
